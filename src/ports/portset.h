// The ports an engine (or the dispatcher) is made with, as one argument: each
// port on its own, or one object that is all of them (the table's
// Presentation, a test double), which the engine never sees whole. A set may
// be made from a larger one, and rebound to other ports by assignment.
#pragma once

#include <concepts>
#include <tuple>

namespace estatica {

template <typename... Port> class PortSet {
public:
    PortSet(Port &...ports) : m_ports(&ports...) {}
    template <typename All>
    requires(std::derived_from<All, Port> &&...) PortSet(All &all)
        : m_ports(static_cast<Port *>(&all)...)
    {
    }
    template <typename... Other>
    PortSet(const PortSet<Other...> &larger) : m_ports(&larger.template get<Port>()...)
    {
    }

    template <typename P> P &get() const { return *std::get<P *>(m_ports); }

private:
    std::tuple<Port *...> m_ports;
};

} // namespace estatica

// The presentation ports an engine is made with, as one argument: each port
// on its own, or one object that is all of them (the table's Presentation, a
// test double), which the engine never sees whole.
#pragma once

#include <concepts>
#include <tuple>

namespace estatica {

template <typename... Port> class PortSet {
public:
    PortSet(Port &...ports) : m_ports(ports...) {}
    template <typename All>
    requires(std::derived_from<All, Port> &&...) PortSet(All &all)
        : m_ports(static_cast<Port &>(all)...)
    {
    }

    template <typename P> P &get() const { return std::get<P &>(m_ports); }

private:
    std::tuple<Port &...> m_ports;
};

} // namespace estatica

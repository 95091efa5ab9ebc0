#include "tablelink.h"

#include <algorithm>

namespace estatica {

namespace {

// A controller answers every heartbeat ping: a short heartbeat raises the rate it may send at.
TetheringServer::Options withHeartbeat(TetheringServer::Options server, int heartbeatMs)
{
    if (heartbeatMs > 0)
        server.limits.messagesPerSecond =
            std::max(server.limits.messagesPerSecond, 2 * 1000 / heartbeatMs + 10);
    return server;
}

} // namespace

TableLink::TableLink(Options options, GameState &state, Clock &clock, BoardPort &board,
                     QObject *parent)
    : QObject(parent), m_server(withHeartbeat(std::move(options.server), options.heartbeatMs)),
      m_sender(m_server, clock),
      m_lobby(state, m_sender, m_server, clock, board, options.heartbeatMs),
      m_dispatcher(state, m_lobby, m_server)
{
    connect(&m_server, &TetheringServer::resourceReceived, &m_dispatcher, &Dispatcher::receive);
    // A game manager that shuts down (bye, or its socket closed) has left.
    connect(&m_server, &TetheringServer::remoteManagerShutdown, &m_lobby,
            [this](Channel channel, const QString &manager) {
                if (channel == Channel::Game)
                    m_lobby.departure(manager);
            });
}

TableLink::~TableLink() = default;

std::optional<QString> TableLink::start()
{
    if (auto error = m_server.listen())
        return error;
    m_lobby.start();
    return std::nullopt;
}

void TableLink::stopTaking()
{
    disconnect(&m_server, &TetheringServer::resourceReceived, &m_dispatcher, &Dispatcher::receive);
    m_server.stopListening();
}

void TableLink::setHandlers(GameHandlers handlers)
{
    m_lobby.setHandlers(handlers.get<LobbyHandlers>());
    m_dispatcher.setHandlers(handlers);
}

} // namespace estatica

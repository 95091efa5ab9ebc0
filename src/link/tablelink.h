// The table's side of the controller link, assembled: the tethering server,
// the sender (the engine's Link), the lobby with the heartbeat, and the
// dispatcher that routes every incoming title to the lobby or the handlers.
#pragma once

#include "dispatcher.h"
#include "lobby.h"
#include "sender.h"
#include "tethering.h"

#include <QObject>
#include <optional>

namespace estatica {

class TableLink final : public QObject {
    Q_OBJECT
public:
    struct Options {
        TetheringServer::Options server;
        int heartbeatMs = 350;
    };

    TableLink(Options options, GameState &state, Clock &clock, BoardPort &board,
              QObject *parent = nullptr);
    ~TableLink() override;

    // Starts listening and the heartbeat. An error text when the port cannot be taken.
    std::optional<QString> start();

    // The handler ports of the engine's titles (the lobby's to the lobby, the rest to the
    // dispatcher); until set, those titles do nothing.
    void setHandlers(GameHandlers handlers);
    // Replaces the board the lobby fills (the player panels of new players).
    void setBoard(BoardPort &board) { m_lobby.setBoard(board); }

    TetheringServer &server() { return m_server; }
    LinkSender &sender() { return m_sender; }
    Link &link() { return m_sender; }
    Lobby &lobby() { return m_lobby; }
    Dispatcher &dispatcher() { return m_dispatcher; }
    quint16 port() const { return m_server.port(); }

    // The table is stopping: no message is taken any more and no new connection.
    void stopTaking();
    // No message waiting or being handled, nothing waiting to be sent.
    bool idle() const { return m_dispatcher.idle() && m_sender.idle(); }

private:
    TetheringServer m_server;
    LinkSender m_sender;
    Lobby m_lobby;
    Dispatcher m_dispatcher;
};

} // namespace estatica

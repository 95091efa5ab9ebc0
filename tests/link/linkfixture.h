// The lobby and the dispatcher in-process: a virtual clock, recording link,
// presentation and handlers, a fake tethering layer. Controllers are manager
// identifiers; messages are fed to the dispatcher as the server would.
#pragma once

#include "coro.h"
#include "dispatcher.h"
#include "gamestate.h"
#include "linkfakes.h"
#include "lobby.h"
#include "recordinglink.h"
#include "recordingpresentation.h"

#include <gtest/gtest.h>

namespace estatica::test {

class LinkFixture : public ::testing::Test {
protected:
    VirtualClock clock;
    GameState state;
    RecordingLink link;
    FakeTethering tethering{&clock};
    RecordingPresentation presentation{clock};
    RecordingHandlers handlers;
    Lobby lobby{state, link, tethering, clock, presentation, 350};
    Dispatcher dispatcher{state, lobby, tethering};

    void SetUp() override
    {
        state.reset();
        handlers.clock = &clock;
        lobby.setHandlers(handlers);
        dispatcher.setHandlers(handlers);
        lobby.start();
    }

    static QString mgr(int n) { return QStringLiteral("{ctl-%1}").arg(n); }
    static QString mgr2(int n) { return QStringLiteral("{peer-%1}").arg(n); }

    void msg(const QString &from, const QString &title, const QString &value = {})
    {
        Resource r;
        r.hint = title;
        r.text = value;
        dispatcher.receive(Channel::Game, from, r);
    }
    void tuktuk(int n)
    {
        Resource r;
        r.hint = QStringLiteral("Tuktuk");
        r.text = mgr(n);
        dispatcher.receive(Channel::Connect, mgr2(n), r);
    }
    // Pairs controller n on both channels and registers it the way a controller does.
    int join(int n)
    {
        tethering.addPeer(Channel::Game, mgr(n));
        tethering.addPeer(Channel::Connect, mgr2(n));
        msg(mgr(n), QStringLiteral("AddPlayer"), mgr(n));
        msg(mgr(n), QStringLiteral("AddManager2"), mgr2(n));
        return state.PlayersCount;
    }
    // One heartbeat tick; the controllers listed answer its ping.
    void tick(std::initializer_list<int> answering = {})
    {
        clock.advance(350);
        for (int n : answering)
            tuktuk(n);
    }
    // Heartbeat ticks until a seat's grace for its own controller is over.
    void passGrace(std::initializer_list<int> answering = {})
    {
        for (int t = 0; t * 350 <= Lobby::kSeatGraceMs; ++t)
            tick(answering);
    }
    QStringList sentTitled(const QString &prefix) const
    {
        QStringList out;
        for (const auto &l : link.lines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};

} // namespace estatica::test

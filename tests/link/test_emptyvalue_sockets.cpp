// Over real sockets: a string frame without a value, or with null, carries
// the empty text; it is neither refused nor does it cost the player his place.
#include "coro.h"
#include "headlesspresentation.h"
#include "linkfakes.h"
#include "loopbacklink.h"
#include "tablelink.h"
#include "testcontroller.h"

#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

TEST(EmptyValueFrames, ReadyWithoutAValueMarksThePlayerReady)
{
    GameState state;
    state.reset();
    RealClock clock(0.01); // the countdown in a tenth of a second
    HeadlessPresentation presentation(clock);
    RecordingHandlers handlers;
    const TableLink::Options options =
        loopbackLinkOptions(QStringLiteral("1357"), QStringLiteral("2468"));
    TableLink table(options, state, clock, presentation);
    table.setHandlers(handlers);
    ASSERT_FALSE(table.start().has_value());
    QUrl base;
    base.setScheme("ws");
    base.setHost("127.0.0.1");
    base.setPort(table.port());
    TestController a(base);
    TestController b(base);
    ASSERT_TRUE(runTask(
        [&]() -> QCoro::Task<> {
            CO_ASSERT_TRUE(
                co_await a.pairBoth(options.server.gamePassword, options.server.connectPassword));
            CO_ASSERT_TRUE(
                co_await b.pairBoth(options.server.gamePassword, options.server.connectPassword));
            CO_ASSERT_EQ(co_await a.join(), 1);
            CO_ASSERT_EQ(co_await b.join(), 2);
            a.sendRaw(Channel::Game, QStringLiteral("{\"t\":\"str\",\"hint\":\"Ready|1\"}"));
            b.sendRaw(Channel::Game,
                      QStringLiteral("{\"t\":\"str\",\"hint\":\"Ready|2\",\"value\":null}"));
            CO_ASSERT_TRUE(waitUntil([&] { return handlers.calls.contains("StartGame"); }, 20000));
            CO_ASSERT_EQ(state.PlayersCount, 2);
            CO_ASSERT_TRUE(a.paired(Channel::Game) && b.paired(Channel::Game));
        }(),
        30000));
}

} // namespace

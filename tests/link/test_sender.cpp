// The sender: channel choice, order, the stream copy and the stream retries.
#include "coro.h"
#include "linkfakes.h"
#include "sender.h"

#include <gtest/gtest.h>

using namespace estatica;
using namespace estatica::test;

namespace {

// Each test adds fake profiles, makes its calls on the sender, lets it run dry with drain() and
// then compares what the fake recorded. The fake and the sender share one virtual clock, so the
// times the fake notes and the waits of the sender are on the same scale and can be compared to
// the millisecond. The clock is declared first because both of the others are built from it and
// must go before it.
class SenderTest : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeTethering tethering{&clock};
    LinkSender sender{tethering, clock};

    // Runs the sender until its queue is empty, for at most 5000 ms of waiting. That leaves ample
    // room for a failing stream: ten attempts 50 ms apart take 450 ms. An ASSERT in a helper ends
    // the helper only, so after a failure here the test still goes on to its own checks.
    void drain()
    {
        ASSERT_TRUE(waitUntil([&] { return sender.idle(); }, 5000, &clock));
    }
};

// Title and value together choose the channel: "tuk" with "peer" goes to the connect channel,
// while the same title with "123" is an ordinary message of the game channel. Each channel has one
// profile here, so a message on the wrong channel would show up in the other list.
TEST_F(SenderTest, PeerGoesOnTheConnectChannelOnlyAndEverythingElseOnTheGameChannel)
{
    tethering.addPeer(Channel::Game, QStringLiteral("a"));
    tethering.addPeer(Channel::Connect, QStringLiteral("a2"));
    sender.SendMess(QStringLiteral("tuk"), QStringLiteral("peer"));
    sender.SendMess(QStringLiteral("Money|1"), QStringLiteral("-50"));
    sender.SendMess(QStringLiteral("tuk"), QStringLiteral("123"));
    // A text message goes out during the call: the socket only takes it into its buffer,
    // so the caller does not wait, and the reply leaves without a turn of the event loop.
    EXPECT_EQ(tethering.sent.size(), 3) << "written at the call";
    drain();
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("a2"), Channel::Connect),
              QStringList{QStringLiteral("tuk=peer")});
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("a")),
              (QStringList{QStringLiteral("Money|1=-50"), QStringLiteral("tuk=123")}));
}

// A stream takes its own road with retries, so it could be overtaken by the text messages called
// after it. Putting one in the middle of twenty messages shows that it keeps its place for each of
// the three profiles.
TEST_F(SenderTest, EveryProfileGetsEveryMessageInTheOrderOfTheCalls)
{
    for (const char *m : {"a", "b", "c"})
        tethering.addPeer(Channel::Game, QString::fromLatin1(m));
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        sender.SendMess(QStringLiteral("M%1").arg(i), QString::number(i));
        if (i == 5)
            sender.SendStream(QStringLiteral("ObmenLike|1"), "offer");
        // arg() fills both %1 places at once, so i = 5 gives "M5=5". The stream, called right
        // after it, stands between M5 and M6, which makes 21 entries in all.
        expected << QStringLiteral("M%1=%1").arg(i);
        if (i == 5)
            expected << QStringLiteral("ObmenLike|1=offer");
    }
    drain();
    for (const char *m : {"a", "b", "c"})
        EXPECT_EQ(tethering.receivedBy(QString::fromLatin1(m)), expected) << m;
}

// A controller let go while a broadcast is written to it (its output piled up) costs the
// others nothing: the one paired after it still gets the message and every later one.
TEST_F(SenderTest, AnAddressedMessageReachesItsControllerOnlyInOrderWithTheBroadcasts)
{
    for (const char *m : {"a", "b", "c"})
        tethering.addPeer(Channel::Game, QString::fromLatin1(m));
    // A stream ahead keeps everything behind it waiting, the addressed message too.
    sender.SendStream(QStringLiteral("ObmenLike|1"), "x");
    // The addressed message is called between a stream and a broadcast and must arrive between
    // them at "b". If it were written at the call, it would overtake the waiting stream.
    sender.SendMessTo(QStringLiteral("b"), QStringLiteral("{b}"), QStringLiteral("2"));
    sender.SendMess(QStringLiteral("MenuVisible"), QStringLiteral("true"));
    // "gone" was never paired. Its message has nowhere to go, and it must neither reach somebody
    // else nor hold up the queue, or drain() would run into its limit.
    sender.SendMessTo(QStringLiteral("gone"), QStringLiteral("{gone}"), QStringLiteral("3"));
    drain();
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("b")),
              (QStringList{"ObmenLike|1=x", "{b}=2", "MenuVisible=true"}));
    for (const char *m : {"a", "c"})
        EXPECT_EQ(tethering.receivedBy(QString::fromLatin1(m)),
                  (QStringList{"ObmenLike|1=x", "MenuVisible=true"}))
            << m;
}

// The set of profiles shrinks while the first broadcast is still walking over it. A walk by
// position over the live list would skip "b" once "a" is taken out, because "b" then moves into
// the place just visited.
TEST_F(SenderTest, ProfileLetGoDuringABroadcastDoesNotCostTheNextOneTheMessage)
{
    for (const char *m : {"a", "b", "c"})
        tethering.addPeer(Channel::Game, QString::fromLatin1(m));
    // The fake lets "a" go while it is being written to. The first message is still recorded for
    // it, so "a" ends with one message, and "b" and "c" end with two.
    tethering.dropOnSend << QStringLiteral("a");
    sender.SendMess(QStringLiteral("Money|1"), QStringLiteral("-50"));
    sender.SendMess(QStringLiteral("Money|2"), QStringLiteral("50"));
    drain();
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("a")),
              QStringList{QStringLiteral("Money|1=-50")});
    for (const char *m : {"b", "c"})
        EXPECT_EQ(tethering.receivedBy(QString::fromLatin1(m)),
                  (QStringList{QStringLiteral("Money|1=-50"), QStringLiteral("Money|2=50")}))
            << m;
}

// The caller may reuse its buffer as soon as SendStream returns. A sender that looked at the
// caller's bytes only when it writes would deliver "First offer changed" here.
TEST_F(SenderTest, StreamContentIsTakenAtTheCall)
{
    tethering.addPeer(Channel::Game, QStringLiteral("a"));
    QByteArray buffer("first offer");
    sender.SendStream(QStringLiteral("ObmenLike|2"), buffer);
    // Both kinds of change are tried before the sender is run: one in place and one that makes the
    // buffer longer.
    buffer[0] = 'F';
    buffer.append(" changed");
    drain();
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("a")),
              QStringList{QStringLiteral("ObmenLike|2=first offer")});
}

// One profile that refuses streams delays the queue but does not stop it: the others get the
// stream once, and the message behind it reaches everybody, the failing profile included.
TEST_F(SenderTest, FailingStreamProfileCostsTenAttemptsFiftyMsApartAndOthersStillGetIt)
{
    for (const char *m : {"a", "bad", "c"})
        tethering.addPeer(Channel::Game, QString::fromLatin1(m));
    // Only streams to "bad" fail; text messages to it still work, which the last check of this
    // test relies on.
    tethering.failStreamsTo << QStringLiteral("bad");
    sender.SendStream(QStringLiteral("ObmenLike|1"), "x");
    sender.SendMess(QStringLiteral("After"), QStringLiteral("1"));
    drain();
    // Failed attempts are recorded by the fake as well, so the times of all tries to "bad" can be
    // picked out of the full list.
    QList<qint64> times;
    for (const auto &s : tethering.sent)
        if (s.to == QLatin1String("bad") && s.isStream)
            times << s.at;
    // The count has to stop the test when it is wrong: with no times at all the loop below would
    // compare nothing and pass.
    ASSERT_EQ(times.size(), LinkSender::kStreamAttempts);
    // Starts at the second attempt, as each gap needs the one before it. Ten attempts have nine
    // gaps.
    for (qsizetype i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], LinkSender::kStreamRetryMs);
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("a")),
              (QStringList{QStringLiteral("ObmenLike|1=x"), QStringLiteral("After=1")}));
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("c")),
              (QStringList{QStringLiteral("ObmenLike|1=x"), QStringLiteral("After=1")}));
    // Only the last entry is compared, so this does not depend on how the failed stream attempts
    // are listed for "bad".
    EXPECT_EQ(tethering.receivedBy(QStringLiteral("bad")).last(), QStringLiteral("After=1"));
}

// With nobody to write to, both kinds of message still have to finish. Otherwise the sender would
// stay busy and everything called later would wait behind them.
TEST_F(SenderTest, NoProfilesCompletesSilently)
{
    sender.SendMess(QStringLiteral("StartGame"), QStringLiteral("1"));
    sender.SendStream(QStringLiteral("ObmenLike|1"), "x");
    drain();
    EXPECT_TRUE(tethering.sent.isEmpty());
    EXPECT_TRUE(sender.idle());
}

// The frames the table writes read back as what was sent, whatever the text holds.
TEST(Frames, WrittenFramesReadBack)
{
    // Among the texts are an empty one, Cyrillic with line ends, quotes and backslashes that JSON
    // must escape, a sign that takes two UTF-16 units, and a long run of 5000 letters.
    const QString texts[] = {QString(),
                             QStringLiteral("Улица Кутузова\r\nstreet\r\n"),
                             QStringLiteral("quote \" backslash \\ slash /"),
                             QString::fromUtf16(u"\u0000\u0001\u001f\u007f\u2028"),
                             QString::fromUtf16(u"\U0001F3B2 dice"),
                             QString(5000, QLatin1Char('x'))};
    for (const QString &text : texts) {
        const auto str = frames::read(frames::str(QStringLiteral("Name|1"), text));
        // read() gives nothing for a frame it refuses, so the result is checked before it is
        // looked into, and the frame itself is printed on failure.
        ASSERT_TRUE(str) << frames::str(QStringLiteral("Name|1"), text).toStdString();
        EXPECT_EQ(str->type, frames::Incoming::Type::Str);
        EXPECT_EQ(str->resource.hint, QStringLiteral("Name|1"));
        EXPECT_EQ(str->resource.text, text);
        // The text serves as the title here too, so titles go through the same escaping as values,
        // and its UTF-8 bytes make the round trip as binary content.
        const auto bin = frames::read(frames::bin(text, text.toUtf8()));
        ASSERT_TRUE(bin);
        EXPECT_EQ(bin->resource.hint, text);
        EXPECT_EQ(bin->resource.bytes, text.toUtf8());
    }
}

// An onlooker's pair frame says so with "watch": true; anything but a boolean is refused.
TEST(Frames, ThePairFrameTellsAnOnlooker)
{
    const auto watcher = frames::read(
        frames::pair(QStringLiteral("{a}"), QStringLiteral("1"), QStringLiteral("P"), true));
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->type, frames::Incoming::Type::Pair);
    EXPECT_TRUE(watcher->watch);
    // Without the fourth argument the pair frame is that of a player. The key is then left out
    // altogether instead of being written as false, and the reader takes a missing key as false.
    const auto player = frames::read(frames::pair(QStringLiteral("{a}"), QStringLiteral("1"), {}));
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->watch);
    EXPECT_FALSE(frames::pair(QStringLiteral("{a}"), QStringLiteral("1"), {}).contains("watch"));
    // The column `watch` counts only where `read` is true; a refused frame has no value to
    // compare. The string "true", the number 1 and null are not converted to a boolean.
    const struct {
        const char *frame;
        bool read;
        bool watch;
    } cases[] = {
        {R"({"t":"pair","manager":"{a}","password":"1","watch":false})", true, false},
        {R"({"t":"pair","manager":"{a}","password":"1","watch":true})", true, true},
        {R"({"t":"pair","manager":"{a}","password":"1","watch":"true"})", false, false},
        {R"({"t":"pair","manager":"{a}","password":"1","watch":1})", false, false},
        {R"({"t":"pair","manager":"{a}","password":"1","watch":null})", false, false},
    };
    for (const auto &c : cases) {
        const auto in = frames::read(QString::fromUtf8(c.frame));
        EXPECT_EQ(in.has_value(), c.read) << c.frame;
        if (in) {
            EXPECT_EQ(in->watch, c.watch) << c.frame;
        }
    }
}

// A JSON escape can spell half of a surrogate pair, which no UTF-8 frame can carry: such a
// frame is refused (it would not read back the same once written again), a whole pair is taken.
TEST(Frames, LoneSurrogateEscapesAreRefused)
{
    // The halves are spread over the fields: value, title, password and profile, in str, bin and
    // pair frames. A high half is refused at the end of a string as well as before another
    // character. The raw literals keep the backslashes, so it is the JSON reader that meets the
    // escapes and not the compiler.
    const QString refused[] = {
        QStringLiteral(R"({"t":"str","hint":"Name|1","value":"\ud807"})"),
        QStringLiteral(R"({"t":"str","hint":"Name|\udc00","value":"a"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"\ud83d x"})"),
        QStringLiteral(R"({"t":"bin","hint":"\ud83d","value":"eHl6"})"),
        QStringLiteral(R"({"t":"pair","manager":"{a}","password":"\ude00"})"),
        QStringLiteral(R"({"t":"pair","manager":"{a}","password":"1","profile":"\ud800"})"),
    };
    for (const QString &f : refused)
        EXPECT_FALSE(frames::read(f)) << f.toStdString();
    // The two halves join to one sign: 0xD83C gives 0x3C and 0xDFB2 gives 0x3B2, and 0x10000 +
    // 0x3C * 0x400 + 0x3B2 is 0x1F3B2.
    const auto pair =
        frames::read(QStringLiteral(R"({"t":"str","hint":"a","value":"\ud83c\udfb2"})"));
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->resource.text, QString::fromUtf16(u"\U0001F3B2"));
    EXPECT_TRUE(frames::read(
        QStringLiteral(R"({"t":"pair","manager":"{a}","password":"1","profile":"\ud83c\udfb2"})")));
}

// The short cut for the common str frame and the general JSON reader agree on every frame:
// hand-picked ones near the short cut's edges, and many made of their pieces.
TEST(Frames, TheShortCutReadsEveryFrameAsTheGeneralReader)
{
    // Both readers refusing a frame counts as agreement. One refusing what the other takes does
    // not, and when both take it the fields they read must match.
    const auto same = [](const QString &frame) {
        const auto a = frames::read(frame);
        const auto b = frames::readGeneral(frame);
        if (a.has_value() != b.has_value())
            return false;
        return !a ||
               (a->type == b->type && a->manager == b->manager && a->password == b->password &&
                a->profile == b->profile && a->resource.hint == b->resource.hint &&
                a->resource.text == b->resource.text && a->resource.bytes == b->resource.bytes &&
                a->resource.isStream == b->resource.isStream);
    };
    // No expected result is given for these frames, only that both readers say the same. Most
    // differ in one point from the plain shape: keys in another order, repeated, missing or extra,
    // a space, a quote too many, or something after the closing brace.
    const QStringList frames{
        frames::str(QStringLiteral("MoneyChange|1"), QStringLiteral("1")),
        QStringLiteral(R"({"t":"str","hint":"Name|1","value":"Аня"})"),
        QStringLiteral(R"({"value":"","hint":"","t":"str"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b","x":1})"),
        QStringLiteral(R"({"t":"str","hint":"a","hint":"b","value":"c"})"),
        QStringLiteral(R"({"t":"str","hint":"a"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":null})"),
        QStringLiteral(R"({"t":"bin","hint":"a","value":"eHl6"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"q"q"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"А"})"),
        QStringLiteral(R"({"t":"str", "hint":"a","value":"b"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b"} )"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b"}})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b",})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b")"),
        QStringLiteral(R"({"t":"str","hint":"a";"value":"b"})"),
        QStringLiteral(R"({"t":"Str","hint":"a","value":"b"})"),
        QStringLiteral(R"({"t":"str","hint":"a","value":"b"}{"t":"bye"})"),
        QStringLiteral(R"({"t":"bye"})"),
        QString::fromUtf16(u"{\"t\":\"str\",\"hint\":\"a\",\"value\":\"\u001f\"}"),
        QString::fromUtf16(u"{\"t\":\"str\",\"hint\":\"a\",\"value\":\"\u007f\uFFFF\"}"),
        QString::fromUtf16(u"{\"t\":\"str\",\"hint\":\"a\",\"value\":\"\U0001F3B2\"}"),
        QString::fromUtf16(u"{\"t\":\"str\",\"hint\":\"a\",\"value\":\"\xD83C\"}"),
        QStringLiteral("{}"),
        QStringLiteral("{"),
        QString(),
    };
    for (const QString &f : frames)
        EXPECT_TRUE(same(f)) << f.toStdString();
    // Frames put together from pieces, some of them broken.
    const QStringList pieces{
        QStringLiteral(R"("t")"),     QStringLiteral(R"("str")"), QStringLiteral(R"("hint")"),
        QStringLiteral(R"("value")"), QStringLiteral(R"("Аня")"), QStringLiteral(R"("")"),
        QStringLiteral(":"),          QStringLiteral(","),        QStringLiteral("\""),
        QStringLiteral("null"),       QStringLiteral(R"("a"b")"), QStringLiteral(" ")};
    // A fixed seed makes a build try the same frames on every run, so a failure can be repeated.
    // The unsigned product simply wraps at 32 bits.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int agreed = 0;
    for (int n = 0; n < 20000; ++n) {
        QString f = QStringLiteral("{");
        const int count = 1 + int(next() % 12);
        for (int k = 0; k < count; ++k)
            f += pieces[qsizetype(next() % quint32(pieces.size()))];
        f += QStringLiteral("}");
        // Pieces thrown together at random are seldom valid JSON. Every second frame is therefore
        // replaced by one with three key and value pairs, keys out of the first four pieces and
        // values out of the first six, so that the readers also get past the syntax.
        if (n % 2 == 0) // the well-formed shape with pieces in the places of its strings
            f = QStringLiteral("{%1:%2,%3:%4,%5:%6}")
                    .arg(pieces[next() % 4], pieces[next() % 6], pieces[next() % 4],
                         pieces[next() % 6], pieces[next() % 4], pieces[next() % 6]);
        agreed += same(f) ? 1 : 0;
        EXPECT_TRUE(same(f)) << f.toStdString();
        // After frame n there should be n + 1 agreements, for example 1 after frame 0. The first
        // disagreement ends the loop, so one bad frame is printed instead of thousands.
        if (agreed != n + 1)
            break;
    }
}

} // namespace

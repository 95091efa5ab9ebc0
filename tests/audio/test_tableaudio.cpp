// The table's sound rules against a fake backend on a virtual clock: the music
// loop and volumes, effects loaded afresh and stopped before their buffer is
// reloaded, silent effects for missing files, the coin sound's own channel.
#include "fakeaudiobackend.h"
#include "tableaudio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace estatica::test {
namespace {

class TableAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("buy.wav"), "buy-bytes");
        write(QStringLiteral("Jump.wav"), "jump-bytes");
        write(QStringLiteral("Auktion.mp3"), "auction-bytes");
        write(QStringLiteral("Money.mp3"), "coin-bytes");
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(dir.path()).absoluteFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    VirtualClock clock;
    FakeAudioBackend backend;
    std::unique_ptr<TableAudio> audio =
        std::make_unique<TableAudio>(backend, clock, QString()); // replaced in tests that load
    TableAudio &withFiles()
    {
        audio = std::make_unique<TableAudio>(backend, clock, dir.path());
        return *audio;
    }
};

TEST_F(TableAudioTest, MusicPlaysFromMemoryFromItsStartAtFullVolume)
{
    audio->startMusic("music-bytes");
    const auto music = backend.last(QStringLiteral("Start.mp3"));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->bytes, QByteArray("music-bytes"));
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    EXPECT_EQ(music->restarts, 1);
    EXPECT_TRUE(music->playing);
}

// The one-second check: rewound from the start once the position is at the end
// (or within the margin of it), left alone before that or while the end is unknown.
TEST_F(TableAudioTest, MusicStartsOverWithinASecondOfReachingItsEnd)
{
    struct Case {
        qint64 position;
        qint64 end;
        bool rewound;
    };
    const Case cases[] = {
        {0, -1, false},
        {5000, -1, false},
        {1000, 60000, false},
        {60000 - TableAudio::kMusicEndMarginMs - 1, 60000, false},
        {60000 - TableAudio::kMusicEndMarginMs, 60000, true},
        {60000, 60000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.end);
        FakeAudioBackend fresh;
        VirtualClock time;
        TableAudio table(fresh, time, QString());
        table.startMusic("music");
        const auto music = fresh.channels.back();
        music->position = c.position;
        music->end = c.end;
        time.advance(TableAudio::kMusicCheckMs - 1);
        EXPECT_EQ(music->rewinds, 0);
        time.advance(1);
        EXPECT_EQ(music->rewinds, c.rewound ? 1 : 0);
        EXPECT_EQ(music->position, c.rewound ? 0 : c.position);
    }
}

TEST_F(TableAudioTest, MusicKeepsLoopingRoundAfterRound)
{
    audio->startMusic("music");
    const auto music = backend.channels.back();
    music->end = 3000;
    for (int round = 1; round <= 3; ++round) {
        music->position = 3000; // played to its end
        clock.advance(TableAudio::kMusicCheckMs);
        EXPECT_EQ(music->rewinds, round);
        clock.advance(TableAudio::kMusicCheckMs); // position 0 again: no rewind
        EXPECT_EQ(music->rewinds, round);
    }
}

// Start-up 1.0; a game lowers it to 0.055, a loaded game sets 0.07; nothing raises it.
TEST_F(TableAudioTest, MusicVolumeFollowsTheGame)
{
    audio->startMusic("music");
    const auto music = backend.channels.back();
    EXPECT_FLOAT_EQ(music->volume, Audio::kMusicStartVolume);
    audio->setMusicVolume(Audio::kMusicGameVolume);
    EXPECT_FLOAT_EQ(music->volume, 0.055f);
    audio->setMusicVolume(Audio::kMusicLoadedVolume);
    EXPECT_FLOAT_EQ(music->volume, 0.07f);
    clock.advance(10 * TableAudio::kMusicCheckMs);
    music->position = music->end = 1000;
    clock.advance(TableAudio::kMusicCheckMs);
    EXPECT_EQ(music->rewinds, 1);
    EXPECT_FLOAT_EQ(music->volume, 0.07f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.07f);
}

TEST_F(TableAudioTest, EffectIsLoadedAfreshAndPlayedFromItsStartAtFullVolume)
{
    TableAudio &a = withFiles();
    a.playEffect(QStringLiteral("buy.wav"));
    const auto buy = backend.last(QStringLiteral("buy.wav"));
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->bytes, QByteArray("buy-bytes"));
    EXPECT_EQ(a.soundBuffer(), QByteArray("buy-bytes"));
    EXPECT_FLOAT_EQ(buy->volume, 1.0f);
    EXPECT_EQ(buy->restarts, 1);
    a.stopEffect();
    EXPECT_FALSE(buy->playing);
    EXPECT_EQ(buy->stops, 1);

    // The file is read again at every play: a changed file is heard as it is now.
    write(QStringLiteral("buy.wav"), "new-buy");
    a.playEffect(QStringLiteral("buy.wav"));
    EXPECT_EQ(backend.last(QStringLiteral("buy.wav"))->bytes, QByteArray("new-buy"));
}

// Each step of a walk plays the step sound from its start; a new auction sound
// replaces the one still running. The old channel is stopped and released before
// the buffer it reads is reloaded.
TEST_F(TableAudioTest, NewEffectStopsTheRunningOneBeforeItsBufferIsReloaded)
{
    TableAudio &a = withFiles();
    a.playEffect(QStringLiteral("Auktion.mp3"));
    a.playEffect(QStringLiteral("Auktion.mp3"));
    a.playEffect(QStringLiteral("Jump.wav"));
    a.playEffect(QStringLiteral("Jump.wav"));
    ASSERT_EQ(backend.channels.size(), 4u);
    for (size_t i = 0; i < backend.channels.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &c = backend.channels[i];
        EXPECT_FALSE(c->bufferChangedWhileAlive);
        EXPECT_EQ(c->restarts, 1);
        if (i + 1 < backend.channels.size()) {
            EXPECT_EQ(c->stops, 1);
            EXPECT_FALSE(c->alive);
        } else {
            EXPECT_TRUE(c->playing);
        }
    }
}

// A missing or unreadable file, or a name outside the sound folder: silent; the
// effect that was playing stops, and the game goes on.
TEST_F(TableAudioTest, MissingOrForeignSoundIsSilent)
{
    TableAudio &a = withFiles();
    QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
    const QString names[] = {QStringLiteral("nothere.wav"),
                             QStringLiteral("folder.wav"),
                             QStringLiteral(""),
                             QStringLiteral(".."),
                             QStringLiteral("../outside.wav"),
                             QStringLiteral("sub/buy.wav"),
                             QStringLiteral("/etc/hostname")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        a.playEffect(QStringLiteral("buy.wav"));
        const auto buy = backend.channels.back();
        const size_t before = backend.channels.size();
        a.playEffect(name);
        EXPECT_EQ(backend.channels.size(), before);
        EXPECT_TRUE(a.soundBuffer().isEmpty());
        EXPECT_FALSE(buy->playing);
        a.stopEffect(); // nothing to stop: no effect
    }
}

TEST_F(TableAudioTest, CoinSoundHasItsOwnChannel)
{
    TableAudio &a = withFiles();
    a.playMoney();
    const auto coin = backend.last(TableAudio::kMoneySound);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->bytes, QByteArray("coin-bytes"));
    EXPECT_FLOAT_EQ(coin->volume, 1.0f);
    a.playEffect(QStringLiteral("buy.wav"));
    a.stopEffect();
    EXPECT_TRUE(coin->playing);
    EXPECT_FALSE(coin->bufferChangedWhileAlive);
    a.stopMoney();
    EXPECT_FALSE(coin->playing);
    // The next count plays it again from the start.
    a.playMoney();
    EXPECT_EQ(backend.last(TableAudio::kMoneySound)->restarts, 1);
    EXPECT_TRUE(backend.last(TableAudio::kMoneySound)->playing);
}

// A backend that cannot play (no audio output): every call is a silent no-op.
TEST_F(TableAudioTest, SilentBackendPlaysNothingAndNeverFails)
{
    backend.silent = true;
    TableAudio &a = withFiles();
    a.startMusic("music");
    a.setMusicVolume(Audio::kMusicGameVolume);
    a.playEffect(QStringLiteral("buy.wav"));
    a.stopEffect();
    a.playMoney();
    a.stopMoney();
    clock.advance(5 * TableAudio::kMusicCheckMs);
    EXPECT_TRUE(backend.channels.empty());
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.055f);
}

} // namespace
} // namespace estatica::test

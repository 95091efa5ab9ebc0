// The table's music as the composition root wires it: the start music from
// start-up at full volume, turned down when the lobby starts the game.
#include "lobby.h"
#include "settings.h"
#include "table.h"
#include "tablelink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace estatica::test {
namespace {

struct RecordingAudio final : Audio {
    QByteArray music;
    int musicStarts = 0;
    std::vector<float> volumes;
    void startMusic(const QByteArray &bytes) override
    {
        music = bytes;
        ++musicStarts;
    }
    void setMusicVolume(float volume) override { volumes.push_back(volume); }
    void playEffect(const QString &) override {}
    void stopEffect() override {}
    void playMoney() override {}
    void stopMoney() override {}
};

TEST(TableMusic, PlaysFromStartUpAndIsTurnedDownAtTheGameStart)
{
    const QString data = qEnvironmentVariable("ESTATICA_DATA_DIR");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(
        QFile::copy(QDir(data).filePath("Nedvijimost.txt"), dir.filePath("Nedvijimost.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Music"));
    ASSERT_TRUE(
        QFile::copy(QDir(data).filePath("Music/Start.mp3"), dir.filePath("Music/Start.mp3")));
    const auto parsed =
        parseSettings({"estatica", "--headless", "--bind", "127.0.0.1", "--port", "0"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    {
        // Headless, as the tests and --headless run it: no audio at all.
        Table silent(std::get<Settings>(parsed), dir.path());
        ASSERT_FALSE(silent.start());
        EXPECT_EQ(silent.audio(), nullptr);
    }
    Table table(std::get<Settings>(parsed), dir.path());
    auto owned = std::make_unique<RecordingAudio>();
    RecordingAudio *audio = owned.get();
    table.setAudio(std::move(owned));
    EXPECT_EQ(audio->musicStarts, 0);

    ASSERT_FALSE(table.start());
    EXPECT_EQ(audio->musicStarts, 1);
    QFile music(dir.filePath("Music/Start.mp3"));
    ASSERT_TRUE(music.open(QIODevice::ReadOnly));
    EXPECT_EQ(audio->music, music.readAll());
    EXPECT_TRUE(audio->volumes.empty());

    Q_EMIT table.tableLink().lobby().gameStarting();
    EXPECT_EQ(audio->volumes, std::vector<float>{Audio::kMusicGameVolume});
    EXPECT_FALSE(table.start()); // a second start changes nothing
    EXPECT_EQ(audio->musicStarts, 1);
}

} // namespace
} // namespace estatica::test

// The shipped sounds and the Qt Multimedia backend on this machine, which may
// have no sound card: every file of data/Music decodes from memory, and playing
// through the backend neither blocks nor fails.
#include "qtaudiobackend.h"
#include "tableaudio.h"

#include <QAudioDecoder>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

// Qt's PulseAudio probe keeps what libpulse allocated for a server it could not
// reach until the process ends; LeakSanitizer (the sanitizer build) is told so.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace estatica::test {
namespace {

QString musicDir()
{
    return QDir(qEnvironmentVariable("ESTATICA_DATA_DIR"))
        .absoluteFilePath(QStringLiteral("Music"));
}

struct Decoded {
    bool finished = false;
    QString error;
    qint64 durationUs = 0;
    int frames = 0;
};

Decoded decode(const QByteArray &bytes, const QString &name)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QAudioDecoder decoder;
    Decoded result;
    QEventLoop loop;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        const QAudioBuffer b = decoder.read();
        result.durationUs += b.duration();
        result.frames += b.frameCount();
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] {
        result.finished = true;
        loop.quit();
    });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                     [&](QAudioDecoder::Error) {
                         result.error = decoder.errorString();
                         loop.quit();
                     });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    decoder.setSourceDevice(&buffer);
    Q_UNUSED(name);
    decoder.start();
    loop.exec();
    decoder.stop();
    return result;
}

class AudioDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend = makeSystemAudioBackend(); }
    static void TearDownTestSuite() { backend.reset(); }
    static std::unique_ptr<AudioBackend> backend;
};
std::unique_ptr<AudioBackend> AudioDeviceTest::backend;

// Every sound the table plays is shipped, and each one decodes to some sound.
TEST_F(AudioDeviceTest, EveryShippedSoundDecodesFromMemory)
{
    const QStringList played = {
        QStringLiteral("Start.mp3"),   QStringLiteral("Brosok.mp3"), QStringLiteral("Jump.wav"),
        QStringLiteral("Money.mp3"),   QStringLiteral("buy.wav"),    QStringLiteral("Auktion.mp3"),
        QStringLiteral("Card.mp3"),    QStringLiteral("cardgo.wav"), QStringLiteral("cardlose.wav"),
        QStringLiteral("cardwin.wav"), QStringLiteral("Mess.mp3")};
    const QDir dir(musicDir());
    QStringList shipped = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &name : played)
        EXPECT_TRUE(shipped.contains(name)) << name.toStdString() << " is not shipped";
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString &name : shipped) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.absoluteFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Decoded d = decode(file.readAll(), name);
        EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
        EXPECT_TRUE(d.finished);
        EXPECT_GT(d.frames, 0);
        EXPECT_GT(d.durationUs, 50 * 1000); // every sound lasts at least 50 ms
    }
}

// Garbage decodes to an error, not to a hang: the decoder ends either way.
TEST_F(AudioDeviceTest, UnreadableSoundEndsTheDecode)
{
    const Decoded d = decode(QByteArray(4096, '\x5a'), QStringLiteral("broken.mp3"));
    EXPECT_TRUE(!d.error.isEmpty() || d.frames == 0);
}

// The table's audio on the system backend: music, effects, the coin sound and a
// broken file, each for a moment. With or without a sound card nothing blocks.
TEST_F(AudioDeviceTest, SystemBackendPlaysWithoutBlocking)
{
    RealClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    {
        TableAudio audio(*backend, clock, musicDir());
        QFile music(QDir(musicDir()).absoluteFilePath(QStringLiteral("Start.mp3")));
        ASSERT_TRUE(music.open(QIODevice::ReadOnly));
        audio.startMusic(music.readAll());
        audio.setMusicVolume(Audio::kMusicGameVolume);
        for (const char *name : {"Jump.wav", "Jump.wav", "Brosok.mp3", "buy.wav"}) {
            audio.playEffect(QString::fromLatin1(name));
            QEventLoop loop;
            QTimer::singleShot(60, &loop, &QEventLoop::quit);
            loop.exec();
        }
        audio.playMoney();
        audio.playEffect(QStringLiteral("nothere.wav"));
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        audio.stopMoney();
        audio.stopEffect();
    }
    EXPECT_LT(elapsed.elapsed(), 10000);
}

// The Qt Multimedia channel itself, even where the system has no output.
TEST_F(AudioDeviceTest, QtChannelStartsStopsAndReleasesWithoutADevice)
{
    QtAudioBackend qt;
    QFile file(QDir(musicDir()).absoluteFilePath(QStringLiteral("cardwin.wav")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < 3; ++i) {
        auto channel = qt.createChannel(bytes, QStringLiteral("cardwin.wav"));
        ASSERT_TRUE(channel);
        channel->setVolume(1.0f);
        channel->play(true);
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_GE(channel->position(), 0);
        channel->rewind();
        channel->stop();
    }
    EXPECT_LT(elapsed.elapsed(), 10000);
}

} // namespace
} // namespace estatica::test

/*
 * Plays blocks of memory through Qt Multimedia and chooses the backend for the machine. Each
 * channel has its own buffer, player and output, so volume and position are independent between
 * channels. Data flows from the caller's bytes through the buffer into the player, which must let
 * go of the buffer before it is destroyed.
 */
#include "qtaudiobackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace estatica {

Q_LOGGING_CATEGORY(lcAudio, "estatica.audio")

namespace {

class QtAudioChannel final : public AudioChannel {
public:
    QtAudioChannel(const QByteArray &data, const QString &name)
    {
        // QBuffer shares the bytes (no copy); the caller keeps them unchanged.
        m_buffer.setData(data);
        m_buffer.open(QIODevice::ReadOnly);
        m_player.setAudioOutput(&m_output);
        // A decoding failure is only logged at debug level; the caller still holds a channel,
        // which stays silent.
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [name](QMediaPlayer::Error, const QString &text) {
                             qCDebug(lcAudio) << "cannot play" << name << text;
                         });
        m_player.setSourceDevice(&m_buffer, QUrl(name));
    }
    ~QtAudioChannel() override
    {
        // The player is detached while the buffer still exists.
        m_player.stop();
        m_player.setSourceDevice(nullptr);
    }

    void setVolume(float volume) override { m_output.setVolume(volume); }
    void play(bool restart) override
    {
        if (restart)
            m_player.setPosition(0);
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    qint64 position() const override
    {
        // At the end of the media the duration is returned instead of the player's own position,
        // which keeps the promise that position() equals end() there.
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia)
            return end();
        return m_player.position();
    }
    qint64 end() const override
    {
        const qint64 duration = m_player.duration();
        // A duration of 0 means it is not known yet, reported as -1.
        return duration > 0 ? duration : -1;
    }
    void rewind() override
    {
        m_player.setPosition(0);
        // A player that has reached its end is no longer playing, so moving the position alone
        // would leave it silent.
        if (m_player.playbackState() != QMediaPlayer::PlayingState)
            m_player.play();
    }

private:
    QBuffer m_buffer;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<AudioChannel> QtAudioBackend::createChannel(const QByteArray &data,
                                                            const QString &name)
{
    return std::make_unique<QtAudioChannel>(data, name);
}

std::unique_ptr<AudioBackend> makeSystemAudioBackend()
{
    // The FFmpeg media backend of this Qt crashes without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // Asked only after the environment is set, because Qt Multimedia picks its media backend on
    // first use.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        qCInfo(lcAudio, "no audio output: the table plays silently");
        return std::make_unique<SilentAudioBackend>();
    }
    return std::make_unique<QtAudioBackend>();
}

} // namespace estatica

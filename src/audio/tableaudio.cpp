/*
 * Plays looping music, one effect at a time and a separate coin sound, each on its own channel
 * over its own buffer. A channel reads its buffer without a copy, so the code drops the channel
 * before it changes the buffer. A backend that yields no channel makes the calls silent.
 */
#include "tableaudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace estatica {

// The backend is only referenced here, so the caller must keep it alive longer than this object.
TableAudio::TableAudio(AudioBackend &backend, Clock &clock, QString musicDir)
    : m_backend(backend), m_musicDir(std::move(musicDir)), m_musicTimer(clock)
{
}

// m_ownBackend is declared before m_backend, so it is already filled when the reference is bound
// to it.
TableAudio::TableAudio(std::unique_ptr<AudioBackend> backend, Clock &clock, QString musicDir)
    : m_ownBackend(std::move(backend)), m_backend(*m_ownBackend), m_musicDir(std::move(musicDir)),
      m_musicTimer(clock)
{
}

TableAudio::~TableAudio()
{
    // Channels go before the buffers they read.
    m_musicTimer.stop();
    m_money.reset();
    m_effect.reset();
    m_music.reset();
}

void TableAudio::startMusic(const QByteArray &music)
{
    // The timer and the old channel go first, since the channel reads the buffer assigned next.
    m_musicTimer.stop();
    m_music.reset();
    m_musicBuffer = music;
    if (!m_musicBuffer.isEmpty())
        m_music = m_backend.createChannel(m_musicBuffer, QStringLiteral("Start.mp3"));
    if (!m_music)
        return;
    m_music->setVolume(m_musicVolume);
    m_music->play(true);
    // The music plays in real time: the check does not follow the game's time scale.
    m_musicTimer.start(
        kMusicCheckMs, true, [this] { checkMusic(); }, Clock::Scaling::Fixed);
}

void TableAudio::checkMusic()
{
    if (!m_music)
        return;
    const qint64 end = m_music->end();
    // With an end at 60000 ms, a position of 59990 rewinds and 59989 waits for the next check. An
    // unknown end of -1 is skipped.
    if (end >= 0 && m_music->position() >= end - kMusicEndMarginMs)
        m_music->rewind();
}

void TableAudio::setMusicVolume(float volume)
{
    // Kept even without music, so a volume set early applies when startMusic() makes the channel.
    m_musicVolume = qBound(0.0f, volume, 1.0f);
    if (m_music)
        m_music->setVolume(m_musicVolume);
}

void TableAudio::playEffect(const QString &name)
{
    // The effect still playing reads the buffer that is about to be reloaded.
    stopEffect();
    m_effect.reset();
    m_soundBuffer = loadSound(name);
    m_effect = playFromStart(m_soundBuffer, name);
}

std::unique_ptr<AudioChannel> TableAudio::playFromStart(const QByteArray &buffer,
                                                        const QString &name)
{
    if (buffer.isEmpty())
        return nullptr;
    auto channel = m_backend.createChannel(buffer, name);
    if (channel) {
        channel->setVolume(kEffectVolume);
        channel->play(true);
    }
    return channel;
}

void TableAudio::stopEffect()
{
    if (m_effect)
        m_effect->stop();
}

void TableAudio::playMoney()
{
    if (m_money)
        m_money->stop();
    m_money.reset();
    // Loaded once and reused; a failed load leaves the buffer empty, so the next call tries again.
    if (m_moneyBuffer.isEmpty())
        m_moneyBuffer = loadSound(kMoneySound);
    m_money = playFromStart(m_moneyBuffer, kMoneySound);
}

void TableAudio::stopMoney()
{
    if (m_money)
        m_money->stop();
}

QByteArray TableAudio::loadSound(const QString &name) const
{
    // Names come from the table's own code; still, only files of the sound folder.
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return {};
    QFile file(QDir(m_musicDir).absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A partly read file counts as unreadable, so no truncated sound is played.
    if (file.error() != QFileDevice::NoError)
        return {};
    return bytes;
}

} // namespace estatica

// The table's sound: the start music, played from memory endlessly (a one-second
// check rewinds it when it has reached its end), and the effects of Music/, each
// loaded afresh into the effect buffer and played on the effect channel; the
// coin sound of a balance count has a buffer and a channel of its own.
#pragma once

#include "audio.h"
#include "audiobackend.h"
#include "clock.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace estatica {

class TableAudio final : public Audio {
public:
    static constexpr int kMusicCheckMs = 1000;
    // The music starts over once its position is this close to its end.
    static constexpr qint64 kMusicEndMarginMs = 10;
    static inline const QString kMoneySound = QStringLiteral("Money.mp3");

    // `musicDir` is the folder of the sound files (the data directory's Music/).
    TableAudio(AudioBackend &backend, Clock &clock, QString musicDir);
    // The same, owning its backend.
    TableAudio(std::unique_ptr<AudioBackend> backend, Clock &clock, QString musicDir);
    ~TableAudio() override;

    void startMusic(const QByteArray &music) override;
    void setMusicVolume(float volume) override;
    void playEffect(const QString &name) override;
    void stopEffect() override;
    void playMoney() override;
    void stopMoney() override;

    float musicVolume() const { return m_musicVolume; }
    // The bytes of the effect most recently loaded (empty when it could not be read).
    const QByteArray &soundBuffer() const { return m_soundBuffer; }

    // The whole file `name` of the sound folder; empty when it is missing, unreadable
    // or not a plain file name of that folder.
    QByteArray loadSound(const QString &name) const;

private:
    void checkMusic();
    // A channel over `buffer` at the effect volume, playing from its start; none when empty.
    std::unique_ptr<AudioChannel> playFromStart(const QByteArray &buffer, const QString &name);

    std::unique_ptr<AudioBackend> m_ownBackend;
    AudioBackend &m_backend;
    QString m_musicDir;
    ClockTimer m_musicTimer;
    float m_musicVolume = kMusicStartVolume;
    QByteArray m_musicBuffer;
    std::unique_ptr<AudioChannel> m_music;
    QByteArray m_soundBuffer;
    std::unique_ptr<AudioChannel> m_effect;
    QByteArray m_moneyBuffer;
    std::unique_ptr<AudioChannel> m_money;
};

} // namespace estatica

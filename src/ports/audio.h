// What the table plays: the background music and the sound effects, by the
// names of their files in Music/. The window mode plays them through
// src/audio; the headless table and the tests play nothing.
#pragma once

#include <QByteArray>
#include <QString>

namespace estatica {

class Audio {
public:
    virtual ~Audio() = default;

    // Music volumes: from start-up, from the start of a game, after a saved game was loaded.
    static constexpr float kMusicStartVolume = 1.0f;
    static constexpr float kMusicGameVolume = 0.055f;
    static constexpr float kMusicLoadedVolume = 0.07f;
    static constexpr float kEffectVolume = 1.0f;

    // Plays the whole start music from memory, endlessly, at the start-up volume.
    virtual void startMusic(const QByteArray &music) = 0;
    virtual void setMusicVolume(float volume) = 0;
    // The effect sound: the file Music/`name`, loaded afresh and played from its start.
    // The effect still playing is stopped first; a missing or unreadable file is silent.
    virtual void playEffect(const QString &name) = 0;
    virtual void stopEffect() = 0;
    // The coin sound of a balance count, on a channel of its own, so that effects
    // played meanwhile do not cut it short.
    virtual void playMoney() = 0;
    virtual void stopMoney() = 0;
};

} // namespace estatica

// The sounds the engine asks for: the effect of a step and the music's volume.
// The window mode hands them to the table's Audio (src/ports/audio.h); the
// headless table plays nothing.
#pragma once

#include <QString>

namespace estatica {

class SoundPort {
public:
    virtual ~SoundPort() = default;

    // The effect sound: a file of Music/ by name, played from its start; stop ends it.
    virtual void playSound(const QString &name) = 0;
    virtual void stopSound() = 0;
    // The background music's volume, 0..1.
    virtual void setMusicVolume(double volume) = 0;
};

} // namespace estatica

// The audio backend over Qt Multimedia (GStreamer): one media player per
// channel, playing its block of memory through a buffer device.
#pragma once

#include "audiobackend.h"

#include <memory>

namespace estatica {

class QtAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioChannel> createChannel(const QByteArray &data,
                                                const QString &name) override;
};

// Plays nothing: for a machine without an audio output.
class SilentAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioChannel> createChannel(const QByteArray &, const QString &) override
    {
        return nullptr;
    }
};

// Prefers the GStreamer media backend (unless the environment chose one) and gives
// the Qt Multimedia backend when the system has an audio output, else the silent one.
std::unique_ptr<AudioBackend> makeSystemAudioBackend();

} // namespace estatica

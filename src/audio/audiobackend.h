// The device side of the table's audio: channels that play a block of memory.
// The Qt Multimedia backend plays through the system's output; the tests give
// a fake one, so the table's sound rules are checked without a sound card.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace estatica {

class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    virtual void setVolume(float volume) = 0;
    // Plays; `restart` rewinds to the beginning first, else a paused channel goes on.
    virtual void play(bool restart) = 0;
    virtual void stop() = 0;
    // Play position and the end of the stream, in ms; end() is -1 while unknown.
    // A stream that has played to its end reports position() == end().
    virtual qint64 position() const = 0;
    virtual qint64 end() const = 0;
    // Back to the beginning, still playing (or playing again when it had ended).
    virtual void rewind() = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A channel over `data`, which stays valid and unchanged while the channel lives.
    // `name` is the file the data came from (it tells the decoder the format).
    // nullptr when the backend cannot play at all.
    virtual std::unique_ptr<AudioChannel> createChannel(const QByteArray &data,
                                                        const QString &name) = 0;
};

} // namespace estatica

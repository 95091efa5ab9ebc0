// A backend that records what the table asks of its channels, with a position
// and an end the test sets, and that notices a buffer changed under a channel.
#pragma once

#include "audiobackend.h"

#include <memory>
#include <vector>

namespace estatica::test {

// What one channel was given and asked to do. The backend's list and the channel share it, so a
// test can still read it after the channel is destroyed.
struct FakeChannelLog {
    QString name;
    QByteArray bytes;         // what the channel was given
    // Compared with bytes on later calls and in the channel's destructor, so the buffer has to
    // outlive the channel.
    const QByteArray *data{}; // the caller's buffer it reads
    // Stays -1 until setVolume() is called.
    float volume = -1;
    int plays = 0;
    int restarts = 0;
    int stops = 0;
    int rewinds = 0;
    bool playing = false;
    bool alive = true;
    bool bufferChangedWhileAlive = false;
    qint64 position = 0;
    // Set by the test; -1 stands for an end not yet known.
    qint64 end = -1;
};

class FakeAudioBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioChannel> createChannel(const QByteArray &data,
                                                const QString &name) override
    {
        // A silent backend returns no channel and logs nothing, so the list stays empty.
        if (silent)
            return nullptr;
        auto log = std::make_shared<FakeChannelLog>();
        log->name = name;
        log->bytes = data;
        log->data = &data;
        channels.push_back(log);
        return std::make_unique<Channel>(log);
    }

    // The channels in the order they were made.
    std::vector<std::shared_ptr<FakeChannelLog>> channels;
    bool silent = false;

    std::shared_ptr<FakeChannelLog> last(const QString &name) const
    {
        // Searched from the newest back: after channels a, b, a, asking for a gives the third.
        // Null when the name was never used.
        for (auto it = channels.rbegin(); it != channels.rend(); ++it)
            if ((*it)->name == name)
                return *it;
        return nullptr;
    }

private:
    class Channel final : public AudioChannel {
    public:
        explicit Channel(std::shared_ptr<FakeChannelLog> log) : m_log(std::move(log)) {}
        ~Channel() override
        {
            check();
            m_log->alive = false;
        }
        void setVolume(float volume) override
        {
            check();
            m_log->volume = volume;
        }
        void play(bool restart) override
        {
            check();
            ++m_log->plays;
            m_log->restarts += restart ? 1 : 0;
            // Without restart the position is kept, so playing goes on from where the test left
            // it.
            if (restart)
                m_log->position = 0;
            m_log->playing = true;
        }
        void stop() override
        {
            check();
            ++m_log->stops;
            m_log->playing = false;
        }
        qint64 position() const override { return m_log->position; }
        qint64 end() const override { return m_log->end; }
        // Counted apart from play(): plays and restarts stay as they are, though the channel ends
        // up playing from 0.
        void rewind() override
        {
            check();
            ++m_log->rewinds;
            m_log->position = 0;
            m_log->playing = true;
        }

    private:
        // Compares contents, not addresses, and the flag is never cleared. A change is noticed at
        // the next play, stop, rewind or volume call, or at the latest on destruction; position()
        // and end() do not look.
        void check() const
        {
            if (*m_log->data != m_log->bytes)
                m_log->bufferChangedWhileAlive = true;
        }
        std::shared_ptr<FakeChannelLog> m_log;
    };
};

} // namespace estatica::test

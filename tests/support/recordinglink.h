// Link double: records every message the engine sends, in order. The game's
// events ("Sobytie", an addition to the protocol) go to a list of their own,
// so that the exchanges of the protocol compare as they stand.
#pragma once

#include "link.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace estatica::test {

struct SentMessage {
    QString title;
    QString value;
    QByteArray stream; // SendStream only
    bool isStream = false;
    QString to; // SendMessTo only: the one controller it went to
    bool operator==(const SentMessage &) const = default;
};

class RecordingLink : public Link {
public:
    void SendMess(const QString &tit, const QString &param) override
    {
        if (tit == QStringLiteral("Sobytie")) {
            story.append(param);
            return;
        }
        sent.append({tit, param, {}, false, {}});
        if (onSend)
            onSend(sent.back());
    }
    void SendStream(const QString &tit, const QByteArray &param) override
    {
        sent.append({tit, {}, param, true, {}});
    }
    void SendMessTo(const QString &manager, const QString &tit, const QString &param) override
    {
        sent.append({tit, param, {}, false, manager});
    }

    // "title=value" lines, handy for comparing whole exchanges.
    QStringList lines() const
    {
        QStringList out;
        for (const auto &m : sent)
            out << m.title + QLatin1Char('=') + (m.isStream ? QStringLiteral("<stream>") : m.value);
        return out;
    }
    QList<SentMessage> withTitle(const QString &title) const
    {
        QList<SentMessage> out;
        for (const auto &m : sent)
            if (m.title == title)
                out << m;
        return out;
    }
    void clear()
    {
        sent.clear();
        story.clear();
    }

    // Called after each broadcast is recorded, inside the call (as a socket that fails while
    // written to ends its pairing there).
    std::function<void(const SentMessage &)> onSend;

    QList<SentMessage> sent;
    QStringList story; // the values of "Sobytie", in order
};

} // namespace estatica::test

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (const auto &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}

/*
 * Awaits the task inside a catch-all, so the wrapper itself completes normally.
 */
#include "guard.h"

#include "tethering.h"

#include <exception>

namespace estatica {

QCoro::Task<> guarded(QCoro::Task<> task)
{
    QString failure;
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("an exception of unknown type");
    }
    // Null means nothing was thrown; the text is set only in the catch blocks.
    if (!failure.isNull())
        qCWarning(lcLink).noquote()
            << "a handler failed (" + failure + "); the next message is handled as usual";
}

} // namespace estatica

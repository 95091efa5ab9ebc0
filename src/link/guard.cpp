#include "guard.h"

#include "tethering.h"

#include <exception>

namespace estatica {

QCoro::Task<> guarded(QCoro::Task<> task)
{
    bool failed = false;
    try {
        co_await std::move(task);
    } catch (...) {
        failed = true;
    }
    if (failed)
        qCWarning(lcLink) << "a handler failed; the next message is handled as usual";
}

} // namespace estatica

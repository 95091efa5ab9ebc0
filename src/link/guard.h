// Runs a started task to its end and swallows whatever it throws: a failing
// handler ends itself only, and the table goes on.
#pragma once

#include <QCoroTask>

namespace estatica {

QCoro::Task<> guarded(QCoro::Task<> task);

} // namespace estatica

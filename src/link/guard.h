// Runs a started task to its end and catches whatever it throws: a failing
// handler ends itself only, the exception's text is logged (estatica.link,
// warning), and the table goes on.
#pragma once

#include <QCoroTask>

namespace estatica {

QCoro::Task<> guarded(QCoro::Task<> task);

} // namespace estatica

// The options of a table link as the suites and benchmarks over real sockets
// start one: on a free loopback port, with the given passwords, no discovery.
#pragma once

#include "tablelink.h"

namespace estatica {

inline TableLink::Options loopbackLinkOptions(const QString &gamePassword,
                                              const QString &connectPassword)
{
    TableLink::Options options;
    options.server.bind = QHostAddress::LocalHost;
    options.server.port = 0;
    options.server.gamePassword = gamePassword;
    options.server.connectPassword = connectPassword;
    options.server.discovery = false;
    return options;
}

} // namespace estatica

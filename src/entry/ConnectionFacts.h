#pragma once
// The connection facts a host hands over: the server's base address and who is asking. Passed
// by value to whatever talks to the admin server.
#include <QString>

namespace nlw {

struct ConnectionFacts {
    QString serverUrl;
    QString userId;
    QString appSet;
    QString selectedApp;
};

} // namespace nlw

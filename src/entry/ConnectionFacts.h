#pragma once
// The connection facts a host hands over: the server's base address and who is asking. Passed
// by value to whatever talks to the admin server; the demo host and the Calc front end keep
// theirs in this type too.
#include <QString>

namespace nlw {

struct ConnectionFacts {
    QString serverUrl;
    QString userId;
    QString appSet;
    QString selectedApp;

    bool operator==(const ConnectionFacts&) const = default;
};

} // namespace nlw

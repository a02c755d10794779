#pragma once
// What one admin service request gave, handed back to whoever asked, on whatever thread: the
// answer text and, when the request failed, why.
#include <QString>

namespace nlw {

struct ServiceResult {
    // Lines separated by CR LF; "" when the request could not be made or the answer not read.
    QString answer;
    // Empty when the request was sent and its answer read with an HTTP success status;
    // otherwise the reason in words for a person ("cannot connect to the admin server: ...",
    // "host not found: ...", "the admin server answered HTTP status 500", ...).
    QString failure;
};

} // namespace nlw

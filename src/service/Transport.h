#pragma once
// The HTTP POST of one service request: one libcurl transfer that blocks its thread, HTTP(S)
// only, TLS certificates verified, connect and total time-outs, a cap on the answer size, and a
// cancel that another thread may give.
#include "service/ServiceResult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace nlw::service {

class RequestCancel;

struct HttpPost {
    QString address;
    // Sent in this order, after the Host header.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Why the request failed, or why its status tells of trouble; empty after a success.
    QString failure;
    FailureFacts facts;
};

struct TransportLimits {
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 60;
    std::int64_t answerCapBytes = 64 * 1024 * 1024;
};

struct HttpAnswer {
    bool ok = false; // the answer body was read completely
    long status = 0;
    QByteArray body;
    // Why the request failed, or why its status tells of trouble; empty after a success.
    QString failure;
    FailureFacts facts;
};

// Never throws. A connection that fails, a time-out, an answer above the cap and a header that
// holds a CR, LF or NUL (or a name with ':') give ok false; such a request is not sent. A
// cancel (given or not yet given when the transfer starts) ends the transfer at once, ok false.
HttpAnswer postRequest(const HttpPost& post, const TransportLimits& limits,
                       RequestCancel* cancel = nullptr);

} // namespace nlw::service

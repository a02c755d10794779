#pragma once
// What one admin service request gave, handed back to whoever asked, on whatever thread: the
// answer text and, when the request failed, why.
#include <QString>

namespace nlw {

namespace service {
// What kind of failure a request met, so that a dialog can say it in the user's language.
struct FailureFacts {
    enum class Kind {
        None,        // the answer was read with an HTTP success status
        NoAnswer,    // the server took the request and did not answer in time
        Unreachable, // no connection: host not found, refused, unreachable
        HttpStatus,  // the server answered with an error status
        Other,       // anything else (settings, the answer's size or form, a component)
        Cancelled,   // the asking side stopped waiting: the user's Cancel, the wizard closing
    };
    Kind kind = Kind::None;
    int seconds = 0;    // NoAnswer: how long the request waited
    int httpStatus = 0; // HttpStatus: the status
};
} // namespace service

struct ServiceResult {
    // Lines separated by CR LF; "" when the request could not be made or the answer not read.
    QString answer;
    // Empty when the request was sent and its answer read with an HTTP success status;
    // otherwise the reason in words for a person ("cannot connect to the admin server: ...",
    // "host not found: ...", "the admin server answered HTTP status 500", ...).
    QString failure;
    // Its kind, for the dialog's own words.
    service::FailureFacts facts;
};

} // namespace nlw

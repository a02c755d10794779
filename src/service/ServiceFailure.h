#pragma once
// Why the last admin service request of this thread failed, in words for a person: the
// reason behind QueryAdminService's "" that a tool prints, or a waiting window shows; and what
// kind of failure it was, so that a dialog can say it in the user's language.
#include <QString>

namespace nlw::service {

struct FailureFacts {
    enum class Kind {
        None,        // the answer was read with an HTTP success status
        NoAnswer,    // the server took the request and did not answer in time
        Unreachable, // no connection: host not found, refused, unreachable
        HttpStatus,  // the server answered with an error status
        Other,       // anything else (settings, the answer's size or form, a component)
    };
    Kind kind = Kind::None;
    int seconds = 0;    // NoAnswer: how long the request waited
    int httpStatus = 0; // HttpStatus: the status
};

// Empty when the last request on this thread was sent and its answer read with an HTTP
// success status; otherwise the reason ("cannot connect to the admin server: ...",
// "host not found: ...", "the admin server answered HTTP status 500", ...).
QString lastServiceFailure();
FailureFacts lastServiceFailureFacts();

// Kept by the service layer as a request goes: cleared as one starts, set where it fails.
void clearServiceFailure();
void setServiceFailure(const QString& reason,
                       FailureFacts facts = {FailureFacts::Kind::Other, 0, 0});

} // namespace nlw::service

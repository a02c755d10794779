#pragma once
// Why the last admin service request of this thread failed, in words for a person: the
// reason behind QueryAdminService's "" that a tool prints, or a waiting window shows.
#include <QString>

namespace nlw::service {

// Empty when the last request on this thread was sent and its answer read with an HTTP
// success status; otherwise the reason ("cannot connect to the admin server: ...",
// "host not found: ...", "the admin server answered HTTP status 500", ...).
QString lastServiceFailure();

// Kept by the service layer as a request goes: cleared as one starts, set where it fails.
void clearServiceFailure();
void setServiceFailure(const QString& reason);

} // namespace nlw::service

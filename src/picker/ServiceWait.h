#pragma once
// Running one admin service request from a dialog: the request blocks the dialog's handler
// until its answer has been read, while the dialogs keep painting under a busy cursor and
// handle no user input, so that events happen in the order the handlers give. A wait that
// lasts shows a window with Cancel (ServiceWaitWindow.h).
#include "service/ServiceResult.h"

#include <QString>

namespace nlw::picker {

// queryAdminService(dataObject, serviceName, queryFragment) for this thread's wizard state.
// The request runs on a worker thread with the connection facts as a value; this thread waits in
// a local event loop that leaves user input queued (and drops input sent straight to widgets)
// until the answer is there, bounded by the transport's time-outs; objects deleted meanwhile
// (deleteLater) go only after the wait. From half a second into the wait the waiting window
// shows and takes input (nothing else does); its Cancel ends the transfer and the wait at once
// with "", as a failed request; so does the unloading of the last form meanwhile. Returns ""
// at once, without a request, when a request of this thread is still running. The result
// says why a request failed; the worker hands it back as a value.
ServiceResult queryAdminServiceWaiting(const QString& dataObject, const QString& serviceName,
                                       const QString& queryFragment);

// True when the last queryAdminServiceWaiting of this thread ended by the user's Cancel (or
// because the wizard closed) before its answer.
bool serviceWaitCancelled();

// Why the last queryAdminServiceWaiting of this thread failed ("" when it did not): what the
// next request's waiting window tells, unless that one was the user's own Cancel.
QString serviceWaitFailure();

// True while a request started by queryAdminServiceWaiting on this thread runs.
bool serviceRequestRunning();

} // namespace nlw::picker

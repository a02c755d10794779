#pragma once
// Running one admin service request from a dialog: the request blocks the dialog's handler
// until its answer has been read, while the dialogs keep painting under a busy cursor and
// handle no user input, so that events happen in the order the handlers give. A wait that
// lasts shows a window with Cancel (ServiceWaitWindow.h).
#include "service/ServiceResult.h"

#include <QString>

namespace nlw {
class WizardSession;
}

namespace nlw::picker {

// queryAdminService(dataObject, serviceName, queryFragment) with the session's facts.
// The request runs on a worker thread with the connection facts as a value; this thread waits in
// a local event loop that leaves user input queued (and drops input sent straight to widgets)
// until the answer is there, bounded by the transport's time-outs; objects deleted meanwhile
// (deleteLater) go only after the wait. From half a second into the wait the waiting window
// shows and takes input (nothing else does); its Cancel ends the transfer and the wait at once
// with "", as a failed request; so does the unloading of the last form meanwhile. Returns ""
// at once, without a request, when a request of this thread is still running. The result
// says why a request failed; the worker hands it back as a value.
ServiceResult queryAdminServiceWaiting(WizardSession& session, const QString& dataObject,
                                       const QString& serviceName, const QString& queryFragment);

// True when the last queryAdminServiceWaiting of this thread ended by the user's Cancel (or
// because the wizard closed) before its answer.
bool serviceWaitCancelled();

// Why the last queryAdminServiceWaiting of this thread failed, in the service's own words (""
// when it did not); serviceWaitFailureWords() says it in the text table's.
QString serviceWaitFailure();

// True while a request started by queryAdminServiceWaiting on this thread runs.
bool serviceRequestRunning();

// Why the last queryAdminServiceWaiting of this thread gave "" (the server did not answer in
// N s, could not be reached, answered with an error, the user cancelled), in the words of the
// session's text table; empty when it was answered.
QString serviceWaitFailureWords(const WizardSession& session);

// The requests of one step that a person sees as one wait, such as the picker's load: once the
// user cancels one of them, or the server is found not to answer or not to be reached, the rest
// of the step's requests are not sent; each gives "" at once, failed as that one did. Batches
// do not nest: an inner one joins the outer.
class ServiceWaitBatch {
public:
    ServiceWaitBatch();
    ~ServiceWaitBatch();
    ServiceWaitBatch(const ServiceWaitBatch&) = delete;
    ServiceWaitBatch& operator=(const ServiceWaitBatch&) = delete;

private:
    bool outermost_;
};

} // namespace nlw::picker

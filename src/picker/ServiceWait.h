#pragma once
// Running the picker's admin service requests from a dialog: a request blocks the dialog's
// handler until its answer has been read, while the dialogs keep painting under a busy cursor
// and handle no user input, so that events happen in the order the handlers give. A wait that
// lasts shows a window with Cancel (ServiceWaitWindow.h).
#include "entry/TextTable.h"
#include "service/ServiceClient.h"

#include <QString>

namespace nlw {
class WizardSession;
}

namespace nlw::picker {

// The request runs on a worker thread with the connection facts as a value; this thread waits
// in a local event loop that leaves user input queued (and drops input sent straight to
// widgets) until the answer is there, bounded by the transport's time-outs; objects deleted
// meanwhile (deleteLater) go only after the wait. From half a second into the wait the waiting
// window shows and takes input (nothing else does); its Cancel ends the transfer and the wait
// at once with "", failed as Cancelled; so does the unloading of the session's picker meanwhile.
// Without dialogs (no application object, or another thread than the application's) the request
// runs as it is. A request while one of this client runs gives "" at once, without a request.
//
// Within a step (ServiceStep), such as the picker's load: once the user cancels one of its
// requests, or the server is found not to answer or not to be reached, the rest of the step's
// requests are not sent; each gives "" at once, failed as that one did. Steps do not nest: an
// inner one joins the outer.
class WaitingServiceClient final : public service::ServiceClient {
public:
    // The client of a picker of the session: the waiting window speaks the session's texts
    // and shows over its windows.
    explicit WaitingServiceClient(WizardSession& session) : session_(session) {}

    ServiceResult request(const QString& queryFragment, const ConnectionFacts& facts) override;
    bool isBusy() const override { return running_; }
    void beginStep() override;
    void endStep() override;

    // How the last request ended.
    const ServiceResult& lastResult() const { return last_.result; }

private:
    // How a request ended, and the address it went to.
    struct Outcome {
        ServiceResult result;
        QString serverUrl;
    };
    struct Step {
        int depth = 0;
        // Whether its requests are no longer sent, and how the one that stopped it ended.
        bool stopped = false;
        Outcome outcome;
    };

    ServiceResult wait(const QString& queryFragment, const ConnectionFacts& facts);
    ServiceResult ended(Outcome outcome);

    WizardSession& session_;
    bool running_ = false;
    Outcome last_;
    Step step_;
};

// Why a request gave "" (the server did not answer in N s, could not be reached at serverUrl,
// answered with an error, the user cancelled), in the words of the text table, or in the
// service's own where the table lacks them; empty when it was answered.
QString serviceFailureWords(const ServiceResult& result, const QString& serverUrl,
                            const TextTable& texts);

} // namespace nlw::picker

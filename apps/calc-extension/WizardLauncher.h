#pragma once
// Runs the wizard for the office's commands in one logicwiz process of its own, outside the
// office: the first command starts logicwiz attached to the office through a private pipe,
// naming the document; later commands go to that process over a control socket (it brings its
// open wizard to the front), and a process that has ended or crashed is replaced on the next
// command. When the office ends, the socket closes and logicwiz ends with it.
//
// Control protocol, one line each way: "<command> <document id>\n" to logicwiz, which answers
// "ok\n" before it acts, so a process that is just ending never swallows a command.
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace logicwiz::extension {

class PrivateAcceptor;

struct WizardRequest {
    std::string command;  // StatementWizard, ComposeForModule or WriteText
    std::string document; // the document's RuntimeUID; empty: the office's current spreadsheet
    // Where to show a failure to start logicwiz.
    css::uno::Reference<css::awt::XWindowPeer> window;
};

class WizardLauncher {
public:
    // The launcher of this office process. It lives as long as the office.
    static WizardLauncher& instance();

    // Queues the request for the launcher's thread and returns at once: the office's UI thread
    // calls this, and logicwiz calls back into the office while it starts.
    void request(const css::uno::Reference<css::uno::XComponentContext>& context,
                 WizardRequest request);

private:
    WizardLauncher() = default;
    void work();
    void serve(const WizardRequest& request);
    // Hands the request to the running process; false when it has gone.
    bool handOver(const WizardRequest& request);
    void start(const WizardRequest& request);
    void forgetChild(bool wait);
    void reapIfEnded();
    void endForOffice();
    void watchTermination();
    void showFailure(const WizardRequest& request, const std::string& why);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WizardRequest> queue_;
    std::atomic<bool> terminating_{false};
    std::thread worker_;
    css::uno::Reference<css::uno::XComponentContext> context_;

    // Touched only by the launcher's thread, and once it has ended by the office's ending.
    std::unique_ptr<PrivateAcceptor> acceptor_;
    pid_t child_ = -1;
    int control_ = -1;
    std::vector<pid_t> ending_; // earlier processes not reaped yet

    friend class TerminationWatch;
};

// The logicwiz program: the one of the same installation (bin/ of the prefix the component
// is installed in), else `logicwiz` on PATH; the build's own while the component runs from it.
std::string logicwizProgram();

} // namespace logicwiz::extension

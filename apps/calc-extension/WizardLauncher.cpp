#include "WizardLauncher.h"

#include "PrivateAcceptor.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <cppuhelper/implbase1.hxx>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace logicwiz::extension {

using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// A logicwiz that is starting needs a while before it reads its control socket; one that never
// answers is left alone rather than doubled.
constexpr int AnswerMilliseconds = 30000;
// The longest single wait for an answer, and so about how long handOver() takes to notice
// terminating_.
constexpr int PollSliceMilliseconds = 100;
// An idle worker wakes this often to reap a child that ended by itself, so it does not stay a
// zombie until the next command.
constexpr auto ReapInterval = std::chrono::seconds(1);
// The child's end of the control socket.
constexpr int ControlFd = 3;

rtl::OUString toOUString(const std::string& text)
{
    return rtl::OStringToOUString(rtl::OString(text.c_str()), RTL_TEXTENCODING_UTF8);
}

// stat() follows symbolic links, and the regular-file test is needed because a folder with search
// permission passes the X_OK check too.
bool isExecutable(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Runs a message box on the office's UI thread.
class FailureBox : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    FailureBox(Reference<css::uno::XComponentContext> context,
               Reference<css::awt::XWindowPeer> window, std::string text)
        : context_(std::move(context)), window_(std::move(window)), text_(std::move(text))
    {
    }
    void SAL_CALL notify(const css::uno::Any&) override
    {
        try {
            Reference<css::awt::XMessageBoxFactory> factory(css::awt::Toolkit::create(context_),
                                                            UNO_QUERY);
            // The query gives an empty reference when the toolkit has no message box factory; the
            // stderr line then has to do.
            if (!factory.is())
                return;
            auto box = factory->createMessageBox(window_, css::awt::MessageBoxType_ERRORBOX,
                                                 css::awt::MessageBoxButtons::BUTTONS_OK,
                                                 "Statement wizard", toOUString(text_));
            if (box.is())
                box->execute();
        } catch (const css::uno::Exception&) {
            // Said on stderr already.
        }
    }

private:
    Reference<css::uno::XComponentContext> context_;
    Reference<css::awt::XWindowPeer> window_;
    std::string text_;
};

} // namespace

// Ends logicwiz and the private pipe when the office ends. queryTermination comes while the
// quit may still be cancelled (another listener's veto, the user's Cancel at "Save Document?"):
// only notifyTermination, when nothing can stop it any more, ends logicwiz, so a cancelled quit
// keeps the wizard and what was typed into it.
class TerminationWatch : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
public:
    void SAL_CALL queryTermination(const css::lang::EventObject&) override
    {
        // Never a veto: whether the office ends is the user's to say.
    }
    void SAL_CALL notifyTermination(const css::lang::EventObject&) override
    {
        WizardLauncher::instance().endForOffice();
    }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}
};

namespace {
// The folder this component's file was loaded from; empty if the loader cannot say.
std::string componentFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&logicwizProgram), &info) == 0 || !info.dli_fname)
        return std::string();
    const std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}
} // namespace

std::string logicwizProgram()
{
    const std::string folder = componentFolder();
    if (!folder.empty()) {
        // Run from the build tree, the component belongs to that build's logicwiz.
        if (folder == NLW_BUILD_COMPONENT_FOLDER && isExecutable(NLW_BUILD_LOGICWIZ))
            return NLW_BUILD_LOGICWIZ;
        const std::string beside = folder + "/" + NLW_LOGICWIZ_FROM_COMPONENT;
        if (isExecutable(beside))
            return beside;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && isExecutable(folder + "/logicwiz"))
            return folder + "/logicwiz";
        start = end + 1;
    }
    return std::string();
}

WizardLauncher& WizardLauncher::instance()
{
    // Never destroyed: its thread may still wait when the office's statics go away.
    static WizardLauncher* launcher = new WizardLauncher();
    return *launcher;
}

void WizardLauncher::request(const Reference<css::uno::XComponentContext>& context,
                             WizardRequest request)
{
    std::lock_guard lock(mutex_);
    // Checked under the mutex, so no command is queued and no thread is started once
    // endForOffice() has set the flag.
    if (terminating_)
        return;
    // context_ doubles as the mark of the first call. It is set before the worker starts, which
    // lets that thread read it later without the lock.
    if (!context_.is()) {
        context_ = context;
        watchTermination();
        worker_ = std::thread([this] { work(); });
    }
    queue_.push_back(std::move(request));
    wake_.notify_one();
}

void WizardLauncher::watchTermination()
{
    try {
        css::frame::Desktop::create(context_)->addTerminateListener(new TerminationWatch());
    } catch (const css::uno::Exception&) {
        // Without the desktop nothing ends the office through it either.
    }
}

void WizardLauncher::work()
{
    for (;;) {
        WizardRequest next;
        {
            std::unique_lock lock(mutex_);
            // Returns early for a command or for the ending, otherwise after one second with an
            // empty queue, which leads to the reaping below. The predicate also absorbs spurious
            // wake-ups.
            wake_.wait_for(lock, ReapInterval, [this] { return terminating_ || !queue_.empty(); });
            if (terminating_)
                return; // endForOffice() cleans up once this thread has ended
            if (queue_.empty()) {
                // waitpid() and the socket calls stay outside the lock, so request() on the UI
                // thread is not held up by them.
                lock.unlock();
                reapIfEnded();
                continue;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs unlocked as well: handing over can take 30 seconds, and commands that arrive
        // meanwhile simply queue up.
        serve(next);
    }
}

void WizardLauncher::serve(const WizardRequest& request)
{
    // Reaping first clears child_ if the process has already ended, so the command goes straight
    // to a new one.
    reapIfEnded();
    if (child_ > 0 && handOver(request))
        return;
    // Reached with no child or with one that failed the handover; its socket and pid must be let
    // go before start() overwrites both fields.
    forgetChild(true);
    start(request);
}

bool WizardLauncher::handOver(const WizardRequest& request)
{
    // With an empty document the line is still the command, a space and the newline.
    const std::string line = request.command + ' ' + request.document + '\n';
    // MSG_NOSIGNAL turns a write to a closed socket into an error; without it SIGPIPE could end
    // the whole office. A partial send counts as a failed handover.
    if (::send(control_, line.data(), line.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(line.size()))
        return false;
    // In slices, so that the office's ending never waits for a logicwiz that does not answer.
    pollfd answer{control_, POLLIN, 0};
    int ready = 0;
    // At most 300 slices of 100 ms. Data, a hang-up or a poll error makes ready nonzero and leaves
    // the loop.
    for (int waited = 0; ready == 0 && waited < AnswerMilliseconds && !terminating_;
         waited += PollSliceMilliseconds)
        ready = ::poll(&answer, 1, PollSliceMilliseconds);
    if (ready == 0) {
        if (!terminating_)
            std::fprintf(stderr,
                         "logicwiz extension: logicwiz (process %ld) did not answer; the "
                         "command is left to it\n",
                         static_cast<long>(child_));
        // True although nothing was answered: false would make serve() drop this process and start
        // a second one beside it.
        return true;
    }
    // The zeroed buffer is one byte longer than the read, so the reply stays terminated. End of
    // stream gives 0 and a poll error -1, and both count as gone.
    char reply[16] = {};
    const ssize_t got = ready > 0 ? ::recv(control_, reply, sizeof reply - 1, 0) : -1;
    return got > 0 && std::strncmp(reply, "ok", 2) == 0;
}

void WizardLauncher::start(const WizardRequest& request)
{
    const std::string program = logicwizProgram();
    if (program.empty()) {
        const std::string folder = componentFolder();
        showFailure(request,
                    std::string("The program logicwiz was not found (looked for ") +
                        (folder.empty() ? std::string()
                                        : folder + "/" + NLW_LOGICWIZ_FROM_COMPONENT + " and ") +
                        "on PATH).");
        return;
    }
    try {
        if (!acceptor_)
            acceptor_ = std::make_unique<PrivateAcceptor>(context_);
    } catch (const css::uno::Exception& e) {
        showFailure(
            request,
            "The office could not open a connection for logicwiz: " +
                std::string(rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr()));
        return;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        showFailure(request,
                    std::string("No control socket for logicwiz: ") + std::strerror(errno));
        return;
    }
    std::vector<std::string> args = {
        program,         "--calc-connect", acceptor_->connection(),  "--calc-command",
        request.command, "--calc-control", std::to_string(ControlFd)};
    if (!request.document.empty()) {
        args.push_back("--calc-document");
        args.push_back(request.document);
    }
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // dup2 clears close-on-exec on the copy; everything else of the office's stays behind.
    posix_spawn_file_actions_adddup2(&files, ends[1], ControlFd);
    posix_spawn_file_actions_addclosefrom_np(&files, ControlFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The office blocks and ignores signals of its own; logicwiz starts with the defaults.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed =
        ::posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        showFailure(request,
                    "logicwiz could not be started: " + program + ": " + std::strerror(failed));
        return;
    }
    child_ = pid;
    control_ = ends[0];
}

void WizardLauncher::reapIfEnded()
{
    // waitpid() gives 0 while a process still runs; its pid, or -1 when there is nothing to wait
    // for, takes it off the list.
    std::erase_if(ending_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (child_ <= 0)
        return;
    if (::waitpid(child_, nullptr, WNOHANG) == child_) {
        child_ = -1;
        if (control_ >= 0)
            ::close(control_);
        control_ = -1;
    }
}

void WizardLauncher::forgetChild(bool wait)
{
    if (control_ >= 0)
        ::close(control_); // logicwiz ends when its control socket closes
    control_ = -1;
    if (child_ <= 0)
        return;
    // A process whose socket has gone is ending; give it a moment, else reap it later.
    for (int i = 0; wait && i < 50; ++i) {
        // Up to 50 tries 20 ms apart, about one second in all; with wait false the loop is skipped
        // and the pid goes straight to ending_.
        if (::waitpid(child_, nullptr, WNOHANG) == child_) {
            child_ = -1;
            return;
        }
        ::usleep(20000);
    }
    ending_.push_back(child_);
    child_ = -1;
}

void WizardLauncher::endForOffice()
{
    {
        std::lock_guard lock(mutex_);
        if (terminating_)
            return;
        // Set under the mutex so that the worker cannot miss it between testing its predicate and
        // going to sleep. The block ends before the join because work() needs the same mutex to
        // wake and return.
        terminating_ = true;
        queue_.clear();
        wake_.notify_one();
    }
    // The office's UI thread waits for the launcher's thread, which stops within a poll slice,
    // so nothing of ours runs while the office goes on ending.
    if (worker_.joinable())
        worker_.join();
    forgetChild(false); // logicwiz sees its control socket close and ends
    acceptor_.reset();  // the pipe goes with the acceptor
}

void WizardLauncher::showFailure(const WizardRequest& request, const std::string& why)
{
    // Written before the box is requested, so the reason is on record even if the callback cannot
    // be made.
    std::fprintf(stderr, "logicwiz extension: %s\n", why.c_str());
    try {
        // This runs on the worker thread, so the box is handed to the office's main thread and not
        // opened here.
        css::awt::AsyncCallback::create(context_)->addCallback(
            new FailureBox(context_, request.window,
                           "The statement wizard could not be "
                           "started.\n\n" +
                               why),
            css::uno::Any());
    } catch (const css::uno::Exception&) {
    }
}

} // namespace logicwiz::extension

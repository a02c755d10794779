/*
 * Routes SIGINT and SIGTERM to one handler, which ends the process at once or, while a Replacing
 * lives, stores the signal for that object's destructor to act on.
 */
#include "write/Interruption.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace logicwiz::write {

namespace {

std::atomic<bool> replacing{false};
// 0 means none is waiting, as no signal has that number; a later signal overwrites an earlier one.
std::atomic<int> heldBack{0};
// One set for the whole process, so a nested Interruption would overwrite it with onSignal.
struct sigaction earlierInt {
}, earlierTerm{};

// Async-signal-safe: write and _exit only.
void endNow(int signal, bool saved)
{
    const char* name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    const char* what = saved ? "after the file was saved" : "; the file was not changed";
    const char* parts[] = {"logicwiz write: interrupted by ", name, saved ? " " : "", what, "\n"};
    for (const char* part : parts)
        if (::write(STDERR_FILENO, part, std::strlen(part)) < 0)
            break;
    ::_exit(2);
}

void onSignal(int signal)
{
    if (replacing.load()) {
        heldBack.store(signal);
        return;
    }
    endNow(signal, false);
}

} // namespace

Interruption::Interruption()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets many system calls resume after a held-back signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &earlierInt);
    sigaction(SIGTERM, &action, &earlierTerm);
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    if (earlierInt.sa_handler == SIG_IGN)
        sigaction(SIGINT, &earlierInt, nullptr);
    if (earlierTerm.sa_handler == SIG_IGN)
        sigaction(SIGTERM, &earlierTerm, nullptr);
}

Interruption::~Interruption()
{
    sigaction(SIGINT, &earlierInt, nullptr);
    sigaction(SIGTERM, &earlierTerm, nullptr);
}

Interruption::Replacing::Replacing()
{
    replacing.store(true);
}

Interruption::Replacing::~Replacing()
{
    // Cleared before heldBack is read: in the other order, a signal landing in between would be
    // stored and never acted on.
    replacing.store(false);
    if (const int signal = heldBack.exchange(0))
        endNow(signal, true);
}

} // namespace logicwiz::write

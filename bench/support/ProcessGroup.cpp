/*
 * Starts a program as the leader of its own process group, ends that group as a whole, and judges
 * from /proc when a process has gone idle. The constructor enters the group in a table of atomics
 * and end() takes it out; in between, the signal handler can kill it. The handler also sets a flag
 * that is not cleared again, which stops new groups and cuts waitForQuiet short. For end() to reap
 * grandchildren whose parent has gone, reapOrphans must have been called before they were
 * orphaned.
 */
#include "ProcessGroup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace nlw::bench {

namespace {

using namespace std::chrono_literals;

// Fields of /proc/PID/stat after the command's parentheses (which may hold spaces): state is
// field 3, so index 0 here.
std::vector<std::string> statFields(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return {};
    // The last parenthesis is sought because the command may itself contain one: in "12 (a) b) S 1
    // 12" the fields start at S.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// utime + stime in ticks, or -1.
long long processorTicks(pid_t process)
{
    const auto fields = statFields(process);
    // Field n sits at index n - 3, so the highest index read here, 12, needs 13 fields.
    if (fields.size() < 13)
        return -1;
    return std::stoll(fields[11]) + std::stoll(fields[12]); // fields 14 and 15
}

// The groups running, for the signal handler: a fixed table that it can read safely.
std::array<std::atomic<pid_t>, 16> running{};

// A slot holding 0 is free. The expected value is set anew for each slot because a failed exchange
// overwrites it. The table holds sixteen groups; one beyond that is not entered.
void noteRunning(pid_t group)
{
    for (auto& slot : running) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void noteEnded(pid_t group)
{
    for (auto& slot : running) {
        pid_t mine = group;
        slot.compare_exchange_strong(mine, 0);
    }
}

std::atomic<bool> interruptedFlag{false};

// Keeps to lock-free atomics, kill and signal, which may be used inside a handler. The flag is set
// first so that no group starts after the sweep. Only the signal that arrived gets its default
// action back.
extern "C" void killRunning(int signal)
{
    interruptedFlag = true;
    for (auto& slot : running)
        if (const pid_t group = slot.load(); group > 0)
            kill(-group, SIGKILL);
    ::signal(signal, SIG_DFL);
}

} // namespace

ProcessGroup::ProcessGroup(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& extra)
{
    if (interruptedFlag) // started() stays false
        return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Inherited variables that extra also names are left out, so the child sees one value for
        // each.
        if (!extra.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : extra)
        env.push_back(name + '=' + value);
    const auto pointers = [](const std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (const std::string& s : strings)
            list.push_back(const_cast<char*>(s.c_str()));
        list.push_back(nullptr);
        return list;
    };
    // The lists point into args and env, which must stay unchanged until posix_spawn returns.
    std::vector<char*> argv = pointers(args), envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group with the child's own pid as its id. It is set before the program
    // runs, so everything the program starts inherits it.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number rather than setting errno. On failure group_ stays -1
    // and end() does nothing.
    if (failed)
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(failed));
    else
        noteRunning(group_ = pid);
}

ProcessGroup::~ProcessGroup()
{
    end();
}

// Collects the children that have ended, then probes the group with signal 0. Zombies still count
// as members, so ESRCH means that every process has ended and been reaped.
bool ProcessGroup::reapAll()
{
    while (waitpid(-group_, nullptr, WNOHANG) > 0) {
    }
    return kill(-group_, 0) != 0 && errno == ESRCH;
}

void ProcessGroup::end(int graceMs)
{
    if (group_ <= 0)
        return;
    kill(-group_, SIGTERM);
    // With the default grace, SIGTERM goes out at once, SIGKILL after 5 seconds, and the wait is
    // given up after 6.
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    const auto giveUp = killAt + 1s;
    bool killed = false;
    while (!reapAll()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) {
            std::fprintf(stderr, "process group %d did not end\n", int(group_));
            break;
        }
        if (!killed && now >= killAt) {
            kill(-group_, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(10ms);
    }
    // The system may reuse the id once the group is gone, so the handler must no longer find it.
    noteEnded(group_);
    group_ = -1;
}

void endGroupsOnSignal()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, killRunning);
}

bool interrupted()
{
    return interruptedFlag;
}

void reapOrphans()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

pid_t groupOf(pid_t process)
{
    const auto fields = statFields(process);
    return fields.size() > 2 ? pid_t(std::stol(fields[2])) : -1; // field 5
}

// Samples the ticks every 20 ms and restarts the quiet period at each change. With quiet at 200 ms
// and the last change seen at 100 ms, it returns true at the first sample from 300 ms on. A
// process that ends reads as -1, which ends the loop with false. Quiet is tested before the
// deadline, so it wins when both fall in the same sample.
bool waitForQuiet(pid_t process, std::chrono::milliseconds quiet,
                  std::chrono::steady_clock::time_point deadline)
{
    long long ticks = processorTicks(process);
    auto since = std::chrono::steady_clock::now();
    while (ticks >= 0 && !interruptedFlag) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        const long long latest = processorTicks(process);
        if (latest != ticks) {
            ticks = latest;
            since = now;
        } else if (now - since >= quiet) {
            return true;
        }
        if (now >= deadline)
            return false;
    }
    return false;
}

} // namespace nlw::bench

#pragma once
// A program started in a process group of its own, so that it and every process it starts end
// together (the office's launcher starts the office itself as its child), and the quiet of a
// process: its processor time no longer growing.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace nlw::bench {

class ProcessGroup {
public:
    // Starts args[0] (a path) with this process's environment and the variables of extra; its
    // standard output is thrown away, its standard error is this process's.
    ProcessGroup(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& extra = {});
    // Ends the group if it still runs.
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    bool started() const { return group_ > 0; }
    // The group's id: the first process's.
    pid_t id() const { return group_; }
    // Asks every process of the group to end (SIGTERM), kills those left after graceMs, and
    // reaps them; waits at most graceMs plus a second.
    void end(int graceMs = 5000);

private:
    bool reapAll();
    pid_t group_ = -1;
};

// On SIGINT, SIGTERM or SIGHUP of this process, kills the groups still running and notes the
// interruption: no group starts any more and every wait ends, so that the benchmark ends by
// itself, its temporary folders removed, and leaves no office behind. A second signal ends
// the process at once.
void endGroupsOnSignal();
bool interrupted();

// Makes this process the reaper of its orphaned descendants, so that a group's processes whose
// parent ended are reaped by ProcessGroup::end too.
void reapOrphans();

// The group of a process, or -1 when it is gone.
pid_t groupOf(pid_t process);

// Waits until the process has used no processor time for quietMs (in the kernel's ticks, which
// ignore a cursor's blink), at most until the deadline; whether it became quiet.
bool waitForQuiet(pid_t process, std::chrono::milliseconds quiet,
                  std::chrono::steady_clock::time_point deadline);

} // namespace nlw::bench

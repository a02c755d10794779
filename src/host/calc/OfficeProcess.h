#pragma once
// An office process of our own: soffice in a session and process group of its own, with a fresh
// profile, a private TMPDIR and a unique pipe name. A small guardian process (the group leader)
// ends the whole group when this process dies, so no office outlives a crashed caller; then a
// sweeper removes the run folder, the pipe files and the lock files the office left.
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace nlw::calc {

class OfficeProcess {
public:
    // Spawns the office; throws AutomationError when it cannot be started.
    // soffice: the program to run (empty: soffice from PATH or the office's program folder).
    // prepareProfile, when set, runs on the fresh profile folder before the office starts (to
    // install extensions into it, say); an AutomationError from it ends the start.
    OfficeProcess(const QString& soffice, bool headless,
                  const std::function<void(const QString& profileDir)>& prepareProfile = {});
    // Ends the process group if it still runs, reaps it and removes the profile, the private
    // temporary folder and the pipe files.
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    const QString& pipeName() const { return pipeName_; }
    // The connection description for the connector ("pipe,name=...").
    QString connection() const;
    pid_t processGroup() const { return group_; }
    // The group still runs (its guardian has not exited).
    bool running();
    // Waits up to `bound` for the office to exit by itself; true when it did.
    bool waitForExit(std::chrono::milliseconds bound);
    // Sends SIGKILL to the whole group. Safe from any thread, any number of times.
    void killGroup() noexcept;
    // The last lines the office wrote to its output, for error messages.
    QString logTail() const;
    // The office is about to open the file at path: however it ends, the lock file it makes
    // beside it goes with it.
    void noteDocument(const QString& path);
    // The run folder, which goes when the office goes (its profile, temporary files and a
    // folder for what we save through it).
    const QString& runFolder() const { return runDir_; }

private:
    void reap(std::chrono::milliseconds bound);
    void removeFiles();

    QString runDir_;
    QString pipeName_;
    QString profileUrl_;
    pid_t group_ = -1;
    int lifeline_ = -1; // write end; the guardian ends the group when it closes
    std::atomic<bool> reaped_{false};
};

// The folder under which every office we start keeps its run folder (profile, temporary files,
// process group id): $NLW_CALC_RUN_ROOT, or /tmp/nlw-calc-<uid>. Leftovers can be cleaned up
// from there after a crash.
QString officeRunRoot();

// The lock file an office makes beside a document it opens (.~lock.NAME#).
QString lockFileOf(const QString& documentPath);
// Whether the office lock file at lockPath was left by an office of ours that is gone: it names
// a profile in our run root whose run folder is gone or whose process group no longer runs.
bool isLeftoverOfOurOffice(const QString& lockPath);

} // namespace nlw::calc

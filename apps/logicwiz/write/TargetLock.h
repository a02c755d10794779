#pragma once
// One `logicwiz write` of a file at a time: an exclusive flock on the target, held from reading
// the workbook to replacing it, so that two writes of one file at the same moment both land
// instead of the later save dropping the earlier one's text.
#include <QString>

#include <chrono>

namespace logicwiz::write {

class TargetLock {
public:
    // Locks the file at path when it exists (a new file has nothing to lose), waiting up to
    // bound for another write of it to end; throws AutomationError when it does not.
    TargetLock(const QString& path, std::chrono::milliseconds bound);
    ~TargetLock();
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace logicwiz::write

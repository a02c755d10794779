#pragma once
// What Qt itself prints on stderr, kept to what concerns the user of logicwiz.
#include <QtGlobal>

namespace logicwiz {

// Drops the line Qt prints when XDG_RUNTIME_DIR is not set (as for root): Qt falls back to a
// folder of its own, and the line is no concern of the user's. Other messages pass on.
void installQtMessageFilter();

// While it lives, a fatal Qt message (the platform plugin cannot open the display that
// DISPLAY names, for one) ends the process with a message that says what to do and exit
// status 2, instead of Qt's abort. Qt's own lines about it are held back until then.
class DisplayOpenGuard {
public:
    DisplayOpenGuard();
    ~DisplayOpenGuard();
    DisplayOpenGuard(const DisplayOpenGuard&) = delete;
    DisplayOpenGuard& operator=(const DisplayOpenGuard&) = delete;
    // The application object exists: Qt's held-back lines are printed after all.
    void opened();
};

} // namespace logicwiz

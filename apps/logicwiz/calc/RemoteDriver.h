#pragma once
// The test hook of logicwiz with Calc, whether the office extension starts it or a user runs
// `logicwiz --calc`: with LOGICWIZ_TEST_DRIVER set to a local socket path, logicwiz connects
// there and carries out input requests, one line each, on its windows, as a user would (mouse
// and key events at the controls' positions):
//
//   wait WINDOW            a visible window of that objectName
//   gone WINDOW            no such window visible any more
//   active WINDOW          that window is the active one, as before a person types into it
//   window WINDOW          its window system id ("ok ID"), to find it on the display
//   title WINDOW           its title ("ok TITLE")
//   click WINDOW CONTROL   a click at the control's centre
//   select WINDOW LIST TEXT  a click on the list item with that text
//   tab WINDOW TABS INDEX  a click on that tab
//   type WINDOW CONTROL TEXT  a click into the control, then the text as key presses
//   text WINDOW CONTROL    the text the control (an edit box or a label) holds ("ok TEXT")
//   selected WINDOW LIST TEXT  the list's selected item is the one with that text
//   size WINDOW CONTROL    its size and the size it needs ("ok W H NEEDED-W NEEDED-H"; a
//                          word-wrapped text needs its height at its width)
//   where WINDOW CONTROL [ROW TEXT | TAB INDEX]  where on the screen a person would point
//                          for it ("ok X Y"), for input from outside the process
//   status                 the session's counts
//
// Each request is answered "ok [detail]" or "error reason"; one whose window or control is not
// there yet is retried for up to 15 s. Input is given just after its answer (it may open a
// modal window), so a later request waits for what the input shows. On connecting, logicwiz
// says "hello PID".
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace logicwiz::calc {

class RemoteDriver final : public QObject {
    Q_OBJECT
public:
    // Connected to $LOGICWIZ_TEST_DRIVER, or nullptr when it is not set.
    static std::unique_ptr<RemoteDriver> fromEnvironment(std::function<QString()> status);

private:
    RemoteDriver(const QString& path, std::function<QString()> status);
    void readRequests();
    void next();
    // The answer, or an empty string when the request should be tried again; input to give
    // once the answer is out goes to action.
    QString perform(const QString& request, std::function<void()>& action);

    QLocalSocket socket_;
    std::function<QString()> status_;
    QStringList queue_;
    QTimer retry_;
    QDeadlineTimer deadline_;
    bool waiting_ = false;
    int pendingInput_ = 0; // input given after its answer, not yet delivered
};

} // namespace logicwiz::calc

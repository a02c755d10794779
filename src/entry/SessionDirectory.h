#pragma once
// The wizard sessions of one thread: one for each host application the automation class served
// (a host's window has one of its own), and one for calls that name no host. It also keeps what
// every instance of the class on the thread shares: the connection facts and the module flag that
// the setters hand over (every session takes them, including those made later), and the session of
// the last run, whose result strReturn gives.
#include "entry/WizardSession.h"

#include <QString>
#include <memory>
#include <vector>

namespace nlw {

class SessionDirectory {
public:
    SessionDirectory() = default;
    ~SessionDirectory();
    SessionDirectory(const SessionDirectory&) = delete;
    SessionDirectory& operator=(const SessionDirectory&) = delete;

    // The directory of this thread, which the automation class uses unless it is handed another.
    static SessionDirectory& ofThisThread();

    // The session that serves the host application (nullptr: the session of no host). A host
    // without one takes over the session of no host while that shows no form (so that a
    // thread with one host has one session, as calls before any EditFuncWiz expect), or gets
    // one made with the shared facts. Sessions whose host has gone and whose forms are gone too
    // are forgotten here.
    WizardSession& sessionFor(const std::shared_ptr<host::Application>& host);
    // The session of the last run on this thread (EditFuncWiz, EditFuncforModule); before any,
    // the first session made, or the session of no host.
    WizardSession& current();
    void makeCurrent(WizardSession& session) { current_ = &session; }

    // Hands a connection fact to every session; returns the sessions whose fact changed.
    std::vector<WizardSession*> setConnectionFact(QString WizardSession::*field,
                                                  const QString& value);
    void setOtherModule(AutomationBool value);

    // True while a window of any session of this thread is shown.
    bool anyFormShown() const;
    std::vector<WizardSession*> sessions() const;

private:
    WizardSession& made(const std::shared_ptr<host::Application>& host);
    void forgetGoneSessions();

    ConnectionFacts facts_;
    AutomationBool otherModule_ = AutomationFalse;
    std::vector<std::unique_ptr<WizardSession>> sessions_;
    WizardSession* current_ = nullptr;
};

} // namespace nlw

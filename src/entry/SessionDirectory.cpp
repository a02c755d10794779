/*
 * Matches hosts to wizard sessions and spreads shared facts to them. A lookup drops sessions whose
 * host has gone, then tries one already serving the host, then a hostless one without shown forms,
 * and finally makes a new one from the stored facts. Each session sits behind a unique_ptr, so
 * references handed out survive growth of the list, but not the removal of their session.
 */
#include "entry/SessionDirectory.h"

#include <algorithm>

namespace nlw {

SessionDirectory::~SessionDirectory()
{
    // The newest first, as they were made.
    while (!sessions_.empty())
        sessions_.pop_back();
}

SessionDirectory& SessionDirectory::ofThisThread()
{
    // One directory per thread, as each thread that drives the library has its own dialogs.
    thread_local SessionDirectory directory;
    return directory;
}

WizardSession& SessionDirectory::made(const std::shared_ptr<host::Application>& host)
{
    auto session = std::make_unique<WizardSession>(host);
    session->setConnectionFacts(facts_);
    session->otherModule = otherModule_;
    sessions_.push_back(std::move(session));
    return *sessions_.back();
}

void SessionDirectory::forgetGoneSessions()
{
    // The current session is spared even when its host has gone, because current_ is a raw pointer
    // into this list.
    std::erase_if(sessions_, [this](const std::unique_ptr<WizardSession>& session) {
        return session->hostGone() && session.get() != current_ &&
               (!session->forms() || session->forms()->idle());
    });
}

WizardSession& SessionDirectory::sessionFor(const std::shared_ptr<host::Application>& host)
{
    // Has to come before forgetGoneSessions, which would otherwise keep this session for being
    // current.
    if (current_ && current_->hostGone() && (!current_->forms() || current_->forms()->idle()))
        current_ = nullptr;
    forgetGoneSessions();
    for (const auto& session : sessions_) {
        if (session->serves(host.get()))
            return *session;
    }
    if (host) {
        for (const auto& session : sessions_) {
            if (session->servesNoHost() && !session->anyFormShown()) {
                session->takeHost(host);
                return *session;
            }
        }
    }
    return made(host);
}

WizardSession& SessionDirectory::current()
{
    if (current_)
        return *current_;
    // The choice is stored, so later calls return the same session even if more are made.
    current_ = sessions_.empty() ? &made(nullptr) : sessions_.front().get();
    return *current_;
}

std::vector<WizardSession*> SessionDirectory::setConnectionFact(QString WizardSession::*field,
                                                                const QString& value)
{
    // The facts every later session starts with.
    WizardSession model;
    // The field pointer only fits a WizardSession, so a scratch session carries the facts through
    // the change.
    model.setConnectionFacts(facts_);
    model.*field = value;
    facts_ = model.connectionFacts();
    std::vector<WizardSession*> changed;
    for (const auto& session : sessions_) {
        // Sessions already holding the value are left out of the result.
        if ((*session).*field == value)
            continue;
        (*session).*field = value;
        changed.push_back(session.get());
    }
    return changed;
}

void SessionDirectory::setOtherModule(AutomationBool value)
{
    otherModule_ = value;
    for (const auto& session : sessions_)
        session->otherModule = value;
}

bool SessionDirectory::anyFormShown() const
{
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [](const auto& session) { return session->anyFormShown(); });
}

std::vector<WizardSession*> SessionDirectory::sessions() const
{
    std::vector<WizardSession*> all;
    for (const auto& session : sessions_)
        all.push_back(session.get());
    return all;
}

} // namespace nlw

/*
 * Ties a session to its host by a weak_ptr and judges by its use count whether the host has gone.
 * servesHost_ outlives an expired pointer, so such a session does not pass for a hostless one.
 */
#include "entry/WizardSession.h"

namespace nlw {

WizardSession::WizardSession(const std::shared_ptr<host::Application>& host)
    : host_(host), servesHost_(host != nullptr)
{
}

bool WizardSession::serves(const host::Application* host) const
{
    if (!host)
        return !servesHost_;
    const auto served = host_.lock();
    return served && served.get() == host;
}

void WizardSession::takeHost(const std::shared_ptr<host::Application>& host)
{
    host_ = host;
    servesHost_ = host != nullptr;
}

bool WizardSession::hostGone() const
{
    if (!servesHost_)
        return false;
    // Read before lock() below adds a temporary hold. With excelApp recorded, 1 means gone and 2
    // means held elsewhere.
    const long holders = host_.use_count();
    // The session's own hold on the host (the application EditFuncWiz recorded) does not count.
    const bool ownHold = holders > 0 && excelApp && excelApp == host_.lock();
    return holders <= (ownHold ? 1 : 0);
}

WizardSession::~WizardSession()
{
    forms_.reset();
}

void WizardSession::setConnectionFacts(const ConnectionFacts& facts)
{
    serverUrl = facts.serverUrl;
    userId = facts.userId;
    appSet = facts.appSet;
    selectedApp = facts.selectedApp;
}

} // namespace nlw

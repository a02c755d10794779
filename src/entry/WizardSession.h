#pragma once
// One wizard's session: what a wizard run for one host knows (the connection facts, the
// host objects EditFuncWiz recorded, the text table, the result) and the forms it shows. The
// automation class finds it in its thread's SessionDirectory and hands it by reference to the
// picker and to every page when they are made; nothing else reaches it. Every field starts
// empty.
#include "catalogue/StatementRecord.h"
#include "entry/ConnectionFacts.h"
#include "entry/TextTable.h"
#include "host/ExcelHost.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace nlw {

// Automation Booleans: true is -1, false is 0.
using AutomationBool = std::int16_t;
constexpr AutomationBool AutomationTrue = -1;
constexpr AutomationBool AutomationFalse = 0;

// The forms of a session as the layers below the dialogs see them. The dialogs' own registry
// (ui/FormRegistry.h) implements it; the session owns it without knowing the forms.
class SessionForms {
public:
    virtual ~SessionForms() = default;
    // True while one of the session's windows is shown.
    virtual bool anyShown() const = 0;
    // True when no form of the session is loaded or still waiting to be destroyed.
    virtual bool idle() const = 0;
};

class WizardSession {
public:
    WizardSession() = default;
    // The session of a host application (the demo host has one per window; the Calc front end
    // one per document a command came from).
    explicit WizardSession(const std::shared_ptr<host::Application>& host);
    ~WizardSession();
    WizardSession(const WizardSession&) = delete;
    WizardSession& operator=(const WizardSession&) = delete;

    // Connection facts, set by the host through the class's properties (the thread's directory
    // keeps every session's in step).
    QString serverUrl;
    QString userId;
    QString appSet;
    QString selectedApp;
    // Set (-1) when the composed text goes back to the host instead of into the sheet.
    // Only -1 counts as set.
    AutomationBool otherModule = AutomationFalse;

    // The result of one dialog run.
    QString returnText;
    bool resultReady = false;

    // The host objects that EditFuncWiz recorded.
    std::shared_ptr<host::Application> excelApp;
    std::shared_ptr<host::Workbook> activeBook;
    std::shared_ptr<host::Worksheet> targetSheet;

    QString versionSuffix;
    TextTable textTable;
    QString messageTitlePrefix;
    QString messageTitleText;
    StatementRecord statementRecord;
    std::int16_t dialogTop = 0;
    std::int16_t dialogLeft = 0;
    QString logicOptionText;
    QString logicHelpPage;

    bool otherModuleSet() const { return otherModule == AutomationTrue; }
    ConnectionFacts connectionFacts() const { return {serverUrl, userId, appSet, selectedApp}; }
    void setConnectionFacts(const ConnectionFacts& facts);

    // True when the session serves this host application; the session of no host serves
    // nullptr.
    bool serves(const host::Application* host) const;
    // True once nothing but the session itself holds the host it served.
    bool hostGone() const;
    // True for the session of no host.
    bool servesNoHost() const { return !servesHost_; }
    // The session of no host becomes the session of the host.
    void takeHost(const std::shared_ptr<host::Application>& host);

    // The session's forms; nullptr until the dialogs make them (ui/FormRegistry.h).
    SessionForms* forms() const { return forms_.get(); }
    void setForms(std::unique_ptr<SessionForms> forms) { forms_ = std::move(forms); }
    // True while one of the session's windows is shown.
    bool anyFormShown() const { return forms_ && forms_->anyShown(); }

private:
    std::weak_ptr<host::Application> host_;
    bool servesHost_ = false;
    // Last: the forms go first, while everything they read still exists.
    std::unique_ptr<SessionForms> forms_;
};

} // namespace nlw

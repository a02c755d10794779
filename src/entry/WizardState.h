#pragma once
// The state every form and every instance of the automation class shares: one record per
// thread, reached through wizardState(). Every field starts empty.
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

struct WizardState {
    // Connection facts, set by the host through the class's properties.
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
};

// This thread's record.
WizardState& wizardState();

} // namespace nlw

#include "entry/clsZuLogicFuncWiz.h"

#include "entry/PickerSeam.h"
#include "entry/WorksheetWriter.h"

namespace nlw {

namespace {

const PickerPresenter& requirePicker(const char* member)
{
    if (!hasPickerPresenter())
        throw AutomationError(QStringLiteral("%1: the wizard's dialogs are not available (no "
                                             "picker is installed in this library).")
                                  .arg(QString::fromLatin1(member)));
    return pickerPresenter();
}

// Before any state changes: a call the dialogs cannot serve leaves the state as it was.
void checkDialogThread(const char* member)
{
    if (hasPickerPresenter())
        pickerPresenter().requireDialogThread(member);
}

// Stores a connection fact; an open picker hears of a change, so that what it shows from the
// server follows the facts.
void setConnectionFact(QString WizardState::*field, const QString& value)
{
    QString& stored = wizardState().*field;
    if (stored == value)
        return;
    stored = value;
    if (hasPickerPresenter())
        pickerPresenter().connectionFactsChanged();
}

} // namespace

QString clsZuLogicFuncWiz::strReturn()
{
    return wizardState().returnText;
}

void clsZuLogicFuncWiz::bOtherModule(AutomationBool value)
{
    wizardState().otherModule = value;
}

void clsZuLogicFuncWiz::SetWebServer(const QString& value)
{
    setConnectionFact(&WizardState::serverUrl, value);
}

void clsZuLogicFuncWiz::strUserid(const QString& value)
{
    setConnectionFact(&WizardState::userId, value);
}

void clsZuLogicFuncWiz::strAppset(const QString& value)
{
    setConnectionFact(&WizardState::appSet, value);
}

void clsZuLogicFuncWiz::strSelectApp(const QString& value)
{
    setConnectionFact(&WizardState::selectedApp, value);
}

QString clsZuLogicFuncWiz::EditFuncWiz(const std::shared_ptr<host::Workbook>& PassedActiveWorkBook,
                                       const QString& /*ExlYn*/)
{
    if (!PassedActiveWorkBook)
        return QString();
    checkDialogThread("EditFuncWiz");
    WizardState& state = wizardState();
    state.excelApp = PassedActiveWorkBook->parent();
    state.activeBook = PassedActiveWorkBook;
    const auto sheet = PassedActiveWorkBook->activeSheet();
    auto worksheet = std::dynamic_pointer_cast<host::Worksheet>(sheet);
    if (!worksheet)
        throw AutomationError(
            QStringLiteral("EditFuncWiz: the active sheet \"%1\" of the workbook \"%2\" is not "
                           "a worksheet.")
                .arg(sheet ? sheet->name() : QString(), PassedActiveWorkBook->name()));
    state.targetSheet = std::move(worksheet);
    requirePicker("EditFuncWiz").showModeless();
    wizardState().resultReady = false;
    return QString();
}

QString clsZuLogicFuncWiz::EditFuncforModule()
{
    checkDialogThread("EditFuncforModule");
    // One wizard at a time: a run already open (beside the sheet, or modal for another call)
    // keeps its values, and the caller learns why nothing opened.
    if (hasPickerPresenter() && pickerPresenter().isOpen())
        throw AutomationError(
            QStringLiteral("EditFuncforModule: the statement wizard is already open; finish or "
                           "cancel it first."));
    wizardState().resultReady = false;
    requirePicker("EditFuncforModule").showModal();
    return QString();
}

QString clsZuLogicFuncWiz::SaveFuncWiz(QString& svFuncString, const QString& sInsRow,
                                       const std::shared_ptr<host::Workbook>& /*Wb*/,
                                       const std::shared_ptr<host::Worksheet>& ws)
{
    writeToWorksheet(svFuncString, sInsRow, ws);
    return QString();
}

} // namespace nlw

/*
 * Forwards the automation members to the thread's wizard state, the picker and the worksheet
 * writer. The property setters only store values in the state, the two edit members open the
 * picker, and strReturn hands out the text the state holds. EditFuncWiz also records the workbook
 * and sheet that PasteToSheet later reads from the same state.
 */
#include "entry/clsZuLogicFuncWiz.h"

#include "entry/PickerSeam.h"
#include "entry/WorksheetWriter.h"

namespace nlw {

namespace {

// Both show callbacks must be present, even though each caller uses just one of them.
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
    // With no presenter there is no thread rule to ask about, so this passes and requirePicker
    // raises the error later.
    if (hasPickerPresenter())
        pickerPresenter().requireDialogThread(member);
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
    wizardState().serverUrl = value;
}

void clsZuLogicFuncWiz::strUserid(const QString& value)
{
    wizardState().userId = value;
}

void clsZuLogicFuncWiz::strAppset(const QString& value)
{
    wizardState().appSet = value;
}

void clsZuLogicFuncWiz::strSelectApp(const QString& value)
{
    wizardState().selectedApp = value;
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
    // showModeless does not block, so this runs while the picker may still be open, not after the
    // user has finished.
    wizardState().resultReady = false;
    return QString();
}

QString clsZuLogicFuncWiz::EditFuncforModule()
{
    checkDialogThread("EditFuncforModule");
    // Cleared before the show because showModal returns only once the picker unloads; clearing it
    // afterwards would lose a flag set during the run.
    wizardState().resultReady = false;
    requirePicker("EditFuncforModule").showModal();
    return QString();
}

QString clsZuLogicFuncWiz::SaveFuncWiz(QString& svFuncString, const QString& sInsRow,
                                       const std::shared_ptr<host::Workbook>& /*Wb*/,
                                       const std::shared_ptr<host::Worksheet>& ws)
{
    // sInsRow is the mode, not a row number: "2" inserts rows and also changes svFuncString for
    // the caller.
    writeToWorksheet(svFuncString, sInsRow, ws);
    return QString();
}

} // namespace nlw

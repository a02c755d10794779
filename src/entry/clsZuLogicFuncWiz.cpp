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

// Stores a connection fact in every session; an open picker hears of a change, so that what it
// shows from the server follows the facts.
void setConnectionFact(SessionDirectory& sessions, QString WizardSession::*field,
                       const QString& value)
{
    for (WizardSession* changed : sessions.setConnectionFact(field, value)) {
        if (hasPickerPresenter())
            pickerPresenter().connectionFactsChanged(*changed);
    }
}

} // namespace

clsZuLogicFuncWiz::clsZuLogicFuncWiz() : sessions_(SessionDirectory::ofThisThread()) {}

clsZuLogicFuncWiz::clsZuLogicFuncWiz(SessionDirectory& sessions) : sessions_(sessions) {}

WizardSession& clsZuLogicFuncWiz::sessionFor(const std::shared_ptr<host::Workbook>& workbook) const
{
    return sessions_.sessionFor(workbook ? workbook->parent() : nullptr);
}

QString clsZuLogicFuncWiz::strReturn()
{
    return sessions_.current().returnText;
}

void clsZuLogicFuncWiz::bOtherModule(AutomationBool value)
{
    sessions_.setOtherModule(value);
}

void clsZuLogicFuncWiz::SetWebServer(const QString& value)
{
    setConnectionFact(sessions_, &WizardSession::serverUrl, value);
}

void clsZuLogicFuncWiz::strUserid(const QString& value)
{
    setConnectionFact(sessions_, &WizardSession::userId, value);
}

void clsZuLogicFuncWiz::strAppset(const QString& value)
{
    setConnectionFact(sessions_, &WizardSession::appSet, value);
}

void clsZuLogicFuncWiz::strSelectApp(const QString& value)
{
    setConnectionFact(sessions_, &WizardSession::selectedApp, value);
}

QString clsZuLogicFuncWiz::EditFuncWiz(const std::shared_ptr<host::Workbook>& PassedActiveWorkBook,
                                       const QString& /*ExlYn*/)
{
    if (!PassedActiveWorkBook)
        return QString();
    checkDialogThread("EditFuncWiz");
    // One wizard per host: the session of the workbook's application.
    WizardSession& state = sessionFor(PassedActiveWorkBook);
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
    sessions_.makeCurrent(state);
    requirePicker("EditFuncWiz").showModeless(state);
    state.resultReady = false;
    return QString();
}

QString clsZuLogicFuncWiz::EditFuncforModule()
{
    checkDialogThread("EditFuncforModule");
    // One wizard at a time: a run already open (beside the sheet, or modal for another call)
    // keeps its values, and the caller learns why nothing opened.
    if (sessions_.anyFormShown())
        throw AutomationError(
            QStringLiteral("EditFuncforModule: the statement wizard is already open; finish or "
                           "cancel it first."));
    // The session of the last run: its host window owns the modal wizard, as no workbook is
    // named here.
    WizardSession& state = sessions_.current();
    state.resultReady = false;
    requirePicker("EditFuncforModule").showModal(state);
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

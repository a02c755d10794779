/*
 * Turns a text and a mode into a paste on the application's active sheet. The text is transformed
 * first, then the paste is planned, then the target is checked, and applyPaste comes last. The ws
 * argument serves only to reach the application.
 */
#include "entry/WorksheetWriter.h"

#include "entry/PastePlanner.h"

namespace nlw {

namespace {

void checkTarget(host::Application& app)
{
    auto book = app.activeWorkbook();
    if (!book)
        throw AutomationError(QStringLiteral("SaveFuncWiz: no workbook is open."));
    auto sheet = book->activeSheet();
    // Casting a null pointer gives null, so the one test below covers both no active sheet and a
    // sheet of another kind.
    auto worksheet = std::dynamic_pointer_cast<host::Worksheet>(sheet);
    if (!worksheet)
        throw AutomationError(
            QStringLiteral("SaveFuncWiz: the active sheet \"%1\" is not a worksheet.")
                .arg(sheet ? sheet->name() : QString()));
    if (worksheet->isProtected())
        throw AutomationError(
            QStringLiteral("SaveFuncWiz: the sheet \"%1\" is protected; nothing was written.")
                .arg(worksheet->name()));
}

} // namespace

void writeToWorksheet(QString& text, const QString& mode,
                      const std::shared_ptr<host::Worksheet>& ws)
{
    if (!ws)
        throw AutomationError(QStringLiteral("SaveFuncWiz: ws is not a worksheet object."));
    const auto app = ws->application();
    if (!app)
        throw AutomationError(QStringLiteral("SaveFuncWiz: the worksheet has no application."));
    // The caller sees mode "2"'s text even when the paste then fails, as the text is changed
    // before the sheet is touched.
    if (layoutForMode(mode) == PasteLayout::InsertedRows)
        text = insertedRowsText(text);
    if (layoutForMode(mode) != PasteLayout::OneCell && text.isEmpty())
        return;
    const host::PastePlan plan = planPaste(text, mode, app->activeRow(), app->activeColumn());
    if (isEmptyPlan(plan))
        return;
    // Checked after the empty-plan return, so a call with nothing to write does not fail on a
    // protected sheet.
    checkTarget(*app);
    app->applyPaste(plan);
}

} // namespace nlw

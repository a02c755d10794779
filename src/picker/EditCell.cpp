// Edit Cell: the statement in the active cell reopens on its page with its values filled in.
// The catalogue statement whose name begins the text (the longest, followed by what its page
// writes after the name, or by the end) is chosen as clicks would choose it, and its page
// takes the text back by its composition rule; a call Name(value) of a function in this
// application's logic files reopens LGF06. Paste then writes over that cell.
#include "picker/EditCell.h"
#include "base/Logging.h"
#include "base/Trim.h"
#include "catalogue/PageKind.h"
#include "catalogue/SearchMatch.h"
#include "catalogue/StatementCatalogue.h"
#include "entry/WizardSession.h"
#include "pages/StatementPage.h"
#include "pages/StatementParsing.h"
#include "picker/UdfFunctionCache.h"
#include "picker/UdfNames.h"
#include "picker/frmPasteLogicFnc.h"
#include "text/AssistTextIds.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>

namespace nlw::picker {

namespace {
// What the page of a kind writes right after the statement name; nothing for a kind without
// a page of its own composition.
std::optional<QString> textAfterName(const QString& pageKind, const QString& separator)
{
    using catalogue::PageKind;
    switch (catalogue::parsePageKind(pageKind).value_or(PageKind::LGS01)) {
    case PageKind::LGF01:
    case PageKind::LGF03:
        return separator;
    case PageKind::LGF02:
    case PageKind::LGF04:
    case PageKind::LGF05:
        return QStringLiteral(" ");
    case PageKind::LGF06:
    case PageKind::LGS01:
        break;
    }
    return std::nullopt;
}

std::string_view blanksTrimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

QString withName(const QString& format, const QString& name)
{
    QString out = format;
    return out.replace(QLatin1String("%1"), name);
}
} // namespace

void EditCell::showMessage(const QString& message)
{
    const auto& state = picker_.session();
    ui::MessageBox::tell(QMessageBox::Information,
                         state.messageTitlePrefix + QLatin1Char(' ') + state.messageTitleText,
                         message, &picker_, QStringLiteral("EditCellMessage"));
}

void frmPasteLogicFnc::cmdEdit_Click()
{
    editCell_.run();
}

std::function<void(pages::StatementPage&)> frmPasteLogicFnc::takePagePreparation()
{
    return editCell_.takePreparation();
}

void EditCell::run()
{
    const auto& state = picker_.session();
    const auto& texts = state.textTable;
    pages::StatementPage::EditTarget target;
    QString text;
    try {
        const auto app = state.excelApp;
        const auto book = app ? app->activeWorkbook() : nullptr;
        const auto sheet =
            book ? std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet()) : nullptr;
        if (!sheet) {
            showMessage(texts.text(texts::EditNoActiveCell));
            return;
        }
        target = {sheet, app->activeRow(), app->activeColumn()};
        text = app->activeCellText();
    } catch (const std::exception& e) {
        qCWarning(logForms) << "Edit Cell cannot read the active cell:" << e.what();
        showMessage(texts.text(texts::EditNoActiveCell));
        return;
    }
    // An input would keep only the start of it, and Paste would write that back.
    if (text.size() > pages::MaxInputLength) {
        showMessage(texts.text(texts::EditTooLong)
                        .arg(QString::number(text.size()), QString::number(pages::MaxInputLength)));
        return;
    }
    const auto prepare = [this, target](pages::StatementPage& page, const QString& read) {
        page.setEditTarget(target);
        if (!page.takeStatementText(read))
            showMessage(withName(picker_.session().textTable.text(texts::EditNotComposable),
                                 trimBlanks(ui::caption(page.frmSet()))));
    };
    QPointer<frmPasteLogicFnc> self(&picker_);
    if (editStatement(text, prepare) || !self)
        return;
    if (editFunctionCall(text, prepare) || !self)
        return;
    showMessage(texts.text(texts::EditNoStatement));
}

bool EditCell::editStatement(const QString& text, const ReadBack& prepare)
{
    const auto& state = picker_.session();
    const QString separator = trimBlanks(state.textTable.text(2201));
    // The longest name the text begins with, as the page writes it or as a person writes it
    // (the name in another case, blanks around the separator). Written exactly beats written
    // loosely; two names that differ only in case, neither written exactly, leave it open.
    const auto table = catalogue_.statementTable();
    if (!table)
        return false;
    // Only names that begin the text in some case are looked at closer: compared folded, as the
    // table keeps them, without making a text of every name.
    const std::string folded = catalogue::foldedText(text);
    const catalogue::StatementTable::Row* best = nullptr;
    QString bestName;
    QString bestText;
    bool bestExact = false;
    bool ambiguous = false;
    for (const auto& row : table->rows()) {
        const std::string_view foldedName = blanksTrimmed(table->view(row.foldedName));
        if (foldedName.empty() || !std::string_view(folded).starts_with(foldedName))
            continue;
        const QString name = trimBlanks(table->name(row));
        if (name.isEmpty() || (best && name.size() < bestName.size()))
            continue;
        const QString pageKind = QString::fromUtf8(table->view(row.pageKind));
        const auto kind = catalogue::parsePageKind(pageKind);
        std::optional<QString> read;
        if (kind && textAfterName(pageKind, separator))
            read = pages::canonicalStatementText(text, name, *kind, separator);
        else if (text.compare(name, Qt::CaseInsensitive) == 0)
            read = name; // a statement without a page is found by its name alone
        if (!read)
            continue;
        const bool exact = text.startsWith(name);
        if (best && name.size() == bestName.size()) {
            if (bestExact && !exact)
                continue;
            if (bestExact == exact) {
                ambiguous = ambiguous || bestName != name;
                continue;
            }
        }
        best = &row;
        bestName = name;
        bestText = *read;
        bestExact = exact;
        ambiguous = false;
    }
    if (ambiguous)
        return false;
    if (!best)
        return false;
    const struct {
        int categoryIndex;
        int statementIndex;
        QString name;
    } chosen{int(best->category), int(best->position), table->name(*best)};
    // The plain lists are where a click chooses.
    picker_.txtSearch_->clear();
    QPointer<frmPasteLogicFnc> self(&picker_);
    if (!picker_.chooseStatementAt(chosen.categoryIndex, chosen.statementIndex) || !self ||
        !picker_.recordReady_)
        return true;
    if (!textAfterName(state.statementRecord.pageKind(), separator)) {
        showMessage(withName(state.textTable.text(texts::EditNoPage), trimBlanks(chosen.name)));
        return true;
    }
    preparation_ = [prepare, bestText](pages::StatementPage& page) { prepare(page, bestText); };
    picker_.cmdNext_Click();
    // The dispatch opened nothing (a kind it does not know): nothing is left waiting.
    if (self)
        preparation_ = {};
    return true;
}

bool EditCell::editFunctionCall(const QString& text, const ReadBack& prepare)
{
    const auto call = pages::parseFunctionCall(text);
    if (!call)
        return false;
    QPointer<frmPasteLogicFnc> self(&picker_);
    if (!functions_.fetchAll(picker_.udfFiles()))
        return !self;
    // The exact name first; the server's files may write it in another case.
    QString file, entry;
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int i = 0; i < picker_.funcCategoryLgl()->count() && entry.isEmpty(); ++i) {
            const QString f = entryOf(picker_.funcCategoryLgl()->item(i));
            for (const QString& e : functions_.functionsOf(f)) {
                if (udfCallName(e).compare(call->name, cs) == 0) {
                    file = f;
                    entry = e;
                    break;
                }
            }
        }
        if (!entry.isEmpty())
            break;
    }
    if (entry.isEmpty())
        return false;
    picker_.txtSearch_->clear();
    if (!picker_.chooseFunction(file, entry) || !self)
        return !self;
    preparation_ = [prepare, text](pages::StatementPage& page) { prepare(page, text); };
    picker_.cmdNextLgl_Click();
    if (self)
        preparation_ = {};
    return true;
}

EditCell::Preparation EditCell::takePreparation()
{
    return std::exchange(preparation_, {});
}

} // namespace nlw::picker

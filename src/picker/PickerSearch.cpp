#include "picker/PickerSearch.h"

#include "base/Trim.h"
#include "catalogue/StatementCatalogue.h"
#include "entry/WizardSession.h"
#include "picker/RecentOffer.h"
#include "picker/SearchRanking.h"
#include "picker/UdfFunctionCache.h"
#include "picker/UdfNames.h"
#include "picker/UdfTab.h"
#include "picker/frmPasteLogicFnc.h"
#include "text/FeedbackTextIds.h"
#include "ui/BrowserView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <span>
#include <utility>

namespace nlw::picker {

namespace {
// The best matches only: a word common to a huge catalogue would otherwise fill the list with
// a hundred thousand rows at every keystroke.
constexpr size_t MaxShownMatches = 500;

bool isTypedText(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    // The space bar keeps its meaning in a list.
    return !text.isEmpty() && text.at(0).isPrint() && text.at(0) != u' ';
}

// A click, Tab or a shortcut moved the focus into the field.
bool focusedByPerson(const QWidget* field, const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // A dialog that shows sends its focus widget a Tab focus event of its own before the
        // window has the focus: that one is nobody's doing.
        return field->hasFocus();
    default:
        return false;
    }
}
} // namespace

PickerSearch::PickerSearch(frmPasteLogicFnc& picker, RecentOffer& recent,
                           UdfFunctionCache& functions,
                           const catalogue::StatementCatalogue& catalogue)
    : picker_(picker), recent_(recent), functions_(functions), catalogue_(catalogue)
{
    picker_.txtSearch()->installEventFilter(this);
    for (QListWidget* list : {picker_.funcCategory(), picker_.funcSubCategory(),
                              picker_.funcCategoryLgl(), picker_.funcSubCategoryLgl()})
        list->installEventFilter(this);
}

bool PickerSearch::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* field = picker_.txtSearch();
    if (watched == field) {
        if (event->type() == QEvent::FocusIn &&
            focusedByPerson(field, static_cast<QFocusEvent*>(event)))
            showRecent();
        else if (event->type() == QEvent::FocusOut)
            hideRecent();
        // A click into the field that has the focus already.
        else if (event->type() == QEvent::MouseButtonPress && !isOfferShown())
            showRecent();
        else if (event->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent*>(event)))
            return true;
        return false;
    }
    // Typing while a list has the focus goes on in the search field.
    if (event->type() == QEvent::KeyPress && isTypedText(static_cast<QKeyEvent*>(event))) {
        field->setFocus(Qt::ShortcutFocusReason);
        field->insert(static_cast<QKeyEvent*>(event)->text());
        return true;
    }
    return false;
}

bool PickerSearch::searchKey(QKeyEvent* key)
{
    const bool offering = recent_.isShown();
    // An empty field without an offer leaves every key to the dialog (Enter, Escape).
    if (!offering && picker_.txtSearch()->text().isEmpty())
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        if (offering) {
            recent_.move(step);
        } else {
            moveInResults(step);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (offering && recent_.currentRow() >= 0)
            chooseRecent(recent_.currentRow());
        else
            pressNextOfCurrentTab();
        return true;
    case Qt::Key_Escape:
        if (!offering)
            return false;
        hideRecent();
        return true;
    default:
        return false;
    }
}

void PickerSearch::moveInResults(int step)
{
    QListWidget* list = picker_.SSTab1()->currentIndex() == 0 ? picker_.funcSubCategory()
                                                              : picker_.funcSubCategoryLgl();
    if (list->count() == 0)
        return;
    const int row = std::clamp(list->currentRow() + step, 0, list->count() - 1);
    // As the arrow keys in the list itself would.
    if (row != list->currentRow() || !list->currentItem()->isSelected())
        list->setCurrentRow(row);
}

void PickerSearch::pressNextOfCurrentTab()
{
    if (picker_.SSTab1()->currentIndex() == 1) {
        if (picker_.cmdNextLgl()->isEnabled())
            picker_.cmdNextLgl()->click();
        return;
    }
    // A statement without a page has Paste instead; both run the page dispatch.
    if (picker_.cmdNext()->isEnabled())
        picker_.cmdNext()->click();
    else if (picker_.cmdOk()->isEnabled())
        picker_.cmdOk()->click();
}

void PickerSearch::fieldChanged()
{
    if (!picker_.txtSearch()->text().isEmpty())
        hideRecent();
    run();
}

void PickerSearch::run()
{
    const QStringList words = searchWords(picker_.txtSearch()->text());
    if (words.isEmpty()) {
        restorePlainLists();
        return;
    }
    if (picker_.SSTab1()->currentIndex() == 0)
        searchStatements(words);
    else
        searchFunctions(words);
}

void PickerSearch::restorePlainLists()
{
    // As a click on the chosen category or file would fill them; a highlight that a search
    // without matches took away comes back with them.
    if (showsResults_[0]) {
        QListWidget* categories = picker_.funcCategory();
        if (categories->currentRow() >= 0) {
            picker_.selectByCode(categories, categories->currentRow());
        } else {
            showsResults_[0] = false;
            picker_.funcSubCategory()->clear();
        }
    }
    if (showsResults_[1]) {
        QListWidget* files = picker_.funcCategoryLgl();
        QListWidgetItem* file = files->currentItem();
        if (file && !file->isSelected())
            picker_.selectByCode(files, files->currentRow());
        else
            picker_.FillLogicFunctionList(selectedEntryText(files));
    }
}

void PickerSearch::searchStatements(const QStringList& words)
{
    const auto table = catalogue_.statementTable();
    const std::vector<std::uint32_t> order =
        table ? table->rank(words, MaxShownMatches) : std::vector<std::uint32_t>();

    QListWidget* results = picker_.funcSubCategory();
    results->clear();
    showsResults_[0] = true;
    for (const std::uint32_t i : order) {
        const auto& row = table->rows()[i];
        const QString name = table->name(row);
        auto* item = new QListWidgetItem(placeAndName(table->categoryTitle(row), name));
        item->setData(EntryRole, name);
        item->setData(CategoryRole, int(row.category));
        item->setData(PositionRole, int(row.position));
        results->addItem(item);
    }
    if (order.empty()) {
        // Nothing chosen: neither button may act on the statement chosen before.
        picker_.cmdNext()->setEnabled(false);
        picker_.cmdOk()->setEnabled(false);
        showNoMatch(picker_.funcCategory(), results, picker_.lbdetail());
        return;
    }
    picker_.selectByCode(results, 0);
}

void PickerSearch::showNoMatch(QListWidget* left, QListWidget* right, ui::BrowserView* description)
{
    // A line that says so, which cannot be chosen; nothing of the statement chosen before stays
    // in sight: neither its description nor its category's (or file's) highlight.
    auto* line = new QListWidgetItem(picker_.session()
                                         .textTable.text(texts::SearchNoMatch)
                                         .arg(trimBlanks(picker_.txtSearch()->text())));
    line->setFlags(Qt::NoItemFlags);
    right->addItem(line);
    left->clearSelection();
    description->showMessage(QString());
}

void PickerSearch::searchFunctions(const QStringList& words)
{
    QPointer<frmPasteLogicFnc> self(&picker_);
    if (!functions_.fetchAll(picker_.udfFiles()) || !self)
        return;
    std::vector<std::pair<QString, QString>> found; // (file, entry)
    std::vector<SearchTexts> texts;
    for (const QString& file : picker_.udfFiles()) {
        for (const QString& entry : functions_.functionsOf(file)) {
            if (udfCallName(entry).isEmpty())
                continue;
            found.emplace_back(file, entry);
            texts.push_back({udfCallName(entry), QString(), QString(), QString()});
        }
    }
    const std::vector<int> order = rankMatches(words, texts);

    QListWidget* results = picker_.funcSubCategoryLgl();
    results->clear();
    showsResults_[1] = true;
    for (int i : std::span(order).first(std::min(order.size(), MaxShownMatches))) {
        const auto& [file, entry] = found[static_cast<size_t>(i)];
        auto* item = new QListWidgetItem(placeAndName(file, entry));
        item->setData(EntryRole, entry);
        item->setData(FileRole, file);
        results->addItem(item);
    }
    picker_.cmdNextLgl()->setEnabled(!order.empty());
    if (order.empty()) {
        showNoMatch(picker_.funcCategoryLgl(), results, picker_.lbdetailLgl());
        return;
    }
    picker_.selectByCode(results, 0);
}

void PickerSearch::showRecent()
{
    const QLineEdit* field = picker_.txtSearch();
    if (!field->hasFocus() || !field->text().isEmpty())
        recent_.hide();
    else
        recent_.show(picker_.SSTab1()->currentIndex() == 1);
}

void PickerSearch::hideRecent()
{
    recent_.hide();
}

bool PickerSearch::isOfferShown() const
{
    return recent_.isShown();
}

void PickerSearch::chooseRecent(int row)
{
    const auto choice = recent_.take(row);
    if (!choice)
        return;
    if (choice->file)
        picker_.chooseFunction(*choice->file, choice->entry);
    else
        chooseStatement(choice->entry);
}

bool PickerSearch::chooseStatement(const QString& name)
{
    const auto table = catalogue_.statementTable();
    const auto row = table ? table->firstNamed(name) : std::nullopt;
    if (!row)
        return false;
    const auto& found = table->rows()[*row];
    return picker_.chooseStatementAt(int(found.category), int(found.position));
}

} // namespace nlw::picker

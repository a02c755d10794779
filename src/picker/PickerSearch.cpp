// The picker's search row: the search field over both tabs (statements by name, syntax,
// sample and category; functions by name across all logic files), the recently used entries
// offered while the field is empty, and the keys that lead there. With the field empty the
// tabs' lists are the plain ones and their handlers run as always.
#include "base/Trim.h"
#include "entry/WizardSession.h"
#include "picker/RecentOffer.h"
#include "picker/SearchRanking.h"
#include "picker/ServiceWait.h"
#include "picker/UdfNames.h"
#include "picker/UdfRequest.h"
#include "picker/UdfTab.h"
#include "picker/frmPasteLogicFnc.h"
#include "service/QueryMessage.h"
#include "text/AssistTextIds.h"
#include "text/FeedbackTextIds.h"
#include "ui/Accessibility.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/ShortcutFirst.h"
#include "ui/Twips.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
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

QString placeAndName(const QString& place, const QString& name)
{
    // Between them as the lists show them.
    return place + QStringLiteral(" \u203A ") + name;
}

void frmPasteLogicFnc::buildSearchRow()
{
    lblSearch_ = ui::makeLabel(this, QStringLiteral("lblSearch"), QStringLiteral("**&Find:"),
                               {120, 180, 855, 255});
    txtSearch_ = ui::makeTextBox(this, QStringLiteral("txtSearch"), {1035, 150, 5835, 315});
    txtSearch_->setClearButtonEnabled(true);
    cmdEdit_ = ui::makeButton(this, QStringLiteral("cmdEdit"), QStringLiteral("**&Edit Cell"),
                              {7005, 120, 2130, 375});
    lblSearch_->setBuddy(txtSearch_);
    // Over the tabs' lists, under the search field, while the field has the focus and is empty;
    // it never takes the focus, so typing goes on in the field.
    lstRecent_ =
        ui::makeList(this, QStringLiteral("lstRecent"), {1035, 465, 5835, RecentListTwips});
    lstRecent_->setFocusPolicy(Qt::NoFocus);
    lstRecent_->hide();
    recent_.emplace(this, lstRecent_, txtSearch_);

    txtSearch_->installEventFilter(this);
    connect(txtSearch_, &QLineEdit::textChanged, this, &frmPasteLogicFnc::txtSearch_Change);
    // Emptied by the person (a key, the clear button): the offer comes back. Emptied by code
    // (Edit Cell) it does not.
    connect(txtSearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty())
            showRecent();
    });
    connect(cmdEdit_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdEdit_Click);
    connect(lstRecent_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseRecent(lstRecent_->row(item)); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch_->setFocus(Qt::ShortcutFocusReason);
        txtSearch_->selectAll();
        // Also when the field had the focus already.
        showRecent();
    });
    auto* edit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    // Also from the search field, which would take Ctrl+E as the end of its line.
    ui::takeBeforeFields(edit);
    connect(edit, &QShortcut::activated, this, [this] {
        if (cmdEdit_->isEnabled())
            cmdEdit_Click();
    });
}

void frmPasteLogicFnc::applyAssistCaptions()
{
    const auto& texts = session().textTable;
    ui::setCaption(lblSearch_, texts.text(texts::SearchLabel));
    ui::setCaption(cmdEdit_, texts.text(texts::EditCellButton));
    ui::nameAfter(txtSearch_, lblSearch_);
    ui::nameAs(lstRecent_, texts.text(texts::RecentList));
    // The tab control reads as the tab in front.
    const auto nameTabs = [this] {
        ui::nameAs(SSTab1_, SSTab1_->tabText(SSTab1_->currentIndex()));
    };
    nameTabs();
    connect(SSTab1_, &QTabWidget::currentChanged, this, nameTabs);
    for (const TabControls* tab : {&statementTab_, &udfTab_}) {
        ui::nameAfter(tab->category, tab->categoryLabel);
        ui::nameAfter(tab->statements, tab->nameLabel);
        ui::nameAfter(tab->description, tab->descriptionLabel);
    }
}

std::function<void(pages::StatementPage&)> frmPasteLogicFnc::takePagePreparation()
{
    return editCell_.takePreparation();
}

bool frmPasteLogicFnc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch_) {
        if (event->type() == QEvent::FocusIn &&
            focusedByPerson(txtSearch_, static_cast<QFocusEvent*>(event)))
            showRecent();
        else if (event->type() == QEvent::FocusOut)
            hideRecent();
        // A click into the field that has the focus already.
        else if (event->type() == QEvent::MouseButtonPress && !lstRecent_->isVisible())
            showRecent();
        else if (event->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent*>(event)))
            return true;
        return ui::Form::eventFilter(watched, event);
    }
    // Typing while a list has the focus goes on in the search field.
    if (event->type() == QEvent::KeyPress && isTypedText(static_cast<QKeyEvent*>(event))) {
        for (QListWidget* list :
             {funcCategory(), funcSubCategory(), funcCategoryLgl(), funcSubCategoryLgl()}) {
            if (watched == list) {
                txtSearch_->setFocus(Qt::ShortcutFocusReason);
                txtSearch_->insert(static_cast<QKeyEvent*>(event)->text());
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool frmPasteLogicFnc::searchKey(QKeyEvent* key)
{
    const bool offering = recent_->isShown();
    // An empty field without an offer leaves every key to the dialog (Enter, Escape).
    if (!offering && txtSearch_->text().isEmpty())
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        if (offering) {
            recent_->move(step);
        } else {
            moveInResults(step);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (offering && recent_->currentRow() >= 0)
            chooseRecent(recent_->currentRow());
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

void frmPasteLogicFnc::moveInResults(int step)
{
    QListWidget* list = SSTab1_->currentIndex() == 0 ? funcSubCategory() : funcSubCategoryLgl();
    if (list->count() == 0)
        return;
    const int row = std::clamp(list->currentRow() + step, 0, list->count() - 1);
    // As the arrow keys in the list itself would.
    if (row != list->currentRow() || !list->currentItem()->isSelected())
        list->setCurrentRow(row);
}

void frmPasteLogicFnc::pressNextOfCurrentTab()
{
    if (SSTab1_->currentIndex() == 1) {
        if (cmdNextLgl()->isEnabled())
            cmdNextLgl()->click();
        return;
    }
    // A statement without a page has Paste instead; both run the page dispatch.
    if (cmdNext()->isEnabled())
        cmdNext()->click();
    else if (cmdOk()->isEnabled())
        cmdOk()->click();
}

void frmPasteLogicFnc::txtSearch_Change()
{
    if (!txtSearch_->text().isEmpty())
        hideRecent();
    runSearch();
}

void frmPasteLogicFnc::runSearch()
{
    const QStringList words = searchWords(txtSearch_->text());
    if (words.isEmpty()) {
        restorePlainLists();
        return;
    }
    if (SSTab1_->currentIndex() == 0)
        searchStatements(words);
    else
        searchFunctions(words);
}

void frmPasteLogicFnc::restorePlainLists()
{
    // As a click on the chosen category or file would fill them; a highlight that a search
    // without matches took away comes back with them.
    if (showsResults_[0]) {
        if (funcCategory()->currentRow() >= 0) {
            selectByCode(funcCategory(), funcCategory()->currentRow());
        } else {
            showsResults_[0] = false;
            funcSubCategory()->clear();
        }
    }
    if (showsResults_[1]) {
        QListWidgetItem* file = funcCategoryLgl()->currentItem();
        if (file && !file->isSelected())
            selectByCode(funcCategoryLgl(), funcCategoryLgl()->currentRow());
        else
            FillLogicFunctionList(selectedEntryText(funcCategoryLgl()));
    }
}

std::shared_ptr<const catalogue::StatementTable> frmPasteLogicFnc::catalogueForSearch() const
{
    return catalogue::statementTable(catalogue::CatalogueReader());
}

void frmPasteLogicFnc::searchStatements(const QStringList& words)
{
    const auto table = catalogueForSearch();
    const std::vector<std::uint32_t> order =
        table ? table->rank(words, MaxShownMatches) : std::vector<std::uint32_t>();

    funcSubCategory()->clear();
    showsResults_[0] = true;
    for (const std::uint32_t i : order) {
        const auto& row = table->rows()[i];
        const QString name = table->name(row);
        auto* item = new QListWidgetItem(placeAndName(table->categoryTitle(row), name));
        item->setData(EntryRole, name);
        item->setData(CategoryRole, int(row.category));
        item->setData(PositionRole, int(row.position));
        funcSubCategory()->addItem(item);
    }
    if (order.empty()) {
        // Nothing chosen: neither button may act on the statement chosen before.
        cmdNext()->setEnabled(false);
        cmdOk()->setEnabled(false);
        showNoMatch(funcCategory(), funcSubCategory(), lbdetail());
        return;
    }
    selectByCode(funcSubCategory(), 0);
}

void frmPasteLogicFnc::showNoMatch(QListWidget* left, QListWidget* right,
                                   ui::BrowserView* description)
{
    // A line that says so, which cannot be chosen; nothing of the statement chosen before stays
    // in sight: neither its description nor its category's (or file's) highlight.
    auto* line = new QListWidgetItem(
        session().textTable.text(texts::SearchNoMatch).arg(trimBlanks(txtSearch_->text())));
    line->setFlags(Qt::NoItemFlags);
    right->addItem(line);
    left->clearSelection();
    description->showMessage(QString());
}

bool frmPasteLogicFnc::fetchAllFunctions()
{
    QStringList files;
    for (int i = 0; i < funcCategoryLgl()->count(); ++i)
        files << entryOf(funcCategoryLgl()->item(i));
    QPointer<frmPasteLogicFnc> self(this);
    for (const QString& file : std::as_const(files)) {
        if (functionsByFile_.contains(file))
            continue;
        if (serviceRequestRunning())
            return false;
        const QStringList functions = udfRequest(session(), service::functionListFragment(file));
        if (!self || isUnloading())
            return false;
        // The user would rather not wait: the search goes on over the files known so far, and
        // the file is asked for again by the next search.
        if (serviceWaitCancelled())
            break;
        functionsByFile_.insert(file, functions);
    }
    return true;
}

void frmPasteLogicFnc::searchFunctions(const QStringList& words)
{
    QPointer<frmPasteLogicFnc> self(this);
    if (!fetchAllFunctions() || !self)
        return;
    std::vector<std::pair<QString, QString>> found; // (file, entry)
    std::vector<SearchTexts> texts;
    for (int i = 0; i < funcCategoryLgl()->count(); ++i) {
        const QString file = entryOf(funcCategoryLgl()->item(i));
        for (const QString& entry : functionsByFile_.value(file)) {
            if (udfCallName(entry).isEmpty())
                continue;
            found.emplace_back(file, entry);
            texts.push_back({udfCallName(entry), QString(), QString(), QString()});
        }
    }
    const std::vector<int> order = rankMatches(words, texts);

    funcSubCategoryLgl()->clear();
    showsResults_[1] = true;
    for (int i : std::span(order).first(std::min(order.size(), MaxShownMatches))) {
        const auto& [file, entry] = found[static_cast<size_t>(i)];
        auto* item = new QListWidgetItem(placeAndName(file, entry));
        item->setData(EntryRole, entry);
        item->setData(FileRole, file);
        funcSubCategoryLgl()->addItem(item);
    }
    cmdNextLgl()->setEnabled(!order.empty());
    if (order.empty()) {
        showNoMatch(funcCategoryLgl(), funcSubCategoryLgl(), lbdetailLgl());
        return;
    }
    selectByCode(funcSubCategoryLgl(), 0);
}

void frmPasteLogicFnc::showRecent()
{
    if (!txtSearch_->hasFocus() || !txtSearch_->text().isEmpty())
        recent_->hide();
    else
        recent_->show(SSTab1_->currentIndex() == 1);
}

void frmPasteLogicFnc::hideRecent()
{
    recent_->hide();
}

void frmPasteLogicFnc::chooseRecent(int row)
{
    const auto choice = recent_->take(row);
    if (!choice)
        return;
    if (choice->file)
        chooseFunction(*choice->file, choice->entry);
    else
        chooseStatement(choice->entry);
}

bool frmPasteLogicFnc::chooseStatementAt(int categoryIndex, int statementIndex)
{
    if (categoryIndex >= funcCategory()->count())
        return false;
    QPointer<frmPasteLogicFnc> self(this);
    selectByCode(funcCategory(), categoryIndex);
    if (!self || isUnloading() || statementIndex >= funcSubCategory()->count())
        return false;
    selectByCode(funcSubCategory(), statementIndex);
    return true;
}

bool frmPasteLogicFnc::chooseStatement(const QString& name)
{
    const auto table = catalogueForSearch();
    const auto row = table ? table->firstNamed(name) : std::nullopt;
    if (!row)
        return false;
    const auto& found = table->rows()[*row];
    return chooseStatementAt(int(found.category), int(found.position));
}

bool frmPasteLogicFnc::chooseFunction(const QString& file, const QString& entry)
{
    const auto files = funcCategoryLgl()->findItems(file, Qt::MatchExactly);
    if (files.isEmpty())
        return false;
    QPointer<frmPasteLogicFnc> self(this);
    selectByCode(funcCategoryLgl(), funcCategoryLgl()->row(files.first()));
    if (!self || isUnloading())
        return false;
    const auto functions = funcSubCategoryLgl()->findItems(entry, Qt::MatchExactly);
    if (functions.isEmpty())
        return false;
    selectByCode(funcSubCategoryLgl(), funcSubCategoryLgl()->row(functions.first()));
    return true;
}

} // namespace nlw::picker

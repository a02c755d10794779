// The picker's search row above the tab control: the Find field, Edit Cell and the list of
// recently used entries, their captions and accessible names, and the shortcuts that lead
// there. What the field does is the search's (PickerSearch.h).
#include "entry/WizardSession.h"
#include "picker/PickerSearch.h"
#include "picker/RecentOffer.h"
#include "picker/frmPasteLogicFnc.h"
#include "text/AssistTextIds.h"
#include "ui/Accessibility.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/LateClearButton.h"
#include "ui/ShortcutFirst.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace nlw::picker {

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
    ui::enableClearButtonLate(txtSearch_);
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
}

void frmPasteLogicFnc::connectSearchRow()
{
    search_.emplace(*this, *recent_, udfCache_, *services_.catalogue);
    connect(txtSearch_, &QLineEdit::textChanged, this, [this] { search_->fieldChanged(); });
    // Emptied by the person (a key, the clear button): the offer comes back. Emptied by code
    // (Edit Cell) it does not.
    connect(txtSearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty())
            search_->showRecent();
    });
    connect(cmdEdit_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdEdit_Click);
    connect(lstRecent_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { search_->chooseRecent(lstRecent_->row(item)); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch_->setFocus(Qt::ShortcutFocusReason);
        txtSearch_->selectAll();
        // Also when the field had the focus already.
        search_->showRecent();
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

} // namespace nlw::picker

/*
 * Fills the list from the stored recent use, filtered by kind, and turns a chosen row back into
 * its entry. Watching for clicks elsewhere starts when the list shows and stops in hide, which an
 * empty result and a taken row also go through.
 */
#include "picker/RecentOffer.h"

#include "host/RecentUse.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/Twips.h"

#include <QListWidget>

#include <algorithm>

namespace nlw::picker {

RecentOffer::RecentOffer(QWidget* form, QListWidget* list, QWidget* field)
    : list_(list), clickAway_(std::make_unique<ui::ClickAway>(form, QList<QWidget*>{field, list},
                                                              [this] { hide(); }))
{
}

void RecentOffer::show(bool functions)
{
    const auto wanted =
        functions ? host::RecentEntry::Kind::Function : host::RecentEntry::Kind::Statement;
    list_->clear();
    for (const host::RecentEntry& e : host::loadRecentUse()) {
        if (e.kind != wanted)
            continue;
        auto* item = new QListWidgetItem(functions ? placeAndName(e.file, e.name) : e.name);
        // A function's row shows its file too, so the bare name is kept as data.
        item->setData(EntryRole, e.name);
        if (functions)
            item->setData(FileRole, e.file);
        list_->addItem(item);
    }
    if (list_->count() == 0) {
        hide();
        return;
    }
    list_->setCurrentRow(0);
    const int frame = 2 * list_->frameWidth();
    // The first row's height stands for all: 3 rows of 17 pixels and a frame of 1 give 53, unless
    // the design height is less.
    const int rows = list_->sizeHintForRow(0) * list_->count();
    list_->resize(list_->width(), std::min(rows + frame, ui::twipsToPixelsY(RecentListTwips)));
    list_->show();
    list_->raise();
    clickAway_->watch(true);
}

void RecentOffer::hide()
{
    clickAway_->watch(false);
    list_->hide();
}

bool RecentOffer::isShown() const
{
    return list_->isVisible();
}

void RecentOffer::move(int step)
{
    // Needs at least one row, since clamp requires an upper bound not below 0. In a list of 5, a
    // step of 1 from row 4 stays at 4.
    list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, list_->count() - 1));
}

int RecentOffer::currentRow() const
{
    return list_->currentRow();
}

std::optional<RecentOffer::Choice> RecentOffer::take(int row)
{
    const QListWidgetItem* item = list_->item(row);
    if (!item)
        return std::nullopt;
    Choice choice{entryOf(item), std::nullopt};
    // Statement rows never had this role set, so their choice carries no file.
    if (const QVariant file = item->data(FileRole); file.isValid())
        choice.file = file.toString();
    hide();
    return choice;
}

} // namespace nlw::picker

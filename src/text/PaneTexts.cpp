/*
 * Gathers the pane texts once and gives the same set to each BrowserView below the form, however
 * deeply nested.
 */
#include "text/PaneTexts.h"

#include "entry/TextTable.h"
#include "text/FeedbackTextIds.h"
#include "ui/BrowserView.h"

#include <QWidget>

namespace nlw {

void applyPaneTexts(QWidget& form, const TextTable& table)
{
    // Filled by position, so the order here must follow the fields of BrowserView::Texts.
    const ui::BrowserView::Texts texts{
        table.text(texts::PaneHeading),    table.text(texts::PaneUnreachable),
        table.text(texts::PaneTimeout),    table.text(texts::PaneNotFound),
        table.text(texts::PaneBadAddress), table.text(texts::PaneTooLarge),
        table.text(texts::PaneHttpStatus), table.text(texts::PaneFailed),
        table.text(texts::PaneLoading)};
    for (ui::BrowserView* pane : form.findChildren<ui::BrowserView*>())
        pane->setTexts(texts);
}

} // namespace nlw

#pragma once
// The description panes' own pages (a failure, the wait for a page) in the text table's words.
class QWidget;

namespace nlw {

class TextTable;

// Hands the text table's words to every description pane of the form.
void applyPaneTexts(QWidget& form, const TextTable& table);

} // namespace nlw

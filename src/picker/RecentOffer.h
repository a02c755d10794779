#pragma once
// The recently used entries, offered under the picker's search field while it is empty and has
// the focus: statements on the statement tab, functions (with their files) on the UDF tab.
// Owned by the picker; its list never takes the focus, so typing goes on in the field.
#include "ui/ClickAway.h"

#include <QString>

#include <memory>
#include <optional>

class QListWidget;
class QWidget;

namespace nlw::picker {

// The list's height at its highest, as the design has it.
inline constexpr double RecentListTwips = 1995;

class RecentOffer {
public:
    // What a row stands for: the entry as the plain lists hold it, and a function's file.
    struct Choice {
        QString entry;
        std::optional<QString> file;
    };

    // The list under field, in the picker form; a mouse press elsewhere in the form hides it.
    RecentOffer(QWidget* form, QListWidget* list, QWidget* field);

    // Fills the list with the entries of the kind and shows it, as high as its entries up to
    // its design height (below them the lists take the clicks); hides it when there are none.
    void show(bool functions);
    void hide();
    bool isShown() const;
    // Moves the current row by step, within the list.
    void move(int step);
    int currentRow() const;
    // The choice of a row, the offer hidden; none for a row the list does not have.
    std::optional<Choice> take(int row);

private:
    QListWidget* list_;
    std::unique_ptr<ui::ClickAway> clickAway_;
};

} // namespace nlw::picker

#pragma once
// The picker's search, owned by the picker: the search field over both tabs (statements by
// name, syntax, sample and category; functions by name across all logic files), the recently
// used entries offered while the field is empty, and the keys that lead there. Search results
// take the place of a tab's right-hand list; with the field empty the tabs' lists are the
// plain ones and their handlers run as always.
#include <QObject>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QListWidget;

namespace nlw::ui {
class BrowserView;
}
namespace nlw::catalogue {
class StatementCatalogue;
}

namespace nlw::picker {

class frmPasteLogicFnc;
class RecentOffer;
class UdfFunctionCache;

class PickerSearch final : public QObject {
public:
    // Watches the picker's search field and its four lists.
    PickerSearch(frmPasteLogicFnc& picker, RecentOffer& recent, UdfFunctionCache& functions,
                 const catalogue::StatementCatalogue& catalogue);

    // The field's text changed (by the person or by code).
    void fieldChanged();
    // Search over the current tab; an empty field gives the tabs their plain lists back.
    void run();
    // A tab's right-hand list holds its plain entries again (0: statement tab, 1: UDF tab).
    void plainListFilled(int tab) { showsResults_[tab] = false; }

    // Offers the recently used entries under the empty search field; only a person focusing
    // the field asks for them (a click, Tab, Ctrl+F, its access key), never the window's own
    // opening or reactivation.
    void showRecent();
    void hideRecent();
    bool isOfferShown() const;
    void chooseRecent(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchStatements(const QStringList& words);
    void searchFunctions(const QStringList& words);
    void restorePlainLists();
    void showNoMatch(QListWidget* left, QListWidget* right, ui::BrowserView* description);
    bool searchKey(QKeyEvent* key);
    void moveInResults(int step);
    void pressNextOfCurrentTab();
    bool chooseStatement(const QString& name);

    frmPasteLogicFnc& picker_;
    RecentOffer& recent_;
    UdfFunctionCache& functions_;
    const catalogue::StatementCatalogue& catalogue_;
    // Which tab's right-hand list holds search results instead of its plain entries.
    bool showsResults_[2] = {false, false};
};

} // namespace nlw::picker

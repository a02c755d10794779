#pragma once
// The picker dialog frmPasteLogicFnc: a two-tab dialog whose statement tab offers the
// catalogue's categories and statements with the chosen statement's description, and hands
// the statement to the page dispatch. The UDF tab's controls are here too; their behaviour
// lives in the UDF tab's handlers. Above the tabs a search row finds statements and functions
// (and offers the recently used ones) and "Edit Cell" reopens the statement in the active cell
// on its page; with the search field empty the lists behave as they always do. The search
// (PickerSearch.h), the UDF tab's fetched lists (UdfFunctionCache.h), the recently used offer
// (RecentOffer.h) and Edit Cell (EditCell.h) are objects of their own that the picker owns.
#include "picker/EditCell.h"
#include "picker/PickerSearch.h"
#include "picker/PickerServices.h"
#include "picker/RecentOffer.h"
#include "picker/UdfFunctionCache.h"
#include "ui/Form.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace nlw::ui {
class BrowserView;
} // namespace nlw::ui
namespace nlw::pages {
class StatementPage;
}
namespace nlw::host {
struct RecentEntry;
}

namespace nlw::picker {

// The search row above the tab control: what the picker grows by.
inline constexpr double SearchRowTwips = 465;

// Item data of search results and recently used entries: the entry as the plain lists hold it
// (statement name or function entry), the file a function was listed under, and where a
// statement stands in the category list.
inline constexpr int EntryRole = 0x0100;    // Qt::UserRole
inline constexpr int FileRole = 0x0101;     // Qt::UserRole + 1
inline constexpr int CategoryRole = 0x0102; // Qt::UserRole + 2
inline constexpr int PositionRole = 0x0103; // Qt::UserRole + 3

// The entry an item stands for: its EntryRole when it is a search result, else its text.
QString entryOf(const QListWidgetItem* item);
// A search result or recently used function as the lists show it: where it is, then its name.
QString placeAndName(const QString& place, const QString& name);

class frmPasteLogicFnc final : public ui::Form {
    Q_OBJECT
public:
    // For the session, with the services installed for pickers (pickerServices(session)).
    explicit frmPasteLogicFnc(WizardSession& session);
    frmPasteLogicFnc(WizardSession& session, PickerServices services);

    QTabWidget* SSTab1() const { return SSTab1_; }
    // Statement tab.
    QListWidget* funcCategory() const { return statementTab_.category; }
    QListWidget* funcSubCategory() const { return statementTab_.statements; }
    ui::BrowserView* lbdetail() const { return statementTab_.description; }
    QPushButton* cmdMore() const { return statementTab_.help; }
    QPushButton* cmdBack() const { return statementTab_.back; }
    QPushButton* cmdNext() const { return statementTab_.next; }
    QPushButton* cmdOk() const { return statementTab_.paste; }
    QPushButton* cmdCancel() const { return statementTab_.cancel; }
    // UDF tab.
    QListWidget* funcCategoryLgl() const { return udfTab_.category; }
    QListWidget* funcSubCategoryLgl() const { return udfTab_.statements; }
    ui::BrowserView* lbdetailLgl() const { return udfTab_.description; }
    QPushButton* cmdMoreLgl() const { return udfTab_.help; }
    QPushButton* cmdBackLgl() const { return udfTab_.back; }
    QPushButton* cmdNextLgl() const { return udfTab_.next; }
    QPushButton* cmdOkLgl() const { return udfTab_.paste; }
    QPushButton* cmdCancelLgl() const { return udfTab_.cancel; }
    QPushButton* Command1() const { return Command1_; }
    // The search row and the list of recently used entries under the search field.
    QLabel* lblSearch() const { return lblSearch_; }
    QLineEdit* txtSearch() const { return txtSearch_; }
    QPushButton* cmdEdit() const { return cmdEdit_; }
    QListWidget* lstRecent() const { return lstRecent_; }

    // True once the statement chosen last was found in the description catalogue.
    bool recordReady() const { return recordReady_; }
    // The owner window the picker's load replaced.
    QWindow* previousOwnerWindow() const { return previousOwnerWindow_.data(); }

    // Statement tab handlers.
    void funcCategory_Click();
    void funcSubCategory_Click();
    void funcSubCategory_DblClick();
    void cmdNext_Click();
    void cmdOk_Click();
    void cmdMore_Click();
    void cmdCancel_Click();
    void FillStatementList(const QString& index);
    void FillStatementRecord();

    // UDF tab (UdfTab.cpp): the load step (the last of the picker's load), the two list fills
    // and the tab's handlers.
    void UdfTab_Load();
    void FillLogicFunctionList(const QString& fileEntry);
    void FillLogicOptions();
    void funcCategoryLgl_Click();
    void funcSubCategoryLgl_Click();
    void funcSubCategoryLgl_DblClick();
    void cmdNextLgl_Click();
    void cmdMoreLgl_Click();
    void cmdCancelLgl_Click();
    void Command1_Click();
    void lbdetailLgl_DocumentComplete(const QString& address, const QString& documentName);
    // The host changed a connection fact: once control is back in the event loop, the lists
    // that came from the server are fetched again if the facts differ from theirs.
    void connectionFactsChanged();

    // Edit Cell (EditCell.h): reads the active cell and opens its statement's page.
    void cmdEdit_Click();
    // A modal page closed by Ctrl+E asks for Edit Cell once its loop is over.
    void askEditCellAfterPage() { editCellAfterPage_ = true; }
    bool takeEditCellAfterPage() { return std::exchange(editCellAfterPage_, false); }

    // Run by the page dispatch and the UDF tab's Next on the prepared page just before it is
    // shown; empty unless Edit Cell opens the page.
    std::function<void(pages::StatementPage&)> takePagePreparation();

    // The Activate rule: with a result ready, the picker unloads itself. Run on activation,
    // and by the picker itself when a modal page returns, since not every platform activates
    // the picker again then.
    void applyActivateRule();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;
    void escapePressed() override;
    void xlApp_WorkbookBeforeClose() override;

private:
    // The controls of one tab; the two tabs have the same controls in the same places.
    struct TabControls {
        QLabel* categoryLabel = nullptr;
        QListWidget* category = nullptr;
        QLabel* nameLabel = nullptr;
        QListWidget* statements = nullptr;
        QLabel* descriptionLabel = nullptr;
        ui::BrowserView* description = nullptr;
        QPushButton* help = nullptr;
        QPushButton* back = nullptr;
        QPushButton* next = nullptr;
        QPushButton* paste = nullptr;
        QPushButton* cancel = nullptr;
    };
    // What tells the tabs' controls apart: the suffix ending their names ("Lgl" on the UDF
    // tab), the category label's own name, and the Help button's caption.
    struct TabNames {
        QString suffix;
        QString categoryLabel;
        QString helpCaption;
    };
    using Handler = void (frmPasteLogicFnc::*)();
    // A tab's handlers; a tab without a Paste handler leaves its Paste button unconnected.
    struct TabHandlers {
        Handler categoryClick;
        Handler statementClick;
        Handler statementDblClick;
        Handler help;
        Handler next;
        Handler paste;
        Handler cancel;
    };

    // Builds a tab's controls in their creation (and tab) order; Back and Paste start disabled.
    static TabControls buildTab(QWidget* tab, const TabNames& names);
    void connectTab(const TabControls& controls, const TabHandlers& handlers);
    // Selects a row by code; the list's Click handler runs exactly once, as for a user's click.
    void selectByCode(QListWidget* list, int row);

    // The search row's controls (PickerSearchRow.cpp); connected once the tabs are built.
    void buildSearchRow();
    void connectSearchRow();
    void applyAssistCaptions();
    // The UDF tab's file of the chosen function: a search result's own, else the file list's.
    QString selectedFileEntry() const;
    // The entries of the UDF tab's file list.
    QStringList udfFiles() const;
    // Chooses a statement or function as clicks on the lists would; false when it is not there.
    bool chooseStatementAt(int categoryIndex, int statementIndex);
    bool chooseFunction(const QString& file, const QString& entry);

    QTabWidget* SSTab1_ = nullptr;
    TabControls statementTab_;
    TabControls udfTab_;
    QPushButton* Command1_ = nullptr;
    QLabel* lblSearch_ = nullptr;
    QLineEdit* txtSearch_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QListWidget* lstRecent_ = nullptr;
    std::optional<RecentOffer> recent_;
    // The picker's parts choose in the lists and open pages as its own handlers do.
    friend class EditCell;
    friend class PickerSearch;
    friend class UdfFunctionCache;
    PickerServices services_;
    UdfFunctionCache udfCache_;
    std::optional<PickerSearch> search_;
    EditCell editCell_;

    bool recordReady_ = false;
    bool editCellAfterPage_ = false;
    QPointer<QWindow> previousOwnerWindow_;
};

} // namespace nlw::picker

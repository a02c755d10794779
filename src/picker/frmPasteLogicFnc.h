#pragma once
// The picker dialog frmPasteLogicFnc: a two-tab dialog whose statement tab offers the
// catalogue's categories and statements with the chosen statement's description, and hands
// the statement to the page dispatch. The UDF tab's controls are here too; their behaviour
// lives in the UDF tab's handlers.
#include "ui/Form.h"

#include <QPointer>
#include <QString>
#include <QWindow>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace nlw::ui {
class BrowserView;
}

namespace nlw::picker {

class frmPasteLogicFnc final : public ui::Form {
    Q_OBJECT
public:
    frmPasteLogicFnc();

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

    QTabWidget* SSTab1_ = nullptr;
    TabControls statementTab_;
    TabControls udfTab_;
    QPushButton* Command1_ = nullptr;

    bool recordReady_ = false;
    QPointer<QWindow> previousOwnerWindow_;
};

} // namespace nlw::picker

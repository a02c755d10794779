#pragma once
// The picker dialog frmPasteLogicFnc: a two-tab dialog whose statement tab offers the
// catalogue's categories and statements with the chosen statement's description, and hands
// the statement to the page dispatch. The UDF tab's controls are here too; their behaviour
// lives in the UDF tab's handlers.
#include "ui/Form.h"

#include <QPointer>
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
    QListWidget* funcCategory() const { return funcCategory_; }
    QListWidget* funcSubCategory() const { return funcSubCategory_; }
    ui::BrowserView* lbdetail() const { return lbdetail_; }
    QPushButton* cmdMore() const { return cmdMore_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    // UDF tab.
    QListWidget* funcCategoryLgl() const { return funcCategoryLgl_; }
    QListWidget* funcSubCategoryLgl() const { return funcSubCategoryLgl_; }
    ui::BrowserView* lbdetailLgl() const { return lbdetailLgl_; }
    QPushButton* cmdMoreLgl() const { return cmdMoreLgl_; }
    QPushButton* cmdBackLgl() const { return cmdBackLgl_; }
    QPushButton* cmdNextLgl() const { return cmdNextLgl_; }
    QPushButton* cmdOkLgl() const { return cmdOkLgl_; }
    QPushButton* cmdCancelLgl() const { return cmdCancelLgl_; }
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
    void buildStatementTab(QWidget* tab);
    void buildUdfTab(QWidget* tab);
    // Selects a row by code; the list's Click handler runs exactly once, as for a user's click.
    void selectByCode(QListWidget* list, int row);

    QTabWidget* SSTab1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QListWidget* funcCategory_ = nullptr;
    QLabel* Label2_ = nullptr;
    QListWidget* funcSubCategory_ = nullptr;
    QLabel* Label3_ = nullptr;
    ui::BrowserView* lbdetail_ = nullptr;
    QPushButton* cmdMore_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;

    QListWidget* funcCategoryLgl_ = nullptr;
    QListWidget* funcSubCategoryLgl_ = nullptr;
    ui::BrowserView* lbdetailLgl_ = nullptr;
    QPushButton* cmdMoreLgl_ = nullptr;
    QPushButton* cmdBackLgl_ = nullptr;
    QPushButton* cmdNextLgl_ = nullptr;
    QPushButton* cmdOkLgl_ = nullptr;
    QPushButton* cmdCancelLgl_ = nullptr;
    QPushButton* Command1_ = nullptr;

    bool recordReady_ = false;
    QPointer<QWindow> previousOwnerWindow_;
};

} // namespace nlw::picker

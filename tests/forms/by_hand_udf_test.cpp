// The UDF road as a person takes it: mouse clicks on the file and function rows where they are
// drawn, a double click, typing into whatever has the focus, Enter, the access keys and Esc.
// Selections made by code are covered in udf_tab_test.cpp; a mouse press makes a row current
// before it selects it, which is where the two differ.
#include "udf_fixture.h"

#include "UserInput.h"

namespace nlw::testing {
namespace {

using Lines = std::vector<std::string>;
using namespace nlw::test;

class UdfByHand : public RecordsOpenedUrls<UdfTest> {
protected:
    picker::frmPasteLogicFnc& openOnServer()
    {
        startAdminServer();
        auto& p = openWorksheetMode();
        EXPECT_TRUE(activate(&p));
        return p;
    }
    pages::LGF06* visiblePage() const
    {
        auto* page = ui::loadedForm<pages::LGF06>(session());
        return page && page->isVisible() ? page : nullptr;
    }
};

TEST_F(UdfByHand, ClickingAFileAsksForItsFunctionsAndClickingAFunctionShowsItsHelp)
{
    auto& p = openOnServer();
    admin->clearReceivedRequests();
    clickRow(p.funcCategoryLgl(), rowOf(p.funcCategoryLgl(), QStringLiteral("Totals.lgc")));
    // Without the fix the request went out as <UDF></UDF> and the list showed "No messages".
    EXPECT_EQ(serviceQueries(), (Lines{"Totals.lgc"}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()),
              (QStringList{QStringLiteral("*Function SumAccounts()"),
                           QStringLiteral("*SUB ClearTotals()"),
                           QStringLiteral("*function YearTotal()")}));

    clickRow(p.funcSubCategoryLgl(), 2);
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("YEARTOTAL.HTM"));
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(),
              session().serverUrl + QStringLiteral("/norvo/help/admin/YEARTOTAL.HTM"));
    clickButton(p.cmdMoreLgl());
    EXPECT_EQ(opened, QStringList{session().serverUrl +
                                  QStringLiteral("/norvo/help/admin/HelpStart.htm#YEARTOTAL.HTM")});
    // Clicking the row that is already chosen asks nothing again.
    admin->clearReceivedRequests();
    clickRow(p.funcCategoryLgl(), rowOf(p.funcCategoryLgl(), QStringLiteral("Totals.lgc")));
    EXPECT_EQ(serviceQueries(), Lines{});
}

TEST_F(UdfByHand, DoubleClickOpensTheFunctionPageWithTheFocusInTheValueAndEnterPastes)
{
    auto& p = openOnServer();
    clickRow(p.funcCategoryLgl(), rowOf(p.funcCategoryLgl(), QStringLiteral("Totals.lgc")));
    admin->clearReceivedRequests();
    doubleClickRow(p.funcSubCategoryLgl(), 2);
    EXPECT_EQ(serviceQueries(), (Lines{"CHKFILEOPTION Totals.lgc *function YearTotal()"}));
    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("YearTotal"));
    ASSERT_TRUE(activate(page));
    EXPECT_EQ(QApplication::focusWidget(), page->txtLGF06Val());

    // Enter with no value: the page asks for one and keeps the focus in the value box.
    ModalDriver driver;
    bool asked = false;
    driver.when(QString::fromLatin1(pages::LGF06::MessageBoxName), [&asked](QWidget* box) {
        asked = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(asked);
    EXPECT_EQ(cell(1, 1), QString());
    ASSERT_TRUE(activate(page));
    EXPECT_EQ(QApplication::focusWidget(), page->txtLGF06Val());

    type(QStringLiteral("2024"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QStringLiteral("YearTotal(2024)"));
    // Help on the page opens the topic of the function clicked on the tab.
    accessKey('h');
    EXPECT_EQ(opened.value(0), session().serverUrl +
                                   QStringLiteral("/norvo/help/admin/HelpStart.htm#YEARTOTAL.HTM"));
    // Back by its access key: the picker again, with the UDF tab as it was left.
    accessKey('b');
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.funcSubCategoryLgl()->currentRow(), 2);
}

TEST_F(UdfByHand, InModuleModeTheCallComesBackThroughClicksAndKeys)
{
    startAdminServer();
    ModalDriver driver;
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              [](QWidget* w) {
                  auto* p = static_cast<picker::frmPasteLogicFnc*>(w);
                  clickRow(p->funcSubCategoryLgl(), 1); // *FUNCTION Discount()
                  // Next opens the page modally: press it from the event loop.
                  QTimer::singleShot(0, p, [p] { clickButton(p->cmdNextLgl()); });
              })
        .when(QStringLiteral("LGF06"), [](QWidget* page) {
            ASSERT_TRUE(activate(page));
            type(QStringLiteral("0.1"));
            press(Qt::Key_Return);
        });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("Discount(0.1)"));
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(UdfByHand, EscapeOnTheTabCancelsTheWizard)
{
    auto& p = openOnServer();
    clickRow(p.funcSubCategoryLgl(), 1);
    session().returnText = QStringLiteral("left over");
    press(Qt::Key_Escape);
    EXPECT_EQ(session().returnText, QString());
    EXPECT_EQ(picker(), nullptr);
}

} // namespace
} // namespace nlw::testing

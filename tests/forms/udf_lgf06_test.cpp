// The UDF road through LGF06 in both delivery modes, and the page itself: what Next puts into
// it, its Paste rule with the message box, its differences from the other pages, its
// geometry and its sizable border.
#include "udf_fixture.h"

#include "host/HelpLauncher.h"
#include "ui/Twips.h"

#include <QMessageBox>

namespace nlw::testing {
namespace {

using Lines = std::vector<std::string>;

class UdfRoad : public RecordsOpenedUrls<UdfTest> {
protected:
    pages::LGF06* visiblePage() const
    {
        auto* page = ui::loadedForm<pages::LGF06>(session());
        return page && page->isVisible() ? page : nullptr;
    }
};

TEST_F(UdfRoad, InWorksheetModeTheCallLandsInTheSheetAndThePageStaysOpen)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.move(64, 48);
    const QString sumAccounts = QStringLiteral("*Function SumAccounts()");
    ASSERT_TRUE(chooseFunction(p, QStringLiteral("Totals.lgc"), sumAccounts));
    ASSERT_TRUE(
        chooseFunction(p, QStringLiteral("Rates.lgc"), QStringLiteral("*FUNCTION GetRate()")));
    admin->clearReceivedRequests();
    p.cmdNextLgl()->click();
    EXPECT_EQ(serviceQueries(), (Lines{"CHKFILEOPTION Rates.lgc *FUNCTION GetRate()"}));

    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(page->pos(), p.pos());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("GetRate"));
    EXPECT_EQ(page->funcName()->text(), QStringLiteral("Value : (Rate, Year)"));
    EXPECT_EQ(session().logicOptionText, QStringLiteral("(Rate, Year)"));
    EXPECT_EQ(page->lbdetail()->requestedAddress(),
              session().serverUrl + QStringLiteral("/norvo/help/admin/GetRate.HTM"));
    EXPECT_EQ(page->cmdMore()->text(), session().textTable.text(2010));

    page->txtLGF06Val()->setText(QStringLiteral(" 5, 2021 "));
    page->cmdOk()->click();
    // Enter in the value box presses Paste, the default button.
    QTest::keyClick(page->txtLGF06Val(), Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QStringLiteral("GetRate(5, 2021)"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("GetRate(5, 2021)"));
    EXPECT_EQ(visiblePage(), page);

    // Help opens the function's topic; Back shows the picker where the page is.
    page->cmdMore()->click();
    EXPECT_EQ(opened, QStringList{session().serverUrl +
                                  QStringLiteral("/norvo/help/admin/HelpStart.htm#GETRATE.HTM")});
    page->move(100, 90);
    page->cmdBack()->click();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.pos(), QPoint(100, 90));
    EXPECT_EQ(p.SSTab1()->currentIndex(), 1);
    ASSERT_NE(p.funcSubCategoryLgl()->currentItem(), nullptr);
    EXPECT_EQ(p.funcSubCategoryLgl()->currentItem()->text(), QStringLiteral("*FUNCTION GetRate()"));
}

TEST_F(UdfRoad, InModuleModeStrReturnHoldsTheCallAndTheChainCloses)
{
    startAdminServer();
    bool pickerHidden = false;
    ModalDriver driver;
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              [](QWidget* w) {
                  // Next opens a modal page of its own: run it outside the driver's step.
                  QTimer::singleShot(0, w, [w] {
                      auto* p = static_cast<picker::frmPasteLogicFnc*>(w);
                      if (chooseFunction(*p, QStringLiteral("Rates.lgc"),
                                         QStringLiteral("*SUB Recalc()")))
                          p->cmdNextLgl()->click();
                  });
              })
        .when(QStringLiteral("LGF06"), [this, &pickerHidden](QWidget* w) {
            auto* page = static_cast<pages::LGF06*>(w);
            pickerHidden = picker() && !picker()->isVisible();
            page->txtLGF06Val()->setText(QStringLiteral("  "));
            QTimer::singleShot(0, page, [page] { page->cmdOk()->click(); });
        });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(pickerHidden);
    // Recalc takes no arguments ("()"): an empty value gives the bare call.
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("Recalc()"));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session()), nullptr);
    EXPECT_EQ(cell(1, 1), QString());
}

TEST_F(UdfRoad, ADoubleClickOnAFunctionIsNext)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.move(120, 80);
    QListWidget* list = p.funcSubCategoryLgl();
    // The list lays its items out once it has been shown.
    QTRY_VERIFY_WITH_TIMEOUT(list->visualItemRect(list->item(1)).isValid(), 2000);
    // Row 1 is Discount, while the load selects row 0. The page's title therefore shows that the
    // double click also chose the entry it hit.
    const QRect item = list->visualItemRect(list->item(1));
    // A press and release, then a second press that is the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(page->pos(), QPoint(120, 80));
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("Discount"));
}

TEST_F(UdfRoad, TheCallNameKeepsItsCaseAndTheHelpPageNameIsUpperCase)
{
    startAnsweringServer([](const admin::ServiceQuery& q) {
        if (q.udf == "CHKFILEOPTION")
            return Lines{"*sub Calc()", "()"};
        return q.udf == "MAIN" ? Lines{"f.lgc"} : Lines{"*sub Calc()"};
    });
    auto& p = openWorksheetMode();
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("CALC.HTM"));
    p.cmdNextLgl()->click();
    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("Calc"));
    EXPECT_EQ(page->lbdetail()->requestedAddress(),
              answering->baseUrl() + QStringLiteral("/norvo/help/admin/Calc.HTM"));
}

TEST_F(UdfRoad, TheLastOptionLineIsTakenAndAnEmptyAnswerKeepsTheLastOne)
{
    // Atomic, so the answering handler may read it on another thread while the test switches it.
    std::atomic<bool> answerOptions{true};
    startAnsweringServer([&answerOptions](const admin::ServiceQuery& q) {
        if (q.udf == "CHKFILEOPTION")
            return answerOptions ? Lines{"one", "two", "(three)"} : Lines{};
        return q.udf == "MAIN" ? Lines{"f.lgc"} : Lines{"*FUNCTION F()"};
    });
    auto& p = openWorksheetMode();
    p.cmdNextLgl()->click();
    ASSERT_NE(visiblePage(), nullptr);
    // Of the three lines just "(three)" reaches the label; the first two are passed over.
    EXPECT_EQ(visiblePage()->funcName()->text(), QStringLiteral("Value : (three)"));
    visiblePage()->txtLGF06Val()->setText(QStringLiteral("kept"));
    visiblePage()->cmdBack()->click();
    // Carries out the pending deletion now, so that the page found after the second Next is a new
    // one.
    flushDeferredDeletes();
    // From here the options query gets no lines, so a "(three)" seen later must have been kept
    // from the first answer.
    answerOptions = false;
    picker()->cmdNextLgl()->click();
    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->funcName()->text(), QStringLiteral("Value : (three)"));
    // Back unloaded the page: the value box starts empty again.
    EXPECT_EQ(page->txtLGF06Val()->text(), QString());
}

TEST_F(UdfRoad, PasteWithoutAValueAsksForOneAndPutsTheFocusBack)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.cmdNextLgl()->click(); // GetRate(Rate, Year) needs a value
    auto* page = visiblePage();
    ASSERT_NE(page, nullptr);
    page->txtLGF06Val()->setText(QStringLiteral("   "));
    page->cmdOk()->setFocus();

    QString title;
    QString prompt;
    QMessageBox::StandardButtons buttons;
    ModalDriver driver;
    driver.when(QString::fromLatin1(pages::LGF06::MessageBoxName), [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        prompt = box->text();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    page->cmdOk()->click();
    EXPECT_TRUE(driver.finished());
    const auto& state = session();
    EXPECT_EQ(prompt, state.textTable.text(2401));
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_EQ(title, state.messageTitlePrefix + u' ' + state.messageTitleText);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(page->focusWidget(), page->txtLGF06Val());
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(visiblePage(), page);
    EXPECT_EQ(page->txtLGF06Val()->text(), QStringLiteral("   "));
}

// The "()" rule on the real page: (option text, value) -> the call pasted, or the message.
struct ParenthesesCase {
    const char* option;
    const char* value;
    const char* pasted; // nullptr: the message box instead
};

// Fills the page in by hand instead of going through Next, so that each option text can be tried
// without a server that answers it.
class UdfParentheses : public UdfRoad, public ::testing::WithParamInterface<ParenthesesCase> {};

TEST_P(UdfParentheses, PastesTheCallOrAsksForAValue)
{
    auto& p = openWorksheetMode();
    (void)p;
    auto& page = ui::form<pages::LGF06>(session());
    page.frmSet()->setTitle(QStringLiteral(" GetRate "));
    page.funcName()->setText(QStringLiteral("Value : ") + QString::fromLatin1(GetParam().option));
    page.txtLGF06Val()->setText(QString::fromLatin1(GetParam().value));
    page.showModeless();
    bool asked = false;
    ModalDriver driver(3000);
    driver.when(QString::fromLatin1(pages::LGF06::MessageBoxName), [&asked](QWidget* w) {
        asked = true;
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    page.cmdOk()->click();
    EXPECT_EQ(asked, GetParam().pasted == nullptr);
    EXPECT_EQ(cell(1, 1), GetParam().pasted ? QString::fromLatin1(GetParam().pasted) : QString());
}

// An empty value passes just when the option text is "()" once blanks at its end are dropped: "()
// " gives "GetRate()", while " ()" and an empty option text ask for a value. Of " a  b " the outer
// blanks go and the inner two stay.
INSTANTIATE_TEST_SUITE_P(
    Options, UdfParentheses,
    ::testing::Values(ParenthesesCase{"()", "", "GetRate()"},
                      ParenthesesCase{"()", "5", "GetRate(5)"},
                      ParenthesesCase{"(Rate, Year)", "  ", nullptr},
                      ParenthesesCase{"(Rate, Year)", " a  b ", "GetRate(a  b)"},
                      ParenthesesCase{" ()", "", nullptr}, // a blank before "()" needs a value
                      ParenthesesCase{"", "", nullptr}, ParenthesesCase{"()  ", "", "GetRate()"}));

TEST_F(UdfRoad, SampleDoesNothingOnThisPage)
{
    auto& p = openWorksheetMode();
    session().statementRecord = StatementRecord(1);
    ASSERT_TRUE(session().statementRecord.setCell(4, 1, QStringLiteral("SAMPLE")));
    auto& page = ui::form<pages::LGF06>(session());
    page.frmSet()->setTitle(QStringLiteral("F"));
    page.funcName()->setText(QStringLiteral("Value : ()"));
    page.showModeless();
    p.hide();
    EXPECT_FALSE(page.cmdSample()->isVisible());
    page.cmdSample_Click();
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_TRUE(page.isVisible());
    EXPECT_FALSE(p.isVisible());
    // Paste with an empty value does not fall back to the sample either.
    page.cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("F()"));
}

TEST_F(UdfRoad, ThePagesOwnViewHasNoFallbackPage)
{
    auto& page = ui::form<pages::LGF06>(session());
    const QString asked = QStringLiteral("http://127.0.0.1:9/norvo/help/admin/NoHelp.HTM");
    page.lbdetail()->navigate(asked);
    emit page.lbdetail()->documentComplete(asked, QStringLiteral("nlw_http_404.htm"));
    EXPECT_EQ(page.lbdetail()->requestedAddress(), asked);
}

TEST_F(UdfRoad, ThePageHasItsDesignGeometry)
{
    auto& page = ui::form<pages::LGF06>(session());
    // The design grows by the preview row under the buttons.
    EXPECT_EQ(page.size(),
              QSize(ui::twipsToPixelsX(9105), ui::twipsToPixelsY(4425 + pages::PreviewRowTwips)));
    // Labels end where the control below them begins (Label3 is 240 high, not 255).
    const struct {
        const char* name;
        double left, top, width, height;
    } controls[] = {
        {"frmSet", 240, 120, 8655, 1095},       {"Label3", 240, 1440, 8655, 240},
        {"lbdetailLgl", 240, 1680, 8655, 1935}, {"cmdMore", 240, 3840, 2295, 375},
        {"cmdBack", 2760, 3840, 1455, 375},     {"cmdNext", 4320, 3840, 1455, 375},
        {"cmdOk", 5880, 3840, 1455, 375},       {"cmdCancel", 7440, 3840, 1455, 375},
    };
    for (const auto& c : controls) {
        QWidget* w = ui::control(&page, QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), ui::twipsRect(c.left, c.top, c.width, c.height)) << c.name;
    }
    // Inside the frame, placed by their form coordinates.
    const QPoint frame = page.frmSet()->pos();
    // Ends where the value box begins.
    EXPECT_EQ(page.funcName()->geometry().translated(frame), ui::twipsRect(480, 480, 8295, 240));
    EXPECT_EQ(page.txtLGF06Val()->geometry().translated(frame), ui::twipsRect(480, 720, 6015, 285));
    EXPECT_GE(page.cmdSample()->geometry().top(), page.height());
}

TEST_F(UdfRoad, TheControlsFollowTheWindowsSize)
{
    auto& page = ui::form<pages::LGF06>(session());
    page.showModeless();
    const QSize design = page.size();
    auto geometry = [&page](const char* name) {
        return ui::control(&page, QString::fromLatin1(name))->geometry();
    };
    const QRect browser = geometry("lbdetailLgl");
    const QRect help = geometry("cmdMore");
    const QRect cancel = geometry("cmdCancel");
    const QRect frame = geometry("frmSet");
    const QRect value = page.txtLGF06Val()->geometry();

    page.resize(design + QSize(200, 120));
    QTRY_VERIFY_WITH_TIMEOUT(page.size() == design + QSize(200, 120), 2000);
    EXPECT_EQ(geometry("lbdetailLgl"), browser.adjusted(0, 0, 200, 120));
    EXPECT_EQ(geometry("cmdMore"), help.translated(0, 120));
    EXPECT_EQ(geometry("cmdCancel"), cancel.translated(200, 120));
    EXPECT_EQ(geometry("frmSet"), frame.adjusted(0, 0, 200, 0));
    EXPECT_EQ(page.txtLGF06Val()->geometry(), value.adjusted(0, 0, 200, 0));
    EXPECT_GE(page.cmdSample()->geometry().top(), page.height());

    // Never smaller than the design, where the controls would overlap.
    EXPECT_EQ(page.minimumSize(), design);
    page.resize(design);
    QTRY_VERIFY_WITH_TIMEOUT(page.size() == design, 2000);
    EXPECT_EQ(geometry("lbdetailLgl"), browser);
    EXPECT_EQ(geometry("cmdCancel"), cancel);
}

} // namespace
} // namespace nlw::testing

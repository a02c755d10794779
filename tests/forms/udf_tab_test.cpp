// The picker's UDF tab against a server on loopback: the load's requests and lists, clicks on
// files and functions, the help page and its fallback, Next, Send XML Test, Help and Cancel,
// and what empty answers and a server that is down leave behind.
#include "udf_fixture.h"

#include "QtMessages.h"

#include "host/HelpLauncher.h"
#include "ui/Twips.h"

#include <QTcpServer>

#include <map>

namespace nlw::testing {
namespace {

using Lines = std::vector<std::string>;

class UdfTab : public RecordsOpenedUrls<UdfTest> {
protected:
    QString helpAddress(const QString& page) const
    {
        return session().serverUrl + QStringLiteral("/norvo/help/admin/") + page;
    }
};

const QStringList RatesFunctions = {QStringLiteral("*FUNCTION GetRate()"),
                                    QStringLiteral("*FUNCTION Discount()"),
                                    QStringLiteral("*SUB Recalc()")};

TEST_F(UdfTab, LoadListsTheServersFilesAndTheFirstFilesFunctions)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    EXPECT_EQ(p.SSTab1()->currentIndex(), 1);
    EXPECT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("Rates.lgc"), QStringLiteral("Totals.lgc")}));
    EXPECT_EQ(p.funcCategoryLgl()->currentRow(), 0);
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), RatesFunctions);
    EXPECT_EQ(p.funcSubCategoryLgl()->currentRow(), 0);
    EXPECT_TRUE(p.cmdNextLgl()->isEnabled());
    EXPECT_FALSE(p.cmdBackLgl()->isEnabled());
    EXPECT_FALSE(p.cmdOkLgl()->isEnabled());
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("GETRATE.HTM"));
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(), helpAddress(QStringLiteral("GETRATE.HTM")));
}

TEST_F(UdfTab, NewConnectionFactsWhileThePickerIsKeptFetchTheListsFromTheNewServer)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    ASSERT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("Rates.lgc"), QStringLiteral("Totals.lgc")}));
    // The host names another server, then another user, as a settings dialog hands them over:
    // one property at a time, with nothing clicked in the picker.
    AnsweringServer other(twoLogicFiles);
    wizard.SetWebServer(other.baseUrl());
    wizard.strUserid(QStringLiteral("someone.else"));
    QTRY_COMPARE_WITH_TIMEOUT(entries(p.funcCategoryLgl()),
                              (QStringList{QStringLiteral("one.lgc"), QStringLiteral("two.lgc")}),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(entries(p.funcSubCategoryLgl()),
                              QStringList{QStringLiteral("*FUNCTION one()")}, 5000);
    EXPECT_TRUE(p.lbdetailLgl()->requestedAddress().startsWith(other.baseUrl()));
    // Both facts in one go: the file list was asked for once.
    const auto asked = other.queries();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string("MAIN")), 1);

    // Facts set again to the same values ask for nothing.
    QTest::qWait(100);
    const std::size_t before = other.queries().size();
    wizard.SetWebServer(other.baseUrl());
    wizard.strUserid(QStringLiteral("someone.else"));
    QTest::qWait(200);
    EXPECT_EQ(other.queries().size(), before);
}

TEST_F(UdfTab, LoadAsksForTheFileListThenTheFirstFilesFunctionsTwice)
{
    startAdminServer();
    openWorksheetMode();
    EXPECT_EQ(serviceQueries(), (Lines{"MAIN", "Rates.lgc", "Rates.lgc"}));
}

// Regression: the load's second round of its first selections fetched the first function's
// help page and the stylesheet once more, and Qt complained of a reply handled twice.
TEST_F(UdfTab, OpeningThePickerFetchesEachFirstPageAndItsStylesheetOnce)
{
    startAdminServer();
    nlw::test::QtMessages messages;
    auto& p = openWorksheetMode();
    const QString statementPage = session().statementRecord.descriptionPage();
    ASSERT_FALSE(statementPage.isEmpty());
    QTRY_VERIFY(p.lbdetail()->documentName() == statementPage &&
                p.lbdetailLgl()->documentName() == QStringLiteral("GETRATE.HTM"));
    QTest::qWait(300); // time for a late second fetch to arrive

    std::map<std::string, int> fetches;
    for (const auto& r : admin->receivedRequests())
        if (r.method == "GET")
            ++fetches[r.path];
    const std::string folder = "/norvo/help/admin/";
    // Both pages link the stylesheet: each view fetches it once.
    EXPECT_EQ(fetches, (std::map<std::string, int>{{folder + statementPage.toStdString(), 1},
                                                   {folder + "GETRATE.HTM", 1},
                                                   {folder + "help.css", 2}}));
    EXPECT_EQ(messages.containing(QStringLiteral("only be called once")), QStringList());
}

TEST_F(UdfTab, EveryFileClickAsksOnceForItsFunctions)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    admin->clearReceivedRequests();
    p.funcCategoryLgl()->setCurrentRow(1);
    EXPECT_EQ(serviceQueries(), (Lines{"Totals.lgc"}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()),
              (QStringList{QStringLiteral("*Function SumAccounts()"),
                           QStringLiteral("*SUB ClearTotals()"),
                           QStringLiteral("*function YearTotal()")}));
    EXPECT_EQ(p.funcSubCategoryLgl()->currentRow(), 0);
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("SUMACCOUNTS.HTM"));
    p.funcCategoryLgl()->setCurrentRow(0);
    EXPECT_EQ(serviceQueries(), (Lines{"Totals.lgc", "Rates.lgc"}));
}

TEST_F(UdfTab, AFunctionClickShowsItsHelpPageAndHelpOpensItsTopic)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.funcSubCategoryLgl()->setCurrentRow(2);
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("RECALC.HTM"));
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(), helpAddress(QStringLiteral("RECALC.HTM")));
    p.cmdMoreLgl()->click();
    EXPECT_EQ(opened, QStringList{session().serverUrl +
                                  QStringLiteral("/norvo/help/admin/HelpStart.htm#RECALC.HTM")});
    EXPECT_TRUE(p.isVisible());
}

TEST_F(UdfTab, AnEmptyAnswerLeavesOneEmptyEntryInEachListAndNextDisabled)
{
    startAnsweringServer([](const admin::ServiceQuery&) { return Lines{}; });
    auto& p = openWorksheetMode();
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(p.funcSubCategoryLgl()->currentRow(), 0);
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
    // The empty file entry is asked for as it stands.
    EXPECT_EQ(answering->queries(), (Lines{"MAIN", "", ""}));
    EXPECT_EQ(session().logicHelpPage, QStringLiteral(".HTM"));
    p.cmdMoreLgl()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("HelpStart.htm#.HTM")));
}

TEST_F(UdfTab, AServerThatIsDownLeavesEmptyListsAndShowsNothing)
{
    QTcpServer reserve;
    ASSERT_TRUE(reserve.listen(QHostAddress::LocalHost));
    const quint16 port = reserve.serverPort();
    reserve.close(); // nobody listens there now
    wizard.SetWebServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    auto& p = openWorksheetMode();
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
    // The double click is Next, enabled or not: the options request fails and nothing shows.
    p.funcSubCategoryLgl_DblClick();
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UdfTab, AnAnswerEndingInALineBreakGivesAnEmptyLastEntry)
{
    startAnsweringServer([](const admin::ServiceQuery& q) {
        return q.udf == "MAIN" ? Lines{"a.lgc", ""} : Lines{"*SUB A()", ""};
    });
    auto& p = openWorksheetMode();
    EXPECT_EQ(entries(p.funcCategoryLgl()), (QStringList{QStringLiteral("a.lgc"), QString()}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()),
              (QStringList{QStringLiteral("*SUB A()"), QString()}));
    EXPECT_TRUE(p.cmdNextLgl()->isEnabled());
}

TEST_F(UdfTab, SendXmlTestListsEachCheckResultAndSelectsNothing)
{
    startAnsweringServer([](const admin::ServiceQuery& q) {
        if (q.udf == "CHKFILE")
            return Lines{"a", "b"};
        return q.udf == "MAIN" ? Lines{"Rates.lgc"} : Lines{"*FUNCTION GetRate()"};
    });
    auto& p = openWorksheetMode();
    // Out of sight: below the client area, outside the tab control.
    EXPECT_GE(p.Command1()->geometry().top(), p.height());
    EXPECT_EQ(p.Command1()->text(), QStringLiteral("Send XML Test"));
    const QString helpPage = session().logicHelpPage;
    p.Command1()->click();
    EXPECT_EQ(answering->queries(), (Lines{"MAIN", "Rates.lgc", "Rates.lgc", "CHKFILE"}));
    EXPECT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("* a"), QStringLiteral("* b")}));
    EXPECT_TRUE(p.funcCategoryLgl()->selectedItems().isEmpty());
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QStringLiteral("*FUNCTION GetRate()")});
    EXPECT_EQ(session().logicHelpPage, helpPage);
    // A click on a check result asks for the functions of the file of that name.
    p.funcCategoryLgl()->setCurrentRow(0);
    EXPECT_EQ(answering->queries().back(), "* a");
}

TEST_F(UdfTab, SendXmlTestWithAFailedRequestEmptiesTheFileList)
{
    startAnsweringServer([](const admin::ServiceQuery& q) -> std::optional<Lines> {
        if (q.udf == "CHKFILE")
            return std::nullopt;
        return Lines{"Rates.lgc"};
    });
    auto& p = openWorksheetMode();
    p.Command1()->click();
    EXPECT_EQ(p.funcCategoryLgl()->count(), 0);
    EXPECT_EQ(p.funcSubCategoryLgl()->count(), 1);
}

// The page-loaded rule, as the browser view reports a document: the fallback page replaces a
// document whose name does not occur in the loaded address.
struct LoadedCase {
    const char* page;
    const char* documentName;
    bool fallsBack;
};

class UdfTabLoaded : public UdfTab, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(UdfTabLoaded, ShowsTheFallbackPageOnlyForADocumentNotAskedFor)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    const QString before = p.lbdetailLgl()->requestedAddress();
    const QString loaded = helpAddress(QString::fromLatin1(GetParam().page));
    emit p.lbdetailLgl()->documentComplete(loaded, QString::fromLatin1(GetParam().documentName));
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(),
              GetParam().fallsBack ? helpAddress(QStringLiteral("UDF_noDoc.htm")) : before);
}

INSTANTIATE_TEST_SUITE_P(Documents, UdfTabLoaded,
                         ::testing::Values(LoadedCase{"GETRATE.HTM", "GETRATE.HTM", false},
                                           LoadedCase{"GETRATE.HTM", "getrate.htm", false},
                                           LoadedCase{"GETRATE.HTM", "", false},
                                           LoadedCase{"GETRATE.HTM", "nlw_http_404.htm", true},
                                           LoadedCase{"NOHELP.HTM", "nlw_unreachable.htm", true},
                                           LoadedCase{"UDF_noDoc.htm", "nlw_http_404.htm", false},
                                           LoadedCase{"udf_nodoc.htm", "error.htm", false}));

TEST_F(UdfTab, AFunctionWithoutHelpPageShowsTheFallbackPage)
{
    startAdminServerWithAFunctionWithoutHelp();
    auto& p = openWorksheetMode();
    QSignalSpy completed(p.lbdetailLgl(), &ui::BrowserView::documentComplete);
    ASSERT_TRUE(chooseFunction(p, QStringLiteral("Zed.lgc"), QStringLiteral("*FUNCTION NoHelp()")));
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(), helpAddress(QStringLiteral("NOHELP.HTM")));
    // The server has no NOHELP.HTM: its error page is replaced by the fallback page.
    const QString fallback = helpAddress(QStringLiteral("UDF_noDoc.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(p.lbdetailLgl()->documentName() == QStringLiteral("UDF_noDoc.htm"),
                             5000);
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(), fallback);
    EXPECT_EQ(p.lbdetailLgl()->httpStatus(), 200);
    // The fallback page's own completion ends the chain.
    QTest::qWait(200);
    EXPECT_EQ(p.lbdetailLgl()->requestedAddress(), fallback);

    // LGF06's own view has no fallback: it keeps the server's answer.
    p.cmdNextLgl()->click();
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_TRUE(page && page->isVisible());
    QSignalSpy pageCompleted(page->lbdetail(), &ui::BrowserView::documentComplete);
    ASSERT_TRUE(pageCompleted.wait(5000));
    EXPECT_EQ(page->lbdetail()->documentName(), QStringLiteral("nlw_http_404.htm"));
    QTest::qWait(200);
    EXPECT_EQ(page->lbdetail()->requestedAddress(), helpAddress(QStringLiteral("NoHelp.HTM")));
}

TEST_F(UdfTab, CancelAndEscapeClearTheResultAndUnloadThePicker)
{
    startAdminServer();
    for (const bool escape : {false, true}) {
        auto& p = openWorksheetMode();
        session().returnText = QStringLiteral("old");
        session().resultReady = true;
        if (escape)
            QTest::keyClick(&p, Qt::Key_Escape);
        else
            p.cmdCancelLgl()->click();
        EXPECT_EQ(session().returnText, QString());
        EXPECT_FALSE(session().resultReady);
        EXPECT_EQ(picker(), nullptr) << (escape ? "Escape" : "Cancel");
        flushDeferredDeletes();
    }
}

TEST_F(UdfTab, NextWithAMarkerOnlyEntryAsksForOptionsButShowsNothing)
{
    startAnsweringServer([](const admin::ServiceQuery& q) {
        if (q.udf == "CHKFILEOPTION")
            return Lines{"(x)"};
        return q.udf == "MAIN" ? Lines{"f.lgc"} : Lines{"*SUB", " *function () "};
    });
    auto& p = openWorksheetMode();
    p.move(40, 30);
    for (int row : {0, 1}) {
        p.funcSubCategoryLgl()->setCurrentRow(row);
        p.cmdNextLgl()->click();
        EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
    }
    EXPECT_EQ(answering->queries().back(), "CHKFILEOPTION f.lgc  *function () ");
    // The page was loaded and placed all the same, and the option text taken.
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_NE(page, nullptr);
    // Where the page is to open (a hidden window's own position is the platform's guess).
    EXPECT_EQ(page->top(), ui::toTwips16(p.top()));
    EXPECT_EQ(page->left(), ui::toTwips16(p.left()));
    EXPECT_EQ(session().logicOptionText, QStringLiteral("(x)"));
}

TEST_F(UdfTab, RequestsEndWithTheCursorRestoredAndNoneRunning)
{
    startAdminServer();
    auto& p = openWorksheetMode();
    p.funcCategoryLgl()->setCurrentRow(1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(requestRunning());
}

} // namespace
} // namespace nlw::testing

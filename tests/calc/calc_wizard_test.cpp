// The wizard against a live Calc document: EditFuncWiz records Calc's application, workbook and
// sheet, and the dialogs' PasteToSheet then writes into the document's active cell.
#include "CalcTestSupport.h"

#include "entry/PasteToSheet.h"
#include "entry/PickerSeam.h"
#include "entry/SessionDirectory.h"
#include "entry/clsZuLogicFuncWiz.h"

namespace nlw::calc::test {
namespace {

class CalcWizardTest : public CalcSheetTest {
protected:
    void SetUp() override
    {
        CalcSheetTest::SetUp();
        // The picker itself is not what is tested here; it only has to be shown.
        installPickerPresenter(
            {[this](WizardSession&) { ++shown; }, [this](WizardSession&) { ++shown; }});
    }
    void TearDown() override
    {
        installPickerPresenter({});
        CalcSheetTest::TearDown();
    }
    int shown = 0;
    // The test's own sessions.
    SessionDirectory sessions;
};

TEST_F(CalcWizardTest, EditFuncWizRecordsCalcAndPasteToSheetWritesIntoIt)
{
    app->selectCell(5, 2);
    clsZuLogicFuncWiz wiz(sessions);
    wiz.bOtherModule(0);
    EXPECT_EQ(wiz.EditFuncWiz(book, QString()), QString());
    EXPECT_EQ(shown, 1);
    WizardSession& session = wiz.sessionFor(book);
    EXPECT_EQ(session.excelApp.get(), app.get());
    EXPECT_EQ(session.activeBook.get(), book.get());
    ASSERT_TRUE(session.targetSheet);
    EXPECT_EQ(session.targetSheet->name(), book->activeSheet()->name());

    QString text = QStringLiteral("STATEMENT = 1");
    PasteToSheet(session, text, QStringLiteral("0"));
    EXPECT_EQ(cellText(*book, 5, 2), QStringLiteral("STATEMENT = 1"));
    EXPECT_EQ(app->activeRow(), 6);
    text = QStringLiteral("A\nB");
    PasteToSheet(session, text, QStringLiteral("3"));
    EXPECT_EQ(cellText(*book, 6, 2), QStringLiteral("A"));
    EXPECT_EQ(cellText(*book, 7, 2), QStringLiteral("B"));
    EXPECT_EQ(app->activeRow(), 8);
}

TEST_F(CalcWizardTest, PasteIntoAClosedDocumentIsAnAutomationError)
{
    clsZuLogicFuncWiz wiz(sessions);
    wiz.EditFuncWiz(book, QString());
    WizardSession& session = wiz.sessionFor(book);
    book->close();
    QString text = QStringLiteral("x");
    EXPECT_THROW(PasteToSheet(session, text, QStringLiteral("0")), AutomationError);
}

} // namespace
} // namespace nlw::calc::test

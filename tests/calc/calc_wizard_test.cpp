// The wizard against a live Calc document: EditFuncWiz records Calc's application, workbook and
// sheet, and the dialogs' PasteToSheet then writes into the document's active cell.
#include "CalcTestSupport.h"

#include "entry/PasteToSheet.h"
#include "entry/PickerSeam.h"
#include "entry/WizardState.h"
#include "entry/clsZuLogicFuncWiz.h"

namespace nlw::calc::test {
namespace {

class CalcWizardTest : public CalcSheetTest {
protected:
    void SetUp() override
    {
        CalcSheetTest::SetUp();
        wizardState() = WizardState();
        // The picker itself is not what is tested here; it only has to be shown.
        installPickerPresenter({[this] { ++shown; }, [this] { ++shown; }});
    }
    void TearDown() override
    {
        installPickerPresenter({});
        wizardState() = WizardState();
        CalcSheetTest::TearDown();
    }
    int shown = 0;
};

TEST_F(CalcWizardTest, EditFuncWizRecordsCalcAndPasteToSheetWritesIntoIt)
{
    app->selectCell(5, 2);
    clsZuLogicFuncWiz wiz;
    wiz.bOtherModule(0);
    EXPECT_EQ(wiz.EditFuncWiz(book, QString()), QString());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(wizardState().excelApp.get(), app.get());
    EXPECT_EQ(wizardState().activeBook.get(), book.get());
    ASSERT_TRUE(wizardState().targetSheet);
    EXPECT_EQ(wizardState().targetSheet->name(), book->activeSheet()->name());

    QString text = QStringLiteral("STATEMENT = 1");
    PasteToSheet(text, QStringLiteral("0"));
    EXPECT_EQ(cellText(*book, 5, 2), QStringLiteral("STATEMENT = 1"));
    EXPECT_EQ(app->activeRow(), 6);
    text = QStringLiteral("A\nB");
    PasteToSheet(text, QStringLiteral("3"));
    EXPECT_EQ(cellText(*book, 6, 2), QStringLiteral("A"));
    EXPECT_EQ(cellText(*book, 7, 2), QStringLiteral("B"));
    EXPECT_EQ(app->activeRow(), 8);
}

TEST_F(CalcWizardTest, PasteIntoAClosedDocumentIsAnAutomationError)
{
    clsZuLogicFuncWiz wiz;
    wiz.EditFuncWiz(book, QString());
    book->close();
    QString text = QStringLiteral("x");
    EXPECT_THROW(PasteToSheet(text, QStringLiteral("0")), AutomationError);
}

} // namespace
} // namespace nlw::calc::test

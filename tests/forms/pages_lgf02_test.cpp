// LGF02's run-time rows: how many, where, their tab order, the scroll range, the focus rule,
// and what happens beyond the 70 rows that 16-bit coordinates can hold.
#include "dialogs_fixture.h"

#include "ui/Twips.h"

#include <QScrollBar>

namespace nlw::testing {
namespace {

class Lgf02Rows : public DialogsTest {
protected:
    // Opens LGF02 for a statement with the given parameter count, in worksheet mode.
    pages::LGF02& open(const QString& parmCnt, const QString& sample = QString())
    {
        // The catalogue holds a single statement, so the picker has it selected once it opens and
        // Next can be pressed without choosing anything first.
        useCatalogue(QStringLiteral("<c><cat name=\"C\"><s>Alloc</s></cat></c>"),
                     QStringLiteral("<d>") +
                         statementXml(QStringLiteral("Alloc"), parmCnt, QStringLiteral("LGF02"),
                                      QStringLiteral("alloc.htm"), sample) +
                         QStringLiteral("</d>"));
        auto& p = openWorksheetMode();
        p.cmdNext()->click();
        auto* page = ui::loadedForm<pages::LGF02>(session());
        EXPECT_TRUE(page && page->isVisible());
        return *page;
    }
};

// One parameter count with the layout it must give, in twips. A count of N makes N + 1 rows,
// numbered from 0, on a canvas 1100 + 450 * N high. The bar runs between 0 and that height less
// 2000, whichever way round they fall: N = 4 gives 2900 and 0 to 900, N = 0 gives 1100 and -900 to
// 0.
struct RowsCase {
    const char* parmCnt;
    int rows;
    int canvasHeight;
    int scrollMin;
    int scrollMax;
};

class Lgf02RowCount : public Lgf02Rows, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(Lgf02RowCount, BuildsRowsZeroToNAndSizesCanvasAndScrollBar)
{
    const RowsCase c = GetParam();
    auto& page = open(QString::fromLatin1(c.parmCnt));
    // This has to stop the test on a mismatch, because the loop below indexes the rows by the
    // expected count.
    ASSERT_EQ(page.rowCount(), c.rows);
    for (int i = 0; i < c.rows; ++i) {
        EXPECT_TRUE(page.dimNameAt(i)->isVisible()) << i;
        EXPECT_EQ(page.funcNameAt(i)->text(), QStringLiteral("Value : "));
        EXPECT_EQ(page.txtEquAt(i)->text(), QStringLiteral("="));
        EXPECT_EQ(page.memSetAt(i)->objectName(), QStringLiteral("memSet_%1").arg(i));
        EXPECT_EQ(page.dimNameAt(i)->y(), ui::twipsToPixelsY(100 + 450 * i)) << i;
    }
    EXPECT_EQ(page.dimNameAt(0)->x(), ui::twipsToPixelsX(2015));
    EXPECT_EQ(page.txtEquAt(0)->x(), ui::twipsToPixelsX(4890));
    EXPECT_EQ(page.memSetAt(0)->x(), ui::twipsToPixelsX(5245));
    EXPECT_EQ(page.Picture1()->height(), ui::twipsToPixelsY(c.canvasHeight));
    // The canvas is a child of Picture2, so scrolling moves Picture1 inside it and the rows keep
    // their own coordinates on the canvas.
    EXPECT_EQ(page.Picture1()->parentWidget(), page.Picture2());
    EXPECT_EQ(page.VScroll1()->minimum(), c.scrollMin);
    EXPECT_EQ(page.VScroll1()->maximum(), c.scrollMax);
    EXPECT_EQ(page.VScroll1()->value(), 0);
}

// The last two cases lie on either side of the 16-bit limit of 32767: 70 parameters need a canvas
// of 32600, while 100 need 46100.
INSTANTIATE_TEST_SUITE_P(Counts, Lgf02RowCount,
                         ::testing::Values(RowsCase{"0", 1, 1100, -900, 0},
                                           RowsCase{"1", 2, 1550, -450, 0},
                                           RowsCase{"2", 3, 2000, 0, 0},
                                           RowsCase{"4", 5, 2900, 0, 900},
                                           RowsCase{"70", 71, 32600, 0, 30600},
                                           // Beyond 70 rows the layout goes on in 32 bits.
                                           RowsCase{"100", 101, 46100, 0, 44100}));

// With one row the canvas is shorter than 2000 twips and the range turns negative. The canvas
// offset is the negated scroll value, so -900 puts it 900 twips down.
TEST_F(Lgf02Rows, AReversedBarMovesTheRowsDown)
{
    auto& page = open(QStringLiteral("0"));
    EXPECT_TRUE(page.VScroll1()->invertedAppearance());
    page.VScroll1()->setValue(-900);
    EXPECT_EQ(page.Picture1()->y(), ui::twipsToPixelsY(900));
    EXPECT_EQ(page.VScroll1()->singleStep(), 100);
    EXPECT_EQ(page.VScroll1()->pageStep(), 200);
}

TEST_F(Lgf02Rows, TabRunsDimensionMemberNextDimension)
{
    auto& page = open(QStringLiteral("2"));
    // The next control the tab key reaches: the focus chain without controls it skips.
    const auto nextTab = [](QWidget* w) {
        // The step comes before the test, so the starting control is not returned until the chain
        // has gone full circle. The labels beside the boxes take no focus and are passed over
        // here.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled());
        return w;
    };
    EXPECT_EQ(nextTab(page.dimNameAt(0)), page.memSetAt(0));
    EXPECT_EQ(nextTab(page.memSetAt(0)), page.dimNameAt(1));
    EXPECT_EQ(nextTab(page.dimNameAt(1)), page.memSetAt(1));
    EXPECT_EQ(nextTab(page.memSetAt(1)), page.dimNameAt(2));
    EXPECT_EQ(nextTab(page.memSetAt(2)), page.cmdOk());
    EXPECT_EQ(page.funcNameAt(1)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page.txtEquAt(1)->focusPolicy(), Qt::NoFocus);
}

TEST_F(Lgf02Rows, FocusInALaterDimensionScrollsTheCanvas)
{
    auto& page = open(QStringLiteral("4"));
    // Qt delivers focus events only in the active window, so without this wait setFocus would not
    // reach the scroll rule.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isActiveWindow(); }, 2000));
    // The scroll value asked for is 500 for each row past index 3, so row 4 gives (4 - 3) * 500 =
    // 500, well inside the bar's maximum of 900.
    page.dimNameAt(4)->setFocus();
    EXPECT_EQ(page.VScroll1()->value(), 500);
    EXPECT_EQ(page.Picture1()->y(), ui::twipsToPixelsY(-500));
    // The first four rows and the member boxes never scroll.
    page.dimNameAt(2)->setFocus();
    page.memSetAt(4)->setFocus();
    EXPECT_EQ(page.VScroll1()->value(), 500);
    EXPECT_EQ(page.Picture1()->y(), ui::twipsToPixelsY(-500));
}

TEST_F(Lgf02Rows, FocusRuleKeepsTheScrollValueInsideTheBar)
{
    auto& page = open(QStringLiteral("13"));
    // The handler is called directly, so this test needs no active window. Row 13 asks for (13 -
    // 3) * 500 = 5000, but the canvas is 1100 + 450 * 13 = 6950 high and the bar ends at 6950 -
    // 2000 = 4950.
    page.dimName_GotFocus(13); // asks for 5000 of a bar ending at 4950
    EXPECT_EQ(page.VScroll1()->maximum(), 4950);
    EXPECT_EQ(page.VScroll1()->value(), 4950);
    EXPECT_EQ(page.Picture1()->y(), ui::twipsToPixelsY(-4950));
}

TEST_F(Lgf02Rows, PasteJoinsCompleteRowsFromTheRecordsName)
{
    auto& page = open(QStringLiteral("2"));
    // The changed frame title must not show up in the pasted text, which proves that the name is
    // read from the statement record.
    page.frmSet()->setTitle(QStringLiteral("not used"));
    page.dimNameAt(0)->setText(QStringLiteral("Entity"));
    page.memSetAt(0)->setText(QStringLiteral("E1"));
    // Row 1 gets a dimension but no member, so it is left out, and row 2 follows row 0 with a
    // single separator. The blanks around "Account" are dropped as well.
    page.dimNameAt(1)->setText(QStringLiteral("Time"));
    page.dimNameAt(2)->setText(QStringLiteral(" Account "));
    page.memSetAt(2)->setText(QStringLiteral("A1"));
    page.cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("Alloc Entity=E1, Account=A1"));
}

TEST_F(Lgf02Rows, NoCompleteRowWithASampleDeliversTheSample)
{
    auto& page = open(QStringLiteral("1"), QStringLiteral(" Alloc X=1 "));
    // Each row has only one half filled: row 0 lacks a member and row 1 lacks a dimension. The
    // halves are not combined across rows, so the sample is delivered, without its outer blanks.
    page.dimNameAt(0)->setText(QStringLiteral("Entity"));
    page.memSetAt(1)->setText(QStringLiteral("E1"));
    page.cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("Alloc X=1"));
    EXPECT_EQ(ui::loadedForm<pages::LGF02>(session()), nullptr); // the Sample action goes back
    EXPECT_TRUE(picker()->isVisible());
}

TEST_F(Lgf02Rows, ARecordChangedSinceTheRowsWereBuiltReadsOnlyTheRowsThatExist)
{
    auto& page = open(QStringLiteral("1"));
    page.dimNameAt(1)->setText(QStringLiteral("Entity"));
    page.memSetAt(1)->setText(QStringLiteral("E1"));
    // The host reopened the picker and another statement was chosen meanwhile.
    session().statementRecord.setCell(0, 0, QStringLiteral("3"));
    page.cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("Alloc Entity=E1"));
}

TEST_F(Lgf02Rows, BuildingAgainOnALoadedPageReusesAndTrimsTheRows)
{
    auto& page = open(QStringLiteral("4"));
    session().statementRecord.setCell(0, 0, QStringLiteral("1"));
    page.BuildValueRows();
    EXPECT_EQ(page.rowCount(), 2);
    // The row count drops at once, but removed controls live on until their deferred deletion
    // runs. Looking for dimName_4 is meaningful only after this flush.
    flushDeferredDeletes();
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("dimName_4")), nullptr);
    EXPECT_EQ(page.VScroll1()->minimum(), -450);
}

} // namespace
} // namespace nlw::testing

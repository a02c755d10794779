// The statement tab and every page kind as a person uses them: the Logic tab clicked open,
// category and statement clicked where they are drawn, Next by click, double click or access
// key, the value typed right after the page opens (the focus must be in its first input), Tab
// between inputs, Enter to paste, Alt+B to go back and Esc to cancel, in both delivery modes.
// Selections made by code are covered in pages_roads_test.cpp.
#include "dialogs_fixture.h"

#include "UserInput.h"

#include "ui/BrowserView.h"

#include <QScreen>

#include <thread>

namespace nlw::testing {
namespace {

using namespace nlw::test;

// How the user opens the page from the picker.
enum class Open { NextButton, DoubleClick, AccessKey };

struct HandRoad {
    const char* page;
    const char* category;
    const char* statement;
    Open open;
    // Keys after the page opens: text to type, with "\t" for Tab.
    const char* keys;
    const char* expected;
    // The name of the input that has the focus when the page opens.
    const char* firstInput;
};

std::ostream& operator<<(std::ostream& os, const HandRoad& road)
{
    return os << road.page;
}

const HandRoad HandRoads[] = {
    {"LGF01", "Focus", "FOCUS.LEVEL", Open::NextButton, " LEAF ", "FOCUS.LEVEL=LEAF", "cmbValue"},
    {"LGF02", "Focus", "FOCUS", Open::DoubleClick, "Entity\tE100\tAccount\t\tTime\t2025.01",
     "FOCUS Entity=E100, Time=2025.01", "dimName_0"},
    {"LGF03", "Steps", "STEP.SKIPWHEN", Open::AccessKey, "COUNT(Entity) = 0",
     "STEP.SKIPWHEN=COUNT(Entity) = 0", "dimName"},
    {"LGF04", "Focus", "FOCUS.ADD", Open::NextButton, "Account\t\tREVENUE",
     "FOCUS.ADD Account=REVENUE", "dimName"},
    {"LGF05", "Focus", "FOCUS.KEEP", Open::DoubleClick, "Q1", "FOCUS.KEEP Q1", "txtLGF05Val"},
};

pages::StatementPage* visiblePage(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return qobject_cast<pages::StatementPage*>(w);
    }
    return nullptr;
}

// Types the road's keys into whatever has the focus; "\t" presses Tab.
void typeKeys(const char* keys)
{
    const QStringList pieces = QString::fromUtf8(keys).split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            press(Qt::Key_Tab);
        type(pieces.at(i));
    }
}

// The picker's part of a road: the Logic tab, the category, the statement, then Next.
void chooseByHand(picker::frmPasteLogicFnc& p, const HandRoad& road)
{
    ASSERT_TRUE(activate(&p));
    clickTab(p.SSTab1(), 0);
    ASSERT_EQ(p.SSTab1()->currentIndex(), 0);
    const int category = rowOf(p.funcCategory(), QString::fromLatin1(road.category));
    ASSERT_GE(category, 0);
    clickRow(p.funcCategory(), category);
    const int statement = rowOf(p.funcSubCategory(), QString::fromLatin1(road.statement));
    ASSERT_GE(statement, 0);
    switch (road.open) {
    case Open::NextButton:
        clickRow(p.funcSubCategory(), statement);
        clickButton(p.cmdNext());
        break;
    case Open::DoubleClick:
        doubleClickRow(p.funcSubCategory(), statement);
        break;
    case Open::AccessKey:
        clickRow(p.funcSubCategory(), statement);
        accessKey('n');
        break;
    }
}

class PagesByHand : public RecordsOpenedUrls<DialogsTest>,
                    public ::testing::WithParamInterface<HandRoad> {};

TEST_P(PagesByHand, WorksheetModeTypedValuesLandInTheSheet)
{
    const HandRoad road = GetParam();
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    p.move(90, 45);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.pos() == QPoint(90, 45); }, 2000));
    chooseByHand(p, road);
    pages::StatementPage* page = visiblePage(road.page);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(p.isVisible());
    ASSERT_TRUE(activate(page));
    // The page's frame where the picker's frame was (the window manager places it).
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->pos() == QPoint(90, 45); }, 2000))
        << page->pos().x() << "," << page->pos().y();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Without the fix the focus sat in the description pane and the typing was lost.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(road.firstInput));

    typeKeys(road.keys);
    press(Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QString::fromUtf8(road.expected));
    EXPECT_TRUE(page->isVisible());

    // Statement Help by its access key opens the statement's topic; the page stays.
    accessKey('s');
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().contains(QStringLiteral("/norvo/help/admin/HelpStart.htm#")));
    EXPECT_TRUE(page->isVisible());

    // Back by its access key shows the picker where the page is, on the tab it was left on.
    page->move(120, 70);
    ASSERT_TRUE(activate(page));
    accessKey('b');
    EXPECT_EQ(visiblePage(road.page), nullptr);
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.pos() == QPoint(120, 70); }, 2000))
        << p.pos().x() << "," << p.pos().y();
    EXPECT_EQ(p.SSTab1()->currentIndex(), 0);
}

TEST_P(PagesByHand, ModuleModeTypedValuesComeBackAndEscapeOnThePageGoesBackToThePicker)
{
    const HandRoad road = GetParam();
    ModalDriver driver;
    int pageRuns = 0;
    const auto fillAndPaste = [road, &pageRuns](QWidget* page) {
        ASSERT_TRUE(activate(page));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(road.firstInput));
        if (pageRuns++ == 0) {
            // First time: Esc cancels the page and leaves the modal picker.
            press(Qt::Key_Escape);
            return;
        }
        typeKeys(road.keys);
        press(Qt::Key_Return);
    };
    // The page runs modally inside the picker's Next: the choice runs from the event loop.
    const auto choose = [road](QWidget* w) {
        QTimer::singleShot(
            0, w, [w, road] { chooseByHand(*static_cast<picker::frmPasteLogicFnc*>(w), road); });
    };
    driver.when(QStringLiteral("frmPasteLogicFnc"), choose)
        .when(QString::fromLatin1(road.page), fillAndPaste)
        .when(QStringLiteral("frmPasteLogicFnc"), choose)
        .when(QString::fromLatin1(road.page), fillAndPaste);
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(pageRuns, 2);
    EXPECT_EQ(wizard.strReturn(), QString::fromUtf8(road.expected));
    EXPECT_EQ(picker(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryPageKind, PagesByHand, ::testing::ValuesIn(HandRoads),
                         [](const auto& info) { return std::string(info.param.page); });

class PickerByHand : public DialogsTest {};

TEST_F(PickerByHand, TheModalPickerOpensWhereTheModelessOneDoes)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    // Once the window manager has framed it.
    QTest::qWait(100);
    const QPoint modeless = p.pos();
    const QRect screen = p.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(p.frameGeometry()));
    clickButton(p.cmdCancelLgl());
    ASSERT_EQ(picker(), nullptr);
    flushDeferredDeletes();

    QPoint modal;
    ModalDriver driver;
    driver.when(QStringLiteral("frmPasteLogicFnc"), [&modal, modeless](QWidget* w) {
        ASSERT_TRUE(activate(w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->pos() == modeless; }, 2000));
        modal = w->pos();
        press(Qt::Key_Escape);
    });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(modal, modeless);
}

TEST_F(PickerByHand, APagelessStatementIsPastedByItsAccessKeyAndEscapeCancels)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    accessKey('l'); // the Logic tab
    ASSERT_EQ(p.SSTab1()->currentIndex(), 0);
    clickRow(p.funcCategory(), rowOf(p.funcCategory(), QStringLiteral("Focus")));
    clickRow(p.funcSubCategory(), rowOf(p.funcSubCategory(), QStringLiteral("FOCUS.RESET")));
    ASSERT_TRUE(p.cmdOk()->isEnabled());
    accessKey('p');
    // A statement without a sample goes in as a spaced block: its one piece, a few rows down.
    QString pasted;
    for (int row = 1; row <= 40 && pasted.isEmpty(); ++row)
        pasted = cell(row, 1);
    EXPECT_EQ(pasted, QStringLiteral("FOCUS.RESET"));
    EXPECT_TRUE(p.isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(picker(), nullptr);
}

} // namespace
} // namespace nlw::testing

namespace nlw::testing {
namespace {

// A host that calls from a second thread gets a clear automation error for every member that
// shows a dialog, and no widget is made on that thread.
TEST_F(PickerByHand, ACallFromAnotherThreadIsRefused)
{
    std::vector<QString> errors;
    std::thread other([&] {
        clsZuLogicFuncWiz wiz;
        auto otherBook = host::MemoryApplication::create()->newWorkbook({QStringLiteral("S")});
        for (int member = 0; member < 2; ++member) {
            try {
                if (member == 0)
                    wiz.EditFuncWiz(otherBook, QString());
                else
                    wiz.EditFuncforModule();
                errors.push_back(QStringLiteral("no error"));
            } catch (const AutomationError& e) {
                errors.push_back(e.message());
            }
        }
    });
    other.join();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("EditFuncWiz: called from a thread")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("EditFuncforModule: called from a thread")))
        << errors[1].toStdString();
    EXPECT_EQ(picker(), nullptr);
}

} // namespace
} // namespace nlw::testing

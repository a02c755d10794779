// Where the keyboard goes, as a person presses the keys: Tab through the picker and the pages
// in the order the controls are drawn, never onto a control out of sight; Ctrl+E from wherever
// the focus is. These run on the offscreen platform and on Xvfb with a window manager, where
// focus behaves as on a desktop and a text field claims the keys of the X11 scheme.
#include "dialogs_fixture.h"

#include "UserInput.h"

namespace nlw::testing {
namespace {

using namespace nlw::test;

// True when the middle of the widget lies inside its window's client area.
bool insideItsWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    return window->rect().contains(widget->mapTo(window, widget->rect().center()));
}

class TabOrder : public DialogsTest {};

TEST_F(TabOrder, TabFromFindNeverLandsOnTheButtonBelowTheClientArea)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(focused(), p.txtSearch());
    QStringList visited;
    for (int i = 0; i < 30; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = focused();
        ASSERT_NE(now, nullptr);
        visited << now->objectName();
        // Without the fix the tenth Tab went to "Send XML Test", which nobody can see.
        EXPECT_NE(now, p.Command1()) << visited.join(u' ').toStdString();
        EXPECT_TRUE(now->isVisible() && insideItsWindow(now)) << now->objectName().toStdString();
    }
    const int files = p.funcCategoryLgl()->count();
    press(Qt::Key_Space);
    for (int i = 0; i < p.funcCategoryLgl()->count(); ++i)
        EXPECT_FALSE(p.funcCategoryLgl()->item(i)->text().startsWith(QStringLiteral("* ")));
    EXPECT_EQ(p.funcCategoryLgl()->count(), files);

    // The button keeps its place and still answers a click.
    EXPECT_FALSE(insideItsWindow(p.Command1()));
    EXPECT_EQ(p.Command1()->focusPolicy(), Qt::NoFocus);
    clickButton(p.Command1());
    // Nobody answers at this address: the file check leaves the file list empty.
    EXPECT_EQ(p.funcCategoryLgl()->count(), 0);
}

TEST_F(TabOrder, TheDimensionMemberPageTabsInTheOrderItIsDrawn)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    clickTab(p.SSTab1(), 0);
    clickRow(p.funcCategory(), rowOf(p.funcCategory(), QStringLiteral("Focus")));
    clickRow(p.funcSubCategory(), rowOf(p.funcSubCategory(), QStringLiteral("FOCUS.ADD")));
    clickButton(p.cmdNext());
    auto* page = ui::loadedForm<pages::LGF04>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(activate(page));
    ASSERT_EQ(focused(), page->dimName());
    // Left to right as the row reads: the separator sits between dimension and member.
    EXPECT_LT(page->dimName()->x(), page->txtEqu()->x());
    EXPECT_LT(page->txtEqu()->x(), page->memSet()->x());
    type(QStringLiteral("Account"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), page->txtEqu());
    // The separator stays editable, and Tab selects it whole.
    type(QStringLiteral(":"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), page->memSet());
    type(QStringLiteral("REVENUE"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), page->cmdOk());
    EXPECT_EQ(page->txtPreview()->text(), QStringLiteral("FOCUS.ADD Account:REVENUE"));
    press(Qt::Key_Space);
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.ADD Account:REVENUE"));
}

class EditCellKey : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        app->setCellText(1, 1, QStringLiteral("FOCUS.ADD Account=REVENUE"));
        app->selectCell(1, 1);
    }

    // The page Edit Cell opens for the active cell, with the cell's values in its inputs.
    static pages::LGF04* editedPage()
    {
        // A page's Ctrl+E runs Edit Cell once the page is gone.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                auto* page = ui::loadedForm<pages::LGF04>();
                return page && page->isVisible();
            },
            2000));
        auto* page = ui::loadedForm<pages::LGF04>();
        if (!page)
            return nullptr;
        EXPECT_EQ(page->dimName()->text(), QStringLiteral("Account"));
        EXPECT_EQ(page->memSet()->text(), QStringLiteral("REVENUE"));
        return page;
    }
};

TEST_F(EditCellKey, CtrlEWorksFromEveryControlOfThePickerTheSearchFieldIncluded)
{
    auto& p = openWorksheetMode();
    QStringList tried;
    // Each tab in front in turn: the UDF tab the picker opens with, then the Logic tab.
    for (int tabs = 0; tabs < 60; ++tabs) {
        ASSERT_TRUE(activate(&p));
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(focused(), p.txtSearch());
        for (int i = 0; i < tabs; ++i)
            press(Qt::Key_Tab);
        QWidget* from = focused();
        ASSERT_NE(from, nullptr);
        if (tabs > 0 && from == p.txtSearch()) {
            if (p.SSTab1()->currentIndex() == 0)
                break; // round the whole chain of both tabs
            clickTab(p.SSTab1(), 0);
            ASSERT_EQ(p.SSTab1()->currentIndex(), 0);
            tabs = -1;
            continue;
        }
        tried << from->objectName();
        // Without the fix, on xcb the search field took Ctrl+E as the end of its line.
        press(Qt::Key_E, Qt::ControlModifier);
        pages::LGF04* page = editedPage();
        ASSERT_NE(page, nullptr) << "from " << from->objectName().toStdString();
        ASSERT_TRUE(activate(page));
        accessKey('b');
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.isVisible(); }, 2000));
    }
    for (const char* name :
         {"txtSearch", "cmdEdit", "funcCategoryLgl", "cmdCancelLgl", "funcSubCategory", "cmdNext"})
        EXPECT_TRUE(tried.contains(QLatin1String(name))) << tried.join(u' ').toStdString();
}

TEST_F(EditCellKey, CtrlEOnAPageReadsTheActiveCellAgainFromEveryControl)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(editedPage(), nullptr);
    QStringList tried;
    for (int tabs = 0; tabs < 20; ++tabs) {
        auto* page = ui::loadedForm<pages::LGF04>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(activate(page));
        ASSERT_EQ(focused(), page->dimName());
        // Typed over, then read back from the cell.
        type(QStringLiteral("Entity"));
        for (int i = 0; i < tabs; ++i)
            press(Qt::Key_Tab);
        QWidget* from = focused();
        if (tabs > 0 && from == page->dimName())
            break;
        tried << from->objectName();
        press(Qt::Key_E, Qt::ControlModifier);
        ASSERT_NE(editedPage(), nullptr) << "from " << from->objectName().toStdString();
    }
    for (const char* name : {"dimName", "txtEqu", "memSet", "cmdOk", "cmdCancel"})
        EXPECT_TRUE(tried.contains(QLatin1String(name))) << tried.join(u' ').toStdString();
    EXPECT_FALSE(p.isVisible());
}

} // namespace
} // namespace nlw::testing

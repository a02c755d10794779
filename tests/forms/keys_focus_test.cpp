// Where the keyboard goes, as a person presses the keys: Tab through the picker and the pages
// in the order the controls are drawn, never onto a control out of sight. These run on the
// offscreen platform and on Xvfb with a window manager, where focus behaves as on a desktop.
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

} // namespace
} // namespace nlw::testing

// One road from opening the wizard to Paste with the keyboard alone: the Logic tab by its
// access key, the statement by the search field, the values typed into the page, Paste by
// Enter, Back by its access key, the statement again from the recently used entries, Escape.
// It runs on the offscreen platform and on Xvfb with a window manager.
#include "dialogs_fixture.h"

#include "UserInput.h"
#include "host/RecentUse.h"

namespace nlw::testing {
namespace {

using test::accessKey;
using test::focused;
using test::press;
using test::type;

class KeyboardRoad : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        QFile::remove(host::recentUseFile());
    }
};

TEST_F(KeyboardRoad, FromOpeningToPasteWithoutTheMouse)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(test::activate(&p));
    accessKey('l'); // the Logic tab
    EXPECT_EQ(p.SSTab1()->currentIndex(), 0);

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(focused(), p.txtSearch());
    type(QStringLiteral("focus.add"));
    press(Qt::Key_Return);

    auto* page = ui::loadedForm<pages::LGF04>(session());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::activate(page));
    EXPECT_EQ(focused(), page->dimName());
    type(QStringLiteral("Account"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), page->txtEqu());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), page->memSet());
    type(QStringLiteral("REVENUE"));
    EXPECT_EQ(page->txtPreview()->text(), QStringLiteral("FOCUS.ADD Account=REVENUE"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.ADD Account=REVENUE"));

    accessKey('b'); // Back
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isVisible(); }, 2000));
    ASSERT_TRUE(test::activate(&p));
    // The statement again, from what was used last: an empty search field offers it.
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(p.lstRecent()->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("FOCUS.ADD"));
    accessKey('n'); // Next
    page = ui::loadedForm<pages::LGF04>(session());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::activate(page));
    type(QStringLiteral("Entity"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type(QStringLiteral("E9"));
    press(Qt::Key_Enter);
    EXPECT_EQ(cell(2, 1), QStringLiteral("FOCUS.ADD Entity=E9"));
    press(Qt::Key_Escape); // Cancel
    EXPECT_EQ(ui::loadedForm<pages::LGF04>(session()), nullptr);
}

} // namespace
} // namespace nlw::testing

// Where the keyboard goes, as a person presses the keys: Tab through the picker and the pages
// in the order the controls are drawn, never onto a control out of sight; Ctrl+E from wherever
// the focus is. These run on the offscreen platform and on Xvfb with a window manager, where
// focus behaves as on a desktop and a text field claims the keys of the X11 scheme.
#include "dialogs_fixture.h"

#include "UserInput.h"
#include "host/RecentUse.h"

#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>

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
    auto* page = ui::loadedForm<pages::LGF04>(session());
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
    pages::LGF04* editedPage() const
    {
        // A page's Ctrl+E runs Edit Cell once the page is gone.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                auto* page = ui::loadedForm<pages::LGF04>(session());
                return page && page->isVisible();
            },
            2000));
        auto* page = ui::loadedForm<pages::LGF04>(session());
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
        auto* page = ui::loadedForm<pages::LGF04>(session());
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

TEST_F(EditCellKey, CtrlEOnAModalPageReadsTheCellAgainAndTheResultComesBack)
{
    // The host's application, known from an earlier call in worksheet mode.
    session().excelApp = app;
    ModalDriver driver;
    int pages = 0;
    const auto onPage = [&pages](QWidget* w) {
        auto* page = static_cast<pages::LGF04*>(w);
        ASSERT_TRUE(activate(page));
        ++pages;
        EXPECT_EQ(page->dimName()->text(), QStringLiteral("Account"));
        if (pages == 1) {
            // Typed over, then Ctrl+E from the member: the page reads the cell again.
            type(QStringLiteral("Entity"));
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            press(Qt::Key_E, Qt::ControlModifier);
            return;
        }
        press(Qt::Key_Return);
    };
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              [](QWidget* w) {
                  ASSERT_TRUE(activate(w));
                  press(Qt::Key_E, Qt::ControlModifier);
              })
        .when(QStringLiteral("LGF04"), onPage)
        .when(QStringLiteral("LGF04"), onPage);
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("FOCUS.ADD Account=REVENUE"));
    EXPECT_EQ(picker(), nullptr);
}

} // namespace
} // namespace nlw::testing

namespace nlw::testing {
namespace {

using namespace nlw::test;

// The recently used entries under the search field: offered when a person focuses the empty
// field, never by the window's own opening or return, closed by Esc or a click elsewhere.
class RecentOffer : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        QFile::remove(host::recentUseFile());
        host::rememberRecentUse(
            {host::RecentEntry::Kind::Statement, QStringLiteral("CALC.DIGITS"), {}});
        host::rememberRecentUse(
            {host::RecentEntry::Kind::Statement, QStringLiteral("FOCUS.DROP"), {}});
    }
    void TearDown() override
    {
        DialogsTest::TearDown();
        QFile::remove(host::recentUseFile());
    }

    static void clickStatement(picker::frmPasteLogicFnc& p, const QString& category,
                               const QString& statement)
    {
        clickRow(p.funcCategory(), rowOf(p.funcCategory(), category));
        clickRow(p.funcSubCategory(), rowOf(p.funcSubCategory(), statement));
    }
};

TEST_F(RecentOffer, TheModalPickerOpensWithoutItAndAClickOnAListChoosesFromTheList)
{
    // As a host opens it: from a menu of its window.
    QWidget host;
    host.setObjectName(QStringLiteral("hostWindow"));
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(activate(&host));
    QMenu menu(&host);
    QAction* compose = menu.addAction(QStringLiteral("Compose for another module"));
    QObject::connect(compose, &QAction::triggered, &host, [this] {
        wizard.bOtherModule(AutomationTrue);
        wizard.EditFuncforModule();
    });
    ModalDriver driver;
    driver.when(QStringLiteral("frmPasteLogicFnc"), [this](QWidget* w) {
        auto& p = *static_cast<picker::frmPasteLogicFnc*>(w);
        // Whatever fails below, the modal picker closes.
        const auto closeAtLast = qScopeGuard([this] {
            if (auto* open = ui::loadedForm<picker::frmPasteLogicFnc>(session()))
                QTimer::singleShot(0, open, [open] { ui::unloadForm(*open); });
        });
        ASSERT_TRUE(activate(&p));
        EXPECT_EQ(focused(), p.txtSearch());
        // Without the fix the offer lay over the lists from the start and took this click.
        EXPECT_FALSE(p.lstRecent()->isVisible());
        clickTab(p.SSTab1(), 0);
        clickStatement(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD"));
        EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("FOCUS.ADD"));

        // The person clicks into the empty field: the offer, as high as its two entries.
        QTest::mouseClick(p.txtSearch(), Qt::LeftButton, {}, p.txtSearch()->rect().center());
        ASSERT_TRUE(p.lstRecent()->isVisible());
        EXPECT_EQ(p.lstRecent()->count(), 2);
        EXPECT_LE(p.lstRecent()->height(),
                  2 * p.lstRecent()->sizeHintForRow(0) + 2 * p.lstRecent()->frameWidth());
        press(Qt::Key_Escape);
        EXPECT_FALSE(p.lstRecent()->isVisible());
        EXPECT_TRUE(p.isVisible()); // Esc closed the offer, not the picker

        // Tab away and back into the field: offered again; a click on a list closes it, and
        // the list takes the click.
        press(Qt::Key_Tab);
        EXPECT_FALSE(p.lstRecent()->isVisible());
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), p.txtSearch());
        ASSERT_TRUE(p.lstRecent()->isVisible());
        clickRow(p.funcSubCategory(), rowOf(p.funcSubCategory(), QStringLiteral("FOCUS.KEEP")));
        EXPECT_FALSE(p.lstRecent()->isVisible());
        EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("FOCUS.KEEP"));

        // A click on a part of the picker that takes no focus closes it too.
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(p.lstRecent()->isVisible());
        QTest::mouseClick(p.lblSearch(), Qt::LeftButton, {}, p.lblSearch()->rect().center());
        EXPECT_FALSE(p.lstRecent()->isVisible());
        press(Qt::Key_Escape);
    });
    menu.popup(host.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.finished() && !picker(); }, 10000));
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(picker(), nullptr);
    host.hide();
}

TEST_F(RecentOffer, BackFromAPageShowsThePickerWithoutIt)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    clickTab(p.SSTab1(), 0);
    clickStatement(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD"));
    // The field had the focus last when Next was pressed by its access key.
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(p.lstRecent()->isVisible());
    press(Qt::Key_Escape);
    accessKey('n');
    auto* page = ui::loadedForm<pages::LGF04>(session());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(activate(page));
    accessKey('b');
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isVisible(); }, 2000));
    ASSERT_TRUE(activate(&p));
    QTest::qWait(100);
    EXPECT_FALSE(p.lstRecent()->isVisible());
    // A click on the statement list chooses from it.
    clickRow(p.funcSubCategory(), rowOf(p.funcSubCategory(), QStringLiteral("FOCUS.KEEP")));
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("FOCUS.KEEP"));
}

} // namespace
} // namespace nlw::testing

namespace nlw::testing {
namespace {

using namespace nlw::test;

// What the window manager lets a person do with a window (_NET_WM_ALLOWED_ACTIONS), as xprop
// reads it from the X server; empty off X.
QString allowedActions(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    if (!xprop.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

class MessageWindows : public DialogsTest {};

TEST_F(MessageWindows, EditCellsMessageHasItsKindsIconAndNoMaximise)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    QString actions;
    bool looked = false;
    ModalDriver driver;
    driver.when(QStringLiteral("EditCellMessage"), [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        waitUntilFramed(box);
        looked = true;
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_FALSE(box->iconPixmap().isNull());
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
        // The window manager has read the fixed size too.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return allowedActions(box).contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
                },
                2000));
        }
        actions = allowedActions(box);
        press(Qt::Key_Return);
    });
    // The active cell is empty: nothing to edit, and a message says so.
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.finished(); }, 10000));
    EXPECT_TRUE(looked);
    EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
    EXPECT_TRUE(p.isVisible());
}

} // namespace
} // namespace nlw::testing

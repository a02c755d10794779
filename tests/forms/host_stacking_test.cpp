// The wizard's windows over the demo host on a real X server with its window manager, driven by
// input that goes through the server (xdotool), with the stacking read back from the server:
// a page stays in front of the host after a click into the sheet, a second F3 brings the open
// wizard forward instead of opening another, module mode hides the picker while its page is
// open, composing for another module while the wizard is open says why it cannot, and two host
// windows have a wizard each.
#include "demohost_fixture.h"

#include "entry/PickerSeam.h"
#include "host/RecentUse.h"

#include "RealInput.h"
#include "UserInput.h"
#include "XClients.h"

#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace logicwiz::host::testing {
namespace {

using nlw::test::realClick;
using nlw::test::realKeys;
using nlw::test::XClients;

template <class T> T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

class WizardOverTheHost : public DemoHostTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.connected())
            GTEST_SKIP() << "needs an X server with a window manager (the xcb pass)";
        if (!nlw::test::realInputAvailable())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
        if (!nlw::hasPickerPresenter())
            GTEST_SKIP() << "the wizard's dialogs are not in this build";
        DemoHostTest::SetUp();
        // Each case starts as a new user does, with no recently used statements listed over
        // the picker's lists.
        QFile::remove(nlw::host::recentUseFile());
        start();
        nlw::test::waitUntilFramed(window.get());
        clickIntoSheet();
    }

    static xcb_window_t xWindow(QWidget* w) { return static_cast<xcb_window_t>(w->winId()); }

    // A click on a cell near the grid's top left corner, outside the wizard's windows, which
    // open over the middle of the host.
    void clickIntoSheet()
    {
        QWidget* viewport = window->grid()->viewport();
        const QRect cell = window->grid()->visualRect(window->sheetModel()->index(1, 0));
        ASSERT_TRUE(realClick(viewport, cell.center()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return x.activeWindow() == xWindow(window.get()); }, 5000))
            << "the host did not take the focus";
    }

    // The user's choice of a statement on the Logic tab, by clicks at the rows.
    static void chooseOnLogicTab(QWidget* picker, const char* category, const char* statement)
    {
        auto* tabs = child<QTabWidget>(picker, "SSTab1");
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(realClick(tabs->tabBar(), tabs->tabBar()->tabRect(0).center()));
        for (auto [name, row] :
             {std::pair{"funcCategory", category}, std::pair{"funcSubCategory", statement}}) {
            auto* list = child<QListWidget>(picker, name);
            ASSERT_NE(list, nullptr);
            const int index = nlw::test::rowOf(list, QString::fromLatin1(row));
            ASSERT_GE(index, 0) << row;
            ASSERT_TRUE(realClick(list->viewport(), nlw::test::rowPoint(list, index)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == index; }, 3000));
        }
    }

    // Waits until the window named name is shown and framed; nullptr when it does not show.
    static QWidget* shownWindow(const QString& name)
    {
        (void)QTest::qWaitFor([&] { return visibleWindow(name) != nullptr; }, 5000);
        QWidget* w = visibleWindow(name);
        if (w)
            nlw::test::waitUntilFramed(w);
        return w;
    }

    // What the X server says of the windows, for failure messages.
    std::string stackingText() const
    {
        std::string text;
        for (xcb_window_t w : x.stacking())
            text += " [" + x.title(w).toStdString() + "]";
        return text;
    }

    // Above the host in the window manager's stacking; owned by the host window unless told.
    void expectAboveHost(QWidget* w, bool ownedByHost = true)
    {
        const int host = x.stackingIndex(xWindow(window.get()));
        ASSERT_GE(host, 0);
        EXPECT_GT(x.stackingIndex(xWindow(w)), host)
            << w->objectName().toStdString() << " below the host:" << stackingText();
        if (ownedByHost) {
            EXPECT_EQ(x.transientFor(xWindow(w)), std::optional(xWindow(window.get())))
                << w->objectName().toStdString() << " is not owned by the host window";
        }
    }

    // A click on a cell of the host's sheet, as clickIntoSheet does for the first window.
    void clickIntoSheetOf(DemoHostWindow& host, int row)
    {
        QWidget* viewport = host.grid()->viewport();
        const QRect cell = host.grid()->visualRect(host.sheetModel()->index(row, 0));
        ASSERT_TRUE(realClick(viewport, cell.center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == xWindow(&host); }, 5000))
            << "the host did not take the focus";
    }

    // The shown window named name that the X server has as owned by the host's window.
    QWidget* shownWindowOf(const QString& name, QWidget& host)
    {
        QWidget* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && w->objectName() == name &&
                        x.transientFor(xWindow(w)) == std::optional(xWindow(&host)))
                        found = w;
                }
                return found != nullptr;
            },
            5000);
        if (found)
            nlw::test::waitUntilFramed(found);
        return found;
    }

    XClients x;
};

TEST_F(WizardOverTheHost, APageStaysInFrontOfTheSheetAndASecondF3BringsItForward)
{
    ASSERT_TRUE(realKeys(QStringLiteral("F3")));
    QWidget* picker = shownWindow(QStringLiteral("frmPasteLogicFnc"));
    ASSERT_NE(picker, nullptr) << "F3 opened no wizard";
    expectAboveHost(picker);
    chooseOnLogicTab(picker, "Focus", "FOCUS.KEEP");
    ASSERT_TRUE(realClick(child<QPushButton>(picker, "cmdNext")));
    QWidget* page = shownWindow(QStringLiteral("LGF05"));
    ASSERT_NE(page, nullptr) << "Next opened no page";
    EXPECT_FALSE(picker->isVisible());

    // A click into the sheet activates the host; its page stays in front of it.
    clickIntoSheet();
    QTest::qWait(200);
    expectAboveHost(page);

    // F3 again: the open page comes forward; no second picker opens beside it.
    ASSERT_TRUE(realKeys(QStringLiteral("F3")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == xWindow(page); }, 5000))
        << "the open page did not come forward:" << stackingText();
    EXPECT_EQ(visibleWindow(QStringLiteral("frmPasteLogicFnc")), nullptr);
    QStringList shown = visibleTopLevels();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("DemoHostWindow"), QStringLiteral("LGF05")}));

    // The value typed, Paste lands it in the active cell; Back then shows the one picker.
    ASSERT_TRUE(realKeys(QStringLiteral("Q")));
    ASSERT_TRUE(realClick(child<QPushButton>(page, "cmdOk")));
    DEMOHOST_TRY_EQ(cell(2, 1), QStringLiteral("FOCUS.KEEP Q"));
    ASSERT_TRUE(realClick(child<QPushButton>(page, "cmdBack")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, 5000));
    nlw::test::waitUntilFramed(picker);
    expectAboveHost(picker);
}

TEST_F(WizardOverTheHost, InModuleModeThePickerIsHiddenWhileItsPageIsOpen)
{
    QString result;
    bool pickerHiddenUnderPage = false;
    bool pickerShownAgain = false;
    ModalSteps steps;
    steps
        .when(QStringLiteral("frmPasteLogicFnc"),
              [this](QWidget* picker) {
                  nlw::test::waitUntilFramed(picker);
                  chooseOnLogicTab(picker, "Focus", "FOCUS.KEEP");
                  (void)realClick(child<QPushButton>(picker, "cmdNext"));
              })
        .when(QStringLiteral("LGF05"),
              [&](QWidget* page) {
                  nlw::test::waitUntilFramed(page);
                  QWidget* picker = nullptr;
                  for (QWidget* w : QApplication::topLevelWidgets())
                      if (w->objectName() == QLatin1String("frmPasteLogicFnc"))
                          picker = w;
                  pickerHiddenUnderPage =
                      picker && !picker->isVisible() && !x.viewable(xWindow(picker));
                  // Module mode records no host window: the page is owned by its picker.
                  expectAboveHost(page, false);
                  (void)realClick(child<QPushButton>(page, "cmdBack"));
              })
        .when(QStringLiteral("frmPasteLogicFnc"),
              [&](QWidget* picker) {
                  nlw::test::waitUntilFramed(picker);
                  pickerShownAgain = x.viewable(xWindow(picker));
                  (void)realClick(child<QPushButton>(picker, "cmdNext"));
              })
        .when(QStringLiteral("LGF05"),
              [](QWidget* page) {
                  nlw::test::waitUntilFramed(page);
                  (void)realKeys(QStringLiteral("Q"));
                  (void)realClick(child<QPushButton>(page, "cmdOk"));
              })
        .when(QStringLiteral("ModuleResultDialog"), [&](QWidget* dialog) {
            if (auto* text = child<QPlainTextEdit>(dialog, "moduleResultText"))
                result = text->toPlainText();
            // The last step: should its click go astray, no step is left to end the dialog.
            QTimer::singleShot(5000, dialog, [dialog] { static_cast<QDialog*>(dialog)->reject(); });
            (void)realClick(child<QPushButton>(dialog, "close"));
        });
    // The modal wizard runs inside the key's handling; the steps act from its loops.
    ASSERT_TRUE(realKeys(QStringLiteral("shift+F3")));
    (void)QTest::qWaitFor([&] { return steps.finished(); }, 5000);
    EXPECT_FALSE(steps.timedOut());
    EXPECT_TRUE(steps.finished());
    EXPECT_TRUE(pickerHiddenUnderPage) << "the picker stayed visible under its page";
    EXPECT_TRUE(pickerShownAgain) << "Back did not show the picker again";
    EXPECT_EQ(result, QStringLiteral("FOCUS.KEEP Q"));
    EXPECT_EQ(cell(2, 1), QString());
}

TEST_F(WizardOverTheHost, ComposingForAnotherModuleWhileTheWizardIsOpenSaysWhyAndKeepsIt)
{
    ASSERT_TRUE(realKeys(QStringLiteral("F3")));
    QWidget* picker = shownWindow(QStringLiteral("frmPasteLogicFnc"));
    ASSERT_NE(picker, nullptr);
    chooseOnLogicTab(picker, "Focus", "FOCUS.KEEP");
    clickIntoSheet();

    QString message;
    auto answered = closeMessageBox(QStringLiteral("wizardFailed"), &message);
    ASSERT_TRUE(realKeys(QStringLiteral("shift+F3")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return *answered; }, 5000)) << "no message said why";
    EXPECT_TRUE(message.contains(QStringLiteral("already open"))) << message.toStdString();
    // The open wizard is as the user left it, still pasting into the sheet.
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(child<QListWidget>(picker, "funcSubCategory")->currentItem()->text(),
              QStringLiteral("FOCUS.KEEP"));
    ASSERT_TRUE(realClick(child<QPushButton>(picker, "cmdNext")));
    QWidget* page = shownWindow(QStringLiteral("LGF05"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(realKeys(QStringLiteral("Z")));
    ASSERT_TRUE(realClick(child<QPushButton>(page, "cmdOk")));
    DEMOHOST_TRY_EQ(cell(2, 1), QStringLiteral("FOCUS.KEEP Z"));
}

// Two demo host windows in one process: F3 in each opens a wizard of its own, owned by that
// window; the page left open in one stays, with its value, while the other composes; each
// pastes into its own sheet; closing one window's workbook ends only that window's wizard.
TEST_F(WizardOverTheHost, TwoHostWindowsHaveAWizardEach)
{
    ASSERT_TRUE(realKeys(QStringLiteral("F3")));
    QWidget* firstPicker = shownWindowOf(QStringLiteral("frmPasteLogicFnc"), *window);
    ASSERT_NE(firstPicker, nullptr) << "F3 opened no wizard";
    chooseOnLogicTab(firstPicker, "Focus", "FOCUS.KEEP");
    ASSERT_TRUE(realClick(child<QPushButton>(firstPicker, "cmdNext")));
    QWidget* firstPage = shownWindowOf(QStringLiteral("LGF05"), *window);
    ASSERT_NE(firstPage, nullptr) << "Next opened no page";
    ASSERT_TRUE(realKeys(QStringLiteral("E")));

    // A second window beside the first, below its page.
    HostOptions secondOptions = options;
    secondOptions.settingsFile = dir.filePath(QStringLiteral("second.ini"));
    auto second = std::make_unique<DemoHostWindow>(secondOptions);
    second->move(560, 520);
    second->show();
    second->startUp();
    nlw::test::waitUntilFramed(second.get());
    clickIntoSheetOf(*second, 1);
    ASSERT_TRUE(realKeys(QStringLiteral("F3")));
    QWidget* secondPicker = shownWindowOf(QStringLiteral("frmPasteLogicFnc"), *second);
    ASSERT_NE(secondPicker, nullptr)
        << "F3 in the second window opened no wizard of its own:" << stackingText();
    EXPECT_NE(secondPicker, firstPicker);
    // The first window's page is still open, still owned by its window and above it.
    EXPECT_TRUE(firstPage->isVisible());
    expectAboveHost(firstPage);
    chooseOnLogicTab(secondPicker, "Focus", "FOCUS.KEEP");
    ASSERT_TRUE(realClick(child<QPushButton>(secondPicker, "cmdNext")));
    QWidget* secondPage = shownWindowOf(QStringLiteral("LGF05"), *second);
    ASSERT_NE(secondPage, nullptr);
    EXPECT_NE(secondPage, firstPage);
    ASSERT_TRUE(realKeys(QStringLiteral("W")));
    ASSERT_TRUE(realClick(child<QPushButton>(secondPage, "cmdOk")));
    const auto secondCell = [&] {
        return second->application()->requireActiveWorksheet("test")->cellText(2, 1);
    };
    DEMOHOST_TRY_EQ(secondCell(), QStringLiteral("FOCUS.KEEP W"));
    EXPECT_EQ(cell(2, 1), QString()) << "the first window's sheet is left alone";

    // Back in the first window's page: its value is as typed, and Paste lands in its sheet.
    ASSERT_TRUE(realClick(child<QPushButton>(firstPage, "cmdOk")));
    DEMOHOST_TRY_EQ(cell(2, 1), QStringLiteral("FOCUS.KEEP E"));
    EXPECT_EQ(second->application()->requireActiveWorksheet("test")->cellText(3, 1), QString());

    // The first window's workbook closes: its wizard ends; the second's page stays.
    QPointer<QWidget> firstGone(firstPage);
    auto firstApp = window->application();
    while (auto book = firstApp->activeMemoryWorkbook())
        firstApp->closeWorkbook(book);
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstGone.isNull(); }, 5000));
    EXPECT_TRUE(secondPage->isVisible());
    ASSERT_TRUE(realClick(child<QPushButton>(secondPage, "cmdOk")));
    DEMOHOST_TRY_EQ(secondCell(), QStringLiteral("FOCUS.KEEP W"));

    auto secondApp = second->application();
    while (auto book = secondApp->activeMemoryWorkbook())
        secondApp->closeWorkbook(book);
    second.reset();
}

} // namespace
} // namespace logicwiz::host::testing

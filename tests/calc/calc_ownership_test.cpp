// The wizard's windows belong to the Calc window its command came from: with a visible office on
// a real X server and window manager, every top-level window that logicwiz maps while serving
// the office's menu is WM_TRANSIENT_FOR that Calc frame's window (the picker, the statement page
// after Next, the write dialog), and when the user activates the Calc window the wizard's
// windows stay above it. Read from the X server, as the window manager sees them. The add-on
// toolbar, which only a visible office lays out, is docked rather than floating over Calc's.
//
// Needs an office with a desktop part (libreoffice-calc, not -nogui) and an X display; ctest
// runs it on Xvfb with openbox (tests/support/x-display).
#include "CalcTestSupport.h"
#include "ExtensionTestSupport.h"
#include "XClients.h"

#ifdef NLW_OXT_FILE

#include "host/calc/UnoStrings.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <rtl/process.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

namespace nlw::calc::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using nlw::test::XClients;

// The frame's window as the office hands it out to a caller of another process.
xcb_window_t frameHandle(const CalcWorkbook& book)
{
    Reference<css::awt::XSystemDependentWindowPeer> peer(frameOf(book)->getContainerWindow(),
                                                         UNO_QUERY_THROW);
    css::uno::Sequence<sal_Int8> process(16);
    rtl_getGlobalProcessId(reinterpret_cast<sal_uInt8*>(process.getArray()));
    css::awt::SystemDependentXWindow handle;
    if (!(peer->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW) >>= handle))
        return 0;
    return static_cast<xcb_window_t>(handle.WindowHandle);
}

std::string describe(const XClients& x, const std::vector<xcb_window_t>& windows)
{
    std::string text;
    for (xcb_window_t w : windows) {
        const auto owner = x.transientFor(w);
        text += QStringLiteral("[0x%1 \"%2\"%3 transient for %4] ")
                    .arg(w, 0, 16)
                    .arg(x.title(w), x.viewable(w) ? QString() : QStringLiteral(" unmapped"))
                    .arg(owner ? QStringLiteral("0x%1").arg(*owner, 0, 16) : QStringLiteral("-"))
                    .toStdString();
    }
    return text;
}

class CalcWindowOwnership : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!officeHasDesktopPart() || !x().connected())
            return;
        dir() = std::make_unique<QTemporaryDir>();
        driver() = std::make_unique<DriverServer>(dir()->filePath(QStringLiteral("driver")));
        CalcOffice::Options options;
        options.headless = false;
        suiteOffice() =
            startOfficeWithExtension(options, false, dir()->filePath(QStringLiteral("driver")),
                                     dir()->filePath(QStringLiteral("config")));
    }
    static void TearDownTestSuite()
    {
        if (suiteOffice())
            suiteOffice()->shutdown();
        suiteOffice().reset();
        driver().reset();
        dir().reset();
    }
    void SetUp() override
    {
        if (!officeHasDesktopPart())
            GTEST_SKIP() << "the office has no desktop part (libreoffice-calc-nogui); "
                            "scripts/install-deps installs libreoffice-calc";
        if (!x().connected())
            GTEST_SKIP() << "no X display; ctest runs this on Xvfb (tests/support/x-display)";
        ASSERT_TRUE(suiteOffice() && driver()->listening()) << "no office with the extension";
        book = suiteOffice()->newDocument();
        calc = clientOf(*book);
        ASSERT_NE(calc, 0u);
    }
    void TearDown() override
    {
        // A case that stopped half-way leaves its logicwiz open; the next case starts its own.
        if (wizard > 0 && !processGone(wizard))
            ::kill(wizard, SIGKILL);
        if (driver())
            driver()->disconnected(5000);
        if (book && !book->closed())
            book->close();
    }

    // The document's window as the window manager knows it, found by its title; 0 when none.
    static xcb_window_t clientOf(const CalcWorkbook& document)
    {
        const QString title = toQString(
            Reference<css::frame::XTitle>(frameOf(document), UNO_QUERY_THROW)->getTitle());
        xcb_window_t found = 0;
        const auto titled = [&](xcb_window_t w) {
            const QString text = x().title(w);
            return text == title || text.startsWith(title + QStringLiteral(" - "));
        };
        waitFor(
            [&] {
                for (xcb_window_t w : x().stacking())
                    if (titled(w))
                        found = w;
                return found != 0;
            },
            15000);
        EXPECT_NE(found, 0u) << "no client titled " << title.toStdString() << ": "
                             << describe(x(), x().stacking());
        return found;
    }

    // The X window of logicwiz's visible window of that name; 0 when it has none.
    xcb_window_t windowOf(const char* name)
    {
        const QString answer = driver()->request(QStringLiteral("window ") + QLatin1String(name));
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        return answer.startsWith(QLatin1String("ok ")) ? answer.mid(3).toUInt() : 0;
    }

    // The wizard's windows on the screen: mapped, and managed by the window manager.
    std::vector<xcb_window_t> shownWizardWindows() const
    {
        std::vector<xcb_window_t> shown;
        for (xcb_window_t w : x().clientsOf(wizard))
            if (x().viewable(w))
                shown.push_back(w);
        return shown;
    }

    // The named window once the window manager shows it, transient for the Calc window, as is
    // every other window of the wizard on the screen. Returns its X window.
    xcb_window_t expectOwnedByCalc(const char* name)
    {
        SCOPED_TRACE(name);
        const xcb_window_t window = windowOf(name);
        std::vector<xcb_window_t> shown;
        EXPECT_TRUE(waitFor(
            [&] {
                shown = shownWizardWindows();
                return std::find(shown.begin(), shown.end(), window) != shown.end() &&
                       std::all_of(shown.begin(), shown.end(),
                                   [&](xcb_window_t w) { return x().transientFor(w) == calc; });
            },
            10000))
            << "Calc is 0x" << std::hex << calc << ", " << name << " 0x" << window
            << "; logicwiz's windows: " << describe(x(), x().clientsOf(wizard));
        return window;
    }

    // The user clicks into Calc's window: the wizard's windows stay above it.
    void expectAboveCalcOnceActivated(const char* what)
    {
        SCOPED_TRACE(what);
        const auto wizardWindows = shownWizardWindows();
        ASSERT_FALSE(wizardWindows.empty());
        // Asked again while a window of the wizard that was just shown still takes the focus; the
        // window manager may hand the focus on to the wizard's modal window.
        EXPECT_TRUE(waitFor(
            [&] {
                const xcb_window_t active = x().activeWindow();
                if (active == calc || std::find(wizardWindows.begin(), wizardWindows.end(),
                                                active) != wizardWindows.end())
                    return true;
                x().activate(calc);
                return false;
            },
            10000))
            << "active: 0x" << std::hex << x().activeWindow();
        const int calcPlace = x().stackingIndex(calc);
        ASSERT_GE(calcPlace, 0);
        for (xcb_window_t w : wizardWindows)
            EXPECT_GT(x().stackingIndex(w), calcPlace)
                << describe(x(), {w}) << " below Calc; stacking: " << describe(x(), x().stacking());
    }

    // The office's "Save Document?" question, once it shows: the user cancels it with Escape.
    // Returns once it has gone.
    void cancelSaveQuestion()
    {
        const auto findQuestion = [] {
            for (xcb_window_t w : x().stacking())
                if (x().title(w).contains(QLatin1String("Save")) && x().viewable(w))
                    return w;
            return xcb_window_t(0);
        };
        xcb_window_t question = 0;
        ASSERT_TRUE(waitFor([&] { return (question = findQuestion()) != 0; }, 15000))
            << "no question to save: " << describe(x(), x().stacking());
        x().activate(question);
        waitFor([&] { return x().activeWindow() == question; }, 5000);
        ASSERT_EQ(std::system("xdotool key --clearmodifiers Escape"), 0);
        ASSERT_TRUE(waitFor([&] { return findQuestion() == 0; }, 15000)) << "the question stayed";
    }

    // Activates the document's Calc window, as a click into it does.
    void activateCalc(xcb_window_t window)
    {
        EXPECT_TRUE(waitFor(
            [&] {
                if (x().activeWindow() == window)
                    return true;
                x().activate(window);
                return false;
            },
            5000))
            << "active: 0x" << std::hex << x().activeWindow();
    }

    // The wizard's LGF05 page with the value typed, over a document with unsaved changes.
    void openPageWithUnsavedValue(const char* value)
    {
        startWizard(CommandUrls[0], "frmPasteLogicFnc");
        for (const QString& step :
             {QStringLiteral("tab frmPasteLogicFnc SSTab1 0"),
              QStringLiteral("select frmPasteLogicFnc funcCategory Focus"),
              QStringLiteral("select frmPasteLogicFnc funcSubCategory FOCUS.KEEP"),
              QStringLiteral("click frmPasteLogicFnc cmdNext"),
              QStringLiteral("type LGF05 txtLGF05Val ") + QLatin1String(value)})
            ASSERT_EQ(driver()->request(step), QStringLiteral("ok")) << step.toStdString();
        Reference<css::util::XModifiable>(book->document(), UNO_QUERY_THROW)->setModified(true);
    }

    void startWizard(const QString& command, const char* window)
    {
        dispatch(*suiteOffice(), *book, command);
        wizard = driver()->nextWizard();
        ASSERT_GT(wizard, 0) << "no logicwiz connected";
        ASSERT_EQ(driver()->request(QStringLiteral("wait ") + QLatin1String(window)), "ok");
    }

    static XClients& x()
    {
        static XClients clients;
        return clients;
    }
    static std::unique_ptr<QTemporaryDir>& dir()
    {
        static std::unique_ptr<QTemporaryDir> d;
        return d;
    }
    static std::unique_ptr<DriverServer>& driver()
    {
        static std::unique_ptr<DriverServer> d;
        return d;
    }
    static std::shared_ptr<CalcOffice>& suiteOffice()
    {
        static std::shared_ptr<CalcOffice> o;
        return o;
    }

    std::shared_ptr<CalcWorkbook> book;
    xcb_window_t calc = 0;
    pid_t wizard = -1;
};

TEST_F(CalcWindowOwnership, TheFramesHandleIsTheWindowTheWindowManagerKnows)
{
    EXPECT_EQ(frameHandle(*book), calc) << describe(x(), x().stacking());
}

TEST_F(CalcWindowOwnership, TheToolbarButtonIsDockedNotFloatingOverCalcsToolbars)
{
    const rtl::OUString toolbar = "private:resource/toolbar/addon_com.norvo.logicwiz.toolbar";
    Reference<css::frame::XLayoutManager> layout(
        Reference<css::beans::XPropertySet>(frameOf(*book), UNO_QUERY_THROW)
            ->getPropertyValue("LayoutManager"),
        UNO_QUERY_THROW);
    ASSERT_TRUE(layout->getElement(toolbar).is()) << "no add-on toolbar";
    EXPECT_TRUE(layout->isElementVisible(toolbar));
    EXPECT_TRUE(layout->isElementDocked(toolbar));
    EXPECT_FALSE(layout->isElementFloating(toolbar));
}

TEST_F(CalcWindowOwnership, ThePickerOpensOverTheMiddleOfItsCalcWindow)
{
    startWizard(CommandUrls[0], "frmPasteLogicFnc");
    const xcb_window_t picker = expectOwnedByCalc("frmPasteLogicFnc");
    const QRect calcArea = x().geometryOnRoot(calc);
    QRect pickerArea;
    // Placed by its frame once the window manager has framed it: give that a moment.
    const auto centred = [&] {
        pickerArea = x().geometryOnRoot(picker);
        const QPoint off = pickerArea.center() - calcArea.center();
        return !pickerArea.isEmpty() && std::abs(off.x()) <= 40 && std::abs(off.y()) <= 40;
    };
    EXPECT_TRUE(waitFor(centred, 5000))
        << "Calc (" << calcArea.x() << "," << calcArea.y() << " " << calcArea.width() << "x"
        << calcArea.height() << "), picker (" << pickerArea.x() << "," << pickerArea.y() << " "
        << pickerArea.width() << "x" << pickerArea.height() << ")";
}

TEST_F(CalcWindowOwnership, PickerAndPageStayAboveTheirCalcWindow)
{
    startWizard(CommandUrls[0], "frmPasteLogicFnc");
    expectOwnedByCalc("frmPasteLogicFnc");
    expectAboveCalcOnceActivated("the picker");

    for (const char* step :
         {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
          "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
          "wait LGF05", "gone frmPasteLogicFnc"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    const xcb_window_t page = expectOwnedByCalc("LGF05");
    expectAboveCalcOnceActivated("the page after Next");

    // With Calc's window active, the menu command once more brings the open page to the front
    // (the window manager gives it the focus) instead of starting a second wizard.
    // The page may still be taking the focus it asked for when it was shown.
    activateCalc(calc);
    dispatch(*suiteOffice(), *book, CommandUrls[0]);
    EXPECT_TRUE(waitFor([&] { return x().activeWindow() == page; }, 10000))
        << "active: 0x" << std::hex << x().activeWindow() << "; the page is 0x" << page;
    EXPECT_EQ(driver()->request(QStringLiteral("status")), "ok commands=2 fronted=1");
    EXPECT_FALSE(driver()->anotherWizardConnected());

    // Back shows the picker again, Next a freshly loaded page: both owned as before.
    for (const char* step : {"click LGF05 cmdBack", "wait frmPasteLogicFnc", "gone LGF05"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    expectOwnedByCalc("frmPasteLogicFnc");
    for (const char* step :
         {"click frmPasteLogicFnc cmdNext", "wait LGF05", "gone frmPasteLogicFnc"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    expectOwnedByCalc("LGF05");

    ASSERT_EQ(driver()->request(QStringLiteral("type LGF05 txtLGF05Val Owned")), "ok");
    ASSERT_EQ(driver()->request(QStringLiteral("click LGF05 cmdOk")), "ok");
    EXPECT_TRUE(
        waitFor([&] { return cellText(*book, 1, 1) == QLatin1String("FOCUS.KEEP Owned"); }, 10000))
        << cellText(*book, 1, 1).toStdString();
    // The page stays for another paste; Cancel closes the wizard's last window.
    ASSERT_EQ(driver()->request(QStringLiteral("click LGF05 cmdCancel")), "ok");
    EXPECT_TRUE(driver()->disconnected(10000)) << "ends with its last window";
}

TEST_F(CalcWindowOwnership, ComposingForAModuleKeepsEveryModalWindowAboveCalc)
{
    startWizard(CommandUrls[1], "frmPasteLogicFnc");
    expectOwnedByCalc("frmPasteLogicFnc");
    for (const char* step :
         {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
          "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
          "wait LGF05"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    // The modal page over the modal picker, which stays visible.
    expectOwnedByCalc("LGF05");
    expectAboveCalcOnceActivated("the modal page over the picker");
    for (const char* step : {"type LGF05 txtLGF05Val Module", "click LGF05 cmdOk",
                             "wait ModuleResultDialog", "gone LGF05"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    expectOwnedByCalc("ModuleResultDialog");
    expectAboveCalcOnceActivated("the module's result");
    EXPECT_EQ(driver()->request(QStringLiteral("text ModuleResultDialog moduleResultText")),
              QStringLiteral("ok FOCUS.KEEP Module"));
    EXPECT_EQ(driver()->request(QStringLiteral("click ModuleResultDialog close")), "ok");
    EXPECT_TRUE(driver()->disconnected(10000));
}

struct FrontCase {
    int command; // in CommandUrls
    const char* window;
    std::vector<const char*> steps; // from the first window to the written cell
    const char* cell;
};

const FrontCase FrontCases[] = {
    {0,
     "frmPasteLogicFnc",
     {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
      "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
      "type LGF05 txtLGF05Val Behind", "click LGF05 cmdOk"},
     "FOCUS.KEEP Behind"},
    {2,
     "WriteTextDialog",
     {"type WriteTextDialog writeText Behind", "click WriteTextDialog write"},
     "Behind"},
};

TEST_F(CalcWindowOwnership, TheCommandsDocumentOwnsTheWizardNotTheOneInFront)
{
    for (const FrontCase& c : FrontCases) {
        SCOPED_TRACE(c.window);
        // A newer document in front; the command comes from the older one's frame.
        auto front = suiteOffice()->newDocument();
        const xcb_window_t frontWindow = clientOf(*front);
        ASSERT_NE(frontWindow, calc);
        startWizard(CommandUrls[c.command], c.window);
        expectOwnedByCalc(c.window);
        expectAboveCalcOnceActivated(c.window);
        for (const char* step : c.steps)
            ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
        EXPECT_TRUE(waitFor([&] { return cellText(*book, 1, 1) == QLatin1String(c.cell); }, 10000))
            << cellText(*book, 1, 1).toStdString();
        EXPECT_EQ(cellText(*front, 1, 1), QString()) << "the front document is left alone";
        // Closing the command's document closes the wizard.
        front->close();
        book->close();
        EXPECT_TRUE(driver()->disconnected(10000));
        EXPECT_TRUE(waitFor([&] { return processGone(wizard); }, 10000));
        wizard = -1;
        book = suiteOffice()->newDocument();
        calc = clientOf(*book);
    }
}

TEST_F(CalcWindowOwnership, ACloseCancelledAtTheSaveQuestionKeepsTheWizardAndARealCloseEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(openPageWithUnsavedValue("Typed"));

    // Window > Close Window: the office asks whether to save, and the dispatch waits for the
    // answer, so it runs beside the test.
    auto closing = std::make_shared<std::atomic<bool>>(false);
    std::thread([office = suiteOffice(), book = book, closing] {
        try {
            Reference<css::frame::XDispatchProvider> provider(frameOf(*book), UNO_QUERY_THROW);
            css::frame::DispatchHelper::create(office->link()->context())
                ->executeDispatch(provider, ".uno:CloseWin", "_self", 0, {});
        } catch (const css::uno::Exception&) {
        }
        *closing = true;
    }).detach();
    ASSERT_NO_FATAL_FAILURE(cancelSaveQuestion());
    ASSERT_TRUE(waitFor([&] { return closing->load(); }, 15000)) << "the question stayed";

    // The document stays, and so do the wizard and the value typed into its page.
    waitFor([] { return false; }, 1000);
    EXPECT_FALSE(book->closed());
    EXPECT_FALSE(processGone(wizard));
    EXPECT_EQ(driver()->request(QStringLiteral("text LGF05 txtLGF05Val")),
              QStringLiteral("ok Typed"));

    // Closed for real, the wizard ends with it.
    Reference<css::util::XModifiable>(book->document(), UNO_QUERY_THROW)->setModified(false);
    book->close();
    EXPECT_TRUE(driver()->disconnected(10000));
    EXPECT_TRUE(waitFor([&] { return processGone(wizard); }, 10000));
    wizard = -1;
}

// Ctrl+Q asks first whether to save; cancelled there, the office and the wizard go on, its value
// still typed, writing into its document. A command from a second document opens that
// document's own wizard, which composes there; the first document's close ends the first
// wizard only; closing the second with Close Window (Ctrl+W) ends its wizard and logicwiz.
TEST_F(CalcWindowOwnership, AQuitCancelledAtTheSaveQuestionKeepsTheWizardAndEachDocumentHasItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(openPageWithUnsavedValue("Quit"));

    // Ctrl+Q in Calc's window, then Cancel in the question.
    activateCalc(calc);
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+q"), 0);
    ASSERT_NO_FATAL_FAILURE(cancelSaveQuestion());
    waitFor([] { return false; }, 1000);
    ASSERT_TRUE(suiteOffice()->alive());
    EXPECT_FALSE(book->closed());
    EXPECT_FALSE(processGone(wizard));
    EXPECT_FALSE(driver()->disconnected(0));
    EXPECT_EQ(driver()->request(QStringLiteral("text LGF05 txtLGF05Val")),
              QStringLiteral("ok Quit"));
    // The wizard still writes into its document through the office.
    ASSERT_EQ(driver()->request(QStringLiteral("click LGF05 cmdOk")), "ok");
    EXPECT_TRUE(
        waitFor([&] { return cellText(*book, 1, 1) == QLatin1String("FOCUS.KEEP Quit"); }, 10000))
        << cellText(*book, 1, 1).toStdString();

    // The menu command of a second document: the same logicwiz opens a wizard of that
    // document's own, owned by its window and naming it, beside the first one's page.
    auto second = suiteOffice()->newDocument();
    const xcb_window_t secondCalc = clientOf(*second);
    ASSERT_NE(secondCalc, 0u);
    dispatch(*suiteOffice(), *second, CommandUrls[0]);
    for (const char* step :
         {"wait frmPasteLogicFnc", "tab frmPasteLogicFnc SSTab1 0",
          "select frmPasteLogicFnc funcCategory Steps",
          "select frmPasteLogicFnc funcSubCategory STEP.SKIPWHEN", "click frmPasteLogicFnc cmdNext",
          "wait LGF03", "gone frmPasteLogicFnc"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    EXPECT_FALSE(driver()->anotherWizardConnected());
    EXPECT_TRUE(driver()->request(QStringLiteral("title LGF03")).endsWith(second->name()))
        << driver()->request(QStringLiteral("title LGF03")).toStdString();
    EXPECT_TRUE(driver()->request(QStringLiteral("title LGF05")).endsWith(book->name()))
        << driver()->request(QStringLiteral("title LGF05")).toStdString();
    const xcb_window_t secondPage = windowOf("LGF03");
    const xcb_window_t firstPage = windowOf("LGF05");
    EXPECT_TRUE(waitFor(
        [&] {
            return x().transientFor(secondPage) == secondCalc &&
                   x().transientFor(firstPage) == calc;
        },
        10000))
        << describe(x(), {firstPage, secondPage}) << "; the documents are 0x" << std::hex << calc
        << " and 0x" << secondCalc;
    // Each picker is hidden while its page is open: the two pages are all there is on screen.
    std::vector<xcb_window_t> shown;
    EXPECT_TRUE(waitFor(
        [&] {
            shown = shownWizardWindows();
            std::sort(shown.begin(), shown.end());
            std::vector<xcb_window_t> pages{firstPage, secondPage};
            std::sort(pages.begin(), pages.end());
            return shown == pages;
        },
        5000))
        << describe(x(), shown);
    for (const char* step : {"type LGF03 dimName Second", "click LGF03 cmdOk"})
        ASSERT_EQ(driver()->request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    EXPECT_TRUE(waitFor(
        [&] { return cellText(*second, 1, 1) == QLatin1String("STEP.SKIPWHEN=Second"); }, 10000))
        << cellText(*second, 1, 1).toStdString();
    EXPECT_EQ(cellText(*book, 2, 1), QString()) << "the first document is left alone";
    EXPECT_EQ(driver()->request(QStringLiteral("text LGF05 txtLGF05Val")),
              QStringLiteral("ok Quit"));

    // The first document closes for real: its wizard ends, the second's stays.
    Reference<css::util::XModifiable>(book->document(), UNO_QUERY_THROW)->setModified(false);
    book->close();
    EXPECT_EQ(driver()->request(QStringLiteral("gone LGF05")), QStringLiteral("ok"));
    EXPECT_FALSE(processGone(wizard));
    EXPECT_EQ(driver()->request(QStringLiteral("text LGF03 dimName")), QStringLiteral("ok Second"));

    // Close Window (Ctrl+W) in the second, saved: it closes, and the wizard ends with it.
    Reference<css::util::XModifiable>(second->document(), UNO_QUERY_THROW)->setModified(false);
    activateCalc(secondCalc);
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+w"), 0);
    EXPECT_TRUE(waitFor([&] { return second->closed(); }, 10000));
    EXPECT_TRUE(driver()->disconnected(10000));
    EXPECT_TRUE(waitFor([&] { return processGone(wizard); }, 10000));
    wizard = -1;
}

} // namespace
} // namespace nlw::calc::test

#endif // NLW_OXT_FILE

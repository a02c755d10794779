// The `logicwiz --calc` control window against an office of its own (headless here): Write text
// and the statement wizard land in the Calc document's cells, module mode shows its result,
// closing the document closes the wizard's windows, and an office that goes away closes them
// too and ends the window with a clear message.
#include "CalcTestSupport.h"

#include "calc/CalcHostWindow.h"
#include "entry/PickerSeam.h"
#include "entry/WizardSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace nlw::calc::test {
namespace {

using logicwiz::calc::CalcHostWindow;

QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

template <class T> T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Runs answer on the modal window named name once it shows (inside its modal loop); gives up
// after the bound, closing whatever is modal then, so that a broken step fails, never hangs.
std::shared_ptr<bool> whenModal(const QString& name, std::function<void(QWidget*)> answer)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            QPointer<QWidget> target(modal);
            QMetaObject::invokeMethod(
                qApp,
                [target, answer] {
                    if (target)
                        answer(target);
                },
                Qt::QueuedConnection);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                modal->close();
        }
    });
    timer->start();
    return done;
}

bool selectRow(QListWidget* list, const QString& text)
{
    const auto items = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (items.isEmpty())
        return false;
    list->setCurrentItem(items.first());
    return true;
}

class CalcFrontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasPickerPresenter())
            GTEST_SKIP() << "the wizard's dialogs are not in this build (no picker presenter)";
        ASSERT_TRUE(dir.isValid());
        options.calc = true;
        options.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    QAction* action(const char* name) const
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    logicwiz::host::HostOptions options;
    std::unique_ptr<CalcHostWindow> window;
};

TEST_F(CalcFrontTest, WriteTextAndTheWizardLandInCalcAndTheWindowEndsWithTheOffice)
{
    // The test hook: the office the window starts is headless (the options' default).
    CalcOffice::Options headless;
    window = std::make_unique<CalcHostWindow>(options, headless);
    window->show();
    ASSERT_TRUE(window->startUp()) << window->startError().toStdString();
    const auto book = window->startDocument();
    ASSERT_TRUE(book);
    // What the window says of the office and the server fits in it, none of it cut off.
    auto* status = child<QLabel>(window.get(), "calcStatus");
    auto* server = child<QLabel>(window.get(), "serverLabel");
    ASSERT_TRUE(status && server);
    EXPECT_TRUE(waitFor(
        [&] {
            return status->height() >= status->heightForWidth(status->width()) &&
                   server->width() >= server->sizeHint().width();
        },
        5000))
        << status->text().toStdString() << " / " << server->text().toStdString();
    const pid_t group = window->office()->processGroup();
    ASSERT_GT(group, 0);

    // Write text, mode "3": one line per row from the active cell (A1).
    auto written = whenModal(QStringLiteral("WriteTextDialog"), [](QWidget* dialog) {
        child<QPlainTextEdit>(dialog, "writeText")->setPlainText(QStringLiteral("=A\nB"));
        auto* mode = child<QComboBox>(dialog, "writeMode");
        mode->setCurrentIndex(mode->findData(QStringLiteral("3")));
        child<QPushButton>(dialog, "write")->click();
    });
    action("actionWriteText")->trigger();
    EXPECT_TRUE(*written);
    EXPECT_EQ(cellText(*book, 1, 1), QStringLiteral("=A"));
    EXPECT_EQ(cellType(*book, 1, 1), css::table::CellContentType_TEXT);
    EXPECT_EQ(cellText(*book, 2, 1), QStringLiteral("B"));
    EXPECT_EQ(window->office()->application()->activeRow(), 3);

    // The statement wizard: an LGF05 statement, a value, Paste.
    action("actionStatementWizard")->trigger();
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (picker = visibleWindow(QStringLiteral("frmPasteLogicFnc"))) != nullptr; },
        10000));
    child<QTabWidget>(picker, "SSTab1")->setCurrentIndex(0);
    ASSERT_TRUE(selectRow(child<QListWidget>(picker, "funcCategory"), QStringLiteral("Focus")));
    ASSERT_TRUE(
        selectRow(child<QListWidget>(picker, "funcSubCategory"), QStringLiteral("FOCUS.KEEP")));
    child<QPushButton>(picker, "cmdNext")->click();
    QWidget* page = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (page = visibleWindow(QStringLiteral("LGF05"))) != nullptr; }, 10000));
    child<QLineEdit>(page, "txtLGF05Val")->setText(QStringLiteral("CalcScope"));
    child<QPushButton>(page, "cmdOk")->click();
    EXPECT_EQ(cellText(*book, 3, 1), QStringLiteral("FOCUS.KEEP CalcScope"));
    EXPECT_EQ(window->office()->application()->activeRow(), 4);

    // Closing the document (as a program does) closes the wizard's windows.
    ASSERT_NE(visibleWindow(QStringLiteral("LGF05")), nullptr);
    book->close();
    EXPECT_TRUE(waitFor(
        [] {
            return !visibleWindow(QStringLiteral("LGF05")) &&
                   !visibleWindow(QStringLiteral("frmPasteLogicFnc"));
        },
        10000));
    EXPECT_TRUE(
        waitFor([&] { return window->statusText().contains(QStringLiteral("closed")); }, 5000))
        << window->statusText().toStdString();

    // A new spreadsheet, then module mode: the picker and the page are modal, and the statement
    // comes back in the demo host's result dialog instead of landing in a cell.
    action("actionNewSpreadsheet")->trigger();
    auto second =
        std::dynamic_pointer_cast<CalcWorkbook>(window->office()->application()->activeWorkbook());
    ASSERT_TRUE(second);
    QString returned;
    auto pickerAnswered = whenModal(QStringLiteral("frmPasteLogicFnc"), [](QWidget* modal) {
        child<QTabWidget>(modal, "SSTab1")->setCurrentIndex(0);
        ASSERT_TRUE(selectRow(child<QListWidget>(modal, "funcCategory"), QStringLiteral("Focus")));
        ASSERT_TRUE(
            selectRow(child<QListWidget>(modal, "funcSubCategory"), QStringLiteral("FOCUS.KEEP")));
        child<QPushButton>(modal, "cmdNext")->click();
    });
    auto pageAnswered = whenModal(QStringLiteral("LGF05"), [](QWidget* modal) {
        child<QLineEdit>(modal, "txtLGF05Val")->setText(QStringLiteral("ModuleScope"));
        child<QPushButton>(modal, "cmdOk")->click();
    });
    auto resultShown = whenModal(QStringLiteral("ModuleResultDialog"), [&returned](QWidget* d) {
        returned = child<QPlainTextEdit>(d, "moduleResultText")->toPlainText();
        child<QPushButton>(d, "close")->click();
    });
    action("actionComposeForModule")->trigger();
    EXPECT_TRUE(*pickerAnswered && *pageAnswered && *resultShown);
    EXPECT_EQ(returned, QStringLiteral("FOCUS.KEEP ModuleScope"));
    EXPECT_EQ(cellText(*second, 1, 1), QString());

    // The office goes away while the wizard is open: its windows close, the window says so and
    // finishes.
    action("actionStatementWizard")->trigger();
    ASSERT_TRUE(waitFor([] { return visibleWindow(QStringLiteral("frmPasteLogicFnc")) != nullptr; },
                        10000));
    bool finished = false;
    QObject::connect(window.get(), &CalcHostWindow::finished, [&finished] { finished = true; });
    QString told;
    auto answered = whenModal(QStringLiteral("officeGone"), [&told](QWidget* box) {
        told = box->property("text").toString();
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    });
    ASSERT_EQ(::kill(-group, SIGKILL), 0);
    EXPECT_TRUE(waitFor([&] { return finished; }, 20000));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(visibleWindow(QStringLiteral("frmPasteLogicFnc")), nullptr);
    EXPECT_EQ(told, QStringLiteral("LibreOffice Calc is no longer running."));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("no longer running")));
    EXPECT_FALSE(action("actionStatementWizard")->isEnabled());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(CalcFrontTest, AnOfficeThatCannotBeReachedIsAClearStartError)
{
    // Nothing listens on this pipe: the attach fails within its bound, with the connection named.
    options.calcConnect = QStringLiteral("pipe,name=nlw_calc_front_nobody_%1")
                              .arg(QCoreApplication::applicationPid());
    CalcOffice::Options quick;
    quick.startBound = std::chrono::milliseconds(300);
    window = std::make_unique<CalcHostWindow>(options, quick);
    EXPECT_FALSE(window->startUp());
    EXPECT_TRUE(window->startError().contains(options.calcConnect))
        << window->startError().toStdString();
    EXPECT_FALSE(action("actionStatementWizard")->isEnabled());
}

struct CommandLineCase {
    QStringList args;
    bool calc;
    const char* file;
    const char* connect;
    bool error;
};

const CommandLineCase CommandLineCases[] = {
    {{QStringLiteral("--calc")}, true, "", "", false},
    {{QStringLiteral("--calc"), QStringLiteral("book.xlsx")}, true, "book.xlsx", "", false},
    // The file is optional: an option after --calc is not taken for it.
    {{QStringLiteral("--calc"), QStringLiteral("--settings"), QStringLiteral("s.ini")},
     true,
     "",
     "",
     false},
    {{QStringLiteral("--calc-connect"), QStringLiteral("pipe,name=logicwiz")},
     true,
     "",
     "pipe,name=logicwiz",
     false},
    {{QStringLiteral("--calc"), QStringLiteral("a.ods"), QStringLiteral("--calc-connect"),
      QStringLiteral("socket,host=127.0.0.1,port=2002")},
     true,
     "a.ods",
     "socket,host=127.0.0.1,port=2002",
     false},
    // The connection is joined into the office's URL, and its protocol has no authentication:
    // only a local pipe or a loopback socket, with nothing appended.
    {{QStringLiteral("--calc-connect"), QStringLiteral("socket,host=10.0.0.5,port=2002")},
     true,
     "",
     "socket,host=10.0.0.5,port=2002",
     true},
    {{QStringLiteral("--calc-connect"), QStringLiteral("pipe,name=x;urp;Other")},
     true,
     "",
     "pipe,name=x;urp;Other",
     true},
    {{QStringLiteral("--calc-connect"), QStringLiteral("socket,host=localhost,port=70000")},
     true,
     "",
     "socket,host=localhost,port=70000",
     true},
    {{QStringLiteral("--calc-connect"), QStringLiteral("pipe,name=x\n")},
     true,
     "",
     "pipe,name=x\n",
     true},
    {{QStringLiteral("--calc-connect")}, false, "", "", true},
    {{QStringLiteral("--calc"), QStringLiteral("--workbook"), QStringLiteral("b.xlsx")},
     true,
     "",
     "",
     true},
};

TEST(CalcFrontCommandLine, CalcOptionsAreParsedAndOnlyLocalConnectionsAccepted)
{
    for (const CommandLineCase& c : CommandLineCases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto parsed = logicwiz::host::parseHostOptions(c.args);
        EXPECT_EQ(!parsed.error.isEmpty(), c.error) << parsed.error.toStdString();
        if (c.error)
            continue;
        EXPECT_EQ(parsed.options.calc, c.calc);
        EXPECT_EQ(parsed.options.calcFile, QString::fromUtf8(c.file));
        EXPECT_EQ(parsed.options.calcConnect, QString::fromUtf8(c.connect));
    }
}

} // namespace
} // namespace nlw::calc::test

// The demo host's window on its own: the grid over the active sheet and its active cell,
// editing, sheet tabs, Write text in its four layouts and its failures, opening and saving
// .xlsx files, recent files, closing a workbook, remembered connection settings and the
// built-in admin server.
#include "demohost_fixture.h"

#include "demohost/ConnectionSettings.h"
#include "demohost/HostOptions.h"
#include "demohost/RecentFiles.h"
#include "host/memory/MemoryApplication.h"

#include "OtherPrograms.h"
#include "TempFiles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTableView>

namespace logicwiz::host::testing {
namespace {

using DemoHostWindowTest = DemoHostTest;

// Covers both directions between application and grid. Changes made in the application reach the
// grid later, so the first check after each one waits; a choice made in the grid is checked
// without waiting, so it must reach the application before setCurrentIndex returns.
TEST_F(DemoHostWindowTest, GridShowsTheActiveSheetAndFollowsTheActiveCell)
{
    start();
    // The this-> is needed because the new local is already in scope in its own initialiser and
    // hides the fixture's app().
    auto app = this->app();
    app->setCellText(1, 1, QStringLiteral("FOCUS Entity=E100"));
    app->setCellText(3, 2, QStringLiteral("STEP Allocate"));
    app->selectCell(5, 2);
    DEMOHOST_TRY_EQ(shown(1, 1), QStringLiteral("FOCUS Entity=E100"));
    EXPECT_EQ(shown(3, 2), QStringLiteral("STEP Allocate"));
    // Sheet cells count from 1 and model indexes from 0, so row 5, column 2 is index(4, 1), and
    // the label calls it B5.
    DEMOHOST_TRY_EQ(window->grid()->currentIndex(), window->sheetModel()->index(4, 1));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("cellName"))->text(), QStringLiteral("B5"));
    auto* model = window->sheetModel();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    // Sections count from 0: 0 to 25 are A to Z, 26 is AA and 27 is AB.
    EXPECT_EQ(model->headerData(27, Qt::Horizontal).toString(), QStringLiteral("AB"));
    EXPECT_EQ(model->headerData(9, Qt::Vertical).toString(), QStringLiteral("10"));

    // Choosing a cell in the grid makes it the application's active cell.
    window->grid()->setCurrentIndex(model->index(2, 1));
    // index(2, 1) is row 3, column 2, the cell filled with "STEP Allocate" above, so the content
    // line has to show that text.
    EXPECT_EQ(app->activeRow(), 3);
    EXPECT_EQ(app->activeColumn(), 2);
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("cellContent"))->text(),
              QStringLiteral("STEP Allocate"));

    // A selection far below the shown rows grows the grid to reach it.
    app->selectCell(5000, 3);
    // The macro evaluates both sides again on each poll, so model->index(4999, 2) is asked for
    // afresh while the grid is still growing.
    DEMOHOST_TRY_EQ(window->grid()->currentIndex(), model->index(4999, 2));
}

// Edits go through the model's setData, as they do from a cell editor, and are then read back from
// the sheet itself, not from the grid. This shows both that the value arrived and which kind it
// was stored as.
TEST_F(DemoHostWindowTest, EditingACellWritesTheSheetAndAProtectedSheetRefuses)
{
    start();
    auto* model = window->sheetModel();
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("LOG.NOTE=hello")));
    ASSERT_TRUE(model->setData(model->index(2, 0), QStringLiteral("12.5")));
    EXPECT_EQ(cell(2, 1), QStringLiteral("LOG.NOTE=hello"));
    // "12.5" was passed as a string, so the number kind here comes from the edit path recognising
    // it.
    EXPECT_EQ(sheet()->cell(3, 1).kind, nlw::host::CellValue::Kind::Number);
    // Text that looks like a formula stays text.
    ASSERT_TRUE(model->setData(model->index(3, 0), QStringLiteral("=A1")));
    EXPECT_EQ(sheet()->cell(4, 1).kind, nlw::host::CellValue::Kind::Text);

    sheet()->setProtected(true);
    QString message;
    // Armed before the edit, because the message box appears inside setData and blocks it; the
    // timer closes the box from the box's own event loop. That is why *answered can be read as
    // soon as setData returns.
    auto answered = closeMessageBox(QStringLiteral("cellEditFailed"), &message);
    EXPECT_FALSE(model->setData(model->index(1, 0), QStringLiteral("changed")));
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(message.contains(QStringLiteral("protected"))) << message.toStdString();
    // The refused edit must leave the earlier value in place, not an empty cell.
    EXPECT_EQ(cell(2, 1), QStringLiteral("LOG.NOTE=hello"));
}

TEST_F(DemoHostWindowTest, SheetTabsFollowTheWorkbookAndSwitchTheActiveSheet)
{
    start();
    auto book = app()->activeMemoryWorkbook();
    book->addWorksheet(QStringLiteral("Logic"));
    // Written while the first sheet is still active, so the text may show in the grid only after
    // the tab is switched.
    book->worksheet(QStringLiteral("Logic"))->setCellText(2, 2, QStringLiteral("on Logic"));
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("sheetTabs"));
    // The tab bar picks up the new sheet with a delay; the tab at index 1 must not be read before
    // the count is 2.
    DEMOHOST_TRY_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Logic"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(book->activeSheetIndex(), 1);
    EXPECT_EQ(shown(2, 2), QStringLiteral("on Logic"));
    // And the other way: the application switches, the tabs follow.
    book->activateSheet(0);
    DEMOHOST_TRY_EQ(tabs->currentIndex(), 0);
    // B2 of the first sheet was never filled, so an empty text proves that the grid changed sheets
    // and not only the tab.
    EXPECT_EQ(shown(2, 2), QString());
}

// One layout of Write text with its expected result. The mode is the item data of the writeMode
// combo box, not its position, so reordering the box does not change the cases.
struct WriteCase {
    const char* name;
    const char* mode;
    const char* text;
    // The cells of column B from row 3 down after the write, starting at B3 selected with
    // "old" in B3 and "below" in B4.
    std::vector<const char*> column;
    // The active row expected after the write, counted from 1; the column is expected to stay B.
    int selectedRow;
};

// Takes WithParamInterface and not TestWithParam, because DemoHostTest already derives from
// ::testing::Test and a second Test base would make the class ambiguous.
class DemoHostWriteText : public DemoHostTest, public ::testing::WithParamInterface<WriteCase> {};

// Sets up B3 and B4, fills in the dialog from a timer, then compares column B from row 3 down in
// the sheet and in the grid, and last the selection.
TEST_P(DemoHostWriteText, WriteTextLandsInTheSheetInItsLayout)
{
    const WriteCase& c = GetParam();
    start();
    app()->setCellText(3, 2, QStringLiteral("old"));
    app()->setCellText(4, 2, QStringLiteral("below"));
    app()->selectCell(3, 2);
    // Capturing c by reference is fine here: trigger() below returns only after the dialog has
    // closed, so the parameter is still alive when the lambda runs.
    auto answered = whenModal(QStringLiteral("WriteTextDialog"), [&c](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"))
            ->setPlainText(QString::fromUtf8(c.text));
        auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("writeMode"));
        mode->setCurrentIndex(mode->findData(QString::fromLatin1(c.mode)));
        dialog->findChild<QAbstractButton*>(QStringLiteral("write"))->click();
    });
    // Blocks in the dialog until the lambda above has clicked Write, so the sheet can be checked
    // straight afterwards.
    action(QStringLiteral("actionWriteText"))->trigger();
    ASSERT_TRUE(*answered);
    for (size_t i = 0; i < c.column.size(); ++i) {
        const int row = 3 + int(i);
        // The sheet must be right at once, while the grid is given time to follow. The loop does
        // not stop at the first wrong sheet cell, so the row in the message tells which ones
        // differ.
        EXPECT_EQ(cell(row, 2), QString::fromUtf8(c.column[i])) << "row " << row;
        DEMOHOST_TRY_EQ(shown(row, 2), QString::fromUtf8(c.column[i]));
    }
    EXPECT_EQ(app()->activeRow(), c.selectedRow);
    EXPECT_EQ(app()->activeColumn(), 2);
    DEMOHOST_TRY_EQ(window->grid()->currentIndex(),
                    window->sheetModel()->index(c.selectedRow - 1, 1));
}

// From "old" in row 3 and "below" in row 4: OneCell replaces "old" with the whole text, line break
// included, and selects row 4. SpacedBlock pushes "old" down eight rows to 11, with P1 in row 4
// and P2 in row 10, and selects row 11. LinesAsRows puts two rows above "old", now in row 5, drops
// the tab in "Y\tZ" and keeps row 3 selected. LinesFromTheActiveCell overwrites "old" with L1,
// adds a row for L2, which moves "below" to row 5, and selects that row.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DemoHostWriteText,
    ::testing::Values(
        WriteCase{"OneCell", "0", "FOCUS.RESET\nSTEP.END", {"FOCUS.RESET\nSTEP.END", "below"}, 4},
        WriteCase{"SpacedBlock", "1", "P1/P2", {"", "P1", "", "", "", "", "", "P2", "old"}, 11},
        WriteCase{"LinesAsRows", "2", "X\nY\tZ", {"X", "YZ", "old", "below"}, 3},
        WriteCase{"LinesFromTheActiveCell", "3", "L1\nL2", {"L1", "L2", "below"}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed write must leave the sheet alone, explain itself and cost the user no typing: the text
// survives in the open dialog, and again in the next one even after Cancel.
TEST_F(DemoHostWindowTest, WriteTextOnAProtectedSheetShowsWhyAndKeepsTheText)
{
    start();
    app()->setCellText(1, 1, QStringLiteral("kept"));
    sheet()->setProtected(true);
    QString message;
    bool stillOpen = false;
    QString textAfterFailure;
    // What the dialog shows is copied into locals and checked after it has closed. An ASSERT in
    // here would leave only the lambda, with the dialog still open and trigger() still blocked.
    auto answered = whenModal(QStringLiteral("WriteTextDialog"), [&](QWidget* dialog) {
        auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"));
        text->setPlainText(QStringLiteral("A\nB"));
        auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("writeMode"));
        mode->setCurrentIndex(mode->findData(QStringLiteral("2")));
        // A second timer, armed before the click, because click() does not return until the
        // failure message over the dialog has been closed.
        closeMessageBox(QStringLiteral("writeTextFailed"), &message);
        dialog->findChild<QAbstractButton*>(QStringLiteral("write"))->click();
        stillOpen = dialog->isVisible();
        textAfterFailure = text->toPlainText();
        // The failed write leaves the dialog open, so it has to be cancelled for trigger() to
        // return.
        dialog->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
    });
    action(QStringLiteral("actionWriteText"))->trigger();
    ASSERT_TRUE(*answered);
    EXPECT_TRUE(message.contains(QStringLiteral("protected"))) << message.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(textAfterFailure, QStringLiteral("A\nB"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(cell(2, 1), QString());

    // The next Write text offers the same text and layout again.
    QString offered;
    QString offeredMode;
    auto again = whenModal(QStringLiteral("WriteTextDialog"), [&](QWidget* dialog) {
        offered = dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"))->toPlainText();
        offeredMode =
            dialog->findChild<QComboBox*>(QStringLiteral("writeMode"))->currentData().toString();
        dialog->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
    });
    action(QStringLiteral("actionWriteText"))->trigger();
    ASSERT_TRUE(*again);
    EXPECT_EQ(offered, QStringLiteral("A\nB"));
    EXPECT_EQ(offeredMode, QStringLiteral("2"));
}

// Works with real key presses, because setPlainText would replace the old text whether or not it
// was selected.
TEST_F(DemoHostWindowTest, WriteTextOffersThePreviousTextSelectedSoTypingReplacesIt)
{
    start();
    app()->selectCell(1, 1);
    const auto writeTyped = [this](const QString& typed) {
        auto answered = whenModal(QStringLiteral("WriteTextDialog"), [typed](QWidget* dialog) {
            // Whatever fails below, the dialog does not stay open.
            const auto closeIfLeft = qScopeGuard([dialog] {
                // A failed ASSERT returns from this lambda alone, and the dialog would go on
                // blocking trigger(). The rejection is queued, so it runs after the lambda is
                // done; after a successful write the dialog is no longer visible and nothing is
                // sent.
                if (dialog->isVisible())
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            });
            auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"));
            // The dialog opens with the focus in its text, once it is the active window.
            dialog->activateWindow();
            // Activation arrives through the event loop, so the focus may not be in the text yet,
            // and the keys below go to whichever widget has it.
            ASSERT_TRUE(
                QTest::qWaitFor([text] { return QApplication::focusWidget() == text; }, 5000));
            QTest::keyClicks(QApplication::focusWidget(), typed);
            // Past the layout to Write.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The first Tab goes from the text to the layout, the second to Write. A
            // QPlainTextEdit inserts tabs unless told to change focus, so arriving at Write also
            // proves that Tab was not typed into the text.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("write"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        action(QStringLiteral("actionWriteText"))->trigger();
        EXPECT_TRUE(*answered);
    };
    writeTyped(QStringLiteral("FOCUS.RESET"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.RESET"));
    // Moves to an empty cell, so the second result cannot be mixed up with what the first write
    // left in A1.
    app()->selectCell(5, 1);
    // Without the fix the cursor stood before the old text: "STEP.ENDFOCUS.RESET".
    writeTyped(QStringLiteral("STEP.END"));
    EXPECT_EQ(cell(5, 1), QStringLiteral("STEP.END"));
}

TEST_F(DemoHostWindowTest, QtsOwnFileDialogSpeaksTheUsersLanguage)
{
    // Set before start(), so the window is built under the German locale; LC_ALL overrides LANG
    // and the other LC_ variables.
    qputenv("LC_ALL", "de_DE.UTF-8");
    start();
    QString lookIn;
    QString cancel;
    bool seen = false;
    // A poll of its own, since whenModal finds dialogs by object name and this one is recognised
    // by its class.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before anything else, so that the handler does its work once.
        poll.stop();
        seen = true;
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            cancel = box->button(QDialogButtonBox::Cancel)->text();
        // Ends the dialog's event loop so that trigger() returns; no file is opened.
        dialog->reject();
    });
    poll.start();
    action(QStringLiteral("actionOpen"))->trigger();
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // variable set for the tests that follow.
    qunsetenv("LC_ALL");
    ASSERT_TRUE(seen);
    // Without Qt's translation these were "Look in:" and "Cancel".
    EXPECT_EQ(lookIn, QStringLiteral("Suchen in:"));
    // The button text may carry an & marking its shortcut letter, which is removed before
    // comparing.
    EXPECT_EQ(cancel.remove(u'&'), QStringLiteral("Abbrechen"));
}

// Plants an oversized geometry in the settings file before the window exists, then checks that the
// window restored from it lies wholly inside the usable screen area.
TEST_F(DemoHostWindowTest, TheFirstWindowFitsTheScreenWhateverSizeWasRemembered)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A size remembered on a screen twice as large (or at half the scale factor).
    {
        QWidget big;
        big.setGeometry(available.left() + 40, available.top() + 40, available.width() * 2,
                        available.height() * 2);
        // Lives only in this block: its destructor writes the value to the file, which has to
        // happen before start() reads it.
        QSettings settings(options.settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("window/geometry"), big.saveGeometry());
    }
    start();
    // The size of the frame is reliable only once the window is on screen, and the check below is
    // about the frame, title bar included, not just the content.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
}

TEST_F(DemoHostWindowTest, WriteTextBeyondTheRowLimitFailsWithoutWriting)
{
    start();
    // Rows past 32767 cannot be addressed by the writer.
    app()->selectCell(40000, 1);
    QString message;
    auto answered = whenModal(QStringLiteral("WriteTextDialog"), [&](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"))
            ->setPlainText(QStringLiteral("too far"));
        closeMessageBox(QStringLiteral("writeTextFailed"), &message);
        dialog->findChild<QAbstractButton*>(QStringLiteral("write"))->click();
        // The dialog is still open after the failure; without this click trigger() would not
        // return.
        dialog->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
    });
    action(QStringLiteral("actionWriteText"))->trigger();
    ASSERT_TRUE(*answered);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(cell(40000, 1), QString());
}

// Saves two sheets, reads the file back with a second application, and then opens the same path
// again in the window. A line break inside a cell and a cell away from A1 are among the values
// that have to survive.
TEST_F(DemoHostWindowTest, SaveAsAndOpenRoundTripTheCellsOfEverySheet)
{
    start();
    auto book = app()->activeMemoryWorkbook();
    app()->setCellText(1, 1, QStringLiteral("FOCUS Entity=E100, Time=2025.01"));
    app()->setCellText(2, 1, QStringLiteral("line one\nline two"));
    book->addWorksheet(QStringLiteral("Second"))->setCellText(4, 3, QStringLiteral("C4"));
    const QString path = dir.filePath(QStringLiteral("round"));
    ASSERT_TRUE(window->saveActiveAs(path)); // the suffix is added
    const QString saved = dir.filePath(QStringLiteral("round.xlsx"));
    EXPECT_EQ(book->name(), QStringLiteral("round.xlsx"));
    EXPECT_FALSE(window->hasUnsavedChanges(book));
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(window->recentFiles().value(0), saved);

    // An application of its own reads what was saved.
    auto other = nlw::host::MemoryApplication::create();
    // The cells come from the file, since this application shares no workbook with the window.
    auto reread = other->openWorkbook(saved);
    ASSERT_EQ(reread->sheets().size(), 2u);
    auto first = reread->worksheet(QStringLiteral("Sheet1"));
    EXPECT_EQ(first->cellText(1, 1), QStringLiteral("FOCUS Entity=E100, Time=2025.01"));
    EXPECT_EQ(first->cellText(2, 1), QStringLiteral("line one\nline two"));
    EXPECT_EQ(reread->worksheet(QStringLiteral("Second"))->cellText(4, 3), QStringLiteral("C4"));

    // Opening the file that is open already only brings it forward.
    window->newWorkbook();
    // The new workbook is in front at this point, so the saved one can be active afterwards only
    // if openFile switched to it.
    ASSERT_TRUE(window->openFile(saved));
    EXPECT_EQ(app()->activeMemoryWorkbook(), book);
    // The saved workbook and the new one; a count of 3 would mean that the file had been loaded a
    // second time.
    EXPECT_EQ(app()->workbooks().size(), 2u);
}

// A workbook with formulas, formats and a merged range, as openpyxl saves it: a bar above the
// grid says what this host cannot keep, and Save As asks before it saves the values alone.
TEST_F(DemoHostWindowTest, AWorkbookHoldingWhatTheHostCannotKeepIsSavedOnlyWhenTheUserSaysSo)
{
    if (nlw::testing::pythonWithOpenpyxl().isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString path = dir.filePath(QStringLiteral("real.xlsx"));
    nlw::testing::makeRealWorkbook(path);
    // Reads the file anew on each call, so that its contents before and after the cancelled save
    // can be compared byte for byte.
    const auto bytes = [&] { return nlw::testing::contentOf(path); };
    const QByteArray before = bytes();
    start();
    ASSERT_TRUE(window->openFile(path));
    auto* bar = window->findChild<QLabel*>(QStringLiteral("lossBar"));
    ASSERT_NE(bar, nullptr);
    DEMOHOST_TRY_EQ(bar->isVisible(), true);
    EXPECT_TRUE(
        bar->text().contains(QStringLiteral("2 formulas, 2 number formats, 1 merged range")))
        << bar->text().toStdString();
    // Both edges are mapped into window coordinates, as the two widgets need not share a parent.
    // The bottom of the bar may touch the top of the grid but not overlap it.
    EXPECT_LE(bar->mapTo(window.get(), QPoint(0, bar->height())).y(),
              window->grid()->mapTo(window.get(), QPoint(0, 0)).y());

    // Cancel, the default, writes nothing.
    QString asked;
    auto cancelled = whenModal(QStringLiteral("saveLosesContent"), [&](QWidget* box) {
        asked = box->property("informativeText").toString();
        // Escape stands for the box's Cancel button, so this takes the way out that a user reaches
        // without reading the buttons.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(window->saveActiveAs(path));
    ASSERT_TRUE(*cancelled);
    EXPECT_TRUE(asked.contains(QStringLiteral("2 formulas"))) << asked.toStdString();
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(bar->isVisible());

    auto agreed =
        clickInModal(QStringLiteral("saveLosesContent"), QStringLiteral("saveValuesOnly"));
    EXPECT_TRUE(window->saveActiveAs(path));
    ASSERT_TRUE(*agreed);
    // Once the values alone have been saved there is nothing left to lose, so the bar has to go.
    DEMOHOST_TRY_EQ(bar->isVisible(), false);
    // Read with openpyxl and not with the host, so the saved file is judged by a different reader:
    // the value in B4 is there, and C2 holds no formula.
    const QJsonObject saved = nlw::testing::readWithOpenpyxl(path);
    EXPECT_EQ(nlw::testing::cellOf(saved, QStringLiteral("Übersicht"), QStringLiteral("B4")).value,
              QStringLiteral("1234.5"));
    EXPECT_FALSE(
        nlw::testing::cellOf(saved, QStringLiteral("Übersicht"), QStringLiteral("C2")).formula);
}

// An .xlsx file is a zip archive, so these bytes fail as soon as they are read. The workbook from
// the start stays the only one, and the path does not enter the recent files.
TEST_F(DemoHostWindowTest, OpeningAFileThatIsNoWorkbookShowsWhyAndKeepsTheWindow)
{
    start();
    const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip file");
    file.close();
    QString message;
    auto answered = closeMessageBox(QStringLiteral("openFailed"), &message);
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(*answered);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(app()->workbooks().size(), 1u);
    EXPECT_TRUE(window->recentFiles().isEmpty());
}

TEST_F(DemoHostWindowTest, TheCommandLineWorkbookOpensAtStart)
{
    {
        // Another application makes the file and is gone before the window starts, so the text can
        // reach the grid only through the file.
        auto other = nlw::host::MemoryApplication::create();
        auto book = other->newWorkbook({QStringLiteral("Logic")});
        book->worksheet(QStringLiteral("Logic"))
            ->setCellText(2, 1, QStringLiteral("STEP Allocate"));
        book->saveAs(dir.filePath(QStringLiteral("start.xlsx")));
    }
    options.workbook = dir.filePath(QStringLiteral("start.xlsx"));
    start();
    // Exactly one: the named workbook takes the place of the empty one that a start without it
    // brings.
    ASSERT_EQ(app()->workbooks().size(), 1u);
    EXPECT_EQ(app()->activeMemoryWorkbook()->name(), QStringLiteral("start.xlsx"));
    DEMOHOST_TRY_EQ(shown(2, 1), QStringLiteral("STEP Allocate"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("start.xlsx")));
}

// Follows one workbook through Cancel and Discard, then a saved one through a close with no
// question. The event has to come only when the workbook really closes: none after Cancel, one
// after Discard, two at the end.
TEST_F(DemoHostWindowTest, ClosingAWorkbookRaisesWorkbookBeforeCloseAndAsksToSave)
{
    start();
    auto app = this->app();
    auto book = app->activeMemoryWorkbook();
    std::vector<std::shared_ptr<nlw::host::Workbook>> closing;
    // The unnamed bool& is left untouched, so this subscriber only records the workbooks and has
    // no say in whether they close.
    auto subscription = app->workbookEvents().subscribeBeforeClose(
        [&](const std::shared_ptr<nlw::host::Workbook>& wb, bool&) { closing.push_back(wb); });

    app->setCellText(1, 1, QStringLiteral("unsaved"));
    // Cancel keeps the workbook open, and nothing is raised.
    bool questionLooksSo = false;
    auto cancelled = whenModal(QStringLiteral("unsavedChanges"), [&](QWidget* box) {
        auto* message = static_cast<QMessageBox*>(box);
        // A question with the question's icon, in a window of one size only.
        questionLooksSo = message->icon() == QMessageBox::Question &&
                          !message->iconPixmap().isNull() &&
                          message->minimumSize() == message->maximumSize() &&
                          !(message->windowFlags() & Qt::WindowMaximizeButtonHint);
        message->button(QMessageBox::Cancel)->click();
    });
    action(QStringLiteral("actionCloseWorkbook"))->trigger();
    ASSERT_TRUE(*cancelled);
    EXPECT_TRUE(questionLooksSo);
    EXPECT_TRUE(closing.empty());
    EXPECT_TRUE(book->isOpen());

    auto discarded = whenModal(QStringLiteral("unsavedChanges"), [](QWidget* box) {
        static_cast<QMessageBox*>(box)->button(QMessageBox::Discard)->click();
    });
    action(QStringLiteral("actionCloseWorkbook"))->trigger();
    ASSERT_TRUE(*discarded);
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0], book);
    // The local book still holds the workbook after the application has let it go, so it can be
    // asked whether it is open.
    EXPECT_FALSE(book->isOpen());
    EXPECT_TRUE(app->workbooks().empty());
    // With no workbook left there is nothing to write to, so both commands and the grid have to be
    // off.
    EXPECT_FALSE(action(QStringLiteral("actionStatementWizard"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("actionWriteText"))->isEnabled());
    EXPECT_FALSE(window->grid()->isEnabled());

    // A saved workbook closes without asking.
    window->newWorkbook();
    ASSERT_TRUE(window->saveActiveAs(dir.filePath(QStringLiteral("quiet.xlsx"))));
    // No answer is armed here, as no question is expected; the second event shows that the
    // workbook closed.
    action(QStringLiteral("actionCloseWorkbook"))->trigger();
    EXPECT_EQ(closing.size(), 2u);
}

// The same settings are checked as applied, as read back by a second window, and after switching
// to the built-in server.
TEST_F(DemoHostWindowTest, ConnectionSettingsAreRememberedAndTheBuiltInServerIsUsed)
{
    start();
    ConnectionSettings changed;
    changed.embeddedServer = false;
    changed.serverUrl = QStringLiteral("https://admin.example.com");
    changed.userId = QStringLiteral("jdoe");
    changed.appSet = QStringLiteral("Operations");
    changed.app = QStringLiteral("Inventory");
    window->setConnectionSettings(changed);
    EXPECT_EQ(window->connectionFacts().serverUrl, QStringLiteral("https://admin.example.com"));
    // Destroys the window, so the next start() builds one that can know the settings only from the
    // settings file, whose path in options is unchanged.
    window.reset();

    start();
    EXPECT_EQ(window->connectionSettings(), changed);
    const ConnectionFacts facts = window->connectionFacts();
    EXPECT_EQ(facts.userId, QStringLiteral("jdoe"));
    EXPECT_EQ(facts.appSet, QStringLiteral("Operations"));
    EXPECT_EQ(facts.selectedApp, QStringLiteral("Inventory"));

    // Back to the built-in server: a loopback address on a port of its own.
    changed.embeddedServer = true;
    window->setConnectionSettings(changed);
    // Comes after the checks that need no built-in server, so those run in builds without one too.
    if (!EmbeddedServer::available())
        GTEST_SKIP() << "this build has no stand-in admin server";
    const QString url = window->connectionFacts().serverUrl;
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
    EXPECT_NE(url, QStringLiteral("http://127.0.0.1:8080"));
}

TEST_F(DemoHostWindowTest, TheCommandLineServerWinsOverTheBuiltInOne)
{
    options.server = QStringLiteral("http://127.0.0.1:1");
    start();
    EXPECT_EQ(window->connectionFacts().serverUrl, QStringLiteral("http://127.0.0.1:1"));
    // With an address given on the command line, the built-in server must not even be started.
    EXPECT_FALSE(window->embeddedServer().running());
}

TEST_F(DemoHostWindowTest, TheBuiltInServerServesTheShippedHelpPages)
{
    if (!EmbeddedServer::available())
        GTEST_SKIP() << "this build has no stand-in admin server";
    start();
    const QString url = window->connectionFacts().serverUrl;
    ASSERT_TRUE(window->embeddedServer().running())
        << window->embeddedServer().error().toStdString();
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + QStringLiteral("/norvo/help/admin/HelpStart.htm")));
    // Shorter than the 10 seconds waited below, so a stalled transfer ends as a finished reply
    // with a failing status instead of using up the wait.
    request.setTransferTimeout(5000);
    QNetworkReply* reply = network.get(request);
    // The reply finishes only while events are processed, and this macro keeps processing them as
    // it waits.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(reply->readAll().isEmpty());
    reply->deleteLater();
}

TEST_F(DemoHostWindowTest, AWizardThatCannotOpenSaysWhyInAMessageBox)
{
    start();
    // A chart sheet in front: EditFuncWiz fails as an automation error, which the host shows.
    auto book = app()->activeMemoryWorkbook();
    book->addChartSheet(QStringLiteral("Chart1"));
    book->activateSheet(QStringLiteral("Chart1"));
    // Brings the window up to date directly, so the grid can be checked on the next line without
    // waiting.
    window->syncFromApplication();
    EXPECT_FALSE(window->grid()->isEnabled());
    QString message;
    auto answered = closeMessageBox(QStringLiteral("wizardFailed"), &message);
    action(QStringLiteral("actionStatementWizard"))->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(message.contains(QStringLiteral("Chart1"))) << message.toStdString();
    EXPECT_EQ(visibleWindow(QStringLiteral("frmPasteLogicFnc")), nullptr);

    // Write text on a chart sheet fails the same way, and the dialog keeps the text.
    QString writeMessage;
    auto written = whenModal(QStringLiteral("WriteTextDialog"), [&](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("writeText"))
            ->setPlainText(QStringLiteral("STEP.END"));
        closeMessageBox(QStringLiteral("writeTextFailed"), &writeMessage);
        dialog->findChild<QAbstractButton*>(QStringLiteral("write"))->click();
        dialog->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
    });
    action(QStringLiteral("actionWriteText"))->trigger();
    // Also shows that Write text stays enabled on a chart sheet: a disabled action would not have
    // opened the dialog.
    ASSERT_TRUE(*written);
    EXPECT_TRUE(writeMessage.contains(QStringLiteral("not a worksheet")))
        << writeMessage.toStdString();
}

TEST(DemoHostRecentFiles, MostRecentFirstEachFileOnceAndAtMostEight)
{
    QStringList list;
    // Each path goes to the front, so after ten the list runs from book10 down to book3, and book1
    // and book2 have dropped out.
    for (int i = 1; i <= 10; ++i)
        list = withRecentFile(list, QStringLiteral("/tmp/book%1.xlsx").arg(i));
    ASSERT_EQ(list.size(), MaxRecentFiles);
    EXPECT_EQ(list.first(), QStringLiteral("/tmp/book10.xlsx"));
    EXPECT_EQ(list.last(), QStringLiteral("/tmp/book3.xlsx"));
    // The path is cleaned before it is compared: this is /tmp/book5.xlsx, which is in the list
    // already, so it moves to the front and the size stays the same.
    list = withRecentFile(list, QStringLiteral("/tmp/sub/../book5.xlsx"));
    EXPECT_EQ(list.first(), QStringLiteral("/tmp/book5.xlsx"));
    EXPECT_EQ(list.count(QStringLiteral("/tmp/book5.xlsx")), 1);
    EXPECT_EQ(list.size(), MaxRecentFiles);
}

// One command line and its outcome; server is compared only where ok is true.
struct OptionsCase {
    const char* name;
    QStringList args;
    bool ok;
    const char* server;
};

class DemoHostOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(DemoHostOptions, CommandLine)
{
    const OptionsCase& c = GetParam();
    const ParsedHostOptions parsed = parseHostOptions(c.args);
    // Ties the two together: an accepted command line has no error text, and a refused one must
    // give some.
    EXPECT_EQ(parsed.error.isEmpty(), c.ok) << parsed.error.toStdString();
    if (c.ok) {
        EXPECT_EQ(parsed.options.server, QString::fromLatin1(c.server));
    }
}

// An accepted address loses its trailing slash, and options may come in either order. An address
// without a scheme, one with the file scheme, an option without its value and an unknown option
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoHostOptions,
    ::testing::Values(
        OptionsCase{"Nothing", {}, true, ""},
        OptionsCase{"Server", {"--server", "http://10.0.0.5:8080/"}, true, "http://10.0.0.5:8080"},
        OptionsCase{"ServerAndWorkbook",
                    {"--workbook", "a.xlsx", "--server", "https://h"},
                    true,
                    "https://h"},
        OptionsCase{"NoSchemeServer", {"--server", "admin.example.com"}, false, ""},
        OptionsCase{"FileServer", {"--server", "file:///etc"}, false, ""},
        OptionsCase{"MissingValue", {"--workbook"}, false, ""},
        OptionsCase{"Unknown", {"--colour", "red"}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace logicwiz::host::testing

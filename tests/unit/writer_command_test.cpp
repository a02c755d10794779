// `logicwiz write` end to end: the built tool, real .xlsx files in and out, its output line and
// its exit status for good calls, bad arguments and automation errors.
#include "host/memory/MemoryApplication.h"
#include "writer_steps.h"

#include "OtherPrograms.h"
#include "TempFiles.h"
#include "ToolRun.h"
#include "WriteCommandChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace nlw::host;
using nlw::testing::runLogicwiz;
using nlw::testing::ToolRun;

namespace {

// The in-memory host, whose saved files these tests read back cell by cell.
ToolRun logicwiz(const QStringList& args)
{
    // These arguments come first, so a case that adds its own --engine passes that option twice.
    return runLogicwiz(QStringList{"write", "--engine", "memory"} + args, 60000);
}

// GoogleTest builds a new fixture for each test, so each one works in its own temporary directory.
// QTemporaryDir deletes it afterwards, which is why tests can reuse names such as out.xlsx.
class WriterCommand : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::shared_ptr<MemoryWorkbook> open(const char* name)
    {
        // A new application for each call makes the workbook come from the saved file and not from
        // objects a test still holds.
        return MemoryApplication::create()->openWorkbook(path(name));
    }
    QTemporaryDir dir;
};

TEST_F(WriterCommand, NewBookModeTwoPrintsTheChangedTextAndSavesTheSheet)
{
    // The doubled backslashes hand the tool the two characters \n and \t, which it turns into a
    // line feed and a tab. Mode 2 then changes the line feed to '/' and drops the tab, giving
    // "X/YZ".
    const ToolRun run =
        logicwiz({"--mode", "2", "--text", "X\\nY\\tZ", "--cell", "B5", "--out", path("out.xlsx")});
    // An ASSERT, because after a failed run there is no output file worth opening.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "X/YZ\n");
    auto book = open("out.xlsx");
    ASSERT_EQ(book->sheets().size(), 1u);
    EXPECT_EQ(book->activeSheet()->name(), "Sheet1");
    // snapshot() lists the filled cells and then the active one after '@'. The pieces "X" and "YZ"
    // go to B5 and B6, and the selection stays on the start cell.
    EXPECT_EQ(nlw::writersteps::snapshot(*book->activeWorksheet()),
              (QStringList{"B5=X", "B6=YZ", "@B5"}));
}

TEST_F(WriterCommand, ExistingBookOtherSheetAndEscapes)
{
    // The input is made in this process and must be saved before the tool runs, as the tool is
    // handed only the path.
    auto app = MemoryApplication::create();
    auto input = app->newWorkbook({"One", "Two"});
    input->worksheet("Two")->setCellText(3, 3, "old");
    input->worksheet("One")->setCellText(1, 1, "stays");
    input->saveAs(path("in.xlsx"));

    // The cell reference is given in lower case on purpose. Starting at row 3, the two pieces go
    // to C4 and C10, and eight inserted rows push "old" from C3 to C11.
    ToolRun run = logicwiz({"--mode", "1", "--text", "A/B", "--cell", "c3", "--sheet", "Two",
                            "--in", path("in.xlsx"), "--out", path("out.xlsx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "A/B\n");
    auto book = open("out.xlsx");
    // The sheet named by --sheet is also the active one in the saved file.
    EXPECT_EQ(book->activeSheet()->name(), "Two");
    EXPECT_EQ(nlw::writersteps::snapshot(*book->worksheet("Two")),
              (QStringList{"C4=A", "C10=B", "C11=old", "@C11"}));
    // Text on the sheet that was not named must stay as it was.
    EXPECT_EQ(book->worksheet("One")->cellText(1, 1), "stays");

    // After C++ has read the literal, the tool gets a\\b\rc\n=1 and decodes its three escapes.
    run = logicwiz(
        {"--mode", "0", "--text", "a\\\\b\\rc\\n=1", "--cell", "A1", "--out", path("esc.xlsx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The output line is escaped again, so a text with line breaks still prints as a single line.
    EXPECT_EQ(run.out, "a\\\\b\\rc\\n=1\n");
    EXPECT_EQ(open("esc.xlsx")->activeWorksheet()->cellText(1, 1), "a\\b\rc\n=1");
    // Mode 0 selects the cell below the one it wrote, so starting at A1 leaves row 2 active.
    EXPECT_EQ(open("esc.xlsx")->activeWorksheet()->activeRow(), 2);
}

TEST_F(WriterCommand, BadArgumentsExitOneWithUsage)
{
    // Each case breaks the command line in some way: a missing --out or value, an unknown or
    // cut-off escape, a malformed cell, two sources of text, a repeated option or a stray word.
    // XFE1 is well formed but lies one column past XFD, the last column of an .xlsx sheet.
    const std::vector<QStringList> cases = {
        {"--mode", "0", "--text", "A", "--cell", "B5"},
        {"--mode", "0", "--text", "A\\q", "--cell", "B5", "--out", path("o.xlsx")},
        {"--mode", "0", "--text", "A\\", "--cell", "B5", "--out", path("o.xlsx")},
        {"--mode", "0", "--text", "A", "--cell", "5B", "--out", path("o.xlsx")},
        {"--mode", "0", "--text", "A", "--cell", "XFE1", "--out", path("o.xlsx")},
        {"--mode", "0", "--text", "A", "--cell", "B5", "--out", path("o.xlsx"), "--colour"},
        {"--mode", "0", "--text", "A", "--cell", "B5", "--out"},
        {"--mode", "0", "--text", "A", "--text-file", "-", "--cell", "B5", "--out", "o.xlsx"},
        {"--mode", "0", "--text", "A", "--cell", "B5", "--out", path("o.xlsx"), "stray"},
        {"--mode", "0", "--mode", "1", "--text", "A", "--cell", "B5", "--out", path("o.xlsx")},
        {"--mode", "0", "--text", "A", "--cell", "B5", "--out", path("o.xlsx"), "--engine",
         "excel"},
    };
    for (const auto& args : cases) {
        const ToolRun run = logicwiz(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        // The usage text belongs on the error stream, and standard output stays empty so that a
        // caller reading the result line gets nothing.
        EXPECT_TRUE(run.err.contains("usage: logicwiz write")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(path("o.xlsx")));
}

TEST_F(WriterCommand, AutomationErrorsExitTwoWithOneLineAndNoFile)
{
    // One file serves two cases: its worksheet is protected, and its chart sheet has no cells to
    // write to.
    auto app = MemoryApplication::create();
    auto input = app->newWorkbook({"Locked"});
    input->activeWorksheet()->setProtected(true);
    input->addChartSheet("Chart");
    input->saveAs(path("locked.xlsx"));

    // Each pair holds the arguments that cause the failure and a piece of the message it must
    // give. Without --in the tool starts from a new workbook, which has no sheet called "Nope".
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--in", path("locked.xlsx")}, "protected"},
        {{"--in", path("locked.xlsx"), "--sheet", "Chart"}, "not a worksheet"},
        {{"--sheet", "Nope"}, "no sheet named"},
        {{"--in", path("missing.xlsx")}, "no such file"},
    };
    for (const auto& [extra, why] : cases) {
        // The chart of the chart sheet is one the host cannot keep.
        const ToolRun run = logicwiz(QStringList{"--values-only", "--mode", "0", "--text", "A",
                                                 "--cell", "B5", "--out", path("o.xlsx")} +
                                     extra);
        EXPECT_EQ(run.exitCode, 2) << why.toStdString();
        EXPECT_TRUE(run.err.contains(why)) << run.err.toStdString();
        // One line feed in the error text means one line, without the usage text that a bad
        // argument brings.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Writing a single cell also selects the cell below it, so starting in row 32767 would need
    // row 32768. The message must mention 32767.
    const ToolRun limit =
        logicwiz({"--mode", "0", "--text", "A", "--cell", "A32767", "--out", path("o.xlsx")});
    EXPECT_EQ(limit.exitCode, 2);
    EXPECT_TRUE(limit.err.contains("32767")) << limit.err.toStdString();
    // Stands after both the loop and the run at the last row, since they all share this output
    // path.
    EXPECT_FALSE(QFileInfo::exists(path("o.xlsx")));
}

TEST_F(WriterCommand, HelpDescribesEveryOptionAndTheExitStatus)
{
    // Both spellings call runLogicwiz directly, because the logicwiz() helper would put "write
    // --engine memory" in front of them.
    for (const QStringList& args : {QStringList{"write", "--help"}, QStringList{"help", "write"}}) {
        const ToolRun run = runLogicwiz(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        for (const char* word : {"usage: logicwiz write", "--text-file", "--values-only",
                                 "--engine", "Exit status: 0 done, 1 a usage error"})
            EXPECT_TRUE(run.out.contains(word)) << word << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

// A text too large for one argument comes from a file or from standard input, as it stands:
// no escapes, one final line break dropped.
TEST_F(WriterCommand, TextFromAFileAndFromStandardInput)
{
    // Builds "STEP 0" to "STEP 19999", each ended by a line feed. With the final one dropped there
    // are exactly 20000 lines, so starting at A1 the last one lands in row 20000.
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += "STEP " + QByteArray::number(i) + "\n";
    nlw::testing::writeFile(path("text.txt"), text);
    ToolRun run = logicwiz({"--mode", "3", "--text-file", path("text.txt"), "--cell", "A1", "--out",
                            path("file.xlsx")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto sheet = open("file.xlsx")->activeWorksheet();
    EXPECT_EQ(sheet->usedRowCount(), 20000);
    EXPECT_EQ(sheet->cellText(20000, 1), "STEP 19999");

    // With "-" the text comes from standard input, given here as the last argument of runLogicwiz;
    // the logicwiz() helper has no parameter for it.
    run = runLogicwiz({"write", "--engine", "memory", "--mode", "3", "--text-file", "-", "--cell",
                       "B2", "--out", path("stdin.xlsx")},
                      60000, "L\\1\r\nL2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The backslash in "L\1" was taken literally, so it is doubled in the escaped output line. The
    // line feed after L2 is gone.
    EXPECT_EQ(run.out, "L\\\\1\\r\\nL2\n");
    // Mode 3 splits at line feeds only, so the carriage return stays at the end of B2, where
    // snapshot() shows it as \r.
    EXPECT_EQ(nlw::writersteps::snapshot(*open("stdin.xlsx")->activeWorksheet()),
              (QStringList{"B2=L\\1\\r", "B3=L2", "@B4"}));
}

// A text piped in slowly arrives whole, or is refused beyond the bound.
TEST_F(WriterCommand, PipedTextArrivesWholeInPieces)
{
    if (nlw::testing::pythonWithOpenpyxl().isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    nlw::testing::expectPipedTextArrivesWhole(QStringLiteral("memory"), dir.path());
}

// Two writes of one file at the same moment: the second waits for the first, so both land; one
// that waits too long is refused and changes nothing.
TEST_F(WriterCommand, OneWriteOfAFileAtATime)
{
    if (nlw::testing::pythonWithOpenpyxl().isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    nlw::testing::expectSimultaneousWritesBothLand(QStringLiteral("memory"), dir.path(), 6);

    const QString book = path("shared.xlsx");
    const QByteArray before = nlw::testing::contentOf(book);
    const int held = ::open(QFile::encodeName(book).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0) << "as a write of it that never ends";
    const ToolRun run =
        logicwiz({"--mode", "0", "--text", "late", "--cell", "D1", "--in", book, "--out", book});
    ::close(held);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("another logicwiz write of it did not end within 10 s"))
        << run.err.toStdString();
    EXPECT_EQ(nlw::testing::contentOf(book), before);
}

// The save names what is wrong with the target's folder, in one line of its own: no line of
// the writer library, no guess at permissions.
TEST_F(WriterCommand, FailuresOfTheWorkExitTwoAndNameTheCause)
{
    // Byte 0xE9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence. Nothing follows it
    // here, so the file cannot be decoded.
    nlw::testing::writeFile(path("notutf8.txt"), "caf\xe9");
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--text", "A", "--out", "/nonexistent/o.xlsx"}, "the folder /nonexistent does not exist"},
        {{"--text", "A", "--out", path("o.xlsx"), "--in", path("nope.xlsx")}, "no such file"},
        {{"--text-file", path("missing.txt"), "--out", path("o.xlsx")}, "Cannot read the text"},
        {{"--text-file", path("notutf8.txt"), "--out", path("o.xlsx")}, "is not UTF-8"},
    };
    for (const auto& [extra, why] : cases) {
        // The shared part leaves out the text and --out, so each case must supply both.
        const ToolRun run = logicwiz(QStringList{"--mode", "0", "--cell", "B5"} + extra);
        EXPECT_EQ(run.exitCode, 2) << why.toStdString();
        EXPECT_TRUE(run.err.contains(why)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("ERROR")) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("o.xlsx")));
}

} // namespace

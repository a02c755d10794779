// `logicwiz write` with the Calc engine, its default where the Calc host is built: the office
// loads the workbook, the writer runs against the Calc host, and the office stores the file in
// its own format. Workbooks saved by openpyxl and by the office keep their formulas (moved
// with the inserted rows), their formats, merged range and sheet names; read back with openpyxl.
#include "CalcTestSupport.h"
#include "OtherPrograms.h"
#include "TempFiles.h"
#include "ToolRun.h"
#include "WriteCommandChecks.h"
#include "host/calc/OfficeProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nlw::calc::test {
namespace {

using nlw::testing::cellOf;
using nlw::testing::runLogicwiz;
using nlw::testing::ToolRun;

using nlw::testing::contentOf;

class CalcWriteCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (nlw::testing::pythonWithOpenpyxl().isEmpty())
            GTEST_SKIP() << "python3-openpyxl is not installed";
        nlw::testing::makeRealWorkbook(path("book.xlsx"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString convert(const QString& file, const QString& format)
    {
        return nlw::testing::convertWithOffice(file, format, path("converted"), dir.path());
    }
    QTemporaryDir dir;
};

TEST_F(CalcWriteCommand, FormulasMoveWithTheInsertedRowsAndFormatsStay)
{
    const QStringList files{path("book.xlsx"), convert(path("book.xlsx"), "xlsx")};
    for (const QString& file : files) {
        ASSERT_FALSE(file.isEmpty());
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        const ToolRun run = runLogicwiz({"write", "--mode", "2", "--text", "X\\nY", "--cell", "A2",
                                         "--in", file, "--out", file},
                                        120000);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "X/Y\n");
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        const QJsonObject book = nlw::testing::readWithOpenpyxl(file);
        const QString sheet = QStringLiteral("Übersicht");
        EXPECT_EQ(book["sheets"].toArray(), (QJsonArray{"Übersicht", "Zweite Größe"}));
        EXPECT_EQ(cellOf(book, sheet, "A2").value, "X");
        EXPECT_EQ(cellOf(book, sheet, "A3").value, "Y");
        EXPECT_EQ(cellOf(book, sheet, "C4").value, "=A4+B4");
        EXPECT_TRUE(cellOf(book, sheet, "C4").formula);
        EXPECT_EQ(cellOf(book, sheet, "C5").value, "=SUM(A4:B5)");
        EXPECT_EQ(cellOf(book, sheet, "A6").value, "2025-01-15 00:00:00");
        EXPECT_EQ(cellOf(book, sheet, "A6").format.remove('\\'), "yyyy-mm-dd");
        EXPECT_EQ(cellOf(book, sheet, "B6").format, "#,##0.00");
        EXPECT_EQ(book[sheet].toObject()["merged"].toArray(), QJsonArray{"A8:C8"});
        EXPECT_EQ(cellOf(book, "Zweite Größe", "A1").value, "zwei");
    }
}

// An .ods stays an .ods, and the text lands on the sheet named.
TEST_F(CalcWriteCommand, AnOpenDocumentFileStaysOne)
{
    const QString ods = convert(path("book.xlsx"), "ods");
    ASSERT_FALSE(ods.isEmpty());
    const ToolRun run = runLogicwiz({"write", "--mode", "3", "--text", "L1\\nL2", "--cell", "A2",
                                     "--sheet", "Zweite Größe", "--in", ods, "--out", ods},
                                    120000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(contentOf(ods).mid(30, 54), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
    const QJsonObject book = nlw::testing::readWithOpenpyxl(convert(ods, "xlsx"));
    EXPECT_EQ(cellOf(book, "Zweite Größe", "A1").value, "zwei");
    EXPECT_EQ(cellOf(book, "Zweite Größe", "A2").value, "L1");
    EXPECT_EQ(cellOf(book, "Zweite Größe", "A3").value, "L2");
    EXPECT_EQ(cellOf(book, "Übersicht", "C2").value, "=A2+B2");
}

// The saved workbook opens where the writer left the cursor, on the sheet it wrote, as the
// memory engine saves it: B7 after two lines of mode 3 from B5 (the second in a row inserted).
TEST_F(CalcWriteCommand, TheActiveCellIsKept)
{
    for (const char* engine : {"calc", "memory"}) {
        SCOPED_TRACE(engine);
        const QString out = path(engine) + ".xlsx";
        const ToolRun run = runLogicwiz({"write", "--engine", engine, "--mode", "3", "--text",
                                         "L1\\nL2", "--cell", "B5", "--sheet", "Zweite Größe",
                                         "--in", path("book.xlsx"), "--out", out, "--values-only"},
                                        120000);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString view = nlw::testing::runPython(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(ws.title, ws.sheet_view.selection[0].activeCell, ws["B5"].value, ws["B6"].value)
)py",
                                                     {out});
        EXPECT_EQ(view.trimmed().toStdString(), "Zweite Größe B7 L1 L2");
    }
}

// A text piped in slowly arrives whole through the office too, or is refused beyond the bound.
TEST_F(CalcWriteCommand, PipedTextArrivesWholeInPieces)
{
    nlw::testing::expectPipedTextArrivesWhole(QStringLiteral("calc"), dir.path());
}

// Two writes of one file at the same moment, each with an office of its own: both land.
TEST_F(CalcWriteCommand, OneWriteOfAFileAtATime)
{
    nlw::testing::expectSimultaneousWritesBothLand(QStringLiteral("calc"), dir.path(), 2);
}

// What a write's office leaves: nothing, however the command ends. The lock file beside the
// workbook, the run folder and the pipe files of the office of the logicwiz with that pid.
QStringList leftoversOf(qint64 pid, const QString& lockFile)
{
    QStringList left;
    if (QFile::exists(lockFile))
        left << lockFile;
    const QString prefix = QStringLiteral("nlw_calc_%1_*").arg(pid);
    left << QDir(officeRunRoot()).entryList({prefix}, QDir::Dirs);
    left << QDir(QStringLiteral("/tmp"))
                .entryList({QStringLiteral("OSL_PIPE_%1_").arg(::getuid()) + prefix}, QDir::System);
    return left;
}

// INT and TERM end the write cleanly, KILL as cleanly as the office's guardian can: the file
// stays as it was, and the office's lock file, run folder and pipes go. A lock file left by an
// office of ours that is gone does not block the next write; nor does a completed one.
TEST_F(CalcWriteCommand, AnInterruptedWriteLeavesNothingBehind)
{
    const QString book = path("book.xlsx");
    const QString lock = path(".~lock.book.xlsx#");
    const QByteArray before = contentOf(book);
    const std::pair<int, const char*> endings[] = {
        {SIGINT, "logicwiz write: interrupted by SIGINT; the file was not changed"},
        {SIGTERM, "logicwiz write: interrupted by SIGTERM; the file was not changed"},
        {SIGKILL, nullptr}};
    for (const auto& [signal, told] : endings) {
        SCOPED_TRACE(signal);
        QProcess writer;
        writer.start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"),
                     {"write", "--mode", "0", "--text", "never", "--cell", "A1", "--in", book,
                      "--out", book});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return QFile::exists(lock); }, 60000)) << "the office opened it";
        ASSERT_EQ(::kill(static_cast<pid_t>(writer.processId()), signal), 0);
        const qint64 pid = writer.processId();
        ASSERT_TRUE(writer.waitForFinished(30000));
        if (told) {
            EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer.exitCode(), 2);
            EXPECT_EQ(writer.readAllStandardError().trimmed().toStdString(), told);
        } else {
            EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
        }
        EXPECT_TRUE(waitFor([&] { return leftoversOf(pid, lock).isEmpty(); }, 15000))
            << leftoversOf(pid, lock).join(u' ').toStdString();
        EXPECT_EQ(contentOf(book), before);
    }

    // The lock file of an office of ours whose run folder is gone names nobody who has the file.
    nlw::testing::writeFile(
        lock,
        (",root,host,01.01.2026 10:00," +
         QUrl::fromLocalFile(officeRunRoot() + "/nlw_calc_1_0_0badf00d/profile").toString() + ";")
            .toUtf8());
    QProcess writer;
    writer.start(
        QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"),
        {"write", "--mode", "0", "--text", "landed", "--cell", "A1", "--in", book, "--out", book});
    ASSERT_TRUE(writer.waitForFinished(120000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_TRUE(writer.readAllStandardError().isEmpty());
    EXPECT_EQ(cellOf(nlw::testing::readWithOpenpyxl(book), "Übersicht", "A1").value, "landed");
    EXPECT_TRUE(leftoversOf(writer.processId(), lock).isEmpty())
        << leftoversOf(writer.processId(), lock).join(u' ').toStdString();
}

// Packages that would make the office build gigabytes from a few hundred kilobytes are refused
// by the bounded reader before the office opens them, as the memory engine refuses them, with
// the whole command (the office included) under 1 GiB.
TEST_F(CalcWriteCommand, HostilePackagesNeverReachTheOffice)
{
    nlw::testing::runPython(R"py(
import sys, zipfile
def package(path, workbook, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "<Types/>")
        z.writestr("_rels/.rels", '<Relationships><Relationship Id="rId1" Type="http://schemas.'
                   'openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", workbook)
        rels = "".join('<Relationship Id="%s" Type="http://schemas.openxmlformats.org/'
                       'officeDocument/2006/relationships/%s" Target="%s"/>' % r for r, _ in parts)
        z.writestr("xl/_rels/workbook.xml.rels", "<Relationships>%s</Relationships>" % rels)
        for (_, _, target), content in parts:
            z.writestr("xl/" + target, content)
sheet = "<worksheet><sheetData>%s</sheetData></worksheet>" % "".join(
    '<row r="%d"><c><v>1</v></c></row>' % r for r in range(1, 2001))
names = "".join('<sheet name="S%d" sheetId="%d" r:id="rId1"/>' % (i, i) for i in range(1, 2001))
package(sys.argv[1], "<workbook><sheets>%s</sheets></workbook>" % names,
        [(("rId1", "worksheet", "worksheets/sheet1.xml"), sheet)])
package(sys.argv[2], '<workbook><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        [(("rId1", "worksheet", "worksheets/sheet1.xml"), "<worksheet><sheetData/></worksheet>"),
         (("rId2", "sharedStrings", "s.xml"), "<sst>" + "<si/>" * 5000000 + "</sst>")])
)py",
                            {path("sheets.xlsx"), path("strings.xlsx")});
    const std::pair<const char*, const char*> cases[] = {
        {"sheets.xlsx", "names the part xl/worksheets/sheet1.xml of an earlier sheet"},
        {"strings.xlsx", "more than 4000000 shared strings"}};
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        const QByteArray before = contentOf(path(file));
        long peakKiB = -1;
        const ToolRun run =
            nlw::testing::runLogicwizMeasured({"write", "--mode", "0", "--text", "x", "--cell",
                                               "A1", "--in", path(file), "--out", path(file)},
                                              peakKiB, 120000);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(why)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_GT(peakKiB, 0);
        EXPECT_LT(peakKiB, 1024L * 1024) << "peak " << peakKiB << " KiB";
        EXPECT_EQ(contentOf(path(file)), before);
        // The memory engine says the same.
        const ToolRun memory =
            nlw::testing::runLogicwiz({"write", "--engine", "memory", "--mode", "0", "--text", "x",
                                       "--cell", "A1", "--in", path(file), "--out", path(file)});
        EXPECT_EQ(memory.exitCode, 2);
        EXPECT_EQ(memory.err.toStdString(), run.err.toStdString());
    }
}

// On a full file system the office cannot write its lock file beside the workbook and says only
// "not a spreadsheet": the command names the full device instead, and the file stays.
TEST_F(CalcWriteCommand, AFullDiskIsNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString mount = path("small");
    ASSERT_TRUE(QDir().mkpath(mount));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mount}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute("umount", {at}); }
    } unmount{mount};
    const QString book = mount + "/book.xlsx";
    ASSERT_TRUE(QFile::copy(path("book.xlsx"), book));
    {
        QFile fill(mount + "/fill");
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 128 && fill.write(block) == block.size() && fill.flush(); ++i) {
        }
    }
    const QByteArray before = contentOf(book);
    const ToolRun run = runLogicwiz(
        {"write", "--mode", "0", "--text", "x", "--cell", "A1", "--in", book, "--out", book},
        120000);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("there is no space left on the device of " + mount))
        << run.err.toStdString();
    EXPECT_EQ(contentOf(book), before);
}

// A write that fails changes nothing: the file stays byte for byte.
TEST_F(CalcWriteCommand, ARefusedWriteLeavesTheFileAlone)
{
    nlw::testing::runPython(R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active["A1"] = "locked"
wb.active.protection.sheet = True
wb.save(sys.argv[1])
)py",
                            {path("locked.xlsx")});
    const QByteArray before = contentOf(path("locked.xlsx"));
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--in", path("locked.xlsx")}, "protected"},
        {{"--in", path("locked.xlsx"), "--sheet", "Nope"}, "no sheet named"},
        {{"--in", path("nope.xlsx")}, "no such file"},
    };
    for (const auto& [extra, why] : cases) {
        const ToolRun run = runLogicwiz(QStringList{"write", "--mode", "0", "--text", "A", "--cell",
                                                    "A1", "--out", path("locked.xlsx")} +
                                            extra,
                                        120000);
        EXPECT_EQ(run.exitCode, 2) << why.toStdString();
        EXPECT_TRUE(run.err.contains(why)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_EQ(contentOf(path("locked.xlsx")), before);
    }
    // A refused write closed the document: no lock file of the office stays behind to block
    // the next run, which once failed with "it is not a spreadsheet".
    EXPECT_FALSE(QFile::exists(path(".~lock.locked.xlsx#")));
    // A lock file of an office that has the file open is named.
    nlw::testing::writeFile(path(".~lock.locked.xlsx#"), "someone,host,user,01.01.2026 10:00,");
    const ToolRun run = runLogicwiz({"write", "--mode", "0", "--text", "A", "--cell", "A1", "--in",
                                     path("locked.xlsx"), "--out", path("out.xlsx")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("it is open in an office program")) << run.err.toStdString();
}

} // namespace
} // namespace nlw::calc::test

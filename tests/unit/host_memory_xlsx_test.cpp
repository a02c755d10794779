// .xlsx files of the in-memory host: our own round trip, files written by libxlsxwriter, a file
// saved by another spreadsheet, and a hand-made minimal file in the style other writers use.
#include "OtherPrograms.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/XlsxFile.h"
#include "writer_steps.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

using namespace nlw;
using namespace nlw::host;

namespace {

class HostMemoryXlsx : public ::testing::Test {
protected:
    // Files live in a temporary directory that QTemporaryDir removes with the fixture, so tests
    // may reuse a name such as climb.xlsx without meeting each other's files.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    std::shared_ptr<MemoryApplication> app = MemoryApplication::create();
};

TEST_F(HostMemoryXlsx, RoundTripKeepsValuesSheetsProtectionAndActiveCells)
{
    auto book = app->newWorkbook({"Data"});
    auto data = book->worksheet("Data");
    // Each text has a way to get lost: a formula look, outer blanks, a carriage return that XML
    // parsers turn into a line feed unless it is escaped, a character outside the 16-bit range,
    // digits that could become a number, markup characters. "_x0041_x0042_" already looks like the
    // escape form _xHHHH_; unless the writer escapes it, a reader would decode its start to "A".
    const QStringList texts = {"=SUM(A1:A3)", "  spaced  ",    "line\nbreak",
                               "cr\rhere",    "tab\there",     "Grüße € \U0001F600",
                               "12",          "_x0041_x0042_", "a<b>&\"'"};
    for (int i = 0; i < texts.size(); ++i)
        data->setCellText(i + 1, 1, texts[i]);
    data->setCellNumber(1, 3, 1.5);
    data->setCellNumber(2, 3, -2e10);
    // Zero is a number and must come back as a filled cell, not as an empty one.
    data->setCellNumber(3, 3, 0);
    // A single cell far from the others: the rows and columns between them are empty, and the
    // reader has to take the position from the file.
    data->setCellText(40000, 200, "far");
    data->select(7, 3);
    // Placed between the two worksheets so that the loaded order can be checked: the chart sheet
    // has to be at index 1 again.
    book->addChartSheet("Chart1");
    auto second = book->addWorksheet("Second");
    second->setCellText(2, 2, "on two");
    // Protection comes after the text because a protected sheet refuses writes.
    second->setProtected(true);
    second->select(2, 2);
    book->activateSheet("Second");
    book->saveAs(path("round.xlsx"));

    // A second application does the loading, so what it reports can come from nowhere but the
    // file.
    auto loaded = MemoryApplication::create()->openWorkbook(path("round.xlsx"));
    ASSERT_EQ(loaded->sheets().size(), 3u);
    EXPECT_EQ(loaded->sheets()[1]->kind(), SheetKind::Chart);
    EXPECT_EQ(loaded->activeSheet()->name(), "Second");
    auto data2 = loaded->worksheet("Data");
    ASSERT_NE(data2, nullptr);
    // A snapshot lists the filled cells and ends with the active cell, so one comparison covers
    // content and selection.
    EXPECT_EQ(writersteps::snapshot(*data2), writersteps::snapshot(*data));
    // The snapshot shows text and numbers alike, so "12" stored as a number would pass there; the
    // kind has to be checked separately.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(data2->cell(i + 1, 1).kind, CellValue::Kind::Text) << i;
    EXPECT_EQ(data2->cell(2, 3).kind, CellValue::Kind::Number);
    EXPECT_EQ(data2->cell(2, 3).number, -2e10);
    EXPECT_FALSE(data2->isProtected());
    auto second2 = loaded->worksheet("Second");
    EXPECT_EQ(writersteps::snapshot(*second2), writersteps::snapshot(*second));
    EXPECT_TRUE(second2->isProtected());
    EXPECT_EQ(loaded->name(), "round.xlsx");
}

TEST_F(HostMemoryXlsx, FailedSaveLeavesTheOldFileAlone)
{
    auto book = app->newWorkbook({"Fine"});
    book->saveAs(path("keep.xlsx"));
    // Reading inside a lambda closes the file again before the next save, as f goes out of scope
    // on return.
    const QByteArray before = [&] {
        QFile f(path("keep.xlsx"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    // The host accepts this name, but square brackets are not allowed in the sheet names of an
    // .xlsx file, so the error comes up while saving.
    book->addWorksheet("bad[name]");
    EXPECT_THROW(book->saveAs(path("keep.xlsx")), AutomationError);
    QFile f(path("keep.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

TEST_F(HostMemoryXlsx, OpensWhatLibxlsxwriterWritesDirectly)
{
    const QByteArray file = QFile::encodeName(path("lxw.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "First");
    lxw_worksheet* second = workbook_add_worksheet(wb, "Second");
    // libxlsxwriter counts rows and columns from 0 and the host from 1, so what is written at 0, 1
    // is read back at 1, 2.
    worksheet_write_string(first, 0, 0, "text", nullptr);
    worksheet_write_number(first, 0, 1, 42.25, nullptr);
    // The formula is stored together with a result, 42.25 * 2 = 84.5, and that result is what the
    // host loads.
    worksheet_write_formula_num(first, 1, 0, "=B1*2", nullptr, 84.5);
    worksheet_write_boolean(first, 1, 1, 1, nullptr);
    // The format is needed: libxlsxwriter ignores a blank cell without one. With it the file holds
    // a cell that has no value, which must load as empty.
    worksheet_write_blank(first, 2, 0, workbook_add_format(wb));
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_rich_string_tuple part1 = {nullptr, const_cast<char*>("rich ")};
    lxw_rich_string_tuple part2 = {bold, const_cast<char*>("text")};
    // The library finds the end of the list by the null pointer; the first run has no format and
    // the second is bold.
    lxw_rich_string_tuple* parts[] = {&part1, &part2, nullptr};
    worksheet_write_rich_string(first, 2, 1, parts, nullptr);
    worksheet_write_string(second, 3, 2, "=not a formula", nullptr);
    // The range begins and ends at the same cell, 3, 2, which the host reports as row 4, column 3.
    worksheet_set_selection(second, 3, 2, 3, 2);
    worksheet_activate(second);
    // Closing writes the file and frees the workbook with its sheets and formats, so none of these
    // pointers may be used after this line.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    auto book = app->openWorkbook(path("lxw.xlsx"));
    auto a = book->worksheet("First");
    EXPECT_EQ(a->cellText(1, 1), "text");
    EXPECT_EQ(a->cell(1, 2), CellValue::fromNumber(42.25));
    EXPECT_EQ(a->cell(2, 1), CellValue::fromNumber(84.5)); // a formula's cached result
    // The host has no kind for logical values; they arrive as the text TRUE or FALSE.
    EXPECT_EQ(a->cellText(2, 2), "TRUE");
    EXPECT_TRUE(a->cell(3, 1).isEmpty());
    EXPECT_EQ(a->cellText(3, 2), "rich text");
    EXPECT_EQ(book->activeSheet()->name(), "Second");
    auto b = book->worksheet("Second");
    EXPECT_EQ(b->cellText(4, 3), "=not a formula");
    EXPECT_EQ(b->activeRow(), 4);
    EXPECT_EQ(b->activeColumn(), 3);
}

TEST_F(HostMemoryXlsx, OpensAFileSavedByAnotherSpreadsheet)
{
    auto book = app->openWorkbook(NLW_SOURCE_DIR "/tests/unit/host_memory_files/calc_saved.xlsx");
    auto data = book->worksheet("Data");
    ASSERT_NE(data, nullptr);
    // The first equals sign in an entry separates cell and text, so "A2==not a formula" is cell A2
    // with the text "=not a formula". The last entry is the active cell.
    EXPECT_EQ(writersteps::snapshot(*data), (QStringList{"A1=Name", "B1=123.5", "A2==not a formula",
                                                         "B2=247", "A3=Grüße €", "B3=xy", "@A1"}));
    EXPECT_EQ(data->cell(2, 2).kind, CellValue::Kind::Number);
    EXPECT_EQ(book->worksheet("Notes")->cellText(1, 1), "two");
}

// Adds one file to an open archive: start the entry, write its bytes, close it. An entry has to be
// closed before the next one starts. The ASSERT macros return from the function they stand in,
// which must therefore be void; the caller carries on after a failure here, with the failure
// recorded.
void addPart(zipFile zip, const char* name, const QByteArray& content)
{
    ASSERT_EQ(zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, content.constData(), static_cast<unsigned>(content.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
}

using Parts = std::vector<std::pair<const char*, QByteArray>>;

// Creates the archive, replacing a file of the same name, and adds the parts in the given order.
void writeZip(const QString& path, const Parts& parts)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : parts)
        addPart(zip, name, content);
    // The directory of the archive is written on closing, so the file cannot be read as a zip
    // before this.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The reader needs no namespaces and no content types: the smallest parts that make a book.
const QByteArray contentTypes = "<Types/>";
// The sheet refers to its part by rId1, the id that relationships() gives its one entry; the two
// have to agree. The prefix r is not declared, which works because the reader does not process
// namespaces.
const QByteArray oneSheetWorkbook =
    R"(<workbook><sheets><sheet name="Only" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Builds a .rels part with a single relationship. The same function serves the package (type
// officeDocument, pointing at the workbook) and the workbook (type worksheet, pointing at its
// sheet). A relative target is resolved from the folder of the part that owns the relationships,
// so the workbook's targets start in xl/.
QByteArray relationships(const char* type, const char* target)
{
    return QByteArray(R"(<Relationships><Relationship Id="rId1" Type="http://schemas.)"
                      R"(openxmlformats.org/officeDocument/2006/relationships/)") +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

// The parts another writer might produce: prefixed elements, an absolute part name, shared
// strings with runs and phonetic text, inline strings, cells and rows without references.
void writeHandMadeXlsx(const QString& path, const QByteArray& sheet1)
{
    // Only the first sheet comes from the caller; the rest is fixed. The workbook opens on tab 1,
    // counted from 0, which is "Back". Sheet 1 is named by an absolute target and sheet 2 by one
    // relative to xl/. The string table announces 3 entries but holds 4, so an index of 3 works
    // only if the reader counts the entries itself. Sheet 2 is split into panes that each have a
    // selection, and it is protected.
    writeZip(
        path,
        {
            {"[Content_Types].xml",
             R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>)"},
            {"_rels/.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
            {"xl/workbook.xml",
             R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:bookViews><x:workbookView activeTab="1"/></x:bookViews>
<x:sheets><x:sheet name="Front" sheetId="1" r:id="rId1"/><x:sheet name="Back" sheetId="2" r:id="rId2"/></x:sheets>
</x:workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)"},
            {"xl/sharedStrings.xml",
             R"(<?xml version="1.0"?><x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<x:si><x:t>plain</x:t></x:si>
<x:si><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve">bold </x:t></x:r><x:r><x:t>part</x:t></x:r><x:rPh sb="0" eb="1"><x:t>PHONETIC</x:t></x:rPh></x:si>
<x:si><x:t xml:space="preserve">  </x:t></x:si>
<x:si><x:t>one_x000D__x000A_two</x:t></x:si>
</x:sst>)"},
            {"xl/worksheets/sheet1.xml", sheet1},
            {"xl/worksheets/sheet2.xml",
             R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetViews><x:sheetView tabSelected="1"><x:pane xSplit="1" activePane="topRight"/><x:selection pane="topLeft" activeCell="A1"/><x:selection pane="topRight" activeCell="C3"/></x:sheetView></x:sheetViews>
<x:sheetData><x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c></x:row></x:sheetData>
<x:sheetProtection sheet="1"/>
</x:worksheet>)"},
        });
}

TEST_F(HostMemoryXlsx, OpensAHandMadeMinimalFileWithSharedStrings)
{
    // Cells without a reference follow the one before: after A1 come B1 and C1. The row without a
    // number follows row 1 and so is row 2. Cells of type s hold an index into the shared strings,
    // counted from 0.
    writeHandMadeXlsx(
        path("hand.xlsx"),
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c><x:v>7</x:v></x:c></x:row>
<x:row><x:c r="B2" t="s"><x:v>2</x:v></x:c><x:c r="D2" t="s"><x:v>3</x:v></x:c><x:c r="E2" t="e"><x:v>#N/A</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5" t="b"><x:v>0</x:v></x:c><x:c r="B5"/><x:c r="C5" t="str"><x:f>A1</x:f><x:v>=A1</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)");
    auto book = app->openWorkbook(path("hand.xlsx"));
    EXPECT_EQ(book->activeSheet()->name(), "Back");
    auto front = book->worksheet("Front");
    // B1 joins its two runs and leaves the phonetic text out. B2 keeps its two blanks. D2 decodes
    // the escaped carriage return and line feed, which the snapshot prints as \r\n. B5 has no
    // value and is missing from the list. C5 holds the stored result "=A1" as text, hence the two
    // equals signs.
    EXPECT_EQ(writersteps::snapshot(*front),
              (QStringList{"A1=plain", "B1=bold part", "C1=7", "B2=  ", "D2=one\\r\\ntwo",
                           "E2=#N/A", "A5=FALSE", "C5==A1", "@A1"}));
    auto back = book->worksheet("Back");
    EXPECT_EQ(back->cellText(2, 2), "inline");
    // C3 is the selection of topRight, the active pane; the A1 of the topLeft pane must not win.
    EXPECT_EQ(back->activeRow(), 3);
    EXPECT_EQ(back->activeColumn(), 3);
    EXPECT_TRUE(back->isProtected());
    EXPECT_FALSE(front->isProtected());
    // The formula of C5, the bold run of B1, the logical value of A5 and the error of E2.
    EXPECT_EQ(book->losses().describe(), "1 formula, 1 rich text, 2 logical, error or date values");
}

TEST_F(HostMemoryXlsx, DamagedFilesAreClearErrors)
{
    QFile junk(path("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip at all");
    // Closing flushes the bytes to disk before the loader opens the file by name.
    junk.close();
    // The table holds four strings, so index 99 points past its end. The other parts are the valid
    // hand-made ones, which leaves this cell as the one cause of the error.
    writeHandMadeXlsx(
        path("badindex.xlsx"),
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="s"><v>99</v></c></row></sheetData></worksheet>)");
    // Neither element is closed, so the document ends in the middle of sheetData.
    writeHandMadeXlsx(path("badxml.xlsx"), "<worksheet><sheetData>");
    const std::vector<std::pair<QString, QString>> cases = {
        {path("missing.xlsx"), "no such file"},
        {path("junk.xlsx"), "not an .xlsx"},
        {path("badindex.xlsx"), "missing shared string"},
        {path("badxml.xlsx"), "not well-formed"}};
    for (const auto& [file, why] : cases) {
        try {
            app->openWorkbook(file);
            // ADD_FAILURE records the failure and goes on, where FAIL would leave the function and
            // skip the remaining cases.
            ADD_FAILURE() << file.toStdString();
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.message().contains(why)) << e.message().toStdString();
        }
    }
    // A workbook that failed to load must not stay in the application's list.
    EXPECT_TRUE(app->workbooks().empty());
}

// A target that climbs above the package root stays at the root, as in any URI: without that
// the part name resolution popped an empty list and crashed on a hostile file.
TEST_F(HostMemoryXlsx, TargetClimbingAboveThePackageRootStaysAtTheRoot)
{
    // In the package's own .rels both steps up are already at the root, leaving xl/workbook.xml.
    // In the workbook's .rels the first step leaves xl/ and the other two have no effect, leaving
    // xl/worksheets/sheet1.xml.
    writeZip(path("climb.xlsx"),
             {{"[Content_Types].xml", contentTypes},
              {"_rels/.rels", relationships("officeDocument", "../../xl/workbook.xml")},
              {"xl/workbook.xml", oneSheetWorkbook},
              {"xl/_rels/workbook.xml.rels",
               relationships("worksheet", "../../../xl/worksheets/sheet1.xml")},
              {"xl/worksheets/sheet1.xml",
               R"(<worksheet><sheetData><row r="3"><c r="B3" t="inlineStr"><is><t>up</t></is></c>
</row></sheetData></worksheet>)"}});
    auto book = app->openWorkbook(path("climb.xlsx"));
    EXPECT_EQ(book->worksheet("Only")->cellText(3, 2), "up");
}

// A row number at the top of the int range followed by a row without a number: the next
// number overflowed (undefined behaviour, caught by the sanitizer build) before the check.
TEST_F(HostMemoryXlsx, RowNumberAtTheTopOfTheIntRangeIsAClearError)
{
    // 2147483647 is the largest 32-bit int, so the number after it, which the second row would
    // take, does not fit. Both rows lie far beyond the last row of a sheet, 1048576, and the error
    // has to say so.
    writeZip(path("rows.xlsx"),
             {{"[Content_Types].xml", contentTypes},
              {"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
              {"xl/workbook.xml", oneSheetWorkbook},
              {"xl/_rels/workbook.xml.rels", relationships("worksheet", "worksheets/sheet1.xml")},
              {"xl/worksheets/sheet1.xml",
               R"(<worksheet><sheetData><row r="2147483647"/><row><c><v>1</v></c></row>
</sheetData></worksheet>)"}});
    try {
        app->openWorkbook(path("rows.xlsx"));
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("outside the sheet")) << e.message().toStdString();
    }
    EXPECT_TRUE(app->workbooks().empty());
}

// Relationship targets that climb above the package root ("../" from the root's own .rels or
// too many from xl/) once emptied the list of path parts and crashed the loader; they resolve
// at the root instead.
TEST_F(HostMemoryXlsx, TargetAboveThePackageRootDoesNotCrashTheLoader)
{
    zipFile zip = zipOpen(QFile::encodeName(path("climb.xlsx")).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // The common head of both .rels parts; the relationships and the closing tag are added to it
    // below.
    const QByteArray relsHead =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    const QByteArray relType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Two targets climb here, by one step and by two. The second names docProps/app.xml, which is
    // not in this archive, and the workbook still has to open.
    addPart(zip, "_rels/.rels",
            relsHead + R"(<Relationship Id="rId1" Type=")" + relType +
                R"(officeDocument" Target="../xl/workbook.xml"/><Relationship Id="rId2" Type=")" +
                relType + R"(extended-properties" Target="../../docProps/app.xml"/>)" +
                "</Relationships>");
    addPart(
        zip, "xl/workbook.xml",
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Up" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    // Besides the three steps up, of which one leaves xl/ and two stay at the root, the path has a
    // "." segment that stands for the current folder and drops out. The result is
    // xl/worksheets/sheet1.xml.
    addPart(zip, "xl/_rels/workbook.xml.rels",
            relsHead + R"(<Relationship Id="rId1" Type=")" + relType +
                R"(worksheet" Target="../../../xl/./worksheets/sheet1.xml"/></Relationships>)");
    addPart(
        zip, "xl/worksheets/sheet1.xml",
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>reached</t></is></c></row></sheetData></worksheet>)");
    // The archive has to be complete before openWorkbook reads it by name.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    auto book = app->openWorkbook(path("climb.xlsx"));
    auto up = book->worksheet("Up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->cellText(1, 1), "reached");
}

// Another spreadsheet, where one is installed, reads what we save.
TEST_F(HostMemoryXlsx, AnotherSpreadsheetOpensWhatWeSave)
{
    // Searches the directories of PATH and gives an empty string if the program is not found; the
    // test is then skipped and not failed.
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        GTEST_SKIP() << "no other spreadsheet installed";
    auto book = app->newWorkbook({"Data"});
    auto sheet = book->activeWorksheet();
    // If the other program took this for a formula, the output would show 2 in place of the text.
    sheet->setCellText(1, 1, "=1+1");
    sheet->setCellNumber(1, 2, 2.5);
    sheet->setCellText(3, 1, "Grüße");
    book->saveAs(path("ours.xlsx"));
    QProcess convert;
    // The profile is put into the temporary directory, so the run neither reads nor changes the
    // user's own settings. The arguments go over as a list without a shell, so the blanks in the
    // filter name need no quoting.
    convert.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                           dir.path(), path("ours.xlsx")});
    // The limit is in milliseconds, 110 seconds in all; a program that hangs fails the test
    // instead of blocking it for good.
    ASSERT_TRUE(convert.waitForFinished(110000));
    QFile csv(path("ours.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    // The used range is two columns wide, so the empty row 2 gives a single comma, and row 3 ends
    // with one for its empty second cell.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), "=1+1,2.5\n,\nGrüße,\n");
}

// Values as other writers leave them: formulas without a calculated value (<v></v>, <v/>, no
// <v> at all), an empty shared-string value, and inline strings of runs. They load as empty
// cells or as their text; only the formulas are counted as losses.
TEST_F(HostMemoryXlsx, EmptyValuesAndFormulaCellsLoadWithoutError)
{
    // A1, B1 and C1 show the three ways a formula can lack a value, and G1 is a formula with one.
    // D1 is a shared string with an empty index; there is no string table in this archive, so
    // reading the index as 0 could not work either.
    writeZip(path("empty.xlsx"),
             {{"[Content_Types].xml", contentTypes},
              {"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
              {"xl/workbook.xml", oneSheetWorkbook},
              {"xl/_rels/workbook.xml.rels", relationships("worksheet", "worksheets/sheet1.xml")},
              {"xl/worksheets/sheet1.xml",
               R"(<worksheet><sheetData><row r="1">
<c r="A1"><f>1+1</f><v></v></c><c r="B1" t="str"><f>"x"</f><v/></c><c r="C1"><f>A1</f></c>
<c r="D1" t="s"><v></v></c><c r="E1" t="n"><v>2.5</v></c>
<c r="F1" t="inlineStr"><is><r><t>in</t></r><r><t xml:space="preserve">line </t></r></is></c>
<c r="G1" t="str"><f>"y"</f><v>y</v></c></row></sheetData></worksheet>)"}});
    auto book = app->openWorkbook(path("empty.xlsx"));
    // Just three cells are filled: D1 and the formulas without a value count as empty. F1 joins
    // its two runs, "in" and "line ", and keeps the blank at the end.
    EXPECT_EQ(writersteps::snapshot(*book->worksheet("Only")),
              (QStringList{"E1=2.5", "F1=inline ", "G1=y", "@A1"}));
    // A1, B1, C1 and G1: the formula itself is lost whether or not a result was stored with it.
    EXPECT_EQ(book->losses().describe(), "4 formulas");
}

// One of each thing the host cannot keep, in a workbook openpyxl writes: each is counted, and
// a save without the user's word writes nothing.
TEST_F(HostMemoryXlsx, CountsWhatItCannotKeepAndRefusesToDropIt)
{
    if (nlw::testing::pythonWithOpenpyxl().isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // The script receives the path in the list after it as its first argument, sys.argv[1], and
    // saves the workbook there.
    nlw::testing::runPython(R"py(
import sys, openpyxl
from openpyxl.comments import Comment
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.chart import BarChart, Reference
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Data"
for i in range(1, 4): ws.cell(i, 1, i)
ws["B1"] = "=A1*2"
ws["B2"] = 1.5; ws["B2"].number_format = "0.00"
ws["B3"] = "bold"; ws["B3"].font = Font(bold=True)
ws.merge_cells("D1:E1")
ws.column_dimensions["C"].width = 30
ws.row_dimensions[5].height = 40
ws["A5"].comment = Comment("note", "me")
dv = DataValidation(type="whole"); dv.add("A1:A3"); ws.add_data_validation(dv)
ws.conditional_formatting.add("A1:A3", CellIsRule(operator="greaterThan", formula=["1"],
                              fill=PatternFill("solid", fgColor="FF0000")))
ws["F1"] = "link"; ws["F1"].hyperlink = "https://example.invalid/"
chart = BarChart(); chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=3))
ws.add_chart(chart, "H2")
wb.defined_names.append(DefinedName("Total", attr_text="Data!$A$1:$A$3"))
wb.create_sheet("Hidden").sheet_state = "hidden"
wb.save(sys.argv[1])
)py",
                            {path("every.xlsx")});
    auto book = app->openWorkbook(path("every.xlsx"));
    // Each entry goes back to a line of the script: B1 is the formula, B2 the number format, B3
    // the bold style, D1:E1 the merged range, column C the width, row 5 the height, A5 the
    // comment, F1 the hyperlink. The bar chart counts twice, as a chart and as the drawing that
    // holds it.
    EXPECT_EQ(book->losses().describe(),
              "1 formula, 1 number format, 1 cell style, 1 merged range, 1 column width, "
              "1 row height, 1 hidden sheet, 1 defined name, 1 comment, 1 data validation, "
              "1 conditional format, 1 hyperlink, 1 drawing, 1 chart");
    // The bold style is counted as a loss, but the text of the cell is kept.
    EXPECT_EQ(book->worksheet("Data")->cellText(3, 2), "bold");
    try {
        // Without a second argument a workbook with losses is not saved; the error carries the
        // same list that describe() gives, so the user can see what would go.
        book->saveAs(path("dropped.xlsx"));
        ADD_FAILURE() << "saved";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("1 formula, 1 number format"))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("dropped.xlsx")));
    book->saveAs(path("dropped.xlsx"), MemoryWorkbook::Losses::Accept);
    // Once the losses were accepted and the file written, nothing is outstanding, so a later save
    // would not be refused for them again.
    EXPECT_TRUE(book->losses().isEmpty());
    // The saved file has none of the dropped things left, so loading it again counts no loss.
    EXPECT_TRUE(
        MemoryApplication::create()->openWorkbook(path("dropped.xlsx"))->losses().isEmpty());
}

// A part the loader does not read is named; a writer's own empty property list is not.
TEST_F(HostMemoryXlsx, NamesThePartsItDoesNotRead)
{
    // Three parts are added that no relationship mentions, so the loader can find them only by
    // going through the archive itself.
    writeZip(path("parts.xlsx"),
             {{"[Content_Types].xml", contentTypes},
              {"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
              {"xl/workbook.xml", oneSheetWorkbook},
              {"xl/_rels/workbook.xml.rels", relationships("worksheet", "worksheets/sheet1.xml")},
              {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
              {"docProps/custom.xml", "<Properties/>"},
              {"xl/printerSettings/printerSettings1.bin", "\x01\x02"},
              {"xl/vbaProject.bin", "macro"}});
    auto book = app->openWorkbook(path("parts.xlsx"));
    // The two .bin parts are counted and named in full; docProps/custom.xml is left out because
    // its Properties element is empty.
    EXPECT_EQ(book->losses().describe(),
              "2 unread parts (xl/printerSettings/printerSettings1.bin, xl/vbaProject.bin)");
}

// What the loader builds is bounded as it reads: each limit refuses a file just beyond it with
// a message naming it, and nothing is opened.
TEST_F(HostMemoryXlsx, LimitsRefuseAWorkbookBeyondThem)
{
    const QByteArray sheetHead = "<worksheet><sheetData><row r=\"1\">";
    const QByteArray sheetTail = "</row></sheetData></worksheet>";
    // fourCells becomes A1 to D1, each with the value 1; manyElements is 100 empty elements with a
    // name the format does not know.
    QByteArray fourCells, manyElements;
    for (int i = 1; i <= 4; ++i)
        fourCells += "<c r=\"" + QByteArray(1, char('A' + i - 1)) + "1\"><v>1</v></c>";
    for (int i = 0; i < 100; ++i)
        manyElements += "<a/>";
    // One case per limit: what names the file and the failure messages, and an empty sharedStrings
    // means that the workbook gets no string table.
    struct Case {
        const char* what;
        QByteArray sheet;
        QByteArray sharedStrings;
        xlsx::Limits limits;
        const char* message;
    };
    // Each of these lowers one field and keeps the defaults for the rest, so a refusal can be put
    // down to that one limit.
    xlsx::Limits cells, strings, elements, partBytes, packageBytes, text;
    // The test files go past each limit: 4 cells against 3, 3 strings against 2, over 100 elements
    // against 50, 20 characters against 10. The sheet padded with 2000 blanks has 2063 bytes
    // against 1000. The one padded with 1400 has 1463, still under 1500, so the package limit is
    // passed only when the other parts are added to it.
    cells.cells = 3;
    strings.sharedStrings = 2;
    elements.elements = 50;
    partBytes.partBytes = 1000;
    packageBytes.packageBytes = 1500;
    text.textUnits = 10;
    const QByteArray threeStrings = "<sst><si/><si/><si/></sst>";
    const QByteArray longText =
        "<c r=\"A1\" t=\"inlineStr\"><is><t>twenty characters...</t></is></c>";
    const std::vector<Case> cases = {
        {"cells", sheetHead + fourCells + sheetTail, {}, cells, "more than 3 filled cells"},
        {"strings", sheetHead + sheetTail, threeStrings, strings, "more than 2 shared strings"},
        {"elements",
         sheetHead + "<c r=\"A1\">" + manyElements + "</c>" + sheetTail,
         {},
         elements,
         "more than 50 XML elements"},
        {"part",
         sheetHead + QByteArray(2000, ' ') + sheetTail,
         {},
         partBytes,
         "worksheets/sheet1.xml is too large"},
        {"package",
         sheetHead + QByteArray(1400, ' ') + sheetTail,
         {},
         packageBytes,
         "more than 1500 bytes of decompressed parts"},
        {"text", sheetHead + longText + sheetTail, {}, text, "more than 10 characters of text"},
    };
    for (const auto& c : cases) {
        Parts parts = {{"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
                       {"xl/workbook.xml", oneSheetWorkbook},
                       {"xl/worksheets/sheet1.xml", c.sheet}};
        // The closing tag is taken off so that a second relationship can be appended; it is put
        // back when the part is added below.
        QByteArray rels =
            relationships("worksheet", "worksheets/sheet1.xml").replace("</Relationships>", "");
        if (!c.sharedStrings.isEmpty()) {
            rels += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/)"
                    R"(officeDocument/2006/relationships/sharedStrings" Target="s.xml"/>)";
            // The target "s.xml" is relative to the workbook's folder, which makes the part
            // xl/s.xml.
            parts.push_back({"xl/s.xml", c.sharedStrings});
        }
        parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
        const QString file = path(c.what) + ".xlsx";
        writeZip(file, parts);
        // Within the default limits the same file opens.
        EXPECT_NO_THROW(MemoryApplication::create()->openWorkbook(file)) << c.what;
        // The loader is called directly here because it takes the limits as an argument. The book
        // gets an empty pointer in place of an application, so loading must not depend on one.
        auto book = std::make_shared<MemoryWorkbook>(std::weak_ptr<MemoryApplication>(), "x");
        try {
            loadXlsx(*book, file, c.limits);
            ADD_FAILURE() << c.what << " opened";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

// A small file whose sheet list names one part 2,000 times once cost a parse and a copy of the
// part per name (gigabytes); the part is read once, and a second name for it is refused.
TEST_F(HostMemoryXlsx, ManySheetsNamingOnePartAreRefusedAfterOneRead)
{
    QByteArray workbook = "<workbook><sheets>";
    // The sheets S1 to S2000 have different names and ids but the same r:id, so they all lead to
    // one part.
    for (int i = 1; i <= 2000; ++i)
        workbook += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" +
                    QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    workbook += "</sheets></workbook>";
    QByteArray sheet = "<worksheet><sheetData>";
    // The part has 2000 rows with one cell each, so reading it once per sheet would mean 4,000,000
    // cells.
    for (int r = 1; r <= 2000; ++r)
        sheet += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
    sheet += "</sheetData></worksheet>";
    writeZip(path("same.xlsx"),
             {{"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
              {"xl/workbook.xml", workbook},
              {"xl/_rels/workbook.xml.rels", relationships("worksheet", "worksheets/sheet1.xml")},
              {"xl/worksheets/sheet1.xml", sheet}});
    try {
        app->openWorkbook(path("same.xlsx"));
        FAIL() << "opened";
    } catch (const AutomationError& e) {
        // S1 is accepted and S2, the first to repeat the part, is refused; the message names both
        // the sheet and the part.
        EXPECT_TRUE(e.message().contains("the sheet \"S2\" names the part xl/worksheets/sheet1.xml "
                                         "of an earlier sheet"))
            << e.message().toStdString();
    }
    // S1 had been accepted when the error came up, yet no half-loaded workbook may stay open.
    EXPECT_TRUE(app->workbooks().empty());
}

} // namespace

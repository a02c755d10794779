// The catalogue reader on small catalogues written to a temporary folder: the record rules, the
// lists, and the cases a broken installation brings.
#include "base/FileIdentity.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

#include "TempFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using nlw::StatementRecord;
using nlw::catalogue::CatalogueReader;
using nlw::catalogue::Diagnostics;
using nlw::testing::writeFile;

namespace {

// Matches a case-sensitive part of a message and gives false for an empty list. A test that
// asserts this first may therefore read diag.front() afterwards.
bool mentions(const Diagnostics& diag, const QString& text)
{
    for (const auto& d : diag)
        if (d.message.contains(text))
            return true;
    return false;
}

// Each test gets its own temporary folder and a reader bound to it. Record, ready flag and
// diagnostics are members so that a test can fill several times and see what one fill leaves for
// the next.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        // The cache is cleared by a free function and not through the reader, so what it keeps is
        // not tied to one fixture. Without this call a test could start with documents kept from
        // an earlier one.
        nlw::catalogue::clearCatalogueCache();
    }
    QString path(const char* name) const { return dir.path() + u'/' + QLatin1String(name); }
    void writeDesc(const QByteArray& statements)
    {
        writeFile(path("NorvoLogicDesc.xml"),
                  "<?xml version=\"1.0\"?>\n<root>\n" + statements + "\n</root>\n");
    }
    void writeCatg(const QByteArray& categories)
    {
        writeFile(path("NorvoLogicCatg.xml"),
                  "<?xml version=\"1.0\"?>\n<root>\n" + categories + "\n</root>\n");
    }
    // Only the diagnostics are cleared, so diag speaks of the latest fill alone. The record and
    // the ready flag go in as the last fill left them, which the tests about a kept or reused
    // record depend on.
    void fill(const QString& name)
    {
        diag.clear();
        reader.fillStatementRecord(name, record, ready, &diag);
    }

    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and this one
    // reads the folder's path.
    CatalogueReader reader{dir.path()};
    StatementRecord record;
    // Starts as true, so a test that expects false after its first fill shows that the fill really
    // wrote the flag.
    bool ready = true;
    Diagnostics diag;
};

// ---- depth rule -------------------------------------------------------------------------------

struct DepthCase {
    // Kept as text and not as a number, because blanks, fractions and exponents are part of what
    // is tested.
    const char* parmCnt;
    int depth;
};

// Readable CTest names for the cases.
void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << "parmCnt '" << c.parmCnt << "'";
}

class RecordDepth : public CatalogueFixture, public ::testing::WithParamInterface<DepthCase> {};

// The depth is the count rounded to the nearest whole number, with halves going to the even
// neighbour, and is at least 3. So 4.5 gives 4, 5.5 gives 6, 6.51 gives 7, and both 2.9 and -4
// give 3.
TEST_P(RecordDepth, FollowsParameterCountWithHalvesToEven)
{
    writeDesc(QByteArray("<s n=\"A\"><parmCnt>") + GetParam().parmCnt + "</parmCnt></s>");
    fill(QStringLiteral("A"));
    EXPECT_TRUE(ready);
    EXPECT_EQ(record.depth(), GetParam().depth);
    // The cell holds the count as written, not the rounded depth: " 7 " keeps its blanks and "1e1"
    // stays "1e1" although the depth is 10.
    EXPECT_EQ(record.cell(0, 0), QString::fromUtf8(GetParam().parmCnt));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordDepth,
                         ::testing::Values(DepthCase{"0", 3}, DepthCase{"1", 3}, DepthCase{"2", 3},
                                           DepthCase{"3", 3}, DepthCase{"5", 5}, DepthCase{"-4", 3},
                                           DepthCase{"2.9", 3}, DepthCase{"3.5", 4},
                                           DepthCase{"4.5", 4}, DepthCase{"5.5", 6},
                                           DepthCase{"6.51", 7}, DepthCase{" 7 ", 7},
                                           DepthCase{"1e1", 10}));

// ---- the record -------------------------------------------------------------------------------

TEST_F(CatalogueFixture, FillsEveryCellFromItsElement)
{
    // The entry also carries a second attribute and an element with no cell of its own, to show
    // that neither disturbs the record. The escaped brackets must arrive decoded, as <v>.
    writeDesc(R"(<s name="Scope" other="x">
      <parmCnt>3</parmCnt><AppName>LGF01</AppName><Formular>Scope=&lt;v&gt;</Formular>
      <FormularOpt><o>Actual</o><o>Plan</o><o>Fcst</o></FormularOpt>
      <ShortDesc>scope.htm</ShortDesc><LongDesc>scope</LongDesc>
      <SampleCode>Scope=Actual</SampleCode><Unknown>u</Unknown></s>)");
    fill(QStringLiteral("Scope"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(record.depth(), 3);
    // Each element lands in its cell of the grid, and the named fields read those cells.
    EXPECT_EQ(record.cell(0, 0), "3");
    EXPECT_EQ(record.valueCountText(), "3");
    // The name comes from the first attribute of the statement element; none of its child elements
    // supplies it.
    EXPECT_EQ(record.cell(1, 0), "Scope");
    EXPECT_EQ(record.statementName(), "Scope");
    EXPECT_EQ(record.cell(0, 1), "LGF01");
    EXPECT_EQ(record.pageKind(), "LGF01");
    EXPECT_EQ(record.cell(1, 1), "Scope=<v>");
    EXPECT_EQ(record.formula(), "Scope=<v>");
    // Column 0 of the option row stays empty, because the first option goes to column 1. Option
    // numbers and column numbers are therefore the same.
    EXPECT_EQ(record.cell(2, 0), "");
    EXPECT_EQ(record.option(0), "");
    const char* const options[] = {"Actual", "Plan", "Fcst"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(record.cell(2, i), options[i - 1]) << i;
        EXPECT_EQ(record.option(i), options[i - 1]) << i;
    }
    // At depth 3 the last option is number 3. Asking for number 4 gives empty text and does not
    // fail.
    EXPECT_EQ(record.option(4), "");
    EXPECT_EQ(record.cell(1, 2), "scope.htm");
    EXPECT_EQ(record.descriptionPage(), "scope.htm");
    EXPECT_EQ(record.cell(1, 3), "scope");
    EXPECT_EQ(record.helpAnchor(), "scope");
    EXPECT_EQ(record.cell(4, 1), "Scope=Actual");
    EXPECT_EQ(record.sample(), "Scope=Actual");
    // Columns 0 to 3 are the full width at depth 3. No element wrote to row 3, and row 4 holds the
    // sample code in column 1 only, so a value put in a wrong cell would show here.
    for (int j = 0; j <= 3; ++j) {
        EXPECT_EQ(record.cell(3, j), "") << j;
        if (j != 1) {
            EXPECT_EQ(record.cell(4, j), "") << j;
        }
    }
    // An unknown element is passed over silently and is not reported as a problem.
    EXPECT_TRUE(diag.empty());
}

// How the files are seen: text of all descendants, first attribute by document order,
// white space between elements, comments, case of element names.
struct NodeCase {
    const char* name;
    // Placed inside the statement directly after its parmCnt, so a record already exists when this
    // element is read.
    const char* element;
    // Row and column of the cell to look at, in the order cell() takes them.
    int i, j;
    const char* expected;
};

void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingConventions : public CatalogueFixture,
                           public ::testing::WithParamInterface<NodeCase> {};

TEST_P(ReadingConventions, GiveTheCellText)
{
    // A count of 4 makes the record one column deeper than the minimum of 3. The attribute is
    // called a to show that its position and not its name makes it the statement's name.
    writeDesc(QByteArray("<s a=\"S\"><parmCnt>4</parmCnt>") + GetParam().element + "</s>");
    fill(QStringLiteral("S"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(record.cell(GetParam().i, GetParam().j), QString::fromUtf8(GetParam().expected));
}

// Formular joins the text of all descendants in document order, giving ABCD, while ShortDesc and
// LongDesc take their first child only, so "two" is dropped after "one". Comments and blank text
// between options use up no column: A stays in column 1 and B in column 2. An element without a
// cell still leaves the statement's name in the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingConventions,
    ::testing::Values(
        NodeCase{"AllDescendantText", "<Formular>A<b>B<c>C</c></b>D</Formular>", 1, 1, "ABCD"},
        NodeCase{"BlankOnlyTextIsKept", "<SampleCode>  </SampleCode>", 4, 1, "  "},
        NodeCase{"LineBreaksAreContent", "<SampleCode>a\n\tb</SampleCode>", 4, 1, "a\n\tb"},
        NodeCase{"CdataIsText", "<SampleCode><![CDATA[x<y]]></SampleCode>", 4, 1, "x<y"},
        NodeCase{"ShortDescPlainFileName", "<ShortDesc>page.htm</ShortDesc>", 1, 2, "page.htm"},
        NodeCase{"ShortDescFirstChildSkipsWhiteSpace",
                 "<ShortDesc>\n   <f>first.htm</f>\n   <f>second.htm</f>\n</ShortDesc>", 1, 2,
                 "first.htm"},
        NodeCase{"LongDescFirstChildOnly", "<LongDesc><a>one</a>two</LongDesc>", 1, 3, "one"},
        NodeCase{"CommentIsNoOption", "<FormularOpt><!-- x --><o>A</o></FormularOpt>", 2, 1, "A"},
        NodeCase{"WhiteSpaceIsNoOption", "<FormularOpt>\n  <o>A</o>\n  <o>B</o>\n</FormularOpt>", 2,
                 2, "B"},
        NodeCase{"LowerCaseAppNameIgnored", "<appname>LGF01</appname>", 0, 1, ""},
        NodeCase{"NameAfterAnyOtherElement", "<Whatever/>", 1, 0, "S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFixture, MatchesTheFirstAttributeExactly)
{
    writeDesc(R"(<s zzz="Alpha" name="Beta"><parmCnt>1</parmCnt><AppName>K1</AppName></s>
                 <s name="alpha"><parmCnt>1</parmCnt><AppName>K2</AppName></s>)");
    // Beta is the value of the attribute called name, but that attribute comes second, so the
    // statement cannot be found by it.
    fill(QStringLiteral("Beta"));
    EXPECT_FALSE(ready);
    fill(QStringLiteral("Alpha"));
    ASSERT_TRUE(ready);
    // K1 also shows that case counts. A later duplicate replaces an earlier one, so a match that
    // ignored case would have ended with K2 from the entry "alpha".
    EXPECT_EQ(record.cell(0, 1), "K1");
    // Matches neither "Alpha" nor "alpha", so no entry is taken as the nearest one.
    fill(QStringLiteral("ALPHA"));
    EXPECT_FALSE(ready);
}

TEST_F(CatalogueFixture, MissingStatementKeepsThePreviousRecord)
{
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF03</AppName></s>)");
    fill(QStringLiteral("A"));
    ASSERT_TRUE(ready);
    // A fill that finds nothing leaves the record as it was. The caller must look at ready,
    // because the record still shows statement A in full.
    fill(QStringLiteral("B"));
    EXPECT_FALSE(ready);
    EXPECT_EQ(record.cell(0, 1), "LGF03");
    EXPECT_EQ(record.cell(1, 0), "A");
    EXPECT_TRUE(mentions(diag, QStringLiteral("'B' is not described")));
}

TEST_F(CatalogueFixture, LaterDuplicateWins)
{
    // The two entries for A differ in depth and sample, so a mixture of both would be seen. The
    // entry for B between them shows that duplicates need not be neighbours.
    writeDesc(
        R"(<s n="A"><parmCnt>5</parmCnt><AppName>LGF01</AppName><SampleCode>one</SampleCode></s>
                 <s n="B"><parmCnt>1</parmCnt></s>
                 <s n="A"><parmCnt>1</parmCnt><AppName>LGF05</AppName></s>)");
    fill(QStringLiteral("A"));
    ASSERT_TRUE(ready);
    // The second parmCnt starts a new record: the depth drops from 5 to 3, and the sample "one" is
    // gone because the later entry has none.
    EXPECT_EQ(record.depth(), 3);
    EXPECT_EQ(record.cell(0, 1), "LGF05");
    EXPECT_EQ(record.cell(4, 1), "");
}

TEST_F(CatalogueFixture, ValuesBeforeParmCntGoIntoThePreviousRecordAndAreDiscarded)
{
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF01</AppName></s>
                 <s n="B"><AppName>LGF04</AppName><parmCnt>2</parmCnt></s>)");
    fill(QStringLiteral("A"));
    // A copy made before the second fill. It still has LGF01 afterwards, so values written during
    // that fill do not reach records copied earlier.
    StatementRecord before = record;
    fill(QStringLiteral("B"));
    ASSERT_TRUE(ready);
    // LGF04 was read before B's parmCnt, when the record in hand was still A's. The parmCnt then
    // began a new record, and the value went away with the old one, so the order of elements in
    // the file matters.
    EXPECT_EQ(record.cell(0, 1), "");
    EXPECT_EQ(record.cell(0, 0), "2");
    EXPECT_EQ(before.cell(0, 1), "LGF01");
}

TEST_F(CatalogueFixture, ElementWithoutParmCntFillsTheRecordInHand)
{
    // Only parmCnt begins a new record. B has none, so its values are written over those of A.
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF01</AppName></s>
                 <s n="B"><AppName>LGF04</AppName></s>)");
    fill(QStringLiteral("A"));
    fill(QStringLiteral("B"));
    EXPECT_TRUE(ready);
    // The count is left over from A while name and page kind are B's. The fill still reports
    // ready, so that flag does not promise that every cell belongs to the statement asked for.
    EXPECT_EQ(record.cell(0, 0), "1");
    EXPECT_EQ(record.cell(1, 0), "B");
    EXPECT_EQ(record.cell(0, 1), "LGF04");
}

// ---- cases a broken installation brings ---------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* desc; // nullptr: no description file
    bool ready;
    int depth;              // depth of the record after the fill; -1 absent
    const char* diagnostic; // part of the message
    int line;               // line of the diagnostic, 0 for the file as a whole
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenDescription : public CatalogueFixture,
                          public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDescription, ReportsAndLeavesADefinedState)
{
    const BrokenCase& c = GetParam();
    // With a null text nothing is written, and the folder is new for each case, so the reader
    // meets a folder without the description file.
    if (c.desc)
        writeFile(path("NorvoLogicDesc.xml"), c.desc);
    fill(QStringLiteral("A"));
    EXPECT_EQ(ready, c.ready);
    EXPECT_EQ(record.depth(), c.depth);
    // Has to be an ASSERT: the checks below read diag.front(), which is undefined on an empty
    // list.
    ASSERT_TRUE(mentions(diag, QString::fromUtf8(c.diagnostic)))
        << (diag.empty() ? std::string("no diagnostic") : diag.front().toString().toStdString());
    // The message may be anywhere in the list, but line and file are taken from the first
    // diagnostic, so the expected problem has to be reported first.
    EXPECT_EQ(diag.front().line, c.line);
    EXPECT_TRUE(diag.front().file.endsWith("NorvoLogicDesc.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescription,
    ::testing::Values(
        BrokenCase{"MissingFile", nullptr, false, -1, "missing", 0},
        BrokenCase{"NotWellFormed", "<r>\n<s n=\"A\">\n<parmCnt>1</parmCnt>\n</r>", false, -1,
                   "not well-formed", 4},
        BrokenCase{"TwoRoots", "<r/>\n<r/>", false, -1, "more than one root", 2},
        BrokenCase{"EmptyFile", "", false, -1, "not well-formed", 1},
        BrokenCase{"NoParmCntNoRecord", "<r>\n<s n=\"A\">\n<AppName>LGF01</AppName></s></r>", false,
                   -1, "no record exists yet", 3},
        BrokenCase{"MoreOptionsThanDepth",
                   "<r><s n=\"A\"><parmCnt>3</parmCnt>\n<FormularOpt><o>1</o><o>2</o><o>3</o>\n"
                   "<o>4</o><o>5</o></FormularOpt></s></r>",
                   true, 3, "beyond the record's depth 3", 3},
        BrokenCase{"ShortDescWithoutChild",
                   "<r><s n=\"A\"><parmCnt>1</parmCnt>\n<ShortDesc/></s></r>", true, 3,
                   "ShortDesc of statement 'A' is empty", 2},
        BrokenCase{"LongDescWithoutChild",
                   "<r><s n=\"A\"><parmCnt>1</parmCnt>\n\n<LongDesc></LongDesc></s></r>", true, 3,
                   "LongDesc of statement 'A' is empty", 3},
        BrokenCase{"ParmCntNotANumber", "<r><s n=\"A\"><parmCnt>many</parmCnt></s></r>", true, 3,
                   "is not a number", 1},
        BrokenCase{"ParmCntTooLarge", "<r><s n=\"A\"><parmCnt>1e12</parmCnt></s></r>", true, 3,
                   "is above 32767", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFixture, MoreOptionsThanDepthKeepsTheFirstOnes)
{
    writeDesc("<s n=\"A\"><parmCnt>3</parmCnt><FormularOpt><o>1</o><o>2</o><o>3</o><o>4</o>"
              "</FormularOpt><SampleCode>s</SampleCode></s>");
    fill(QStringLiteral("A"));
    // The fourth option is dropped and does not overwrite the third or move into another row.
    // Reading then goes on, which the sample code after the options proves.
    EXPECT_EQ(record.cell(2, 3), "3");
    EXPECT_EQ(record.cell(4, 1), "s");
}

TEST_F(CatalogueFixture, BrokenFileKeepsThePreviousRecord)
{
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF03</AppName></s>)");
    fill(QStringLiteral("A"));
    // Both elements are left open, so the file cannot be read at all. The reader has to notice the
    // change, give up the reading it made before, and still leave the caller's record alone.
    writeFile(path("NorvoLogicDesc.xml"), "<root><s n=\"A\">");
    fill(QStringLiteral("A"));
    EXPECT_FALSE(ready);
    EXPECT_EQ(record.cell(0, 1), "LGF03");
}

TEST_F(CatalogueFixture, ParmCntNotANumberKeepsItsTextInTheRecord)
{
    // A count that is not a number still starts a record. The text x1 is kept in its cell, and the
    // elements that follow are read as usual.
    writeDesc("<s n=\"A\"><parmCnt>x1</parmCnt><AppName>LGF01</AppName></s>");
    fill(QStringLiteral("A"));
    EXPECT_EQ(record.cell(0, 0), "x1");
    EXPECT_EQ(record.cell(0, 1), "LGF01");
}

// ---- category list and statement lists -------------------------------------------------------

TEST_F(CatalogueFixture, ListsKeepFileOrderAndDuplicates)
{
    writeCatg(R"(<c title="Zeta" x="no"><s>B</s><s>A</s><s>B</s></c>
                 <anything name="Alpha"><!-- hidden --><e>C</e>Loose<e><i>D</i>E</e></anything>
                 <c name="Zeta"><s>F</s></c>)");
    // Titles come from the first attribute, whatever it or its element is called. Zeta appears
    // twice, so a category is identified by its position and not by its title.
    EXPECT_EQ(reader.categories(&diag), QStringList({"Zeta", "Alpha", "Zeta"}));
    EXPECT_EQ(reader.statements(0, &diag), QStringList({"B", "A", "B"}));
    // The comment is skipped, loose text between elements counts as an entry of its own, and
    // nested text is joined, which turns D and E into DE.
    EXPECT_EQ(reader.statements(1, &diag), QStringList({"C", "Loose", "DE"}));
    EXPECT_EQ(reader.statements(2, &diag), QStringList({"F"}));
    EXPECT_TRUE(diag.empty());
}

struct ListCase {
    const char* name;
    const char* catg; // nullptr: no file
    // Position handed to statements(). It may lie outside the list, below zero as well as above
    // the end.
    int index;
    int categories; // expected count
    const char* diagnostic;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenCategories : public CatalogueFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(BrokenCategories, GiveEmptyListsWithADiagnostic)
{
    const ListCase& c = GetParam();
    if (c.catg)
        writeFile(path("NorvoLogicCatg.xml"), c.catg);
    // The problems of categories() are collected apart, so that diag holds only what statements()
    // reports itself.
    Diagnostics listDiag;
    EXPECT_EQ(reader.categories(&listDiag).size(), c.categories);
    EXPECT_TRUE(reader.statements(c.index, &diag).isEmpty());
    EXPECT_TRUE(mentions(diag, QString::fromUtf8(c.diagnostic)))
        << (diag.empty() ? std::string("none") : diag.front().toString().toStdString());
}

// A category without statements still counts as one category, and the line break inside it is not
// taken for a statement. With one category the valid position is 0, so 1 is the first beyond the
// end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCategories,
    ::testing::Values(ListCase{"MissingFile", nullptr, 0, 0, "missing"},
                      ListCase{"NotWellFormed", "<r><c n=\"a\"></r>", 0, 0, "not well-formed"},
                      ListCase{"EmptyCatalogue", "<r>\n</r>", 0, 0, "no category at position 0"},
                      ListCase{"CategoryWithoutStatements", "<r><c n=\"a\">\n</c></r>", 0, 1,
                               "holds no statement"},
                      ListCase{"IndexOutOfRange", "<r><c n=\"a\"><s>x</s></c></r>", 1, 1,
                               "no category at position 1"},
                      ListCase{"NegativeIndex", "<r><c n=\"a\"><s>x</s></c></r>", -1, 1,
                               "no category at position -1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFixture, EmptyCatalogueIsReported)
{
    // The file is well-formed but its root holds nothing. categories() reports this itself, in
    // other words than statements() uses for a position that does not exist.
    writeCatg("");
    EXPECT_TRUE(reader.categories(&diag).isEmpty());
    EXPECT_TRUE(mentions(diag, QStringLiteral("holds no category")));
}

TEST_F(CatalogueFixture, CategoryWithoutAttributeKeepsItsPosition)
{
    writeCatg("<c><s>A</s></c><c n=\"two\"><s>B</s></c>");
    // A category without a title is listed with empty text. If it were left out, every later
    // position would shift and statements(1) would no longer give the second category's entries.
    EXPECT_EQ(reader.categories(&diag), QStringList({"", "two"}));
    EXPECT_EQ(diag.front().line, 3);
    EXPECT_EQ(reader.statements(1), QStringList({"B"}));
}

// ---- a kept document never hides a change ----------------------------------------------------

enum class Change { InPlaceSameSizeSameSecond, ReplacedSameSizeSameTimes, DifferentSize };

// The last branch takes everything not named before it, so a new kind of change needs its own
// branch or it prints as DifferentSize.
void PrintTo(Change c, std::ostream* os)
{
    *os << (c == Change::InPlaceSameSizeSameSecond   ? "InPlaceSameSizeSameSecond"
            : c == Change::ReplacedSameSizeSameTimes ? "ReplacedSameSizeSameTimes"
                                                     : "DifferentSize");
}

class ChangedFile : public CatalogueFixture, public ::testing::WithParamInterface<Change> {
protected:
    // Statement A's page kind becomes another one, in the way the parameter names; before is
    // the file's state that a kept reading may remember.
    void changeTheFile(const QString& file, const struct stat& before)
    {
        // LGF02 is as long as LGF01, so the file keeps its size to the byte.
        const QByteArray same = R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF02</AppName></s>)";
        // utimensat expects the access time first and the modification time second.
        timespec times[2] = {before.st_atim, before.st_mtim};
        switch (GetParam()) {
        case Change::InPlaceSameSizeSameSecond:
            writeDesc(same);
            // Moves the time by one nanosecond and leaves the seconds alone; 999999999 wraps to 0,
            // as the field must stay below one thousand million. A comparison of size and whole
            // seconds would miss this change.
            times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
            break;
        case Change::ReplacedSameSizeSameTimes: {
            // The new file is written beside the old one, so both exist at once and cannot share
            // an inode number. Its text repeats the wrapper of writeDesc, because the sizes must
            // be equal.
            const QString next = path("next.xml");
            writeFile(next, "<?xml version=\"1.0\"?>\n<root>\n" + same + "\n</root>\n");
            // The old times are set before the rename, which keeps them. The replaced file then
            // agrees with the old one in size, access time and modification time.
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(next).constData(), times, 0), 0);
            ASSERT_EQ(
                ::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()),
                0);
            break;
        }
        case Change::DifferentSize:
            // LGS01 is no longer than LGF01; the comment after the statement is what changes the
            // size.
            writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGS01</AppName></s>)"
                      "<!-- longer -->");
            break;
        }
    }
};

TEST_P(ChangedFile, ShowsAtTheNextSelection)
{
    const QString file = path("NorvoLogicDesc.xml");
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF01</AppName></s>)");
    // This first fill makes the reading that the reader may keep. Without it the second fill would
    // have nothing outdated to fall back on.
    fill(QStringLiteral("A"));
    ASSERT_EQ(record.cell(0, 1), "LGF01");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);

    // A failed ASSERT inside the helper only leaves the helper. This wrapper ends the test too, so
    // the check below does not run on a file that was not changed as intended.
    ASSERT_NO_FATAL_FAILURE(changeTheFile(file, before));
    fill(QStringLiteral("A"));
    // The record still holds LGF01 from the first fill, so a different value can only come from a
    // new reading.
    EXPECT_NE(record.cell(0, 1), "LGF01");
}

// The picker begins reading the files as it opens; a change after that reading shows all the
// same. The pause lets the reading end first (a tiny file), which is the case shown.
TEST_P(ChangedFile, ShowsAfterAReadingAhead)
{
    const QString file = path("NorvoLogicDesc.xml");
    writeDesc(R"(<s n="A"><parmCnt>1</parmCnt><AppName>LGF01</AppName></s>)");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    reader.readAhead();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    ASSERT_NO_FATAL_FAILURE(changeTheFile(file, before));
    fill(QStringLiteral("A"));
    // Needed here because this is the first fill: an unfilled record would also differ from LGF01,
    // and the next check would pass without any reading.
    ASSERT_TRUE(ready);
    EXPECT_NE(record.cell(0, 1), "LGF01");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedFile,
                         ::testing::Values(Change::InPlaceSameSizeSameSecond,
                                           Change::ReplacedSameSizeSameTimes,
                                           Change::DifferentSize));

// A rewrite of the same size within one tick of the file system's clock keeps every part of the
// file's identity; what was read just before must not stand for the new text.
TEST_F(CatalogueFixture, SameSizeRewriteWithinOneClockTickShows)
{
    const QString file = path("NorvoLogicDesc.xml");
    // Both kinds passed in have five letters, so the two texts have the same size.
    const auto text = [](const char* kind) {
        return "<?xml version=\"1.0\"?>\n<root>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>" +
               QByteArray(kind) + "</AppName></s>\n</root>\n";
    };
    const auto identity = [&] { return nlw::identityOf(QFile::encodeName(file).constData()); };
    nlw::testing::UnstampedFile desc(file, text("LGF01"));
    fill(QStringLiteral("A"));
    ASSERT_EQ(record.cell(0, 1), "LGF01");
    const auto before = identity();
    desc.rewrite(text("LGF02"));
    // Confirms that the rewrite left the identity unchanged. Otherwise the test would only repeat
    // the cases of ChangedFile, where some part of the identity gives the change away.
    ASSERT_EQ(identity(), before);
    fill(QStringLiteral("A"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(record.cell(0, 1), "LGF02");
}

// What a reading ahead found is what the first use gets: the lists, the record, and the
// problems of a broken file with their lines.
TEST_F(CatalogueFixture, ReadingAheadGivesWhatAReadingThenWould)
{
    writeCatg("<c n=\"a\"><s>A</s></c>");
    writeDesc("<s n=\"A\"><parmCnt>1</parmCnt>\n<AppName>LGS01</AppName>\n<s>");
    reader.readAhead();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reader.categories(), QStringList({"a"}));
    EXPECT_EQ(reader.statements(0), QStringList({"A"}));
    fill(QStringLiteral("A"));
    EXPECT_FALSE(ready);
    // Exactly one entry: a problem found while reading ahead is handed over once and not reported
    // again by the fill.
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_TRUE(diag.front().message.contains(QStringLiteral("not well-formed")));
    EXPECT_EQ(diag.front().line, 6);

    writeDesc("<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGS01</AppName></s>");
    // No pause follows this time, so the fill may come while the reading is still under way. The
    // result has to be the same either way, and nothing of the broken file may remain.
    reader.readAhead();
    fill(QStringLiteral("A"));
    EXPECT_TRUE(ready);
    EXPECT_TRUE(diag.empty());
    EXPECT_EQ(record.cell(0, 1), "LGS01");
}

TEST_F(CatalogueFixture, RemovedFileIsNotServedFromTheKeptCopy)
{
    writeCatg("<c n=\"a\"><s>x</s></c>");
    // Makes the reader load the file, so that there is a kept copy when the file is removed.
    EXPECT_EQ(reader.categories().size(), 1);
    QFile::remove(path("NorvoLogicCatg.xml"));
    EXPECT_TRUE(reader.categories(&diag).isEmpty());
    EXPECT_TRUE(mentions(diag, QStringLiteral("missing")));
}

} // namespace

// `logicwiz catalogue check` and the checks behind it: the shipped catalogue has no problem, and
// each small broken catalogue gives the right problem at the right line.
#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueIndex.h"

#include "TempFiles.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nlw::catalogue::Diagnostics;
using nlw::testing::runLogicwiz;
using nlw::testing::ToolRun;
using nlw::testing::writeFile;

namespace {

// Most tests write small catalogue files into a temporary folder of their own and look at the
// outcome from one of two sides. The tool tests run the program on that folder and compare its
// exit code and output. The parameterised cases and the sound one call checkCatalogue in this
// process and look at its diagnostics. This folder, fixed when the tests are built, serves the
// tests that need the real data instead.
const QString shipped = QStringLiteral(NLW_DATA_DIR);

TEST(CatalogueCheckTool, ShippedCatalogueHasNoProblem)
{
    // An exit code of 0 alone would not be enough: the output must be empty too, so a problem that
    // is printed without failing the run is also caught.
    const ToolRun r = runLogicwiz(
        {QStringLiteral("catalogue"), QStringLiteral("check"), QStringLiteral("--dir"), shipped});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

TEST(CatalogueCheckTool, ReportsFileAndLineAndFails)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/NorvoLogicCatg.xml",
              "<r>\n<c n=\"a\">\n<s>A</s>\n<s>Gone</s>\n</c></r>");
    writeFile(dir.path() + "/NorvoLogicDesc.xml",
              "<r>\n<s n=\"A\"><parmCnt>1</parmCnt>\n<AppName>LGF9</AppName>"
              "<ShortDesc>a.htm</ShortDesc><LongDesc>a</LongDesc></s></r>");
    const ToolRun r = runLogicwiz({QStringLiteral("catalogue"), QStringLiteral("check"),
                                   QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(r.exitCode, 2);
    // The output ends each problem with a line break, so a plain split would add an empty last
    // entry and spoil the count.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // This has to stop the test on a mismatch, because the next checks index both entries. It also
    // shows that nothing beyond the two planted problems is reported.
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    // The category file's problem comes before the description file's, and each line opens with
    // the folder just as it was passed. The rest of the message is left open.
    EXPECT_TRUE(lines[0].startsWith(dir.path() + "/NorvoLogicCatg.xml:4: statement 'Gone'"));
    EXPECT_TRUE(lines[1].startsWith(dir.path() + "/NorvoLogicDesc.xml:3: AppName 'LGF9'"));
}

TEST(CatalogueCheckTool, MissingFilesAreProblems)
{
    QTemporaryDir dir;
    const ToolRun r = runLogicwiz({QStringLiteral("catalogue"), QStringLiteral("check"),
                                   QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.contains("NorvoLogicCatg.xml:0: the file is missing"));
    EXPECT_TRUE(r.out.contains("NorvoLogicDesc.xml:0: the file is missing"));
}

// One broken spot per case, inside an otherwise sound catalogue of statement A.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made only of
    // characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    // Null means that the sound text is used for this file; the same holds for desc.
    const char* catg;
    const char* desc;
    const char* file; // "Catg" or "Desc"
    // Counted from 1, by the line breaks inside the text above.
    int line;
    const char* message; // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// This and soundDesc must agree: the one statement listed, A, is the one described. If they
// drifted apart, cases that replace only one file would report additional problems.
const char* soundCatg = "<r>\n<c n=\"a\">\n<s>A</s>\n</c>\n</r>";
const char* soundDesc = "<r>\n<s n=\"A\">\n<parmCnt>1</parmCnt>\n<AppName>LGF03</AppName>\n"
                        "<ShortDesc>a.htm</ShortDesc>\n<LongDesc>a</LongDesc>\n</s>\n</r>";

class CatalogueCheck : public ::testing::TestWithParam<CheckCase> {};

// A case passes when at least one diagnostic matches it. Further problems caused by the same
// broken spot are tolerated, so this test does not prove that the expected one is the only one.
TEST_P(CatalogueCheck, FindsTheProblem)
{
    const CheckCase& c = GetParam();
    QTemporaryDir dir;
    writeFile(dir.path() + "/NorvoLogicCatg.xml", c.catg ? c.catg : soundCatg);
    writeFile(dir.path() + "/NorvoLogicDesc.xml", c.desc ? c.desc : soundDesc);
    // The cases share a process and reuse the same file names, so cached content is dropped to
    // keep one case from depending on another.
    nlw::catalogue::clearCatalogueCache();
    const Diagnostics problems = nlw::catalogue::checkCatalogue(dir.path());
    // Collects every diagnostic, so that a failure shows what was reported in place of the
    // expected problem.
    QString all;
    bool found = false;
    for (const auto& d : problems) {
        all += d.toString() + "\n";
        // File, line and message part must all match on the same diagnostic. Only the end of the
        // path is compared, because the folder's name differs from run to run.
        if (d.file.endsWith(QStringLiteral("NorvoLogic%1.xml").arg(c.file)) && d.line == c.line &&
            d.message.contains(QString::fromUtf8(c.message)))
            found = true;
    }
    EXPECT_TRUE(found) << all.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueCheck,
    ::testing::Values(
        CheckCase{"NotWellFormed", "<r>\n<c n=\"a\">\n</r>", nullptr, "Catg", 3, "not well-formed"},
        CheckCase{"EmptyCatalogue", "<r>\n</r>", nullptr, "Catg", 1, "holds no category"},
        CheckCase{"CategoryWithoutStatements", "<r>\n<c n=\"a\"><s>A</s></c>\n<c n=\"b\"/>\n</r>",
                  nullptr, "Catg", 3, "category 'b' holds no statement"},
        CheckCase{"CategoryWithoutName", "<r>\n<c><s>A</s></c>\n</r>", nullptr, "Catg", 2,
                  "has no attribute"},
        CheckCase{"StatementListedTwice", "<r>\n<c n=\"a\"><s>A</s>\n<s>A</s></c>\n</r>", nullptr,
                  "Catg", 3, "listed twice"},
        CheckCase{"ListedButNotDescribed", "<r>\n<c n=\"a\"><s>A</s>\n<s>B</s></c>\n</r>", nullptr,
                  "Catg", 3, "'B' is not described"},
        CheckCase{"DescribedButNotListed", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGS01</AppName><ShortDesc>a"
                  "</ShortDesc><LongDesc>a</LongDesc></s>\n<s n=\"Z\"><parmCnt>1</parmCnt>"
                  "<AppName>LGS01</AppName><ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s>"
                  "</r>",
                  "Desc", 3, "'Z' is in no category"},
        CheckCase{"NoParmCnt", nullptr,
                  "<r>\n<s n=\"A\">\n<AppName>LGF03</AppName><ShortDesc>a</ShortDesc>"
                  "<LongDesc>a</LongDesc></s></r>",
                  "Desc", 2, "has no parmCnt"},
        CheckCase{"ParmCntNotFirst", nullptr,
                  "<r>\n<s n=\"A\">\n<AppName>LGF03</AppName>\n<parmCnt>1</parmCnt>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "values before parmCnt"},
        CheckCase{"ParmCntNotANumber", nullptr,
                  "<r>\n<s n=\"A\">\n<parmCnt>two</parmCnt><AppName>LGF03</AppName>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "is not a number"},
        CheckCase{"ParmCntNotWhole", nullptr,
                  "<r>\n<s n=\"A\">\n<parmCnt>2.5</parmCnt><AppName>LGF03</AppName>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "not a whole number"},
        CheckCase{"UnknownPageKind", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt>\n<AppName>LGF07</AppName>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "no page kind the wizard knows"},
        CheckCase{"PageKindWithBlanks", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt>\n<AppName> LGS01 </AppName>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "has blanks around it"},
        CheckCase{"NoAppName", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><ShortDesc>a</ShortDesc>"
                  "<LongDesc>a</LongDesc></s></r>",
                  "Desc", 2, "has no AppName"},
        CheckCase{"WrongCaseElement", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF03</AppName>\n"
                  "<shortDesc>a</shortDesc><ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "meant <ShortDesc>"},
        CheckCase{"OptionsAboveParmCnt", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF01</AppName>\n"
                  "<FormularOpt><o>x</o><o>y</o></FormularOpt><ShortDesc>a</ShortDesc>"
                  "<LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "2 options but parmCnt is 1"},
        CheckCase{"OptionsAboveDepth", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>0</parmCnt><AppName>LGF03</AppName>\n"
                  "<FormularOpt><o>1</o><o>2</o><o>3</o><o>4</o></FormularOpt>"
                  "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "its record holds only 3"},
        CheckCase{"ListWithEmptyEntries", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>3</parmCnt><AppName>LGF01</AppName>\n"
                  "<FormularOpt><o>x</o></FormularOpt><ShortDesc>a</ShortDesc>"
                  "<LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "shows empty entries"},
        CheckCase{"EmptyShortDesc", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF03</AppName>\n"
                  "<ShortDesc/><LongDesc>a</LongDesc></s></r>",
                  "Desc", 3, "ShortDesc of statement 'A' is empty"},
        CheckCase{"NoLongDesc", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF03</AppName>"
                  "<ShortDesc>a</ShortDesc></s></r>",
                  "Desc", 2, "has no LongDesc"},
        CheckCase{"DescribedTwice", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF03</AppName><ShortDesc>a"
                  "</ShortDesc><LongDesc>a</LongDesc></s>\n<s n=\"A\"><parmCnt>1</parmCnt>"
                  "<AppName>LGF03</AppName><ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s>"
                  "</r>",
                  "Desc", 3, "described twice"},
        CheckCase{"StatementWithoutName", nullptr,
                  "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGF03</AppName><ShortDesc>a"
                  "</ShortDesc><LongDesc>a</LongDesc></s>\n<s><parmCnt>1</parmCnt></s></r>",
                  "Desc", 3, "no statement can match it"},
        CheckCase{"DescriptionNotWellFormed", nullptr, "<r>\n<s n=\"A\">\n<parmCnt>1</r>", "Desc",
                  3, "not well-formed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the cases above, which would still pass if the sound pair had problems of its
// own. The parameterised suite is registered as Cases/CatalogueCheck, so this plain test does not
// clash with its fixture.
TEST(CatalogueCheck, SoundCatalogueHasNoProblem)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/NorvoLogicCatg.xml", soundCatg);
    writeFile(dir.path() + "/NorvoLogicDesc.xml", soundDesc);
    EXPECT_TRUE(nlw::catalogue::checkCatalogue(dir.path()).empty());
}

// ---- show and list ------------------------------------------------------------------------

TEST(CatalogueShowTool, PrintsReadyAndTheNamedFieldsOrWithRawEveryNonEmptyCellEscaped)
{
    // Only the description file is written, so show has to work without a category file.
    QTemporaryDir dir;
    writeFile(dir.path() + "/NorvoLogicDesc.xml",
              "<r><s n=\"A\"><parmCnt>3</parmCnt><AppName>LGS01</AppName>"
              "<FormularOpt><o>x</o><o></o><o>z</o></FormularOpt>"
              "<SampleCode>a\\b\tc\r\nd</SampleCode></s></r>");
    const QStringList show{QStringLiteral("catalogue"), QStringLiteral("show"), QStringLiteral("A"),
                           QStringLiteral("--dir"), dir.path()};
    // Every named field, empty ones too; only the options that hold a text. The parser turns
    // CR LF into LF, as XML requires.
    const ToolRun r = runLogicwiz(show);
    EXPECT_EQ(r.exitCode, 0);
    // Backslash, tab and line break are printed as escapes, which keeps each field on one line
    // with a single real tab after its label. Options keep their position: the second is empty and
    // left out, yet z is still option 3.
    EXPECT_EQ(r.out, "ready\ttrue\nstatement\tA\npage\tLGS01\nvalues\t3\nformula\t\n"
                     "description\t\nhelp\t\noption 1\tx\noption 3\tz\n"
                     "sample\ta\\\\b\\tc\\nd\n");
    const ToolRun raw = runLogicwiz(show + QStringList{QStringLiteral("--raw")});
    EXPECT_EQ(raw.exitCode, 0);
    // Option n is in cell (2,n), so the empty second option leaves a gap between (2,1) and (2,3).
    EXPECT_EQ(raw.out, "ready\ttrue\n(0,0)\t3\n(0,1)\tLGS01\n(1,0)\tA\n(2,1)\tx\n(2,3)\tz\n"
                       "(4,1)\ta\\\\b\\tc\\nd\n");
    const ToolRun rawList =
        runLogicwiz({QStringLiteral("catalogue"), QStringLiteral("list"), QStringLiteral("--raw"),
                     QStringLiteral("--dir"), dir.path()});
    // A wrong combination of options gives 1, whereas problems in a catalogue and an unknown
    // statement give 2.
    EXPECT_EQ(rawList.exitCode, 1);
    EXPECT_TRUE(rawList.err.contains(QLatin1String("--raw goes with show only")))
        << rawList.err.toStdString();
    const ToolRun missing =
        runLogicwiz({QStringLiteral("catalogue"), QStringLiteral("show"), QStringLiteral("Nope"),
                     QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(missing.exitCode, 2);
    // The ready line is printed even on failure, and no field follows it.
    EXPECT_EQ(missing.out, "ready\tfalse\n");
}

TEST(CatalogueListTool, PrintsCategoriesWithTheirStatements)
{
    // There is no description file here, so list must depend on the category file alone.
    // Categories and statements keep the order of the file.
    QTemporaryDir dir;
    writeFile(dir.path() + "/NorvoLogicCatg.xml",
              "<r><c n=\"One\"><s>A</s><s>B</s></c><c n=\"Two\"><s>C</s></c></r>");
    const ToolRun r = runLogicwiz(
        {QStringLiteral("catalogue"), QStringLiteral("list"), QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "One\n  A\n  B\nTwo\n  C\n");
}

TEST(TextsTool, PrintsTheTableInIdOrderAndTheTitle)
{
    for (const char* locale : {"en", "de"}) {
        const ToolRun r =
            runLogicwiz({QStringLiteral("texts"), QStringLiteral("--locale"),
                         QString::fromUtf8(locale), QStringLiteral("--dir"), shipped});
        ASSERT_EQ(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // Guards first() and last() below, which need a list that is not empty.
        ASSERT_GT(lines.size(), 2);
        EXPECT_TRUE(lines.first().startsWith("2000\t"));
        // Ids must rise strictly, so a repeated id fails. A line that does not start with a number
        // converts to 0 and fails as well.
        int previous = 0;
        // The last line is the title, which has no id, so it is left out of the loop.
        for (const QString& line : lines.mid(0, lines.size() - 1)) {
            const int id = line.section(u'\t', 0, 0).toInt();
            EXPECT_GT(id, previous) << line.toStdString();
            previous = id;
        }
        // Compares whole lines, so the text of 2201 must be exactly the equals sign in both
        // languages.
        EXPECT_TRUE(lines.contains("2201\t="));
        // The conversion to std::string makes this compare the characters; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(lines.last(), std::string(locale) == "de"
                                    ? "title\tNorvo Logic Anweisungsassistent"
                                    : "title\tNorvo Logic Statement Wizard");
    }
}

} // namespace

// Catalogue files a reader must survive: nesting far beyond any real catalogue, files in other
// encodings or in none, files that never end, and many problems in one file. Each gives a clear
// FILE:LINE diagnostic, bounded cost and no crash, through the tools an author runs and through
// the reader the picker uses.
#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

#include "TempFiles.h"
#include "ToolRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using nlw::StatementRecord;
using nlw::catalogue::CatalogueReader;
using nlw::catalogue::Diagnostics;
using nlw::catalogue::MaxDepth;
using nlw::testing::runLogicwiz;
using nlw::testing::ToolRun;
using nlw::testing::writeFile;

namespace {

const QByteArray soundCatg = "<r>\n<c n=\"a\"><s>A</s></c>\n</r>\n";
const QByteArray soundDesc = "<r>\n<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGS01</AppName>"
                             "<ShortDesc>a.htm</ShortDesc><LongDesc>a</LongDesc></s>\n</r>\n";

// levels elements inside each other, one opening tag per line, around a text.
QByteArray nested(int levels)
{
    return QByteArray("<e>\n").repeated(levels) + "deep" + QByteArray("</e>").repeated(levels);
}

class CatalogueFolder : public ::testing::Test {
protected:
    void SetUp() override { nlw::catalogue::clearCatalogueCache(); }
    QString path(const char* name) const { return dir.path() + u'/' + QLatin1String(name); }
    QString catg() const { return path("NorvoLogicCatg.xml"); }
    QString desc() const { return path("NorvoLogicDesc.xml"); }
    ToolRun tool(const QStringList& action) const
    {
        return runLogicwiz(QStringList{QStringLiteral("catalogue")} + action +
                           QStringList{QStringLiteral("--dir"), dir.path()});
    }

    QTemporaryDir dir;
};

// ---- nesting ----------------------------------------------------------------------------------

struct NestingCase {
    const char* name;
    bool inCategoryFile;
    int levels;
};

void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeepNesting : public CatalogueFolder, public ::testing::WithParamInterface<NestingCase> {};

// Without a bound, gathering the text of such a statement overran the stack in every reader.
TEST_P(DeepNesting, IsRefusedAtTheLineWhereItGoesTooDeep)
{
    const NestingCase& c = GetParam();
    // Every element stands on the line of its level, so the first one too deep is on line
    // MaxDepth + 1.
    const int line = MaxDepth + 1;
    if (c.inCategoryFile) {
        writeFile(catg(), "<r>\n<c n=\"a\">\n" + nested(c.levels) + "</c></r>");
        writeFile(desc(), soundDesc);
    } else {
        writeFile(catg(), soundCatg);
        writeFile(desc(), "<r>\n<s n=\"A\"><parmCnt>1</parmCnt>\n<SampleCode>\n" +
                              nested(c.levels) + "</SampleCode></s></r>");
    }
    const QString where = QStringLiteral("%1:%2: elements are nested more than %3 levels deep")
                              .arg(c.inCategoryFile ? catg() : desc())
                              .arg(line)
                              .arg(MaxDepth);

    const ToolRun list = tool({QStringLiteral("list")});
    const ToolRun show = tool({QStringLiteral("show"), QStringLiteral("A")});
    const ToolRun check = tool({QStringLiteral("check")});
    for (const ToolRun* r : {&list, &show, &check})
        EXPECT_GE(r->exitCode, 0) << "crashed: " << r->err.toStdString();
    EXPECT_TRUE((c.inCategoryFile ? list.err : show.err).contains(where))
        << list.err.toStdString() << show.err.toStdString();
    EXPECT_GT(check.exitCode, 0);
    EXPECT_TRUE(check.out.contains(where)) << check.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepNesting,
                         ::testing::Values(NestingCase{"CategoryFile", true, 50000},
                                           NestingCase{"SampleCode", false, 60000},
                                           NestingCase{"OneLevelTooMany", false, MaxDepth - 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFolder, NestingUpToTheLimitIsRead)
{
    // Statement element and SampleCode are levels 2 and 3.
    writeFile(desc(), "<r><s n=\"A\"><parmCnt>1</parmCnt><SampleCode>" + nested(MaxDepth - 3) +
                          "</SampleCode></s></r>");
    StatementRecord record;
    bool ready = false;
    Diagnostics diag;
    CatalogueReader(dir.path()).fillStatementRecord(QStringLiteral("A"), record, ready, &diag);
    EXPECT_TRUE(ready);
    EXPECT_EQ(record.cell(4, 1), "\ndeep");
    EXPECT_TRUE(diag.empty());
}

// ---- encodings --------------------------------------------------------------------------------

struct EncodingCase {
    const char* name;
    QByteArray declaration; // the XML declaration, or empty
    QByteArray title;       // the category title and statement name, in the file's encoding
    const char* expected;   // the title as read, UTF-8
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class EightBitEncoding : public CatalogueFolder,
                         public ::testing::WithParamInterface<EncodingCase> {};

// Declared 8-bit files were read as UTF-8: the list showed U+FFFD, and the name from the list
// then never matched the raw bytes in the description file.
TEST_P(EightBitEncoding, IsDecodedSoTheListedNameIsFound)
{
    const EncodingCase& c = GetParam();
    writeFile(catg(), c.declaration + "<r><c n=\"" + c.title + "\"><s>" + c.title + "</s></c></r>");
    writeFile(desc(), c.declaration + "<r><s n=\"" + c.title +
                          "\"><parmCnt>1</parmCnt><SampleCode>" + c.title +
                          "</SampleCode></s></r>");
    const CatalogueReader reader(dir.path());
    Diagnostics diag;
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(reader.categories(&diag), QStringList{expected});
    const QStringList statements = reader.statements(0, &diag);
    ASSERT_EQ(statements, QStringList{expected});
    StatementRecord record;
    bool ready = false;
    reader.fillStatementRecord(statements.first(), record, ready, &diag);
    EXPECT_TRUE(ready);
    EXPECT_EQ(record.cell(4, 1), expected);
    EXPECT_TRUE(diag.empty()) << diag.front().toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EightBitEncoding,
    ::testing::Values(EncodingCase{"Windows1252",
                                   "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",
                                   "Caf\xE9 \x80 \x93q\x94", "Caf\u00E9 \u20AC \u201Cq\u201D"},
                      EncodingCase{"Latin1SingleQuotes",
                                   "<?xml version='1.0' encoding='ISO-8859-1'?>\n", "\xC4rger \xFC",
                                   "\u00C4rger \u00FC"},
                      EncodingCase{"Latin9", "<?xml version=\"1.0\" encoding=\"iso-8859-15\" ?>\n",
                                   "\xA4", "\u20AC"},
                      EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n",
                                   "Caf\xC3\xA9", "Caf\u00E9"},
                      EncodingCase{"Utf8Undeclared", "", "\xE2\x82\xAC", "\u20AC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFolder, Utf16WithByteOrderMarkIsDecoded)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r>\n"
                                        "<c n=\"\u00C5s\"><s>\u00C5s</s></c></r>");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeFile(catg(), bytes);
    EXPECT_EQ(CatalogueReader(dir.path()).statements(0), QStringList{QStringLiteral("\u00C5s")});
}

struct BadBytesCase {
    const char* name;
    QByteArray content;
    int line;
    const char* message; // part of the diagnostic
};

void PrintTo(const BadBytesCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadEncoding : public CatalogueFolder, public ::testing::WithParamInterface<BadBytesCase> {};

// Each is refused as a whole, with the place and the encoding named, and nothing is listed.
TEST_P(BadEncoding, IsADiagnosticAndTheFileIsNotUsed)
{
    const BadBytesCase& c = GetParam();
    writeFile(catg(), c.content);
    writeFile(desc(), soundDesc);
    Diagnostics diag;
    EXPECT_TRUE(CatalogueReader(dir.path()).categories(&diag).isEmpty());
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_EQ(diag.front().line, c.line);
    EXPECT_TRUE(diag.front().message.contains(QString::fromUtf8(c.message)))
        << diag.front().toString().toStdString();

    const ToolRun check = tool({QStringLiteral("check")});
    EXPECT_GT(check.exitCode, 0);
    EXPECT_TRUE(check.out.contains(QStringLiteral("%1:%2: ").arg(catg()).arg(c.line)))
        << check.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadEncoding,
    ::testing::Values(
        BadBytesCase{"InvalidUtf8", "<r>\n<c n=\"a\">\n<s>Caf\xE9</s></c></r>", 3,
                     "not valid UTF-8"},
        BadBytesCase{"DeclaredUtf8ButLatin1",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n"
                     "<c n=\"\xFC\"/></r>",
                     3, "encoding=\"windows-1252\""},
        BadBytesCase{"Utf8TruncatedAtTheEnd", "<r><c n=\"a\"><s>x</s></c></r>\n\xE2\x82", 2,
                     "not valid UTF-8"},
        BadBytesCase{"EncodedSurrogate", "<r>\n<c n=\"\xED\xA0\x80\"/></r>", 2, "not valid UTF-8"},
        BadBytesCase{"UnknownEncoding",
                     "<?xml version=\"1.0\" encoding=\"x-no-such-code\"?><r><c n=\"a\"/></r>", 1,
                     "'x-no-such-code', which is not known"},
        BadBytesCase{"UndefinedWindows1252Byte",
                     "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\n<c n=\"\x81\"/></r>",
                     3, "not valid windows-1252"},
        BadBytesCase{"Utf16DeclaredIn8BitBytes",
                     "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><c n=\"a\"/></r>", 1,
                     "written in 8-bit bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- files that never end -----------------------------------------------------------------

TEST_F(CatalogueFolder, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // A FIFO without a writer would block the reader forever; /dev/zero never ends; a sparse
    // file is large without costing the test the space.
    ASSERT_EQ(::mkfifo(QFile::encodeName(catg()).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(desc()).constData()), 0);
    const ToolRun special = tool({QStringLiteral("check")});
    EXPECT_GT(special.exitCode, 0) << "timed out or crashed";
    EXPECT_TRUE(special.out.contains(catg() + ":0: not a regular file"))
        << special.out.toStdString();
    EXPECT_TRUE(special.out.contains(desc() + ":0: not a regular file"));

    QFile::remove(catg());
    writeFile(catg(), soundCatg);
    QFile::remove(desc());
    writeFile(desc(), soundDesc);
    ASSERT_EQ(::truncate(QFile::encodeName(desc()).constData(), nlw::catalogue::MaxFileBytes + 1),
              0);
    const ToolRun large = tool({QStringLiteral("show"), QStringLiteral("A")});
    EXPECT_GT(large.exitCode, 0);
    EXPECT_TRUE(large.err.contains(desc() + ":0: the file holds 268435457 bytes, more than the "
                                            "256 MiB"))
        << large.err.toStdString();
}

// ---- many problems ----------------------------------------------------------------------------

// Every line was once counted from the start of the file for each problem; the lines must stay
// exact for problems far down a large file.
TEST_F(CatalogueFolder, CheckGivesTheLineOfEachOfManyProblems)
{
    const int copies = 3000;
    QByteArray statements;
    for (int i = 0; i < copies; ++i)
        statements += "<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGS01</AppName>"
                      "<ShortDesc>a</ShortDesc><LongDesc>a</LongDesc></s>\n";
    writeFile(catg(), soundCatg);
    writeFile(desc(), "<r>\n" + statements + "</r>\n");
    const Diagnostics problems = nlw::catalogue::checkCatalogue(dir.path());
    ASSERT_EQ(problems.size(), static_cast<size_t>(copies - 1));
    for (int i = 1; i < copies; ++i) {
        EXPECT_EQ(problems[static_cast<size_t>(i - 1)].line, 2 + i);
        EXPECT_TRUE(problems[static_cast<size_t>(i - 1)].message.contains("described twice"));
    }
}

} // namespace

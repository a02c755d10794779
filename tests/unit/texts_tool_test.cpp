// `logicwiz texts` on texts files with a translator's slip, run as a child process: a count that
// would drop texts refuses the file at its line, and a missing text that statements are composed
// with is borrowed from the English file; either fails the command, which still prints the table
// the wizard shows in its place.
#include "TempFiles.h"
#include "ToolRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using nlw::testing::contentOf;
using nlw::testing::runLogicwiz;
using nlw::testing::runProgram;
using nlw::testing::ToolRun;
using nlw::testing::writeFile;

namespace {

// From, to; a null "to" removes the element that "from" begins.
using Edits = std::vector<std::pair<const char*, const char*>>;

QString shippedTexts(const char* locale)
{
    return QString::fromUtf8(
        contentOf(QStringLiteral(NLW_SOURCE_DIR "/data/texts/%1.xml").arg(QLatin1String(locale))));
}

// The line, from 1, of the first text with that id in the file.
int lineOfText(const QString& path, int id)
{
    const QStringList lines = QString::fromUtf8(contentOf(path)).split(u'\n');
    const QString tag = QStringLiteral("<text id=\"%1\">").arg(id);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(tag))
            return static_cast<int>(i) + 1;
    }
    ADD_FAILURE() << "no text " << id;
    return 0;
}

// A folder with texts/<locale>.xml as shipped but changed by the edits, and, for another locale
// than English, the shipped English texts beside it.
class TextsFolder {
public:
    TextsFolder(const char* locale, const Edits& edits)
    {
        EXPECT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/texts")));
        file = dir.path() + QStringLiteral("/texts/%1.xml").arg(QLatin1String(locale));
        QString text = shippedTexts(locale);
        for (const auto& [from, to] : edits) {
            EXPECT_TRUE(text.contains(QLatin1String(from))) << from;
            if (to)
                text.replace(QLatin1String(from), QLatin1String(to));
            else // the whole element
                text.replace(QRegularExpression(QRegularExpression::escape(QLatin1String(from)) +
                                                QStringLiteral("[^<]*</text>")),
                             QString());
        }
        writeFile(file, text.toUtf8());
        if (QLatin1String(locale) != QLatin1String("en"))
            writeFile(english(), shippedTexts("en").toUtf8());
    }
    QString english() const { return dir.path() + QStringLiteral("/texts/en.xml"); }
    int lineOf(int id) const { return lineOfText(file, id); }
    ToolRun run(const char* locale) const
    {
        return runLogicwiz({QStringLiteral("texts"), QStringLiteral("--locale"),
                            QString::fromUtf8(locale), QStringLiteral("--dir"), dir.path()});
    }

    QTemporaryDir dir;
    QString file;
};

struct CountCase {
    const char* name;
    Edits edits;
    int namedId;     // the text whose line the message names
    const char* why; // after "FILE:LINE: "; "%1" stands for the line of header 203
};

const CountCase CountCases[] = {
    {"NoNumber",
     {{"<text id=\"201\">10</text>", "<text id=\"201\">ten</text>"}},
     201,
     "the count of block 1 (text 201) is \"ten\": a count is a whole number from 0 to 100"},
    {"BelowZero",
     {{"<text id=\"207\">61</text>", "<text id=\"207\">-5</text>"}},
     207,
     "the count of block 7 (text 207) is \"-5\": a count is a whole number from 0 to 100"},
    {"RunsIntoTheNextBlock",
     {{"<text id=\"203\">4</text>", "<text id=\"203\">4000</text>"}},
     203,
     "the count of block 3 (text 203) is \"4000\": a count is a whole number from 0 to 100"},
    {"ShortOfItsBlock",
     {{"<text id=\"203\">4</text>", "<text id=\"203\">3</text>"}},
     2204,
     "text 2204 lies beyond its block: the count of block 3 (text 203, line %1) is 3"},
    {"LeavesOutTheAssignmentSign",
     {{"<text id=\"203\">4</text>", "<text id=\"203\">0</text>"},
      {"<text id=\"2201\">", nullptr},
      {"<text id=\"2202\">", nullptr},
      {"<text id=\"2203\">", nullptr},
      {"<text id=\"2204\">", nullptr}},
     203,
     "the count of block 3 (text 203, line %1) is 0, which leaves out text 2201, the assignment "
     "sign"},
};

class TextsToolCount : public ::testing::TestWithParam<CountCase> {
protected:
    QString expected(const TextsFolder& folder) const
    {
        const CountCase& c = GetParam();
        return folder.file + QStringLiteral(":%1: ").arg(folder.lineOf(c.namedId)) +
               QString::fromUtf8(c.why).replace(QLatin1String("%1"),
                                                QString::number(folder.lineOf(203)));
    }
};

// The English file is the last resort: refused, no texts are left, and the command says why.
TEST_P(TextsToolCount, RefusesTheEnglishFileAtItsLine)
{
    const TextsFolder folder("en", GetParam().edits);
    const ToolRun r = folder.run("en");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("logicwiz texts: ") + expected(folder)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("the texts are missing"))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
}

// A refused file of the user's language gives way to the whole English table.
TEST_P(TextsToolCount, RefusesTheLanguagesFileForTheEnglishTexts)
{
    const TextsFolder folder("de", GetParam().edits);
    const ToolRun r = folder.run("de_DE.UTF-8");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("logicwiz texts: ") + expected(folder)))
        << r.err.toStdString();
    for (const char* line :
         {"2005\t&Next\n", "2201\t=\n", "2652\tOK\n", "title\tNorvo Logic Statement Wizard\n"})
        EXPECT_TRUE(r.out.contains(QLatin1String(line))) << line;
}

INSTANTIATE_TEST_SUITE_P(Slips, TextsToolCount, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BorrowCase {
    const char* name;
    const char* from;
    const char* to; // null: no text 2201
};

class TextsToolBorrow : public ::testing::TestWithParam<BorrowCase> {};

TEST_P(TextsToolBorrow, TakesTheEnglishAssignmentSignAndSaysSo)
{
    const TextsFolder folder("de", {{GetParam().from, GetParam().to}});
    const ToolRun r = folder.run("de");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(folder.file + QStringLiteral(" has no text 2201, the assignment "
                                                            "sign")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("the wizard uses the English text \"=\" of ") +
                               folder.english()))
        << r.err.toStdString();
    // The rest stays German.
    for (const char* line : {"2005\t&Weiter\n", "2201\t=\n",
                             "title\tNorvo Logic "
                             "Anweisungsassistent\n"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextsToolBorrow,
                         ::testing::Values(BorrowCase{"Missing", "<text id=\"2201\">", nullptr},
                                           BorrowCase{"Blank", "<text id=\"2201\">=</text>",
                                                      "<text id=\"2201\"> </text>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextsTool, SaysWhenTheEnglishFileLacksTheAssignmentSignToo)
{
    const TextsFolder folder("en", {{"<text id=\"2201\">", nullptr}});
    const ToolRun r = folder.run("en");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(folder.file + QStringLiteral(" has no text 2201")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("the English texts lack it too")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("\n2201\t\n"))) << r.out.toStdString();
}

// What the wizard absorbed goes to its log, once, when the user switches the category on.
TEST(TextsTool, TheWizardLogsTheRefusedFileAndTheBorrowedText)
{
    const TextsFolder folder("de", {{"<text id=\"2201\">", nullptr}});
    const QString regional = folder.dir.path() + QStringLiteral("/texts/de_DE.xml");
    writeFile(regional, shippedTexts("de")
                            .replace(QLatin1String("<text id=\"207\">61</text>"),
                                     QLatin1String("<text id=\"207\">-5</text>"))
                            .toUtf8());
    const ToolRun r =
        runProgram(QStringLiteral("logicwiz"),
                   {QStringLiteral("texts"), QStringLiteral("--locale"),
                    QStringLiteral("de_DE.UTF-8"), QStringLiteral("--dir"), folder.dir.path()},
                   {QStringLiteral("QT_LOGGING_RULES=norvo.logicwiz.catalogue=true")});
    EXPECT_EQ(r.exitCode, 2);
    const QString refused =
        QStringLiteral("norvo.logicwiz.catalogue: a texts file is refused: ") + regional +
        QStringLiteral(":%1: the count of block 7").arg(lineOfText(regional, 207));
    const QString borrowed = QStringLiteral("norvo.logicwiz.catalogue: ") + folder.file +
                             QStringLiteral(" has no text 2201");
    EXPECT_EQ(r.err.count(refused), 1) << r.err.toStdString();
    EXPECT_EQ(r.err.count(borrowed), 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("2201\t=\n")));
}

} // namespace

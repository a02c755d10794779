// Workbooks that other programs wrote, through `logicwiz write --engine memory`: the in-memory
// host keeps values only, so it refuses to save what would lose formulas, formats or a merged
// range, and leaves the file as it was; --values-only saves the values. The results are read
// back with openpyxl.
#include "OtherPrograms.h"
#include "TempFiles.h"
#include "ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nlw::testing::ToolRun;

namespace {

using nlw::testing::contentOf;

ToolRun writeMemory(const QStringList& args)
{
    return nlw::testing::runLogicwiz(QStringList{"write", "--engine", "memory"} + args, 60000);
}

class WriterRealWorkbooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (nlw::testing::pythonWithOpenpyxl().isEmpty())
            GTEST_SKIP() << "python3-openpyxl is not installed";
        nlw::testing::makeRealWorkbook(path("openpyxl.xlsx"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The same workbook as another spreadsheet saves it; "" when none is installed.
    QString officeCopy()
    {
        return nlw::testing::convertWithOffice(path("openpyxl.xlsx"), "xlsx", path("office"),
                                               dir.path());
    }
    QTemporaryDir dir;
};

TEST_F(WriterRealWorkbooks, RefusesToDropWhatTheFileHoldsAndLeavesItByteForByte)
{
    QStringList files{path("openpyxl.xlsx")};
    if (const QString office = officeCopy(); !office.isEmpty())
        files << office;
    for (const QString& file : files) {
        const QByteArray before = contentOf(file);
        const ToolRun run = writeMemory(
            {"--mode", "2", "--text", "X\\nY", "--cell", "A2", "--in", file, "--out", file});
        EXPECT_EQ(run.exitCode, 2) << file.toStdString();
        for (const char* loss : {"2 formulas", "2 number formats", "1 merged range"})
            EXPECT_TRUE(run.err.contains(loss)) << loss << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--values-only")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(contentOf(file), before) << file.toStdString();
    }
}

// The formula cells openpyxl saves carry an empty value (<v></v>), which once stopped the load
// with "the number "" is not valid"; the office saves their results, which are loaded instead.
TEST_F(WriterRealWorkbooks, ValuesOnlySavesTheValuesAndTheSheets)
{
    struct Case {
        QString in;
        QString c2; // what the formula cell holds afterwards: its cached result, if any
    };
    std::vector<Case> cases{{path("openpyxl.xlsx"), ""}};
    if (const QString office = officeCopy(); !office.isEmpty())
        cases.push_back({office, "5"});
    for (const auto& [in, c2] : cases) {
        const QString out = path("values.xlsx");
        const ToolRun run = writeMemory({"--values-only", "--mode", "2", "--text", "X\\nY",
                                         "--cell", "A2", "--in", in, "--out", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "X/Y\n");
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QJsonObject book = nlw::testing::readWithOpenpyxl(out);
        EXPECT_EQ(book["sheets"].toArray(), (QJsonArray{"Übersicht", "Zweite Größe"}));
        const auto value = [&](const char* ref) {
            return nlw::testing::cellOf(book, "Übersicht", ref).value;
        };
        EXPECT_EQ(value("A2"), "X");
        EXPECT_EQ(value("A3"), "Y");
        EXPECT_EQ(value("A4"), "2");
        EXPECT_EQ(value("C4"), c2) << in.toStdString();
        EXPECT_FALSE(nlw::testing::cellOf(book, "Übersicht", "C4").formula);
        EXPECT_EQ(value("A6"), "45672"); // the date, as its number
        EXPECT_EQ(value("A8"), "merged");
        EXPECT_EQ(nlw::testing::cellOf(book, "Zweite Größe", "A1").value, "zwei");
    }
}

} // namespace

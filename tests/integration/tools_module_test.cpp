// logicwiz and its modules, as a user meets them: the commands that show no window start without
// the libraries of the dialogs, the network and the office (catalogue and texts without those of
// the .xlsx files too), and a command whose module is missing or broken says so and exits 2
// instead of ending in the dynamic loader's abort.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nlw::testing::runExecutable;
using nlw::testing::runProgram;
using nlw::testing::ToolRun;

const QString Lib = QStringLiteral(NLW_BINARY_DIR "/lib");
const QString Data = QStringLiteral(NLW_DATA_DIR);

// The shared objects the dynamic loader mapped into a run, from its LD_DEBUG=files report.
QStringList loadedObjects(const QString& loaderReport)
{
    static const QRegularExpression mapped(QStringLiteral("file=(\\S+) \\[\\d+\\];  generating"));
    QStringList objects;
    for (auto it = mapped.globalMatch(loaderReport); it.hasNext();)
        objects << it.next().captured(1);
    return objects;
}

// The libraries that only the dialogs, the service and the office need, and those that only
// the .xlsx files need (libcrypto comes with libxlsxwriter).
const QRegularExpression
    Full(QStringLiteral("Qt6Widgets|Qt6Gui|Qt6Network|libcurl|libuno_|libX11|logicwiz-full"));
const QRegularExpression Xlsx(QStringLiteral("libxlsxwriter|libminizip|libcrypto|logicwiz-xlsx"));

enum class Loads { Neither, XlsxModule, FullModule };

struct StartCase {
    const char* name;
    QStringList args;
    Loads loads;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolStart : public ::testing::TestWithParam<StartCase> {
protected:
    QTemporaryDir scratch;
};

TEST_P(ToolStart, WindowlessCommandsLoadNeitherDialogsNorNetworkNorOffice)
{
    const StartCase& c = GetParam();
    QStringList args;
    for (const QString& arg : c.args)
        args << QString(arg).replace(QLatin1String("{out}"), scratch.filePath("out.xlsx"));
    const ToolRun run = runProgram(QStringLiteral("logicwiz"), args, {"LD_DEBUG=files"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList loaded = loadedObjects(run.err);
    ASSERT_FALSE(loaded.isEmpty()) << "no loader report: " << run.err.left(2000).toStdString();
    const QString full = loaded.filter(Full).join(u' ');
    const QString xlsx = loaded.filter(Xlsx).join(u' ');
    switch (c.loads) {
    case Loads::Neither:
        EXPECT_EQ(full + xlsx, QString());
        break;
    case Loads::XlsxModule:
        EXPECT_EQ(full, QString());
        EXPECT_TRUE(xlsx.contains(QLatin1String("logicwiz-xlsx.so"))) << xlsx.toStdString();
        break;
    case Loads::FullModule:
        EXPECT_TRUE(full.contains(QLatin1String("logicwiz-full.so"))) << full.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ToolStart,
    ::testing::Values(
        StartCase{"Version", {"--version"}, Loads::Neither},
        StartCase{"Help", {"--help"}, Loads::Neither},
        StartCase{"CatalogueList", {"catalogue", "list", "--dir", Data}, Loads::Neither},
        StartCase{"CatalogueShow", {"catalogue", "show", "FOCUS", "--dir", Data}, Loads::Neither},
        StartCase{"CatalogueCheck", {"catalogue", "check", "--dir", Data}, Loads::Neither},
        StartCase{"Texts", {"texts", "--locale", "de"}, Loads::Neither},
        StartCase{"WriteHelp", {"write", "--help"}, Loads::Neither},
        StartCase{"WriteMemory",
                  {"write", "--engine", "memory", "--mode", "1", "--text", "LET a = 1/b", "--cell",
                   "B2", "--out", "{out}"},
                  Loads::XlsxModule},
        StartCase{"QueryHelp", {"query", "--help"}, Loads::FullModule},
        StartCase{"HostHelp", {"help", "host"}, Loads::FullModule}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of logicwiz in a tree of its own, with the catalogue in its data folder and, for each
// case,
// no module, or a file in a module's place that is not one.
class BrokenModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(tree.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(tree.filePath("lib/logicwiz")));
        ASSERT_TRUE(QDir().mkpath(tree.filePath("share/norvo-logicwiz")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), program()));
        for (const char* file : {"NorvoLogicCatg.xml", "NorvoLogicDesc.xml"})
            ASSERT_TRUE(QFile::copy(
                Data + u'/' + QLatin1String(file),
                tree.filePath(QStringLiteral("share/norvo-logicwiz/") + QLatin1String(file))));
    }
    QString program() const { return tree.filePath("bin/logicwiz"); }
    QString out() const { return tree.filePath("out.xlsx"); }

    QTemporaryDir tree;
};

bool calcEngineBuilt()
{
    return runProgram(QStringLiteral("logicwiz"), {"write", "--help"})
        .out.contains(QLatin1String("calc (the default)"));
}

TEST_F(BrokenModule, CommandsOfAModuleSayWhatIsWrongAndExit2)
{
    struct Content {
        const char* name;
        QByteArray bytes; // empty: no file
        const char* why;
    };
    QFile library(Lib + QStringLiteral("/libNorvoLogicFuncWiz.so"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const Content contents[] = {
        {"missing", QByteArray(), "cannot be loaded"},
        {"not a shared object", QByteArray("not an ELF file\n"), "cannot be loaded"},
        // A shared object that loads but is another one (here, the wizard's library).
        {"another library", library.readAll(), "is not a module of this logicwiz"},
    };
    const QStringList write{"write", "--mode", "0", "--text", "x", "--cell", "A1", "--out", out()};
    struct Module {
        const char* file;
        QList<QStringList> commands;
    };
    QList<Module> modules = {
        {"logicwiz-xlsx.so", {write + QStringList{"--engine", "memory"}}},
        {"logicwiz-full.so",
         {{"query", "--server", "http://127.0.0.1:1", "--user", "u", "--appset", "s", "--app", "a",
           "<UDF>MAIN</UDF>"},
          {"host", "--help"},
          {}}},
    };
    if (calcEngineBuilt())
        modules.last().commands.append(write + QStringList{"--engine", "calc"});
    for (const Module& module : modules) {
        const QString path = tree.filePath(QStringLiteral("lib/logicwiz/") + module.file);
        for (const Content& content : contents) {
            QFile::remove(path);
            if (!content.bytes.isEmpty()) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(content.bytes);
            }
            for (const QStringList& args : module.commands) {
                SCOPED_TRACE(std::string(module.file) + " " + content.name + ": logicwiz " +
                             args.join(u' ').toStdString());
                const ToolRun run = runExecutable(program(), args, {"QT_QPA_PLATFORM=offscreen"});
                EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(QLatin1String(content.why))) << run.err.toStdString();
                EXPECT_FALSE(QFile::exists(out()));
            }
        }
        QFile::remove(path);
    }
    // The program's own commands need no module.
    const ToolRun list = runExecutable(program(), {"catalogue", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains(QLatin1String("\n  FOCUS\n"))) << list.out.toStdString();
}

} // namespace

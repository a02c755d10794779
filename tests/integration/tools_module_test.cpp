// logicwiz in its two parts, as a user meets them: the commands that show no window start
// without the libraries of the dialogs, the network and the office, and a command whose module
// is missing or broken says so and exits 2 instead of ending in the dynamic loader's abort.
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

// The shared objects the dynamic loader mapped into a run, from its LD_DEBUG=files report.
QStringList loadedObjects(const QString& loaderReport)
{
    static const QRegularExpression mapped(QStringLiteral("file=(\\S+) \\[\\d+\\];  generating"));
    QStringList objects;
    for (auto it = mapped.globalMatch(loaderReport); it.hasNext();)
        objects << it.next().captured(1);
    return objects;
}

// The libraries that only the dialogs, the service and the office need.
const QRegularExpression
    Heavy(QStringLiteral("Qt6Widgets|Qt6Gui|Qt6Network|libcurl|libuno_|libX11|logicwiz-full"));

struct StartCase {
    const char* name;
    QStringList args;
    bool loadsModule;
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
    const QStringList heavy = loadedObjects(run.err).filter(Heavy);
    if (c.loadsModule)
        EXPECT_TRUE(heavy.join(u' ').contains(QLatin1String("logicwiz-full.so")))
            << "the loader report shows no module: " << run.err.left(2000).toStdString();
    else
        EXPECT_EQ(heavy, QStringList()) << heavy.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ToolStart,
    ::testing::Values(
        StartCase{"Version", {"--version"}, false}, StartCase{"Help", {"--help"}, false},
        StartCase{"CatalogueList", {"catalogue", "list", "--dir", Lib}, false},
        StartCase{"CatalogueShow", {"catalogue", "show", "FOCUS", "--dir", Lib}, false},
        StartCase{"CatalogueCheck", {"catalogue", "check", "--dir", Lib}, false},
        StartCase{"Texts", {"texts", "--locale", "de"}, false},
        StartCase{"WriteMemory",
                  {"write", "--engine", "memory", "--mode", "1", "--text", "LET a = 1/b", "--cell",
                   "B2", "--out", "{out}"},
                  false},
        StartCase{"WriteHelp", {"write", "--help"}, false},
        // The check sees the module where a command needs it.
        StartCase{"QueryHelp", {"query", "--help"}, true},
        StartCase{"HostHelp", {"help", "host"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of logicwiz in a tree of its own, whose lib/ holds the catalogue and, for each case,
// no module, or a file in the module's place that is not one.
class BrokenModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(tree.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(tree.filePath("lib/logicwiz")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), program()));
        for (const char* file : {"NorvoLogicCatg.xml", "NorvoLogicDesc.xml"})
            ASSERT_TRUE(QFile::copy(Lib + u'/' + QLatin1String(file),
                                    tree.filePath(QStringLiteral("lib/") + QLatin1String(file))));
    }
    QString program() const { return tree.filePath("bin/logicwiz"); }
    QString module() const { return tree.filePath("lib/logicwiz/logicwiz-full.so"); }

    QTemporaryDir tree;
};

bool calcEngineBuilt()
{
    return runProgram(QStringLiteral("logicwiz"), {"write", "--help"})
        .out.contains(QLatin1String("calc (the default)"));
}

TEST_F(BrokenModule, CommandsOfTheModuleSayWhatIsWrongAndExit2)
{
    struct Module {
        const char* name;
        QByteArray content; // empty: no file
        const char* why;
    };
    QFile library(Lib + QStringLiteral("/libNorvoLogicFuncWiz.so"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const Module modules[] = {
        {"missing", QByteArray(), "cannot be loaded"},
        {"not a shared object", QByteArray("not an ELF file\n"), "cannot be loaded"},
        // A shared object that loads but is another one (here, the wizard's library).
        {"another library", library.readAll(), "is not a module of this logicwiz"},
    };
    QList<QStringList> commands = {
        {"query", "--server", "http://127.0.0.1:1", "--user", "u", "--appset", "s", "--app", "a",
         "<UDF>MAIN</UDF>"},
        {"host", "--help"},
        {},
    };
    if (calcEngineBuilt())
        commands.append({"write", "--mode", "0", "--text", "x", "--cell", "A1", "--out",
                         tree.filePath("out.xlsx")});
    for (const Module& m : modules) {
        QFile::remove(module());
        if (!m.content.isEmpty()) {
            QFile file(module());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(m.content);
        }
        for (const QStringList& args : commands) {
            SCOPED_TRACE(std::string(m.name) + ": logicwiz " + args.join(u' ').toStdString());
            const ToolRun run = runExecutable(program(), args, {"QT_QPA_PLATFORM=offscreen"});
            EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(module())) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String(m.why))) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(tree.filePath("out.xlsx")));
        }
    }
    // The program's own commands do not need the module.
    const ToolRun list = runExecutable(program(), {"catalogue", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains(QLatin1String("\n  FOCUS\n"))) << list.out.toStdString();
}

} // namespace

// The office's life: start-up failures, a killed office, a hung office, attaching to an office
// that someone else runs, and a shutdown that leaves no process or pipe behind. Each test runs
// an office of its own, since most of them end it.
#include "CalcTestSupport.h"

#include "host/calc/CalcWorkbook.h"
#include "host/calc/OfficeLink.h"
#include "host/calc/OfficeProcess.h"

#include <com/sun/star/frame/XTitle.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace nlw::calc::test {
namespace {

// The fields of a /proc stat file from the state on (state ppid pgrp ...); empty when it is gone.
QStringList statFields(const QString& path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromLatin1(stat.readAll());
    // pid (comm) state ...: comm may hold spaces, so read after the last ')'.
    const qsizetype end = line.lastIndexOf(QLatin1Char(')'));
    if (end < 0)
        return {};
    return line.mid(end + 2).split(QLatin1Char(' '));
}

// A member of the group that still runs; the guardian's own zombie, waiting to be reaped by the
// office object, does not count.
bool groupExists(pid_t group)
{
    if (group <= 0 || kill(-group, 0) != 0)
        return false;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const auto& entry : entries) {
        const QStringList fields = statFields(QStringLiteral("/proc/%1/stat").arg(entry));
        if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != QLatin1String("Z"))
            return true;
    }
    return false;
}

// Every thread of every member of the group has taken its stop. kill() only queues SIGSTOP: a
// thread that the kernel did not pick to take the signal, such as the one reading the office's
// pipe, goes on running until the picked one is scheduled, which under load may be long enough
// to answer a call.
bool groupStopped(pid_t group)
{
    bool any = false;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const auto& entry : entries) {
        const QStringList fields = statFields(QStringLiteral("/proc/%1/stat").arg(entry));
        if (fields.size() <= 2 || fields[2].toInt() != group || fields[0] == QLatin1String("Z"))
            continue;
        any = true;
        const auto tasks = QDir(QStringLiteral("/proc/%1/task").arg(entry))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const auto& task : tasks) {
            const QStringList state =
                statFields(QStringLiteral("/proc/%1/task/%2/stat").arg(entry, task));
            if (!state.isEmpty() && state[0] != QLatin1String("T") &&
                state[0] != QLatin1String("Z"))
                return false;
        }
    }
    return any;
}

bool groupGone(pid_t group)
{
    return waitFor([group] { return !groupExists(group); }, 15000);
}

QStringList runFolders()
{
    return QDir(officeRunRoot())
        .entryList({QStringLiteral("nlw_calc_%1_*").arg(getpid())}, QDir::Dirs);
}

QStringList added(const QStringList& before, const QStringList& after)
{
    QStringList result;
    for (const auto& folder : after)
        if (!before.contains(folder))
            result << folder;
    return result;
}

TEST(CalcOfficeTest, ProgramThatIsNoOfficeFailsToStartWithAClearError)
{
    const QStringList before = runFolders();
    CalcOffice::Options options;
    options.soffice = QStringLiteral("/bin/false");
    options.startBound = std::chrono::seconds(20);
    try {
        CalcOffice::start(options);
        FAIL() << "started";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ended while starting")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(added(before, runFolders()).isEmpty());
}

TEST(CalcOfficeTest, MissingProgramFailsToStart)
{
    CalcOffice::Options options;
    options.soffice = QStringLiteral("/nonexistent/soffice");
    EXPECT_THROW(CalcOffice::start(options), AutomationError);
}

TEST(CalcOfficeTest, KilledOfficeIsAClearErrorNotAHang)
{
    auto office = CalcOffice::start();
    auto book = office->newDocument();
    auto app = office->application();
    app->setCellText(1, 1, QStringLiteral("x"));
    const pid_t group = office->processGroup();
    ASSERT_EQ(kill(-group, SIGKILL), 0);
    ASSERT_TRUE(groupGone(group));
    try {
        app->setCellText(1, 1, QStringLiteral("y"));
        FAIL() << "wrote into a dead office";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no longer running")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(office->alive());
    EXPECT_THROW(app->activeRow(), AutomationError);
    EXPECT_THROW(office->newDocument(), AutomationError);
    office->shutdown();
}

TEST(CalcOfficeTest, HungOfficeIsEndedWhenACallPassesItsBound)
{
    CalcOffice::Options options;
    options.callBound = std::chrono::seconds(3);
    auto office = CalcOffice::start(options);
    auto book = office->newDocument();
    auto app = office->application();
    const pid_t group = office->processGroup();
    ASSERT_EQ(kill(-group, SIGSTOP), 0);
    ASSERT_TRUE(waitFor([group] { return groupStopped(group); }, 15000))
        << "the office did not stop";
    try {
        app->activeRow();
        FAIL() << "a stopped office answered";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("did not answer within 3 s")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(groupGone(group));
    EXPECT_THROW(app->setCellText(1, 1, QStringLiteral("x")), AutomationError);
}

TEST(CalcOfficeTest, ShutdownEndsTheOfficeAndRemovesItsFiles)
{
    const QStringList before = runFolders();
    auto office = CalcOffice::start();
    const pid_t group = office->processGroup();
    const QString pipe = office->connection().section(QLatin1Char('='), 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(pipe)));
    EXPECT_EQ(added(before, runFolders()).size(), 1);
    // A document closed before the end, as `write` does: a call on its disposed object fails
    // for that call only, and the office still takes terminate() and ends by itself.
    auto book = office->newDocument();
    const auto document = book->document();
    book->close();
    EXPECT_THROW(book->close(), AutomationError);
    EXPECT_THROW(office->link()->call(QStringLiteral("Reading the title"),
                                      [&] {
                                          return css::uno::Reference<css::frame::XTitle>(
                                                     document, css::uno::UNO_QUERY_THROW)
                                              ->getTitle();
                                      }),
                 AutomationError);
    EXPECT_TRUE(office->alive());
    EXPECT_TRUE(office->shutdown()) << "the office was killed instead of ending by itself";
    EXPECT_FALSE(groupExists(group));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(pipe)));
    EXPECT_TRUE(added(before, runFolders()).isEmpty());
    EXPECT_TRUE(QDir(QStringLiteral("/tmp"))
                    .entryList({QStringLiteral("OSL_PIPE_*")}, QDir::System)
                    .filter(pipe)
                    .isEmpty());
    office->shutdown(); // twice is harmless
}

// The office runs on its own here, as one the user started with --accept would.
TEST(CalcOfficeTest, AttachedOfficeIsUsedButNeverEnded)
{
    OfficeProcess process(QString(), true);
    CalcOffice::Options options;
    options.startBound = std::chrono::seconds(60);
    {
        auto attached = CalcOffice::attach(process.connection(), options);
        EXPECT_EQ(attached->processGroup(), -1);
        auto book = attached->newDocument();
        attached->application()->selectCell(4, 3);
        EXPECT_EQ(attached->application()->activeRow(), 4);
        attached->application()->setCellText(4, 3, QStringLiteral("from outside"));
        EXPECT_EQ(cellText(*book, 4, 3), QStringLiteral("from outside"));
        attached->shutdown();
        EXPECT_FALSE(attached->alive());
    }
    EXPECT_FALSE(process.waitForExit(std::chrono::milliseconds(500)));
    EXPECT_TRUE(groupExists(process.processGroup()));
}

// Asked for a visible document, a headless office crashed (signal 6 in its cursor code). A
// front end that wants windows is refused with the reason before it asks, and the office goes
// on serving those that work without windows.
TEST(CalcOfficeTest, HeadlessOfficeIsRefusedForVisibleDocumentsAndKeepsRunning)
{
    OfficeProcess process(QString(), true);
    CalcOffice::Options visible;
    visible.headless = false;
    visible.startBound = std::chrono::seconds(60);
    {
        auto attached = CalcOffice::attach(process.connection(), visible);
        try {
            attached->newDocument();
            FAIL() << "a headless office made a visible document";
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("cannot show a window")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(process.connection())) << e.message().toStdString();
        }
        EXPECT_TRUE(attached->alive());
    }
    EXPECT_FALSE(process.waitForExit(std::chrono::milliseconds(500)));
    CalcOffice::Options hidden;
    hidden.startBound = std::chrono::seconds(60);
    auto again = CalcOffice::attach(process.connection(), hidden);
    auto book = again->newDocument();
    again->application()->setCellText(1, 1, QStringLiteral("still serving"));
    EXPECT_EQ(cellText(*book, 1, 1), QStringLiteral("still serving"));
}

// Run by OfficeEndsWhenItsOwnerIsKilled in a process of its own: starts an office, reports its
// process group and dies the hardest way, with no destructor or handler running.
TEST(CalcOfficeTest, DISABLED_StartOfficeAndGetKilled)
{
    auto office = CalcOffice::start();
    std::printf("group %d\n", int(office->processGroup()));
    std::fflush(stdout);
    raise(SIGKILL);
}

TEST(CalcOfficeTest, OfficeEndsWhenItsOwnerIsKilled)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess owner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NLW_CALC_RUN_ROOT"), root.path());
    owner.setProcessEnvironment(env);
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=CalcOfficeTest.DISABLED_StartOfficeAndGetKilled")});
    ASSERT_TRUE(owner.waitForFinished(90000));
    EXPECT_EQ(owner.exitStatus(), QProcess::CrashExit);
    const QString output = QString::fromLocal8Bit(owner.readAllStandardOutput());
    const qsizetype at = output.indexOf(QStringLiteral("group "));
    ASSERT_GE(at, 0) << output.toStdString();
    const pid_t group = output.mid(at + 6).section(QLatin1Char('\n'), 0, 0).toInt();
    ASSERT_GT(group, 0);
    EXPECT_TRUE(groupGone(group));
    // The owner had no chance to tidy up: its pipes are left for the test script's cleanup.
    for (const auto& folder :
         QDir(root.path()).entryList({QStringLiteral("nlw_calc_*")}, QDir::Dirs)) {
        QFile pipes(root.filePath(folder + QStringLiteral("/pipes")));
        if (pipes.open(QIODevice::ReadOnly))
            for (const auto& name : QString::fromUtf8(pipes.readAll()).split(QLatin1Char('\n')))
                if (!name.isEmpty())
                    QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(name));
    }
}

TEST(CalcOfficeTest, AttachingWhereNoOfficeListensFails)
{
    EXPECT_THROW(CalcOffice::attach(QStringLiteral("pipe,name=nlw_calc_nobody_listens")),
                 AutomationError);
}

} // namespace
} // namespace nlw::calc::test

#include "host/calc/OfficeProcess.h"

#include "host/AutomationError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nlw::calc {

namespace {

// Tells apart offices started by the same process, whose pid in the pipe name is equal.
std::atomic<int> officeCounter{0};

// A request with a slash is taken as a path unchanged, and a bare name is looked up in PATH. A
// bare name that is not found gives an empty string, which the constructor rejects; the program
// folder is tried only when nothing was requested.
QString findSoffice(const QString& requested)
{
    if (!requested.isEmpty()) {
        if (requested.contains(QLatin1Char('/')))
            return requested;
        return QStandardPaths::findExecutable(requested);
    }
    QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (found.isEmpty())
        found = QStringLiteral(NLW_LIBREOFFICE_PROGRAM "/soffice");
    return found;
}

// The office names its single-instance pipe after a digest of the profile URL; we remove it
// with the others when the office is gone.
QString instancePipeName(const QString& profileUrl)
{
    // The digest covers the URL's UTF-16 code units as they lie in memory, two bytes each, hence
    // size() * 2.
    const QByteArray utf16(reinterpret_cast<const char*>(profileUrl.utf16()),
                           profileUrl.size() * 2);
    // Its hex digits are written without leading zeros, byte by byte.
    QString name = QStringLiteral("SingleOfficeIPC_");
    // The cast keeps bytes above 127 from turning negative. Bytes 0x0a and 0xff add "aff", not
    // "0aff".
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        name += QString::number(static_cast<unsigned char>(byte), 16);
    return name;
}

QString pipeFile(const QString& name)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(name);
}

std::vector<std::string> environmentWith(const std::string& tmpdir)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        // The equals sign is part of the match, so "TMP=/x" is dropped while "TMPFILES=1" stays.
        // Dropping the old TMPDIR leaves the one added below as the only entry.
        if (entry.rfind("TMPDIR=", 0) == 0 || entry.rfind("TMP=", 0) == 0 ||
            entry.rfind("TEMP=", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("TMPDIR=" + tmpdir);
    return env;
}

// The result borrows the strings' buffers, so the vector must outlive it and must not change
// afterwards. execve() needs the closing null pointer.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Run by the sweeper once the guardian and its group are gone: removes the lock files the
// office made beside the documents it had open (only those that name its own profile, so that a
// lock of an office that opened the file since is left alone), its pipe files and the run
// folder. $1 is the run folder, $2 the user id.
const char* const SweepScript = R"sh(run=$1; uid=$2; name=${run##*/}
if [ -r "$run/locks" ]; then
  while IFS= read -r lock; do
    [ -f "$lock" ] && grep -qF -- "/$name/profile" "$lock" && rm -f -- "$lock"
  done < "$run/locks"
fi
if [ -r "$run/pipes" ]; then
  while IFS= read -r pipe; do rm -f -- "/tmp/OSL_PIPE_${uid}_$pipe"; done < "$run/pipes"
fi
rm -rf -- "$run")sh";

// Runs in the forked guardian: only async-signal-safe calls from here on. The sweeper, in a
// process group of its own, outlives the group's end and then cleans up after the office,
// however the office and we ended.
[[noreturn]] void guard(int lifeline, int log, const char* program, char** argv, char** envp,
                        char** sweepArgv)
{
    setsid();
    // Nothing else of the caller's stays open here, above all no other guardian's lifeline.
    const unsigned low = static_cast<unsigned>(lifeline < log ? lifeline : log);
    const unsigned high = static_cast<unsigned>(lifeline < log ? log : lifeline);
    if (low > 3)
        close_range(3, low - 1, 0);
    if (high > low + 1)
        close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
    int sweep[2];
    if (pipe2(sweep, O_CLOEXEC) == 0) {
        const pid_t sweeper = fork();
        if (sweeper == 0) {
            setpgid(0, 0);
            close(sweep[1]);
            close(lifeline);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            close(log);
            char c;
            // The guardian holds the other end: the end of file says it is gone.
            while (read(sweep[0], &c, 1) < 0 && errno == EINTR) {
            }
            execve("/bin/sh", sweepArgv, envp);
            _exit(127);
        }
        close(sweep[0]);
    }
    const pid_t office = fork();
    if (office == 0) {
        close(lifeline);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        signal(SIGPIPE, SIG_DFL); // ignored in our process, not meant for the office
        execve(program, argv, envp);
        _exit(127);
    }
    if (office > 0) {
        for (;;) {
            pollfd p{lifeline, POLLIN, 0};
            if (poll(&p, 1, 200) > 0) {
                char c;
                if (read(lifeline, &c, 1) <= 0 || c == 'q')
                    break; // our caller is gone, or asks us to end the office
            }
            int status = 0;
            if (waitpid(office, &status, WNOHANG) == office)
                break; // the office ended; whatever it left behind goes with the group
        }
    }
    kill(0, SIGKILL);
    _exit(0);
}

} // namespace

QString officeRunRoot()
{
    const QString root = qEnvironmentVariable("NLW_CALC_RUN_ROOT");
    return root.isEmpty() ? QStringLiteral("/tmp/nlw-calc-%1").arg(getuid()) : root;
}

QString lockFileOf(const QString& documentPath)
{
    const QFileInfo document(documentPath);
    return document.absoluteDir().filePath(QStringLiteral(".~lock.") + document.fileName() +
                                           QLatin1Char('#'));
}

bool isLeftoverOfOurOffice(const QString& lockPath)
{
    QFile lock(lockPath);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    // ",user,host,date,file:///…/<run folder>/profile;": the profile of the office that has it.
    const QString text = QString::fromUtf8(lock.read(4096));
    const QString ours = QUrl::fromLocalFile(officeRunRoot()).toString() + QLatin1Char('/');
    const qsizetype at = text.indexOf(ours);
    if (at < 0)
        return false;
    const qsizetype from = at + ours.size();
    const qsizetype to = text.indexOf(QLatin1String("/profile"), from);
    const QString folder = text.mid(from, to - from);
    if (to < 0 || folder.isEmpty() || folder.contains(QLatin1Char('/')) ||
        !folder.startsWith(QLatin1String("nlw_calc_")))
        return false;
    const QString runDir = officeRunRoot() + QLatin1Char('/') + folder;
    if (!QFileInfo(runDir).isDir())
        return true;
    QFile groupFile(runDir + QStringLiteral("/pgid"));
    if (!groupFile.open(QIODevice::ReadOnly))
        return false; // still starting: its group is not written yet
    const pid_t group = groupFile.readAll().trimmed().toInt();
    return group > 0 && kill(-group, 0) != 0 && errno == ESRCH;
}

OfficeProcess::OfficeProcess(const QString& soffice, bool headless,
                             const std::function<void(const QString& profileDir)>& prepareProfile)
{
    const QString program = findSoffice(soffice);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        throw AutomationError(QStringLiteral("LibreOffice cannot be started: no soffice program "
                                             "found (install libreoffice-calc)"));
    pipeName_ = QStringLiteral("nlw_calc_%1_%2_%3")
                    .arg(getpid())
                    .arg(officeCounter.fetch_add(1))
                    .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    runDir_ = officeRunRoot() + QLatin1Char('/') + pipeName_;
    if (!QDir().mkpath(runDir_ + QStringLiteral("/tmp")) ||
        !QDir().mkpath(runDir_ + QStringLiteral("/profile")))
        throw AutomationError(
            QStringLiteral("LibreOffice cannot be started: cannot create %1").arg(runDir_));
    QFile::setPermissions(officeRunRoot(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    profileUrl_ = QUrl::fromLocalFile(runDir_ + QStringLiteral("/profile")).toString();
    if (prepareProfile) {
        try {
            prepareProfile(runDir_ + QStringLiteral("/profile"));
        } catch (...) {
            removeFiles();
            throw;
        }
    }
    {
        QFile pipes(runDir_ + QStringLiteral("/pipes"));
        if (pipes.open(QIODevice::WriteOnly))
            pipes.write(
                (pipeName_ + QLatin1Char('\n') + instancePipeName(profileUrl_) + QLatin1Char('\n'))
                    .toUtf8());
    }

    std::vector<std::string> args{
        program.toStdString(),
        ("-env:UserInstallation=" + profileUrl_).toStdString(),
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
        ("--accept=pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext").toStdString()};
    if (headless) {
        args.insert(args.begin() + 2, "--headless");
        args.insert(args.begin() + 3, "--invisible");
    }
    auto env = environmentWith((runDir_ + QStringLiteral("/tmp")).toStdString());
    auto argv = pointers(args);
    auto envp = pointers(env);
    const std::string programPath = program.toStdString();

    const QByteArray logPath = QFile::encodeName(runDir_ + QStringLiteral("/office.log"));
    const int log = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int fds[2];
    if (log < 0 || pipe2(fds, O_CLOEXEC) != 0) {
        if (log >= 0)
            close(log);
        removeFiles();
        throw AutomationError(QStringLiteral("LibreOffice cannot be started: %1")
                                  .arg(QString::fromLocal8Bit(strerror(errno))));
    }
    std::vector<std::string> sweep{"/bin/sh",
                                   "-c",
                                   SweepScript,
                                   "nlw-office-sweeper",
                                   runDir_.toStdString(),
                                   std::to_string(getuid())};
    auto sweepArgv = pointers(sweep);
    const pid_t guardian = fork();
    if (guardian == 0)
        guard(fds[0], log, programPath.c_str(), argv.data(), envp.data(), sweepArgv.data());
    const int forkError = errno;
    close(fds[0]);
    close(log);
    if (guardian < 0) {
        close(fds[1]);
        removeFiles();
        throw AutomationError(QStringLiteral("LibreOffice cannot be started: %1")
                                  .arg(QString::fromLocal8Bit(strerror(forkError))));
    }
    group_ = guardian; // setsid made the guardian the leader of a new group
    lifeline_ = fds[1];
    QFile groupFile(runDir_ + QStringLiteral("/pgid"));
    if (groupFile.open(QIODevice::WriteOnly))
        groupFile.write(QByteArray::number(group_) + '\n');
}

OfficeProcess::~OfficeProcess()
{
    // The order matters: the kill needs a group id that has not been reaped, and files are removed
    // after the wait so that a live office does not write them anew.
    killGroup();
    reap(std::chrono::seconds(10));
    if (lifeline_ >= 0)
        close(lifeline_);
    removeFiles();
}

QString OfficeProcess::connection() const
{
    return QStringLiteral("pipe,name=") + pipeName_;
}

bool OfficeProcess::running()
{
    if (reaped_)
        return false;
    int status = 0;
    // Collecting the guardian frees its pid for reuse, so reaped_ is set here and stops later
    // waits and signals.
    if (waitpid(group_, &status, WNOHANG) == group_) {
        reaped_ = true;
        return false;
    }
    return true;
}

// Checks every 20 ms, so it can overrun slightly: a 50 ms bound gives up at about 60 ms. A bound
// of zero checks once.
bool OfficeProcess::waitForExit(std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A negative pid addresses the whole group. The test for group_ > 0 matters because the initial -1
// would be negated to process 1.
void OfficeProcess::killGroup() noexcept
{
    // After the guardian was reaped its id may be reused; then the group is gone already.
    if (group_ > 0 && !reaped_)
        kill(-group_, SIGKILL);
}

void OfficeProcess::reap(std::chrono::milliseconds bound)
{
    if (group_ > 0)
        waitForExit(bound);
}

void OfficeProcess::removeFiles()
{
    if (!pipeName_.isEmpty()) {
        QFile::remove(pipeFile(pipeName_));
        if (!profileUrl_.isEmpty())
            QFile::remove(pipeFile(instancePipeName(profileUrl_)));
    }
    // The sweeper may be removing the same files: an entry it took first fails our pass, which
    // then keeps the folder, so go again while it is there.
    for (int pass = 0; pass < 5 && !runDir_.isEmpty() && QFileInfo::exists(runDir_); ++pass)
        QDir(runDir_).removeRecursively();
}

void OfficeProcess::noteDocument(const QString& path)
{
    const QFileInfo document(path);
    QFile locks(runDir_ + QStringLiteral("/locks"));
    if (locks.open(QIODevice::WriteOnly | QIODevice::Append))
        locks.write(QFile::encodeName(lockFileOf(document.absoluteFilePath())) + '\n');
}

QString OfficeProcess::logTail() const
{
    QFile log(runDir_ + QStringLiteral("/office.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = log.size();
    // Keeps the last 2000 bytes: a log of 5000 is read from offset 3000, so the text may begin in
    // the middle of a line.
    if (size > 2000)
        log.seek(size - 2000);
    QString text = QString::fromLocal8Bit(log.readAll());
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace nlw::calc

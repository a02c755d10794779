// How `logicwiz write` replaces its target: through a temporary file of its own beside it, so
// the target keeps its mode, its owner and its symbolic link, a temporary file planted by
// someone else is never written through, and a save that fails (a full disk) leaves the
// original whole.
#include "TempFiles.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using nlw::testing::runLogicwiz;
using nlw::testing::ToolRun;

namespace {

using nlw::testing::contentOf;

ToolRun writeInto(const QString& out, const QString& in = QString(), const QString& text = "new")
{
    QStringList args{"write", "--engine", "memory", "--mode", "0", "--text",
                     text,    "--cell",   "A1",     "--out",  out};
    if (!in.isEmpty())
        args << "--in" << in;
    return runLogicwiz(args, 60000);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

class WriterSafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A workbook to replace.
        ASSERT_EQ(writeInto(path("book.xlsx")).exitCode, 0);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A symbolic link planted where an earlier version wrote its temporary file (".NAME.part")
// made the save overwrite the file it named.
TEST_F(WriterSafeSave, PlantedTemporaryLinkIsNeverFollowed)
{
    nlw::testing::writeFile(path("victim"), "keep me");
    ASSERT_TRUE(QFile::link(path("victim"), path(".book.xlsx.part")));
    const ToolRun run = writeInto(path("book.xlsx"), path("book.xlsx"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(contentOf(path("victim")), "keep me");
    EXPECT_TRUE(QFileInfo(path(".book.xlsx.part")).isSymLink());
    EXPECT_TRUE(contentOf(path("book.xlsx")).startsWith("PK"));
}

// A 0600 workbook became 0644, and its owner the saving user.
TEST_F(WriterSafeSave, TargetKeepsItsModeAndOwner)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path("book.xlsx")).constData(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path("book.xlsx")).constData(), 4321, 4322), 0);
    }
    const ino_t before = statOf(path("book.xlsx")).st_ino;
    const ToolRun run = writeInto(path("book.xlsx"), path("book.xlsx"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const struct stat after = statOf(path("book.xlsx"));
    EXPECT_NE(after.st_ino, before); // replaced, not written in place
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
}

TEST_F(WriterSafeSave, SymbolicLinkTargetIsWrittenThrough)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QFile::rename(path("book.xlsx"), path("real/book.xlsx")));
    ASSERT_TRUE(QFile::link("real/book.xlsx", path("link.xlsx")));
    const QByteArray before = contentOf(path("real/book.xlsx"));
    const ToolRun run = writeInto(path("link.xlsx"), path("link.xlsx"), "through the link");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(path("link.xlsx")).isSymLink());
    EXPECT_EQ(QFileInfo(path("link.xlsx")).symLinkTarget(), path("real/book.xlsx"));
    EXPECT_NE(contentOf(path("real/book.xlsx")), before);
    EXPECT_TRUE(contentOf(path("real/book.xlsx")).startsWith("PK"));
}

// A folder that cannot take the new file: a full disk where a small file system can be mounted
// (the tests run as root in CI), else a folder without write permission.
TEST_F(WriterSafeSave, FailedSaveLeavesTheOriginalWhole)
{
    const QString folder = path("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray folderName = QFile::encodeName(folder);
    bool mounted = false;
    if (::geteuid() == 0) {
        mounted = ::mount("tmpfs", folderName.constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted)
            GTEST_SKIP() << "no tmpfs can be mounted, and root writes into any folder";
    }
    struct Unmount {
        QByteArray where;
        bool on;
        ~Unmount()
        {
            if (on)
                ::umount2(where.constData(), MNT_DETACH);
        }
    } unmount{folderName, mounted};

    const QString target = folder + "/book.xlsx";
    ASSERT_TRUE(QFile::copy(path("book.xlsx"), target));
    const QByteArray before = contentOf(target);
    if (mounted) {
        QFile filler(folder + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    } else {
        ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    }
    const ToolRun run = writeInto(target, target);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(mounted ? "No space left on device" : "no permission"))
        << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_EQ(contentOf(target), before);
    QStringList expected{"book.xlsx"};
    if (mounted)
        expected << "filler";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
    if (!mounted)
        ::chmod(folderName.constData(), 0755);
}

} // namespace

// The per-user list of recently used statements and functions: order, limit, the file's text
// surviving names with tabs and line breaks, and files that are not ours.
#include "host/RecentUse.h"

#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace nlw::host {
namespace {

using nlw::testing::contentOf;
using nlw::testing::writeFile;

// Checks the recent-use list as an in-memory update, as text and as a file on disk. The two
// helpers build whole entries, so expectations compare kind, name and file together instead of
// names alone. The file tests run in a fixture that points the configuration folder at a temporary
// directory, and compare what is loaded with what was remembered before.
RecentEntry statement(const char* name)
{
    return {RecentEntry::Kind::Statement, QString::fromUtf8(name), QString()};
}
RecentEntry function(const char* file, const char* entry)
{
    return {RecentEntry::Kind::Function, QString::fromUtf8(entry), QString::fromUtf8(file)};
}

TEST(RecentUse, NewestFirstWithoutDuplicatesAndAtMostTen)
{
    QList<RecentEntry> list;
    for (int i = 0; i < 12; ++i)
        list = withRecentUse(list, statement(QByteArray::number(i).constData()));
    // Uses 0 to 11 leave 11 down to 2, ten entries; the two oldest, 0 and 1, have dropped off the
    // end.
    ASSERT_EQ(list.size(), RecentUseLimit);
    EXPECT_EQ(list.front().name, QStringLiteral("11"));
    EXPECT_EQ(list.back().name, QStringLiteral("2"));

    // Using one again moves it to the front; a function of the same name is another entry.
    list = withRecentUse(list, statement("5"));
    list = withRecentUse(list, function("Rates.lgc", "5"));
    EXPECT_EQ(list.size(), RecentUseLimit);
    EXPECT_EQ(list[0], function("Rates.lgc", "5"));
    EXPECT_EQ(list[1], statement("5"));
    EXPECT_EQ(list.count(statement("5")), 1);
}

TEST(RecentUse, TextRoundTripsAnyNameAndRefusesWhatItCannotHaveWritten)
{
    const QList<RecentEntry> entries = {statement("FOCUS"), statement("a\tb\nc d%"),
                                        function("My File.lgc", "*FUNCTION GetRate()"),
                                        statement("Größe")};
    EXPECT_EQ(decodeRecentUse(encodeRecentUse(entries)), entries);
    EXPECT_EQ(decodeRecentUse(""), QList<RecentEntry>{});
    QByteArray ten;
    for (int i = 0; i < RecentUseLimit; ++i)
        ten += "S\t\tS" + QByteArray::number(i) + '\n';
    EXPECT_EQ(decodeRecentUse(ten)->size(), RecentUseLimit);

    const QByteArray foreign[] = {
        "garbage\n",
        "S\t\tFOCUS\ngarbage\n",
        "S\t\t\n",                    // no name
        "X\t\tFOO\n",                 // no kind
        "S\tonly two\n",              // two fields
        "S\t\tFOCUS\nS\t\tFOCUS\n",   // twice
        "S\t\tFOCUS",                 // cut off
        "S\t\tTWO WORDS\n",           // a blank the writer encodes
        "S\t\t%ZZ\n",                 // not an escape
        "S\t\t%FF%FE\n",              // not UTF-8
        QByteArray("S\t\tA\0B\n", 8), // a NUL
        ten + "S\t\tone more\n",
    };
    for (const QByteArray& text : foreign)
        EXPECT_EQ(decodeRecentUse(text), std::nullopt) << text.toStdString();
}

// The environment belongs to the whole process, so the old value is put back after each test.
class RecentUseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(RecentUseFile, LivesInTheUsersConfigurationFolder)
{
    EXPECT_TRUE(recentUseFile().startsWith(config.path() + QStringLiteral("/Norvo/")));
    EXPECT_TRUE(loadRecentUse().isEmpty());
    rememberRecentUse(statement("STEP"));
    rememberRecentUse(function("Rates.lgc", "*FUNCTION GetRate()"));
    rememberRecentUse(RecentEntry{}); // nothing to remember
    EXPECT_EQ(loadRecentUse(), (QList<RecentEntry>{function("Rates.lgc", "*FUNCTION GetRate()"),
                                                   statement("STEP")}));
}

// What the list's file name holds but is not the list is neither used nor replaced.
TEST_F(RecentUseFile, WhatIsNotTheListIsLeftAlone)
{
    const QString path = recentUseFile();
    QDir().mkpath(QFileInfo(path).path());
    // A pipe would never end.
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(loadRecentUse().isEmpty());
    rememberRecentUse(statement("FOCUS"));
    struct stat info {};
    ASSERT_EQ(lstat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    QFile::remove(path);

    // A list elsewhere behind a link: neither read nor written through the link.
    const QString elsewhere = config.path() + QStringLiteral("/elsewhere.txt");
    writeFile(elsewhere, encodeRecentUse({statement("STEP")}));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    EXPECT_TRUE(loadRecentUse().isEmpty());
    rememberRecentUse(statement("FOCUS"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contentOf(elsewhere), encodeRecentUse({statement("STEP")}));
    QFile::remove(path);

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"a foreign file of 1 MiB", "S\t\tFOCUS\n" + QByteArray(1 << 20, 'x')},
        {"a foreign small file", "my notes\n"},
        {"a damaged list", "S\t\tFOCUS\nS\t\tST"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        writeFile(path, f.bytes);
        EXPECT_TRUE(loadRecentUse().isEmpty());
        rememberRecentUse(statement("FOCUS"));
        EXPECT_EQ(contentOf(path), f.bytes);
    }
}

// Wizards in processes of their own remember at the same moment: every entry stays, however
// their reads and writes interleave.
TEST_F(RecentUseFile, WizardsRememberingAtOnceKeepEveryEntry)
{
    const QString writer = QStringLiteral(NLW_BINARY_DIR "/bin/recent_use_writer");
    constexpr int Writers = 2;
    constexpr int EachWrites = RecentUseLimit / Writers;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(recentUseFile());
        std::vector<std::unique_ptr<QProcess>> children;
        for (int w = 0; w < Writers; ++w) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(writer, {QStringLiteral("w%1").arg(w), QString::number(EachWrites)});
            ASSERT_TRUE(child->waitForStarted(10000)) << child->errorString().toStdString();
            children.push_back(std::move(child));
        }
        // All of them start only now, as close together as one write each.
        for (auto& child : children)
            child->write("go\n");
        for (auto& child : children)
            ASSERT_TRUE(child->waitForBytesWritten(10000));
        for (auto& child : children) {
            ASSERT_TRUE(child->waitForFinished(30000));
            EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child->exitCode(), 0);
        }
        const QList<RecentEntry> list = loadRecentUse();
        EXPECT_EQ(list.size(), RecentUseLimit);
        for (int w = 0; w < Writers; ++w) {
            for (int i = 1; i <= EachWrites; ++i) {
                const QByteArray name = "w" + QByteArray::number(w) + "-" + QByteArray::number(i);
                EXPECT_TRUE(list.contains(statement(name.constData()))) << name.constData();
            }
        }
    }
}

} // namespace
} // namespace nlw::host

// The per-user list of recently used statements and functions: order, limit, the file's text
// surviving names with tabs and line breaks, and files that are not ours.
#include "host/RecentUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace nlw::host {
namespace {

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

TEST(RecentUse, TextRoundTripsAnyNameAndSkipsWhatIsNotAnEntry)
{
    const QList<RecentEntry> entries = {statement("FOCUS"), statement("a\tb\nc d%"),
                                        function("My File.lgc", "*FUNCTION GetRate()")};
    EXPECT_EQ(decodeRecentUse(encodeRecentUse(entries)), entries);

    // Only two entries survive: the repeated FOCUS counts once, and the last line is read although
    // no line break ends it. An empty name, an unknown kind letter, a missing field and zero bytes
    // each cost just their own line.
    const QByteArray hostile = "garbage\nS\t\t\nX\t\tFOO\nS\t\tFOCUS\nS\t\tFOCUS\nS\tonly two\n" +
                               QByteArray(3, '\0') + "\nF\tR.lgc\tGetRate()";
    EXPECT_EQ(decodeRecentUse(hostile),
              (QList<RecentEntry>{statement("FOCUS"), function("R.lgc", "GetRate()")}));

    QByteArray many;
    for (int i = 0; i < 50; ++i)
        many += "S\t\tS" + QByteArray::number(i) + '\n';
    EXPECT_EQ(decodeRecentUse(many).size(), RecentUseLimit);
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

TEST_F(RecentUseFile, WhatIsNotARegularFileOfSensibleSizeReadsAsEmpty)
{
    // mkfifo does not create parent folders, so the folder has to exist first.
    QDir().mkpath(QFileInfo(recentUseFile()).path());
    // A pipe would never end.
    ASSERT_EQ(mkfifo(recentUseFile().toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(loadRecentUse().isEmpty());
    // The pipe must go before the next step, because opening it for writing would wait for a
    // reader.
    QFile::remove(recentUseFile());

    QFile big(recentUseFile());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A valid first line shows that size alone empties the result; skipping bad lines would still
    // have returned FOCUS.
    big.write("S\t\tFOCUS\n");
    big.write(QByteArray(1 << 20, 'x'));
    big.close();
    EXPECT_TRUE(loadRecentUse().isEmpty());
    // Remembering replaces it with a sound list.
    rememberRecentUse(statement("FOCUS"));
    EXPECT_EQ(loadRecentUse(), QList<RecentEntry>{statement("FOCUS")});
}

} // namespace
} // namespace nlw::host

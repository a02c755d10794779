// The settings file beside the library and the service keys read from it.
#include "host/LibraryFolder.h"
#include "host/Settings.h"
#include "service/ServiceConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nlw::Settings;
using nlw::service::ServiceConfig;

// Checks how settings text becomes keys and values, and how those become the service
// configuration. One table of cases feeds text to Settings::parse alone; a second passes the
// parsed result through ServiceConfig::fromSettings to see where defaults step in. The
// SettingsFile tests go through ServiceConfig::current, which finds its file by way of a folder
// override that the fixture sets before a test and replaces afterwards. The last test covers the
// answer cap, which a scoped object changes and its destructor restores.
struct ParseCase {
    const char* name;
    const char* text;
    const char* key;
    const char* expected; // nullptr: the key is absent
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; a failing case then shows its name instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParse, ReadsKeyValueLines)
{
    const auto& c = GetParam();
    const Settings s = Settings::parse(QString::fromUtf8(c.text));
    // An absent key and an empty value are different outcomes: "A" without an equals sign must
    // leave no key, while "A=" must give the key an empty text.
    if (!c.expected) {
        EXPECT_FALSE(s.contains(QString::fromUtf8(c.key)));
        return;
    }
    EXPECT_EQ(s.text(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected));
}

// The first equals sign divides the line, so "A=b=c" gives "b=c". Blanks around key and value go,
// inner ones stay, and a tab counts as content: "A=\tx" keeps it.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsParse,
                         ::testing::Values(ParseCase{"Plain", "A=1\nB=2", "B", "2"},
                                           ParseCase{"BlanksAroundKeyAndValue", "  A  =  x y  ",
                                                     "A", "x y"},
                                           ParseCase{"CrLfLines", "A=1\r\nB=2\r\n", "A", "1"},
                                           ParseCase{"HashComment", "#A=1", "A", nullptr},
                                           ParseCase{"SemicolonComment", " ;A=1", "A", nullptr},
                                           ParseCase{"LineWithoutEquals", "A", "A", nullptr},
                                           ParseCase{"EmptyKey", "=1", "", nullptr},
                                           ParseCase{"EmptyValue", "A=", "A", ""},
                                           ParseCase{"ValueWithEquals", "A=b=c", "A", "b=c"},
                                           ParseCase{"LastOfTwoWins", "A=1\nA=2", "A", "2"},
                                           ParseCase{"KeysAreExact", "a=1", "A", nullptr},
                                           ParseCase{"TabsAreContent", "A=\tx", "A", "\tx"}));

struct ConfigCase {
    const char* name;
    const char* text;
    const char* namespaceBase;
    int connect;
    int total;
};

void PrintTo(const ConfigCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceSettings : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ServiceSettings, FallBackToDefaults)
{
    const auto& c = GetParam();
    const ServiceConfig config = ServiceConfig::fromSettings(Settings::parse(c.text));
    EXPECT_EQ(config.namespaceBase, QString::fromUtf8(c.namespaceBase));
    EXPECT_EQ(config.connectTimeoutSeconds, c.connect);
    EXPECT_EQ(config.totalTimeoutSeconds, c.total);
}

// A value that is no positive whole number gives the default, not a partial reading: "5s" yields
// 60 rather than 5, and 0 and -4 yield 10 and 60. An unknown key such as SomethingElse disturbs
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ServiceSettings,
    ::testing::Values(ConfigCase{"Empty", "", "http://tempuri.org", 10, 60},
                      ConfigCase{"AllSet",
                                 "ServiceNamespace=https://admin.example\nConnectTimeoutSeconds=3\n"
                                 "TotalTimeoutSeconds=7\nSomethingElse=1",
                                 "https://admin.example", 3, 7},
                      ConfigCase{"NotNumbers", "ConnectTimeoutSeconds=ten\nTotalTimeoutSeconds=5s",
                                 "http://tempuri.org", 10, 60},
                      ConfigCase{"OutOfRange", "ConnectTimeoutSeconds=0\nTotalTimeoutSeconds=-4",
                                 "http://tempuri.org", 10, 60},
                      ConfigCase{"EmptyNamespace", "ServiceNamespace=", "http://tempuri.org", 10,
                                 60}));

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a usable folder.
        ASSERT_TRUE(folder.isValid());
        nlw::setDataFolderOverride(folder.path());
    }
    // The override is set through a free function and would outlast this fixture. TearDown runs
    // before the members are destroyed, so it is replaced while the folder still exists.
    void TearDown() override { nlw::setDataFolderOverride(QString()); }
    QTemporaryDir folder;
};

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    // Nothing has been written to the temporary folder, so no settings file can be found there.
    const ServiceConfig config = ServiceConfig::current();
    EXPECT_EQ(config.namespaceBase, QStringLiteral("http://tempuri.org"));
    EXPECT_EQ(config.connectTimeoutSeconds, 10);
    EXPECT_EQ(config.totalTimeoutSeconds, 60);
    EXPECT_EQ(config.answerCapBytes, 64 * 1024 * 1024);
}

TEST_F(SettingsFile, IsReadFromTheLibraryFolderOnEveryRequest)
{
    QFile file(folder.path() + QStringLiteral("/NorvoLogicFuncWiz.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# test\nTotalTimeoutSeconds=2\n");
    // Closing flushes the buffered text to disk; current() opens the file on its own and could
    // otherwise miss it.
    file.close();
    EXPECT_EQ(ServiceConfig::current().totalTimeoutSeconds, 2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("TotalTimeoutSeconds=3\n");
    file.close();
    // The same process has already read 2, so a configuration cached at the first call would fail
    // here.
    EXPECT_EQ(ServiceConfig::current().totalTimeoutSeconds, 3);
}

TEST(AnswerCap, ScopedOverrideIsRestored)
{
    {
        nlw::service::ScopedAnswerCap cap(100);
        // The settings are empty, so the 100 can only come from the scoped object, not from a key.
        EXPECT_EQ(ServiceConfig::fromSettings(Settings()).answerCapBytes, 100);
    }
    EXPECT_EQ(ServiceConfig::fromSettings(Settings()).answerCapBytes,
              ServiceConfig::DefaultAnswerCapBytes);
}

} // namespace

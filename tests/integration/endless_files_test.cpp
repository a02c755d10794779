// Files beside the library that never end or would block their reader: a FIFO, /dev/zero
// behind a symbolic link, a folder, a file beyond the bound. Each is refused at once, with the
// file and the reason named, and nothing is sent or loaded because of it. Without the checks a
// FIFO hung the reader and /dev/zero was read until memory ran out.
#include "service_test_support.h"

#include "ToolRun.h"
#include "host/Settings.h"
#include "host/components/ResourceTextFile.h"
#include "service/QueryAdminService.h"
#include "service/ServiceConfig.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using namespace servicetest;

enum class Kind { Fifo, DevZero, Folder, TooLarge };

struct EndlessCase {
    const char* name;
    Kind kind;
    const char* reason;
};

void PrintTo(const EndlessCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts a file of this kind at path; a file of maxBytes + 1 for TooLarge.
void makeEndless(const QString& path, Kind kind, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Kind::DevZero:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Kind::TooLarge: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(maxBytes + 1, '#')), maxBytes + 1);
        break;
    }
    }
}

const auto Cases =
    ::testing::Values(EndlessCase{"Fifo", Kind::Fifo, "is not a regular file"},
                      EndlessCase{"DevZeroBehindALink", Kind::DevZero, "is not a regular file"},
                      EndlessCase{"Folder", Kind::Folder, "is not a regular file"},
                      EndlessCase{"BeyondTheBound", Kind::TooLarge, "is larger than"});

class EndlessSettingsFile : public ::testing::TestWithParam<EndlessCase> {
protected:
    void TearDown() override { nlw::setDataFolderOverride(QString()); }
    QTemporaryDir folder;
};

TEST_P(EndlessSettingsFile, IsRefusedAndNoRequestGoesOut)
{
    const auto& c = GetParam();
    const QString path = folder.path() + QStringLiteral("/NorvoLogicFuncWiz.conf");
    makeEndless(path, c.kind, nlw::Settings::MaxFileBytes);
    nlw::setDataFolderOverride(folder.path());

    const QString problem = nlw::service::ServiceConfig::current().problem;
    EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String(c.reason))) << problem.toStdString();

    RawHttpServer server(RawHttpServer::answer(200, "text/xml", soapAnswer("x")));
    setConnection(server.url());
    EXPECT_EQ(nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                     QStringLiteral("AdminMainService"),
                                     QStringLiteral("<UDF>MAIN</UDF>"), connection()),
              QString());
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndlessSettingsFile, Cases);

// A settings file at the bound is read as usual.
TEST(SettingsFileBound, FileAtTheBoundIsRead)
{
    QTemporaryDir folder;
    QFile file(folder.path() + QStringLiteral("/NorvoLogicFuncWiz.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "TotalTimeoutSeconds=7\n";
    text += QByteArray(nlw::Settings::MaxFileBytes - text.size(), '#');
    file.write(text);
    file.close();
    nlw::setDataFolderOverride(folder.path());
    const nlw::service::ServiceConfig config = nlw::service::ServiceConfig::current();
    nlw::setDataFolderOverride(QString());
    EXPECT_EQ(config.problem, QString());
    EXPECT_EQ(config.totalTimeoutSeconds, 7);
}

class EndlessTextsFile : public ::testing::TestWithParam<EndlessCase> {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder.path() + "/texts")); }
    QString texts(const char* locale) const
    {
        return folder.path() + QStringLiteral("/texts/") + QLatin1String(locale) + ".xml";
    }
    QTemporaryDir folder;
};

// The only texts file is refused: the tool names it and fails; nothing is loaded.
TEST_P(EndlessTextsFile, IsNamedByTheTextsTool)
{
    const auto& c = GetParam();
    makeEndless(texts("en"), c.kind, nlw::host::MaxResourceTextFileBytes);
    const auto run = nlw::testing::runLogicwiz({"texts", "--locale", "en", "--dir", folder.path()});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(texts("en") + QLatin1Char(' ') + QLatin1String(c.reason)))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("2001\t")));
}

// A refused texts file of the user's language falls back to English, as a missing one does;
// the tool prints the English table and fails, naming the refused file.
TEST_P(EndlessTextsFile, OfTheLanguageFallsBackToEnglish)
{
    const auto& c = GetParam();
    makeEndless(texts("de"), c.kind, nlw::host::MaxResourceTextFileBytes);
    ASSERT_TRUE(QFile::copy(QStringLiteral(NLW_SOURCE_DIR "/data/texts/en.xml"), texts("en")));
    const auto run =
        nlw::testing::runLogicwiz({"texts", "--locale", "de_DE.UTF-8", "--dir", folder.path()});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(texts("de"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("2005\t&Next"))) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndlessTextsFile, Cases);

} // namespace

// The settings file as an installation has it: the packaged defaults in etc/xdg/Norvo of the
// program's prefix, overridden key by key by the user's in $XDG_CONFIG_HOME/Norvo (else
// ~/.config/Norvo). Seen through logicwiz query --dump-request, whose SOAPAction carries the
// ServiceNamespace setting, in a copy of logicwiz in a prefix of its own.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using nlw::testing::runExecutable;

struct SettingsCase {
    const char* name;
    const char* packaged; // the packaged file's text; nullptr: no file
    const char* user;     // the user's file's text; nullptr: no file
    bool viaHome;         // the user's file in ~/.config, XDG_CONFIG_HOME unset
    const char* soapAction;
};

class SettingsFiles : public ::testing::TestWithParam<SettingsCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(prefix("bin")));
        ASSERT_TRUE(QDir().mkpath(prefix("lib/logicwiz")));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), prefix("bin/logicwiz")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NLW_BINARY_DIR "/lib/logicwiz/logicwiz-full.so"),
                                prefix("lib/logicwiz/logicwiz-full.so")));
    }
    QString prefix(const char* path) const { return tree.filePath(QLatin1String(path)); }
    static void write(const QString& path, const char* text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir tree;
};

TEST_P(SettingsFiles, TheUsersKeysOverrideThePackagedOnes)
{
    const SettingsCase c = GetParam();
    const QString home = prefix("home");
    const QString configHome = prefix("config");
    if (c.packaged)
        write(prefix("etc/xdg/Norvo/NorvoLogicFuncWiz.conf"), c.packaged);
    if (c.user)
        write((c.viaHome ? home + QStringLiteral("/.config") : configHome) +
                  QStringLiteral("/Norvo/NorvoLogicFuncWiz.conf"),
              c.user);
    QStringList environment{QStringLiteral("HOME=") + home};
    environment << (c.viaHome ? QStringLiteral("XDG_CONFIG_HOME")
                              : QStringLiteral("XDG_CONFIG_HOME=") + configHome);
    // Port 9 of loopback refuses: the request is printed, then the send fails (exit 2).
    const nlw::testing::ToolRun run =
        runExecutable(prefix("bin/logicwiz"),
                      {"query", "--server", "http://127.0.0.1:9", "--user", "u", "--appset", "s",
                       "--app", "a", "--dump-request", "<UDF>MAIN</UDF>"},
                      environment);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("SOAPAction: ") + QLatin1String(c.soapAction) +
                                 QStringLiteral("/Norvo.Services")))
        << run.out.left(400).toStdString() << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Layers, SettingsFiles,
    ::testing::Values(
        SettingsCase{"NoFileAtAll", nullptr, nullptr, false, "http://tempuri.org"},
        SettingsCase{"PackagedDefaults", "ServiceNamespace=http://packaged.example\n", nullptr,
                     false, "http://packaged.example"},
        SettingsCase{"UserOverridesPackaged", "ServiceNamespace=http://packaged.example\n",
                     "ServiceNamespace=http://user.example\n", false, "http://user.example"},
        // Key by key: a user file without the key leaves the packaged value.
        SettingsCase{"UserWithoutTheKeyKeepsPackaged", "ServiceNamespace=http://packaged.example\n",
                     "TotalTimeoutSeconds=5\n", false, "http://packaged.example"},
        SettingsCase{"UserFileInHomeConfig", nullptr, "ServiceNamespace=http://home.example\n",
                     true, "http://home.example"}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file that cannot be used stops the request and is named, whichever layer it is.
TEST_F(SettingsFiles, ARefusedUserFileIsNamedAndNothingIsSent)
{
    write(prefix("etc/xdg/Norvo/NorvoLogicFuncWiz.conf"), "ServiceNamespace=http://p.example\n");
    ASSERT_TRUE(QDir().mkpath(prefix("config/Norvo/NorvoLogicFuncWiz.conf")));
    const nlw::testing::ToolRun run =
        runExecutable(prefix("bin/logicwiz"),
                      {"query", "--server", "http://127.0.0.1:9", "--user", "u", "--appset", "s",
                       "--app", "a", "<UDF>MAIN</UDF>"},
                      {QStringLiteral("XDG_CONFIG_HOME=") + prefix("config")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(prefix("config/Norvo/NorvoLogicFuncWiz.conf")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("not a regular file"))) << run.err.toStdString();
}

} // namespace

// The admin-server program: port 0 picks a free port, printed on the first line; it serves
// until it is told to stop; wrong arguments are refused.
#include "service_test_support.h"

#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"

#include <QProcess>

namespace {

// Runs the built program as a child process and judges it only from outside, by its output, its
// answers and its exit code. The first test starts it on port 0, reads the chosen port from
// standard output and points the wizard's connection at it. It then sends one service query and
// asks the process to end. The parameterised test covers the opposite path, where bad arguments
// must end the program at once.
const QString Program = QStringLiteral(NLW_BINARY_DIR "/bin/admin-server");

TEST(AdminServerProgram, PrintsItsPortAndAnswersUntilTerminated)
{
    QProcess process;
    process.start(Program, {"--port", "0", "--root", NLW_SOURCE_DIR "/data"});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForReadyRead(10000));
    bool ok = false;
    const int port = QString::fromLatin1(process.readLine()).trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0);
    servicetest::setConnection("http://127.0.0.1:" + std::to_string(port), "ann", "Operations",
                               "Inventory");
    EXPECT_EQ(nlw::QueryAdminService(
                  QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
                  nlw::service::functionListFragment("Stock.lgc"), servicetest::connection()),
              QStringLiteral("*FUNCTION ReorderPoint()\r\n*SUB PostReceipts()\r\n"
                             "*FUNCTION StockValue()"));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains(
        "POST /NORVO/App/AdminMainService/AdminMainService.asmx 200 "));
}

class AdminServerArguments : public ::testing::TestWithParam<std::vector<const char*>> {};

TEST_P(AdminServerArguments, AreRefusedWithUsage)
{
    QProcess process;
    QStringList args;
    for (const char* a : GetParam())
        args << QString::fromUtf8(a);
    process.start(Program, args);
    // If the arguments were accepted, the program would keep serving and this wait would fail
    // after 10 s.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("usage: admin-server"));
}

// 70000 lies above 65535, the highest TCP port. In the last case both required options are valid
// and only the unknown one is left to refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminServerArguments,
    ::testing::Values(std::vector<const char*>{}, std::vector<const char*>{"--port", "0"},
                      std::vector<const char*>{"--root", "/tmp"},
                      std::vector<const char*>{"--port", "x", "--root", "/tmp"},
                      std::vector<const char*>{"--port", "70000", "--root", "/tmp"},
                      // An empty number was read as port 0.
                      std::vector<const char*>{"--port", "", "--root", "/tmp"},
                      std::vector<const char*>{"--port", "0", "--root", "/tmp", "--what"}));

} // namespace

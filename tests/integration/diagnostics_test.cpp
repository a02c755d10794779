// The logging categories as a user switches them on, with QT_LOGGING_RULES in the environment
// of a tool: off by default, and then a failed request is logged with its reason.
#include "ToolRun.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace nlw::testing {
namespace {

// A loopback address where nothing listens: a port that was free a moment ago.
QString refusingAddress()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

struct RulesCase {
    const char* what;
    const char* rules; // nullptr: QT_LOGGING_RULES unset
    bool logged;
};

std::ostream& operator<<(std::ostream& os, const RulesCase& c)
{
    return os << c.what;
}

class ServiceLogging : public ::testing::TestWithParam<RulesCase> {};

TEST_P(ServiceLogging, AFailedRequestIsLoggedWithItsReasonOnlyWhenSwitchedOn)
{
    const RulesCase& c = GetParam();
    const QStringList environment{c.rules ? QStringLiteral("QT_LOGGING_RULES=") +
                                                QString::fromLatin1(c.rules)
                                          : QStringLiteral("QT_LOGGING_RULES")};
    const ToolRun run = runProgram(QStringLiteral("logicwiz"),
                                   {"query", "--server", refusingAddress(), "--user", "bob",
                                    "--appset", "Finance", "--app", "Budget", "<UDF>MAIN</UDF>"},
                                   environment);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    // The tool says why in its own words either way.
    EXPECT_TRUE(run.err.contains("logicwiz query: cannot connect to the admin server"))
        << run.err.toStdString();
    EXPECT_EQ(run.err.contains("norvo.logicwiz.service: service request: cannot connect to the "
                               "admin server"),
              c.logged)
        << run.err.toStdString();
    EXPECT_EQ(run.err.contains("norvo.logicwiz."), c.logged) << run.err.toStdString();
}

const RulesCase RulesCases[] = {
    {"Unset", nullptr, false},
    {"Empty", "", false},
    {"AllCategories", "norvo.logicwiz.*=true", true},
    {"ServiceWarnings", "norvo.logicwiz.service.warning=true", true},
    {"AnotherCategory", "norvo.logicwiz.forms=true", false},
    {"SwitchedOnThenOff", "norvo.logicwiz.*=true;norvo.logicwiz.service=false", false},
};
INSTANTIATE_TEST_SUITE_P(Rules, ServiceLogging, ::testing::ValuesIn(RulesCases),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace nlw::testing

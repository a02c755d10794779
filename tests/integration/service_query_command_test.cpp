// logicwiz query: one request to a running stand-in server, its answer printed as it is.
#include "admin_server_test_support.h"

#include <QProcess>

namespace {

using servicetest::AdminServerFixture;

// Runs the built logicwiz program as a child process against the fixture's server and compares its
// standard output byte for byte, line ends included.
class QueryCommand : public AdminServerFixture {
protected:
    // Puts the fixed connection options first and the test's own arguments last; standard error is
    // not part of the returned bytes.
    QByteArray run(const QStringList& extra, int* exitCode = nullptr)
    {
        QProcess process;
        QStringList args{"query",   "--server", QString::fromStdString(server->baseUrl()),
                         "--user",  "bob",      "--appset",
                         "Finance", "--app",    "Budget"};
        // The arguments go to the program without a shell, so the angle brackets need no quoting.
        process.start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), args + extra);
        EXPECT_TRUE(process.waitForFinished(30000));
        if (exitCode)
            *exitCode = process.exitCode();
        return process.readAllStandardOutput();
    }
};

// The service's CR LF become the terminal's LF, and the last line is ended too.
TEST_F(QueryCommand, PrintsTheAnswerOneLineEachWithAFinalLineFeed)
{
    int code = -1;
    EXPECT_EQ(run({"<UDF>Rates.lgc</UDF>"}, &code),
              QByteArray("*FUNCTION GetRate()\n*FUNCTION Discount()\n*SUB Recalc()\n"));
    EXPECT_EQ(code, 0);
}

TEST_F(QueryCommand, DumpRequestPrintsAddressHeadersAndEnvelopeFirst)
{
    const QByteArray out = run({"--dump-request", "<UDF>MAIN</UDF>"});
    const QByteArray address = QByteArray::fromStdString(server->baseUrl()) +
                               "/NORVO/App/AdminMainService/AdminMainService.asmx";
    EXPECT_TRUE(out.startsWith("POST " + address +
                               "\nContent-Type: text/xml; charset=utf-8\n"
                               "Content-Length: "))
        << out.toStdString();
    EXPECT_TRUE(out.contains("\nSOAPAction: http://tempuri.org/Norvo.Services.Webservice."
                             "AdminMainService/AdminMainService/NewQueryMethod\n\n<?xml"));
    EXPECT_TRUE(out.endsWith("</soap:Envelope>\n\nRates.lgc\nTotals.lgc\n")) << out.toStdString();
    EXPECT_EQ(server->receivedRequests().size(), 1u);
}

} // namespace

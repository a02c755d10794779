#pragma once
// The test's end of logicwiz's test hook (LOGICWIZ_TEST_DRIVER, see calc/RemoteDriver.h): a
// local socket where the process under test connects, says "hello PID", and then carries out
// the input requests sent to it, one line each.
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <sys/types.h>

#include <memory>

namespace nlw::testing {

class DriverServer {
public:
    explicit DriverServer(const QString& path);
    bool listening() const { return server_.isListening(); }

    // The next process to connect; its process id, or -1 when none does within the bound.
    pid_t nextWizard(int milliseconds = 30000);
    bool anotherWizardConnected();

    // Sends one request and returns the process's answer ("ok ..." or "error ...").
    QString request(const QString& line);
    // The connected process closed its end (it ended).
    bool disconnected(int milliseconds);

private:
    QString readLine(int milliseconds);

    QLocalServer server_;
    std::unique_ptr<QLocalSocket> socket_;
};

} // namespace nlw::testing

/*
 * Listens on a local socket and speaks a line protocol with one connected process at a time.
 * nextWizard() must succeed before request() can reach a process; both get their text through
 * readLine(), which waits within a bound and answers with an error text when no full line arrives.
 */
#include "DriverServer.h"

#include <QDeadlineTimer>

namespace nlw::testing {

DriverServer::DriverServer(const QString& path)
{
    // On Unix a socket file left behind by a crashed run would make listen() fail.
    QLocalServer::removeServer(path);
    server_.listen(path);
}

pid_t DriverServer::nextWizard(int milliseconds)
{
    if (!server_.hasPendingConnections() && !server_.waitForNewConnection(milliseconds))
        return -1;
    // Replacing the socket closes the connection to the process before it.
    socket_.reset(server_.nextPendingConnection());
    const QString hello = readLine(10000);
    return hello.startsWith(QLatin1String("hello ")) ? hello.mid(6).toInt() : -1;
}

bool DriverServer::anotherWizardConnected()
{
    return server_.waitForNewConnection(0) || server_.hasPendingConnections();
}

QString DriverServer::request(const QString& line)
{
    if (!socket_)
        return QStringLiteral("error no logicwiz connected");
    socket_->write(line.toUtf8() + '\n');
    socket_->flush();
    return readLine(20000);
}

bool DriverServer::disconnected(int milliseconds)
{
    if (!socket_)
        return true;
    if (socket_->state() == QLocalSocket::UnconnectedState)
        return true;
    socket_->waitForDisconnected(milliseconds);
    return socket_->state() == QLocalSocket::UnconnectedState;
}

QString DriverServer::readLine(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Waiting in slices of 50 ms lets the loop recheck the deadline and the connection.
    while (!socket_->canReadLine() && !deadline.hasExpired() &&
           socket_->state() == QLocalSocket::ConnectedState)
        socket_->waitForReadyRead(50);
    return socket_->canReadLine() ? QString::fromUtf8(socket_->readLine()).trimmed()
                                  : QStringLiteral("error no answer");
}

} // namespace nlw::testing

#pragma once
// cpp-httplib's request parsing and routing under a connection loop of our own. One poller
// thread watches every connection between its requests (ConnectionPoller); a connection whose
// request has come goes to a worker thread (more workers as requests need them, up to a
// bound), which answers it and every request pipelined behind it, then gives it back. Each
// request is read within RequestBounds, so that slow or endless clients cannot starve the
// others, and an allocation that fails fails that request only.
#include "Connection.h"
#include "ConnectionPoller.h"
#include "RequestStream.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace nlw::admin {

struct ConnectionLimits {
    RequestBounds request;
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTime{5000};
    // One wait for the socket to take or give bytes.
    std::chrono::milliseconds ioTimeout{5000};
    // How long a closing connection's input is read and dropped, so that its last answers
    // arrive.
    std::chrono::milliseconds lingerTime{2000};
    // Requests on one connection before it is closed.
    std::size_t requestsPerConnection = 100;
    // Connections open at once; past it the one that has waited longest for a request is
    // closed for a new one.
    std::size_t connections = 4096;
    // Requests served at once, each on a worker thread; further ones wait for a worker.
    std::size_t workers = 256;
};

class ConnectionServer : public httplib::Server {
public:
    explicit ConnectionServer(ConnectionLimits limits);
    ~ConnectionServer() override;

    // Binds and listens on host:port (0: a free port), without SO_REUSEPORT. Returns the
    // port, or -1 with errno set.
    int bindTo(const std::string& host, int port);
    // Accepts and serves connections until stopServing(). Call once, after bindTo.
    void serve();
    // Ends serve() and every open connection, and waits for the workers.
    void stopServing();
    bool serving() const { return serving_; }

    // Serves the requests of one connection read from stream; closes nothing.
    void serveConnection(RequestStream& stream);

    // For the handlers: the current request has been read, its handler starts.
    static void requestRead();
    // For the handlers: close the connection after this answer (its stream holds the rest of a
    // request that was refused).
    static void closeAfterAnswer(httplib::Response& res);
    // For the error handler: turns the answer to a request whose head passed its bounds into
    // 431 (the parser says 400); false for any other request.
    static bool refuseLargeHead(httplib::Response& res);

private:
    // Serves one request read from stream, its time counted from started; false when the
    // connection is to be closed after it. clientClosing: set to whether the client asked for
    // the close after a request that was read whole.
    bool serveOne(RequestStream& stream, bool last, std::chrono::steady_clock::time_point started,
                  bool* clientClosing = nullptr);
    // A worker's loop, and its service of one connection handed to it: whether it stays open.
    void work();
    bool serveReady(Connection& c);
    bool dispatch(Connection& c);

    ConnectionLimits limits_;
    std::atomic<bool> serving_{false};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<ConnectionPoller> poller_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Connection*> waiting_;
    std::set<int> busy_; // the sockets the workers serve
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
};

} // namespace nlw::admin

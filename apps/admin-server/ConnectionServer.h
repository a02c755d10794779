#pragma once
// cpp-httplib's request parsing and routing under a connection loop of our own: each
// connection on a worker thread (more workers as connections need them, up to a bound), its
// socket sending without delay (TCP_NODELAY), and every request read within RequestBounds, so
// that slow or endless clients cannot starve the others.
#include "RequestStream.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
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
    // Requests on one connection before it is closed.
    std::size_t requestsPerConnection = 100;
    // Connections served at once; further ones wait in the listen queue.
    std::size_t connections = 256;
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
    // Ends serve() and every open connection, and waits for their threads.
    void stopServing();
    bool serving() const { return serving_; }

    // Serves the requests of one connection read from stream; closes nothing.
    void serveConnection(RequestStream& stream);

    // For the handlers: the current request has been read, its handler starts.
    static void requestRead();
    // For the handlers: close the connection after this answer (its stream holds the rest of a
    // request that was refused).
    static void closeAfterAnswer(httplib::Response& res);

private:
    void work();
    void handle(int sock);

    ConnectionLimits limits_;
    std::atomic<bool> serving_{false};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable spaceFree_;
    std::deque<int> waiting_;
    std::set<int> open_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    std::size_t busy_ = 0;
};

} // namespace nlw::admin

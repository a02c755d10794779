#pragma once
// The one thread that watches every connection not being served: it accepts new ones, reads
// each request's head as its bytes come (epoll readiness, no thread per connection), hands a
// connection with a whole head to the workers, and takes it back after its answers. Idle and
// trickling connections cost a record and their socket, never a thread. When the open
// connections reach their bound, the one that has waited longest is closed for a new one.
#include "Connection.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace nlw::admin {

struct PollerLimits {
    // A new connection's wait for its first request, and the time for a request's head from
    // its first byte.
    std::chrono::milliseconds readTime{10000};
    // A kept-alive connection's wait for its next request.
    std::chrono::milliseconds idleTime{5000};
    // How long a closing connection's input is drained at most, and how much of it.
    std::chrono::milliseconds lingerTime{2000};
    std::size_t lingerBytes = 4 * 1024 * 1024;
    // A head larger than this is handed over unfinished (the worker refuses it).
    std::size_t headBytes = 32 * 1024;
    // Connections open at once, those with a worker among them.
    std::size_t connections = 4096;
};

class ConnectionPoller {
public:
    // ready: called on the poller's thread with a connection whose head is here (or too
    // large); the connection is the callee's until it gives it back. It returns false when it
    // cannot take it (no memory), and the connection is closed.
    ConnectionPoller(PollerLimits limits, std::function<bool(Connection&)> ready);
    ~ConnectionPoller(); // closes every connection it holds
    ConnectionPoller(const ConnectionPoller&) = delete;
    ConnectionPoller& operator=(const ConnectionPoller&) = delete;

    // Accepts on listenSock (non-blocking, not owned) and watches the connections until
    // stop(). Call once.
    void run(int listenSock);
    // Ends run(); from any thread.
    void stop();
    // From a worker, after its answers: the connection waits for its next request, or (close)
    // its sending side is shut and it is drained, then closed. A connection whose socket the
    // worker closed (sock -1) is forgotten.
    void giveBack(Connection& connection, bool close);

private:
    void acceptAll();
    void admit(int sock);
    void readable(Connection& c);
    void watch(Connection& c);
    void handOver(Connection& c);
    void joinOrder(Connection& c);
    void leaveOrder(Connection& c);
    void timedOut(Connection& c);
    void finish(Connection& c);
    void takeGivenBack();
    void closeOverdue();
    bool dropOldest();
    void pauseListening(bool pause);

    PollerLimits limits_;
    std::function<bool(Connection&)> ready_;
    int epoll_ = -1;
    int wake_ = -1; // an eventfd
    int listen_ = -1;
    bool listenPaused_ = false;
    std::atomic<bool> stopping_{false};
    std::unordered_map<Connection*, std::unique_ptr<Connection>> open_;
    // Closed during one batch of events, freed after it: a later event of the batch may
    // name them. Room for every connection is reserved, so that closing needs no memory.
    std::vector<std::unique_ptr<Connection>> closed_;
    // Waiting connections, the longest waiting first.
    Connection* oldest_ = nullptr;
    Connection* newest_ = nullptr;
    std::mutex givenMutex_;
    Connection* given_ = nullptr;
    std::vector<char> scratch_;
};

} // namespace nlw::admin

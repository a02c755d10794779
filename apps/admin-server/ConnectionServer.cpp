#include "ConnectionServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace nlw::admin {

namespace {

struct ConnectionState {
    RequestStream* stream = nullptr;
    bool close = false;
};
thread_local ConnectionState current;

} // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits_(limits)
{
    set_keep_alive_max_count(limits_.requestsPerConnection);
    set_keep_alive_timeout(std::max<time_t>(
        1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTime).count()));
    // The library's default also sets SO_REUSEPORT, with which a second server on a port in
    // use starts and takes about half of its connections.
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

ConnectionServer::~ConnectionServer()
{
    stopServing();
    const int sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock != INVALID_SOCKET)
        close(sock);
}

int ConnectionServer::bindTo(const std::string& host, int port)
{
    errno = 0;
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN); // the library's backlog of 5 drops bursts of clients
    return bound;
}

void ConnectionServer::requestRead()
{
    if (current.stream)
        current.stream->endRequestRead();
}

void ConnectionServer::closeAfterAnswer(httplib::Response& res)
{
    current.close = true;
    res.set_header("Connection", "close");
}

void ConnectionServer::serve()
{
    serving_ = true;
    while (!stopping_) {
        pollfd entry{svr_sock_, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0)
            continue;
        const int sock = accept(svr_sock_, nullptr, nullptr);
        if (sock < 0)
            continue;
        const int yes = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::unique_lock lock(mutex_);
        spaceFree_.wait(lock, [this] { return stopping_ || busy_ < limits_.connections; });
        if (stopping_) {
            close(sock);
            break;
        }
        ++busy_;
        waiting_.push_back(sock);
        open_.insert(sock);
        // An idle worker that was woken for an earlier connection still counts as idle until
        // it runs: a connection is queued behind another only while more wait than are idle,
        // else it would wait for the other (a browser's kept-alive one) to end.
        if (waiting_.size() > idle_)
            workers_.emplace_back([this] { work(); });
        else
            wake_.notify_one();
    }
    serving_ = false;
}

void ConnectionServer::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (waiting_.empty())
            return; // stopping
        const int sock = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        handle(sock);
        lock.lock();
        open_.erase(sock);
        close(sock);
        --busy_;
        spaceFree_.notify_one();
    }
}

void ConnectionServer::handle(int sock)
{
    SocketRequestStream stream(sock, limits_.ioTimeout);
    serveConnection(stream);
    shutdown(sock, SHUT_RDWR);
}

void ConnectionServer::serveConnection(RequestStream& stream)
{
    current = ConnectionState{&stream, false};
    for (std::size_t n = 1; n <= limits_.requestsPerConnection && !stopping_; ++n) {
        if (n > 1 && !stream.waitForRequest(limits_.idleTime))
            break;
        stream.beginRequest(limits_.request);
        bool closed = false;
        const bool last = n == limits_.requestsPerConnection;
        const bool answered = process_request(stream, last, closed, nullptr);
        if (!stream.flush() || !answered || closed || current.close || stream.boundReached())
            break;
    }
    current = ConnectionState{};
}

void ConnectionServer::stopServing()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Connections that wait for bytes give up at once.
        for (const int sock : open_)
            shutdown(sock, SHUT_RDWR);
        for (const int sock : waiting_)
            close(sock);
        waiting_.clear();
    }
    wake_.notify_all();
    spaceFree_.notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace nlw::admin

#include "ConnectionServer.h"

#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace nlw::admin {

namespace {

using Clock = std::chrono::steady_clock;

struct ConnectionState {
    RequestStream* stream = nullptr;
    bool close = false;
};
thread_local ConnectionState current;

// Answers for when the library cannot give one: fixed bytes, which need no memory.
constexpr char HeadTooLargeAnswer[] = "HTTP/1.1 431 Request Header Fields Too Large\r\n"
                                      "Connection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char OutOfMemoryAnswer[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: "
                                     "close\r\nRetry-After: 1\r\nContent-Length: 0\r\n\r\n";
constexpr char FailedAnswer[] = "HTTP/1.1 500 Internal Server Error\r\nConnection: "
                                "close\r\nContent-Length: 0\r\n\r\n";

// After a request that read more than this, the heap's free pages go back to the system:
// glibc keeps them in the worker's arena otherwise, and every worker would hold the memory
// of the largest request it ever served.
constexpr std::size_t TrimAfterBytes = 1024 * 1024;

PollerLimits pollerLimits(const ConnectionLimits& limits)
{
    PollerLimits poller;
    poller.readTime = limits.request.readTime;
    poller.idleTime = limits.idleTime;
    poller.lingerTime = limits.lingerTime;
    poller.headBytes = limits.request.headBytes;
    poller.connections = limits.connections;
    return poller;
}

// Ranges are not served: the help pages and answers are small, and a list of overlapping
// ranges made one small file into an answer thousands of times its size.
void ignoreRanges(httplib::Request& req)
{
    req.ranges.clear();
}

} // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits)
    : limits_(limits), poller_(std::make_unique<ConnectionPoller>(
                           pollerLimits(limits), [this](Connection& c) { return dispatch(c); }))
{
    set_keep_alive_max_count(limits_.requestsPerConnection);
    set_keep_alive_timeout(std::max<time_t>(
        1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTime).count()));
    // A handler that runs out of memory fails its request alone: 503 (a fault at the service
    // address), and the connection closed. The library's default would name the exception in
    // a header.
    set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            int status = 500;
            try {
                std::rethrow_exception(error);
            } catch (const std::bad_alloc&) {
                status = 503;
            } catch (...) {
            }
            res.headers.clear();
            res.body.clear();
            res.status = status;
            closeAfterAnswer(res);
        });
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
    if (bound > 0) {
        ::listen(svr_sock_, SOMAXCONN); // the library's backlog of 5 drops bursts of clients
        // The poller accepts until none is left.
        fcntl(svr_sock_, F_SETFL, fcntl(svr_sock_, F_GETFL) | O_NONBLOCK);
    }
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

bool ConnectionServer::refuseLargeHead(httplib::Response& res)
{
    if (!current.stream || !current.stream->headTooLarge())
        return false;
    res.status = 431;
    closeAfterAnswer(res);
    return true;
}

void ConnectionServer::serve()
{
    serving_ = true;
    poller_->run(svr_sock_);
    serving_ = false;
}

bool ConnectionServer::dispatch(Connection& c)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    try {
        waiting_.push_back(&c);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An idle worker that was woken for an earlier connection still counts as idle until it
    // runs: a new worker only while more connections wait than workers are idle.
    if (waiting_.size() > idle_ && workers_.size() < limits_.workers) {
        try {
            workers_.emplace_back([this] { work(); });
            return true;
        } catch (const std::exception&) {
            // No thread to be had: a running worker takes it.
        }
    }
    wake_.notify_one();
    return true;
}

void ConnectionServer::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (stopping_)
            return;
        Connection* const c = waiting_.front();
        waiting_.pop_front();
        const int sock = c->sock;
        try {
            busy_.insert(sock);
        } catch (const std::bad_alloc&) {
            // Not ended early by stopServing; its reads end by their own time-outs.
        }
        lock.unlock();
        bool open = false;
        try {
            open = serveReady(*c);
        } catch (const std::exception&) {
            open = false; // no memory for the connection's stream
        }
        // Its answers go out before the end of the stream. A client that asked for the close
        // and sent nothing more gets it at once; any other may still be sending, and closing
        // on its unread bytes would reset the connection before it read the answers: the
        // poller drains it first.
        // (Out of busy_ first: once closed, its number may be another connection's.)
        lock.lock();
        busy_.erase(sock);
        lock.unlock();
        int pending = 0;
        if (!open && c->clientClosing && c->received.empty() &&
            ioctl(sock, FIONREAD, &pending) == 0 && pending == 0) {
            ::close(sock);
            c->sock = -1;
        } else if (!open) {
            shutdown(sock, SHUT_WR);
        }
        poller_->giveBack(*c, !open);
        lock.lock();
    }
}

bool ConnectionServer::serveReady(Connection& c)
{
    SocketRequestStream stream(c.sock, limits_.ioTimeout, std::move(c.received));
    c.received.clear();
    auto started = c.requestStart.value_or(Clock::now());
    c.requestStart.reset();
    for (;;) {
        ++c.served;
        const bool last = c.served >= limits_.requestsPerConnection;
        if (!serveOne(stream, last, started, &c.clientClosing) || last || stopping_) {
            c.received = stream.takeUnread(); // more input: the connection is drained
            return false;
        }
        const std::string_view next = stream.unread();
        if (next.empty())
            return true;
        started = Clock::now();
        // The next request has begun to come: the poller waits for the rest of its head.
        if (headEnd(next) == std::string_view::npos && next.size() <= limits_.request.headBytes) {
            c.received = stream.takeUnread();
            c.requestStart = started;
            return true;
        }
    }
}

bool ConnectionServer::serveOne(RequestStream& stream, bool last, Clock::time_point started,
                                bool* clientClosing)
{
    current = ConnectionState{&stream, false};
    stream.beginRequest(limits_.request, started);
    bool closed = false;
    bool answered = false;
    const char* failed = nullptr;
    try {
        answered = process_request(stream, last, closed, ignoreRanges);
    } catch (const std::bad_alloc&) {
        failed = OutOfMemoryAnswer;
    } catch (const std::exception&) {
        failed = FailedAnswer;
    }
    if (failed)
        stream.write(failed, std::char_traits<char>::length(failed));
    else if (!answered && stream.headTooLarge())
        stream.write(HeadTooLargeAnswer, sizeof HeadTooLargeAnswer - 1); // in its request line
    // Whether the request was read whole (not cut off by a bound or refused unread).
    const bool whole = answered && !current.close && !stream.boundReached();
    const bool open = stream.flush() && whole && !closed;
    current = ConnectionState{};
    if (clientClosing)
        *clientClosing = closed && whole;
    if (stream.requestBytes() > TrimAfterBytes || failed)
        malloc_trim(0);
    return open;
}

void ConnectionServer::serveConnection(RequestStream& stream)
{
    for (std::size_t n = 1; n <= limits_.requestsPerConnection && !stopping_; ++n) {
        if (n > 1 && !stream.waitForRequest(limits_.idleTime))
            break;
        if (!serveOne(stream, n == limits_.requestsPerConnection, Clock::now()))
            break;
    }
}

void ConnectionServer::stopServing()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Connections that wait for bytes give up at once.
        for (const int sock : busy_)
            shutdown(sock, SHUT_RDWR);
        waiting_.clear(); // closed with the poller
    }
    poller_->stop();
    wake_.notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace nlw::admin

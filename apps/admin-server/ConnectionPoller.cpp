#include "ConnectionPoller.h"

#include "RequestStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace nlw::admin {

namespace {

using Clock = std::chrono::steady_clock;

// What the epoll set's entries for the two descriptors that are not connections point at.
char listenMark;
char wakeMark;

constexpr char TimedOutAnswer[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// The time-outs are looked at this often.
constexpr std::chrono::milliseconds SweepEvery{100};

} // namespace

ConnectionPoller::ConnectionPoller(PollerLimits limits, std::function<bool(Connection&)> ready)
    : limits_(limits), ready_(std::move(ready)), scratch_(64 * 1024)
{
    closed_.reserve(limits_.connections);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = &wakeMark;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

ConnectionPoller::~ConnectionPoller()
{
    for (auto& [raw, connection] : open_) {
        if (connection->sock >= 0)
            ::close(connection->sock);
    }
    ::close(wake_);
    ::close(epoll_);
}

void ConnectionPoller::run(int listenSock)
{
    listen_ = listenSock;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = &listenMark;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &event);
    epoll_event events[256];
    auto swept = Clock::now();
    while (!stopping_) {
        const int n = epoll_wait(epoll_, events, 256, int(SweepEvery.count()));
        for (int i = 0; i < n && !stopping_; ++i) {
            void* const what = events[i].data.ptr;
            if (what == &listenMark) {
                acceptAll();
            } else if (what == &wakeMark) {
                std::uint64_t count;
                while (::read(wake_, &count, sizeof count) > 0) {
                }
                takeGivenBack();
            } else {
                readable(*static_cast<Connection*>(what));
            }
        }
        takeGivenBack(); // the closed ones too, given back without a wake-up
        if (Clock::now() - swept >= SweepEvery) {
            closeOverdue();
            if (listenPaused_ && open_.size() < limits_.connections)
                pauseListening(false); // descriptors may have come free elsewhere
            swept = Clock::now();
        }
        closed_.clear();
    }
    takeGivenBack();
}

void ConnectionPoller::stop()
{
    stopping_ = true;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void ConnectionPoller::giveBack(Connection& connection, bool close)
{
    {
        std::lock_guard lock(givenMutex_);
        connection.closeGiven = close;
        connection.nextGiven = given_;
        given_ = &connection;
    }
    // A closed one's record waits for the poller's next wake-up: waking it for each request
    // on a fresh connection cost them all a context switch.
    if (connection.sock < 0)
        return;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void ConnectionPoller::acceptAll()
{
    // A bounded batch, so that a flood of connections does not starve the others' reads.
    for (int i = 0; i < 256; ++i) {
        if (open_.size() >= limits_.connections && !dropOldest()) {
            pauseListening(true); // until one closes; new ones wait in the listen queue
            return;
        }
        const int sock = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock >= 0) {
            admit(sock);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors or memory: the longest waiting connection makes room.
        if ((errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) &&
            dropOldest())
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            pauseListening(true); // tried again at the next look at the time-outs
        return;
    }
}

void ConnectionPoller::admit(int sock)
{
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection* c = nullptr;
    try {
        auto made = std::make_unique<Connection>(sock);
        c = made.get();
        open_.emplace(c, std::move(made));
    } catch (const std::bad_alloc&) {
        ::close(sock);
        return;
    }
    joinOrder(*c);
    // A client sends its request right after connecting: it is often here already.
    readable(*c);
}

void ConnectionPoller::readable(Connection& c)
{
    if (c.sock < 0)
        return; // closed earlier in this batch of events
    for (;;) {
        const ssize_t got = recv(c.sock, scratch_.data(), scratch_.size(), MSG_DONTWAIT);
        if (got > 0) {
            if (c.draining) {
                c.drained += size_t(got);
                if (c.drained > limits_.lingerBytes) {
                    finish(c);
                    return;
                }
                continue;
            }
            const size_t before = c.received.size();
            try {
                c.received.append(scratch_.data(), size_t(got));
            } catch (const std::bad_alloc&) {
                finish(c);
                return;
            }
            if (!c.requestStart)
                c.requestStart = Clock::now();
            if (headEnd(c.received, before) != std::string::npos ||
                c.received.size() > limits_.headBytes) {
                handOver(c);
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            watch(c);
            return;
        }
        finish(c); // the client closed, or the connection failed
        return;
    }
}

void ConnectionPoller::watch(Connection& c)
{
    if (c.watched)
        return;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.ptr = &c;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, c.sock, &event) != 0) {
        finish(c);
        return;
    }
    c.watched = true;
}

void ConnectionPoller::joinOrder(Connection& c)
{
    leaveOrder(c);
    c.older = newest_;
    c.newer = nullptr;
    (newest_ ? newest_->newer : oldest_) = &c;
    newest_ = &c;
    c.inOrder = true;
}

void ConnectionPoller::leaveOrder(Connection& c)
{
    if (!c.inOrder)
        return;
    (c.older ? c.older->newer : oldest_) = c.newer;
    (c.newer ? c.newer->older : newest_) = c.older;
    c.older = c.newer = nullptr;
    c.inOrder = false;
}

void ConnectionPoller::handOver(Connection& c)
{
    if (c.watched)
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.sock, nullptr);
    c.watched = false;
    leaveOrder(c);
    if (!ready_(c))
        finish(c);
}

void ConnectionPoller::finish(Connection& c)
{
    const auto it = open_.find(&c);
    if (it == open_.end())
        return; // finished earlier in this batch
    if (c.sock >= 0)
        ::close(c.sock); // leaves the epoll set with it
    c.sock = -1;
    leaveOrder(c);
    closed_.push_back(std::move(it->second));
    open_.erase(it);
    if (listenPaused_)
        pauseListening(false);
}

void ConnectionPoller::takeGivenBack()
{
    Connection* given = nullptr;
    {
        std::lock_guard lock(givenMutex_);
        std::swap(given, given_);
    }
    while (given) {
        Connection& c = *given;
        given = c.nextGiven;
        c.nextGiven = nullptr;
        if (stopping_ || c.sock < 0) { // closed by its worker
            finish(c);
            continue;
        }
        c.waitingSince = Clock::now();
        c.draining = c.closeGiven;
        c.drained = 0;
        if (c.received.empty())
            c.requestStart.reset();
        joinOrder(c);
        // A kept-alive client may have sent its next request already.
        readable(c);
    }
}

void ConnectionPoller::timedOut(Connection& c)
{
    // Best effort, never waited for: the socket's buffer is empty at this point.
    (void)!send(c.sock, TimedOutAnswer, sizeof TimedOutAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(c.sock, SHUT_WR);
    c.received = std::string();
    c.requestStart.reset();
    c.draining = true;
    c.drained = 0;
    c.waitingSince = Clock::now();
    joinOrder(c);
}

void ConnectionPoller::closeOverdue()
{
    const auto now = Clock::now();
    // Each at most once: one that times out now goes to the end, to drain.
    Connection* const last = newest_;
    for (Connection* next = oldest_; next;) {
        Connection& c = *next;
        next = &c == last ? nullptr : c.newer;
        if (c.draining) {
            if (now - c.waitingSince >= limits_.lingerTime)
                finish(c);
        } else if (c.requestStart) {
            if (now - *c.requestStart >= limits_.readTime)
                timedOut(c);
        } else if (now - c.waitingSince >= (c.served == 0 ? limits_.readTime : limits_.idleTime)) {
            finish(c);
        }
    }
}

bool ConnectionPoller::dropOldest()
{
    if (!oldest_)
        return false;
    finish(*oldest_);
    return true;
}

void ConnectionPoller::pauseListening(bool pause)
{
    if (pause == listenPaused_)
        return;
    epoll_event event{};
    event.events = pause ? 0u : unsigned(EPOLLIN);
    event.data.ptr = &listenMark;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, listen_, &event);
    listenPaused_ = pause;
}

} // namespace nlw::admin

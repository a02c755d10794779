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

ConnectionPoller::ConnectionPoller(PollerLimits limits, std::function<void(Connection&)> ready)
    : limits_(limits), ready_(std::move(ready)), scratch_(64 * 1024)
{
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
        given_.emplace_back(&connection, close);
    }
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
    c->place = order_.insert(order_.end(), c);
    c->inOrder = true;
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

void ConnectionPoller::leaveOrder(Connection& c)
{
    if (c.inOrder)
        order_.erase(c.place);
    c.inOrder = false;
}

void ConnectionPoller::handOver(Connection& c)
{
    if (c.watched)
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.sock, nullptr);
    c.watched = false;
    leaveOrder(c);
    ready_(c);
}

void ConnectionPoller::finish(Connection& c)
{
    if (c.sock < 0)
        return;
    ::close(c.sock); // leaves the epoll set with it
    c.sock = -1;
    leaveOrder(c);
    const auto it = open_.find(&c);
    if (it != open_.end()) {
        closed_.push_back(std::move(it->second));
        open_.erase(it);
    }
    if (listenPaused_)
        pauseListening(false);
}

void ConnectionPoller::takeGivenBack()
{
    std::vector<std::pair<Connection*, bool>> given;
    {
        std::lock_guard lock(givenMutex_);
        given.swap(given_);
    }
    for (const auto& [c, close] : given) {
        if (stopping_) {
            finish(*c);
            continue;
        }
        c->waitingSince = Clock::now();
        c->draining = close;
        c->drained = 0;
        if (c->received.empty())
            c->requestStart.reset();
        c->place = order_.insert(order_.end(), c);
        c->inOrder = true;
        // A kept-alive client may have sent its next request already.
        readable(*c);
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
    order_.splice(order_.end(), order_, c.place);
}

void ConnectionPoller::closeOverdue()
{
    const auto now = Clock::now();
    for (auto it = order_.begin(); it != order_.end();) {
        Connection& c = **it++;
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
    if (order_.empty())
        return false;
    finish(*order_.front());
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

/*
 * Reads the requests of one connection and writes its answers, cutting a request off when it
 * exceeds its time, its bytes or the size or line count of its head. Bytes handed over at
 * construction are used up before more are received into buffer_, and what one request leaves
 * there serves the next. beginRequest() must precede each bounded request, as it resets the
 * counters that read() uses up. Answers gather in pending_ until flush(), which read() and
 * waitForRequest() call before they turn to the socket for input.
 */
#include "RequestStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nlw::admin {

namespace {

// An error or hang-up counts as ready too, since poll reports these unasked; the recv or send that
// follows then meets the actual error.
bool waitFor(int sock, short events, int timeoutMs)
{
    pollfd entry{sock, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

} // namespace

// The search restarts two bytes before from, as "\n\r" may have ended the bytes already searched.
// The result is the head's length including its blank line: in "GET / HTTP/1.1\r\n\r\n" the match
// is at 15 and the result 18. npos means the head is still incomplete.
std::size_t headEnd(std::string_view bytes, std::size_t from)
{
    // A blank line first is a head of its own (a malformed one, which the parser refuses).
    if (bytes.substr(0, 2) == "\r\n")
        return 2;
    const size_t at = bytes.find("\n\r\n", from >= 2 ? from - 2 : 0);
    return at == std::string_view::npos ? at : at + 3;
}

RequestStream::RequestStream(std::string received) : received_(std::move(received)) {}

void RequestStream::beginRequest(const RequestBounds& bounds, Clock::time_point started)
{
    bounded_ = true;
    boundReached_ = false;
    headTooLarge_ = false;
    deadline_ = started + bounds.readTime;
    // Bytes already buffered belong to this request.
    bytesLeft_ = bounds.readBytes;
    requestBytes_ = 0;
    inHead_ = true;
    headBytesLeft_ = bounds.headBytes;
    // With headerLines 2 this starts at 3: the request line and two headers bring it to 0, and a
    // further header line is refused.
    headLinesLeft_ = bounds.headerLines + 1; // and the request line
    last_[0] = last_[1] = 0;
}

// Counting stops at the blank line, so body bytes in the same chunk are not charged to the head.
// last_ carries the previous two bytes over to the next call, as a line end may be split between
// chunks.
bool RequestStream::withinHead(const char* ptr, size_t n)
{
    for (size_t i = 0; i < n && inHead_; ++i) {
        if (headBytesLeft_ == 0)
            return false;
        --headBytesLeft_;
        const char c = ptr[i];
        if (c == '\n') {
            // "\r\n" just after a line's end is the blank line that ends the head.
            if (last_[1] == '\r' && last_[0] == '\n')
                inHead_ = false;
            else if (headLinesLeft_-- == 0)
                return false;
        }
        last_[0] = last_[1];
        last_[1] = c;
    }
    return true;
}

// Bytes already in hand stay readable after the deadline, which limits only the wait for more.
bool RequestStream::is_readable() const
{
    return receivedAt_ < received_.size() || begin_ < end_ || !bounded_ || Clock::now() < deadline_;
}

// One source is enough: buffer_ is filled only once received_ is used up, so they never both hold
// unread bytes. The view is valid only until the stream is next read or emptied.
std::string_view RequestStream::unread() const
{
    if (receivedAt_ < received_.size())
        return std::string_view(received_).substr(receivedAt_);
    return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

std::string RequestStream::takeUnread()
{
    std::string rest(unread());
    received_.clear();
    receivedAt_ = 0;
    begin_ = end_ = 0;
    return rest;
}

ssize_t RequestStream::read(char* ptr, size_t size)
{
    const bool fromReceived = receivedAt_ < received_.size();
    if (!fromReceived && begin_ == end_) {
        // An interim answer ("100 Continue") must reach the client before its body can come.
        if (!flush())
            return -1;
        int timeoutMs = waitMs();
        if (bounded_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0 || bytesLeft_ == 0) {
                boundReached_ = true;
                return -1;
            }
            // The cast drops the fraction: with 250.6 ms left, a wait of 250 would end before the
            // deadline and the check below would miss it, while 251 ends after it.
            timeoutMs = int(std::min<long long>(timeoutMs, left.count() + 1));
        }
        const ssize_t got = receive(buffer_.get(), BufferBytes, timeoutMs);
        if (got <= 0) {
            // A time-out or error before the deadline is a failure of the connection, not a bound
            // reached.
            if (got < 0 && bounded_ && Clock::now() >= deadline_)
                boundReached_ = true;
            return got;
        }
        begin_ = 0;
        end_ = size_t(got);
    }
    const char* from = fromReceived ? received_.data() + receivedAt_ : buffer_.get() + begin_;
    size_t n = std::min(size, fromReceived ? received_.size() - receivedAt_ : end_ - begin_);
    if (bounded_) {
        if (bytesLeft_ == 0) {
            boundReached_ = true;
            return -1;
        }
        // With 10 bytes left and 4096 asked for, this read gives 10 and the next one fails.
        n = std::min(n, bytesLeft_);
        // Tested before anything is copied or advanced, so refused bytes remain in unread().
        if (inHead_ && !withinHead(from, n)) {
            boundReached_ = headTooLarge_ = true;
            return -1;
        }
        bytesLeft_ -= n;
    }
    std::memcpy(ptr, from, n);
    requestBytes_ += n;
    if (!fromReceived) {
        begin_ += n;
    } else if ((receivedAt_ += n) == received_.size()) {
        received_ = std::string(); // its memory too
        receivedAt_ = 0;
    }
    return ssize_t(n);
}

// The bytes received here are not yet charged to any bound; read() counts them as it hands them
// out.
bool RequestStream::waitForRequest(std::chrono::milliseconds timeout)
{
    if (!unread().empty())
        return true; // a pipelined request is already here
    if (!flush() || !waitReadable(int(timeout.count())))
        return false;
    const ssize_t got = receive(buffer_.get(), BufferBytes, 0);
    if (got <= 0)
        return false;
    begin_ = 0;
    end_ = size_t(got);
    return true;
}

SocketRequestStream::SocketRequestStream(int sock, std::chrono::milliseconds ioTimeout,
                                         std::string received)
    : RequestStream(std::move(received)), sock_(sock), ioTimeout_(ioTimeout)
{
}

ssize_t SocketRequestStream::receive(char* ptr, size_t size, int timeoutMs)
{
    // The bytes are usually there already (a request follows its connect at once): try
    // first, and wait only when there are none.
    bool waited = false;
    for (;;) {
        const ssize_t got = recv(sock_, ptr, size, MSG_DONTWAIT);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        // At most one wait per call: if recv still finds nothing after it, the call fails instead
        // of waiting timeoutMs again.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || waited ||
            !waitFor(sock_, POLLIN, timeoutMs))
            return -1;
        waited = true;
    }
}

bool SocketRequestStream::waitReadable(int timeoutMs) const
{
    return waitFor(sock_, POLLIN, timeoutMs);
}

bool SocketRequestStream::is_writable() const
{
    return waitFor(sock_, POLLOUT, int(ioTimeout_.count()));
}

// Success for a held piece means only that it was taken; a failed send shows at a later flush. A
// piece that does not fit goes out directly, after the held bytes so that the order is kept.
ssize_t SocketRequestStream::write(const char* ptr, size_t size)
{
    wrote_ = true;
    if (pending_.size() + size <= HoldBytes) {
        pending_.insert(pending_.end(), ptr, ptr + size);
        return ssize_t(size);
    }
    return flush() && sendAll(ptr, size) ? ssize_t(size) : -1;
}

bool SocketRequestStream::flush()
{
    const bool sent = pending_.empty() || sendAll(pending_.data(), pending_.size());
    // Cleared after a failure too: part may have gone out, and a second flush would repeat it.
    pending_.clear();
    return sent;
}

// Every byte, each wait for room in the socket's buffer bounded by the I/O time-out.
bool SocketRequestStream::sendAll(const char* ptr, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a connection closed by the client an error here instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            ptr += sent;
            size -= size_t(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !is_writable())
            return false;
    }
    return true;
}

// When the socket gives no peer address, ip and port keep the caller's values.
void SocketRequestStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void SocketRequestStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

} // namespace nlw::admin

#pragma once
// The byte stream one connection's requests are read from, bounded while a request is read: a
// deadline for its line, headers and body together, a cap on the bytes it may take, and caps
// on the bytes and the number of its header lines. A slow client that trickles bytes, or one
// that sends without end, is cut off instead of holding a thread and memory.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nlw::admin {

struct RequestBounds {
    // Time for one request's line, headers and body, from its first byte being awaited.
    std::chrono::milliseconds readTime{10000};
    // Bytes one request may send before its handler starts.
    std::size_t readBytes = 64 * 1024 * 1024;
    // The request line and the header lines together, and how many header lines: each header
    // costs a node in the request's header map, many times its bytes.
    std::size_t headBytes = 32 * 1024;
    std::size_t headerLines = 100;
};

// Where the head (request line and headers) in bytes ends: the offset just after its blank
// line, or npos while it is incomplete. from: where to look from, an earlier call's size.
std::size_t headEnd(std::string_view bytes, std::size_t from = 0);

class RequestStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // A request starts: the bounds apply from now on, its time from started (its first byte).
    void beginRequest(const RequestBounds& bounds, Clock::time_point started = Clock::now());
    // The request is read (its handler starts): what follows is not bounded.
    void endRequestRead() { bounded_ = false; }
    // Whether the last read failed because a bound was reached.
    bool boundReached() const { return boundReached_; }
    // Whether that bound was one of the head's.
    bool headTooLarge() const { return headTooLarge_; }
    // The bytes of this request read from the stream so far.
    std::size_t requestBytes() const { return requestBytes_; }

    // Bytes received and not read yet: the start of a pipelined request.
    std::string_view unread() const;
    // Takes them out of the stream.
    std::string takeUnread();

    bool is_readable() const override;
    ssize_t read(char* ptr, size_t size) override;

    // Waits up to timeout for the next request's first byte; false when none came (the
    // client closed, or kept quiet).
    bool waitForRequest(std::chrono::milliseconds timeout);

    // Sends what write() has held back; false when it cannot be sent. Called at the end of
    // every answer, and before the stream waits for the client.
    virtual bool flush() { return true; }

protected:
    // received: bytes of the connection read before this stream was made; they come first.
    explicit RequestStream(std::string received = {});

    // Waits at most timeoutMs for bytes and reads some: the count, 0 at the end of the
    // stream, -1 on a time-out or an error.
    virtual ssize_t receive(char* ptr, size_t size, int timeoutMs) = 0;
    // The time-out of one wait for bytes when no deadline is nearer.
    virtual int waitMs() const = 0;
    // Waits at most timeoutMs until bytes can be received, or the end of the stream.
    virtual bool waitReadable(int timeoutMs) const = 0;

private:
    // Counts the head's bytes and lines in the n bytes at ptr about to be read; false when
    // they pass a bound.
    bool withinHead(const char* ptr, size_t n);

    // Left unfilled: zeroing it cost every connection a pass over its pages.
    static constexpr size_t BufferBytes = 16384;
    std::string received_; // read before, served first
    size_t receivedAt_ = 0;
    std::unique_ptr<char[]> buffer_{new char[BufferBytes]};
    size_t begin_ = 0;
    size_t end_ = 0;
    bool bounded_ = false;
    bool boundReached_ = false;
    bool headTooLarge_ = false;
    Clock::time_point deadline_;
    size_t bytesLeft_ = 0;
    size_t requestBytes_ = 0;
    // The head being read: its bytes and lines so far, the last two bytes, and whether its
    // blank line has passed.
    size_t headBytesLeft_ = 0;
    size_t headLinesLeft_ = 0;
    char last_[2] = {0, 0};
    bool inHead_ = false;
};

// A RequestStream over a connected TCP socket (not owned). The pieces of an answer (the
// server library writes its headers and its body apart) go out together at flush(): with
// TCP_NODELAY each write would be a segment of its own, and a wake-up of the client.
class SocketRequestStream final : public RequestStream {
public:
    SocketRequestStream(int sock, std::chrono::milliseconds ioTimeout, std::string received = {});

    bool is_writable() const override;
    ssize_t write(const char* ptr, size_t size) override;
    bool flush() override;
    // Whether anything of an answer was written since the stream was made.
    bool wroteAnswer() const { return wrote_; }
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    ssize_t receive(char* ptr, size_t size, int timeoutMs) override;
    int waitMs() const override { return int(ioTimeout_.count()); }
    bool waitReadable(int timeoutMs) const override;
    bool sendAll(const char* ptr, size_t size);

    // Held back answer bytes, at most this many; a larger write goes out at once.
    static constexpr size_t HoldBytes = 64 * 1024;

    int sock_;
    std::chrono::milliseconds ioTimeout_;
    std::vector<char> pending_;
    bool wrote_ = false;
};

} // namespace nlw::admin

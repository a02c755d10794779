#pragma once
// The byte stream one connection's requests are read from, bounded while a request is read: a
// deadline for its line, headers and body together, and a cap on the bytes it may take. A
// slow client that trickles bytes, or one that sends without end, is cut off instead of
// holding a thread and memory.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace nlw::admin {

struct RequestBounds {
    // Time for one request's line, headers and body, from its first byte being awaited.
    std::chrono::milliseconds readTime{10000};
    // Bytes one request may send before its handler starts.
    std::size_t readBytes = 64 * 1024 * 1024;
};

class RequestStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // A request starts: the bounds apply from now on.
    void beginRequest(const RequestBounds& bounds);
    // The request is read (its handler starts): what follows is not bounded.
    void endRequestRead() { bounded_ = false; }
    // Whether the last read failed because a bound was reached.
    bool boundReached() const { return boundReached_; }

    bool is_readable() const override;
    ssize_t read(char* ptr, size_t size) override;

    // Waits up to timeout for the next request's first byte; false when none came (the
    // client closed, or kept quiet).
    bool waitForRequest(std::chrono::milliseconds timeout);

    // Sends what write() has held back; false when it cannot be sent. Called at the end of
    // every answer, and before the stream waits for the client.
    virtual bool flush() { return true; }

protected:
    // Waits at most timeoutMs for bytes and reads some: the count, 0 at the end of the
    // stream, -1 on a time-out or an error.
    virtual ssize_t receive(char* ptr, size_t size, int timeoutMs) = 0;
    // The time-out of one wait for bytes when no deadline is nearer.
    virtual int waitMs() const = 0;
    // Waits at most timeoutMs until bytes can be received, or the end of the stream.
    virtual bool waitReadable(int timeoutMs) const = 0;

private:
    // Left unfilled: zeroing it cost every connection a pass over its pages.
    static constexpr size_t BufferBytes = 16384;
    std::unique_ptr<char[]> buffer_{new char[BufferBytes]};
    size_t begin_ = 0;
    size_t end_ = 0;
    bool bounded_ = false;
    bool boundReached_ = false;
    Clock::time_point deadline_;
    size_t bytesLeft_ = 0;
};

// A RequestStream over a connected TCP socket (not owned). The pieces of an answer (the
// server library writes its headers and its body apart) go out together at flush(): with
// TCP_NODELAY each write would be a segment of its own, and a wake-up of the client.
class SocketRequestStream final : public RequestStream {
public:
    SocketRequestStream(int sock, std::chrono::milliseconds ioTimeout);

    bool is_writable() const override;
    ssize_t write(const char* ptr, size_t size) override;
    bool flush() override;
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
};

} // namespace nlw::admin

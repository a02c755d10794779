#pragma once
// One client connection as the server keeps it between its requests: what it has sent of the
// next request, and how many it has been answered. The poller owns it; a worker borrows it
// while it serves its requests.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace nlw::admin {

struct Connection {
    using Clock = std::chrono::steady_clock;

    explicit Connection(int socket) : sock(socket) {}

    int sock;
    // The next request's bytes received so far (its head, and maybe a start of its body).
    std::string received;
    // When its first byte came; none while it waits for one.
    std::optional<Clock::time_point> requestStart;
    // Requests answered on it, and whether the client asked for the close after the last one.
    std::size_t served = 0;
    bool clientClosing = false;
    // Since when it waits: for its first request, its next one, or the end of its input.
    Clock::time_point waitingSince = Clock::now();
    // Its answers are sent and its sending side shut: what still comes is read and dropped,
    // so that closing it does not reset the connection before the client has read them.
    bool draining = false;
    std::size_t drained = 0;
    // Links of the poller's lists, kept here so that moving a connection between them never
    // needs memory: its place in the order of waiting connections (oldest first), and in the
    // list of connections the workers gave back.
    Connection* older = nullptr;
    Connection* newer = nullptr;
    bool inOrder = false;
    Connection* nextGiven = nullptr;
    bool closeGiven = false;
    // Whether the poller's epoll set holds it.
    bool watched = false;
};

} // namespace nlw::admin

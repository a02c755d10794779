#pragma once
// The admin-server program of this build as a child process on loopback, over the sample
// data, and raw sockets to attack it with: what a client sends arrives byte for byte, and
// what the server does is seen from outside (its answers, how a connection ends, its threads
// and memory in /proc).
#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace servicetest {

class AdminServerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        process.start(QStringLiteral(NLW_BINARY_DIR "/bin/admin-server"),
                      {"--port", "0", "--root", NLW_SOURCE_DIR "/data", "--quiet"});
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(process.waitForReadyRead(10000));
        port = process.readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
    }
    void TearDown() override
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }

    // A connected socket; -1 when the connection failed.
    int connectToServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static bool sendAll(int fd, const std::string& bytes)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            at += std::size_t(sent);
        }
        return true;
    }

    struct Received {
        std::string bytes;
        bool closed = false; // the server ended the stream in order
        bool reset = false;  // the connection was reset
    };
    // Reads until the server closes, or nothing comes for waitMs (a safety net only).
    static Received readToEnd(int fd, int waitMs = 10000)
    {
        Received r;
        char buffer[65536];
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, waitMs) <= 0)
                return r;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                r.bytes.append(buffer, std::size_t(got));
                continue;
            }
            r.closed = got == 0;
            r.reset = got < 0 && errno == ECONNRESET;
            return r;
        }
    }

    // One answer of a kept-alive connection: its head and a body of its Content-Length.
    static std::string readOneAnswer(int fd)
    {
        std::string answer;
        char buffer[65536];
        for (;;) {
            const std::size_t end = answer.find("\r\n\r\n");
            const std::size_t length = answer.find("\r\nContent-Length: ");
            if (end != std::string::npos && length != std::string::npos && length < end &&
                answer.size() >= end + 4 + std::stoul(answer.substr(length + 18)))
                return answer;
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 10000) <= 0)
                return answer;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return answer;
            answer.append(buffer, std::size_t(got));
        }
    }

    // One request on a fresh connection, its whole answer.
    std::string exchange(const std::string& request) const
    {
        const int fd = connectToServer();
        if (fd < 0)
            return {};
        Received r;
        if (sendAll(fd, request))
            r = readToEnd(fd);
        ::close(fd);
        return r.bytes;
    }

    static std::string helpRequest(const std::string& extraHeaders = {})
    {
        return "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
               "Connection: close\r\n\r\n";
    }

    static int statusOf(const std::string& answer)
    {
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

    // A field of the server's /proc/PID/status (VmRSS, VmHWM in kB; Threads).
    long statusField(const std::string& name) const
    {
        std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(name + ":", 0) == 0)
                return std::atol(line.c_str() + name.size() + 1);
        }
        return -1;
    }

    QProcess process;
    int port = 0;
};

} // namespace servicetest

/*
 * Builds a fresh folder tree for each test, starts the server on its root part and talks to it
 * over a plain socket. The tree has to be complete before the start, and the port that start()
 * returns is what raw() connects to. Requests go out byte for byte through raw(), with get() as
 * the short form for a well-formed request and statusOf() to read the result. Lines the server
 * logs are gathered under logMutex, so a test that reads logLines while the server runs should
 * hold it too.
 */
#pragma once
// A stand-in admin server on loopback over a temporary copy of the sample data, with a
// secret folder beside it and symbolic links that lead out, for the path-safety cases.
#include "AdminServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace servicetest {

namespace fs = std::filesystem;

// Planted in files a request should not reach, so finding it in an answer shows that a path got
// out.
inline const char* const Secret = "TOP-SECRET-CONTENT";

class AdminServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const fs::path base = dir.path().toStdString();
        root = base / "root";
        // A sibling of root, so one ".." step from root leads to it.
        const fs::path outside = base / "outside";
        fs::create_directories(root);
        fs::create_directories(outside / "App");
        fs::copy(fs::path(NLW_SOURCE_DIR) / "data" / "logic", root / "logic",
                 fs::copy_options::recursive);
        fs::copy(fs::path(NLW_SOURCE_DIR) / "data" / "help", root / "help",
                 fs::copy_options::recursive);
        // Shaped as a valid logic file with the secret as function name, so a mere listing of
        // declarations would reveal it as well.
        write(outside / "secret.lgc", std::string("*FUNCTION ") + Secret + "()\n*ENDFUNCTION\n");
        write(outside / "App" / "secret.lgc", std::string("*SUB ") + Secret + "()\n*ENDSUB\n");
        write(outside / "secret.htm", Secret);
        // Inside root but beside the logic and help folders, for paths that climb only one level.
        write(root / "secret.htm", Secret);
        write(root / "help" / "style.css", "body { margin: 0 }");
        write(root / "help" / "pic.png", "\x89PNG");
        fs::create_symlink(outside / "secret.lgc",
                           root / "logic" / "Finance" / "Budget" / "Link.lgc");
        fs::create_symlink(outside, root / "logic" / "Escape");
        fs::create_symlink(outside / "App", root / "logic" / "Finance" / "Escaped");
        fs::create_symlink(outside / "secret.htm", root / "help" / "out.htm");
        fs::create_symlink(outside, root / "help" / "outdir");

        nlw::admin::AdminServerOptions options;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        server = std::make_unique<nlw::admin::AdminServer>(options);
        port = server->start(root);
    }
    // The log callback uses logMutex and logLines, which are destroyed before server because they
    // are declared after it. The server is therefore stopped here, while both still exist.
    void TearDown() override { server->stop(); }

    static void write(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Sends the request bytes as they are and reads the whole answer: up to its Content-Length,
    // or until the server closes.
    std::string raw(const std::string& request) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A silent server makes recv fail after five seconds; the loop then ends with whatever has
        // arrived, possibly nothing.
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        std::string answer;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[65536];
            for (ssize_t n; !complete(answer) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, size_t(n));
        }
        ::close(fd);
        return answer;
    }
    // After a request the server could not parse it may keep the connection open.
    static bool complete(const std::string& answer)
    {
        const size_t end = answer.find("\r\n\r\n");
        const size_t at = answer.find("\r\nContent-Length: ");
        // The header must lie before the blank line, so the same words in a body do not count.
        // Without it the answer is never complete and reading goes on until close or time-out.
        if (end == std::string::npos || at == std::string::npos || at > end)
            return false;
        // 4 is the blank line's length and 18 that of the searched header text. With end at 60 and
        // a length of 10, the answer is complete at 74 bytes.
        return answer.size() >= end + 4 + std::stoul(answer.substr(at + 18));
    }
    // The target is not escaped or normalised, so dots and percent codes reach the server as
    // written.
    std::string get(const std::string& target) const
    {
        return raw("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    static int statusOf(const std::string& answer)
    {
        // In "HTTP/1.1 200 OK" the code starts at offset 9. An empty or cut-off answer gives 0.
        return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
    }

    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<nlw::admin::AdminServer> server;
    int port = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

} // namespace servicetest

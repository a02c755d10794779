#pragma once
// Helpers of the service integration tests: a raw recording HTTP server (exact request bytes,
// canned or missing answers), a temporary library folder with a settings file, and the
// connection facts the requests are sent with.
#include "entry/ConnectionFacts.h"
#include "host/LibraryFolder.h"
#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

// Listens on 127.0.0.1 and records every request it reads, byte for byte. It answers each
// with `answer` as raw bytes, or, when silent, keeps the connection open without a word, or,
// with trickleEvery set, sends the answer one byte per interval and then blanks for as long
// as the client stays. Every wait is bounded by short polls, so stopping never hangs.
class RawHttpServer {
public:
    explicit RawHttpServer(std::string answer, bool silent = false,
                           std::chrono::milliseconds trickleEvery = {})
        : answer_(std::move(answer)), silent_(silent), trickleEvery_(trickleEvery)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0)
            ADD_FAILURE() << "raw server cannot listen";
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~RawHttpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // A complete HTTP/1.1 answer with a Content-Length.
    static std::string answer(int status, const std::string& contentType, const std::string& body)
    {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 50) > 0;
    }

    void run()
    {
        while (!stop_) {
            if (!readable(fd_))
                continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                continue;
            serve(client);
            ::close(client);
        }
    }

    void serve(int client)
    {
        std::string request;
        size_t expected = std::string::npos;
        char buffer[65536];
        while (!stop_ && (expected == std::string::npos || request.size() < expected)) {
            if (!readable(client))
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
            const size_t end = request.find("\r\n\r\n");
            if (expected == std::string::npos && end != std::string::npos) {
                size_t length = 0;
                const size_t at = request.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    length = std::stoul(request.substr(at + 16));
                expected = end + 4 + length;
            }
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        if (silent_) {
            while (!stop_ && !(readable(client) && ::recv(client, buffer, sizeof buffer, 0) <= 0))
                ;
            return;
        }
        if (trickleEvery_.count() > 0) {
            for (size_t i = 0; !stop_; ++i) {
                const char byte = i < answer_.size() ? answer_[i] : ' ';
                if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1)
                    return;
                std::this_thread::sleep_for(trickleEvery_);
            }
            return;
        }
        for (size_t sent = 0; sent < answer_.size();) {
            const ssize_t n =
                ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
    }

    std::string answer_;
    bool silent_;
    std::chrono::milliseconds trickleEvery_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// A temporary library folder holding NorvoLogicFuncWiz.conf with the given text, for the
// lifetime of the guard.
class ScopedSettingsFile {
public:
    explicit ScopedSettingsFile(const QByteArray& text)
    {
        QFile file(dir_.path() + QStringLiteral("/NorvoLogicFuncWiz.conf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        nlw::setDataFolderOverride(dir_.path());
    }
    ~ScopedSettingsFile() { nlw::setDataFolderOverride(QString()); }

private:
    QTemporaryDir dir_;
};

// The connection facts the service tests send their requests with; each thread has its own.
inline nlw::ConnectionFacts& connection()
{
    static thread_local nlw::ConnectionFacts facts;
    return facts;
}

inline void setConnection(const std::string& serverUrl, const QString& user = "bob",
                          const QString& appSet = "Finance", const QString& app = "Budget")
{
    connection() = {QString::fromStdString(serverUrl), user, appSet, app};
}

// One request of the UDF tab's kind (the admin main service's file list, with this query
// fragment) over the connection facts set last.
inline nlw::ServiceResult
askFileListResult(const QString& fragment = nlw::service::fileListFragment(),
                  nlw::service::RequestCancel* cancel = nullptr)
{
    return nlw::queryAdminService(QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
                                  fragment, connection(), cancel);
}
// Its answer text alone.
inline QString askFileList(const QString& fragment = nlw::service::fileListFragment(),
                           nlw::service::RequestCancel* cancel = nullptr)
{
    return askFileListResult(fragment, cancel).answer;
}

// A SOAP answer whose NewQueryMethodResult holds the result document of these lines.
inline std::string soapAnswer(const std::string& escapedResultContent)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<NewQueryMethodResponse xmlns=\"urn:x\"><NewQueryMethodResult>" +
           escapedResultContent +
           "</NewQueryMethodResult></NewQueryMethodResponse></soap:Body></soap:Envelope>";
}

} // namespace servicetest

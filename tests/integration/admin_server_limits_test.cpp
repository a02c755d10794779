// The stand-in admin server under clients that do not play fair: bodies over the limit in
// every form the HTTP layer decodes (a length, chunks, gzip, a gzip bomb in chunks), bodies
// where none belongs, and clients that trickle their headers. The server refuses what is too
// large without holding it, cuts off what is too slow, and keeps serving everyone else.
#include "admin_server_requests.h"
#include "admin_server_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <zlib.h>

#include <chrono>
#include <thread>

namespace {

using servicetest::AdminServerFixture;
using servicetest::padded;
using servicetest::serviceBody;

constexpr std::size_t Limit = 64 * 1024;

std::string gzipped(const std::string& data)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string chunked(const std::string& data, std::size_t piece)
{
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::size_t n = std::min(piece, data.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size + data.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class AdminServerLimits : public AdminServerFixture {
protected:
    void SetUp() override
    {
        AdminServerFixture::SetUp();
        server->stop();
        nlw::admin::AdminServerOptions options;
        options.log = nullptr;
        options.bodyLimit = Limit;
        options.connections.request.readTime = std::chrono::milliseconds(400);
        server = std::make_unique<nlw::admin::AdminServer>(options);
        port = server->start(root);
    }

    std::string post(const std::string& headers, const std::string& body) const
    {
        const auto [soap, action] = serviceBody(port);
        return raw("POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: "
                   "x\r\nConnection: close\r\nSOAPAction: " +
                   action + "\r\n" + headers + "\r\n" + body);
    }

    // Sends the request bytes and reads until the server closes.
    std::string rawToTheEnd(const std::string& request) const
    {
        const int fd = connectSlowly();
        fcntl(fd, F_SETFL, 0);
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string answer;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[65536];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, size_t(n));
        }
        ::close(fd);
        return answer;
    }

    int connectSlowly() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    }
};

struct BodyCase {
    const char* name;
    std::string headers;
    // The body as sent, built from the wizard's own request.
    std::string (*body)(const std::string& soap);
    bool accepted;
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequestBodies : public AdminServerLimits, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(RequestBodies, AreBoundedAfterDecoding)
{
    const auto [soap, action] = serviceBody(port);
    const std::string body = GetParam().body(soap);
    std::string headers = GetParam().headers;
    if (headers.find("chunked") == std::string::npos)
        headers += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::string answer = post(headers, body);
    if (GetParam().accepted) {
        EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 600);
        EXPECT_NE(answer.find("Rates.lgc\nTotals.lgc"), std::string::npos);
    } else {
        EXPECT_EQ(statusOf(answer), 500) << answer.substr(0, 600);
        EXPECT_NE(answer.find("The request body is larger than 65536 bytes"), std::string::npos)
            << answer.substr(0, 600);
        EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestBodies,
    ::testing::Values(
        BodyCase{"Plain", "", [](const std::string& s) { return s; }, true},
        BodyCase{"ChunkedInSmallPieces", "Transfer-Encoding: chunked\r\n",
                 [](const std::string& s) { return chunked(s, 7); }, true},
        BodyCase{"Gzipped", "Content-Encoding: gzip\r\n",
                 [](const std::string& s) { return gzipped(s); }, true},
        BodyCase{"LengthOverTheLimit", "",
                 [](const std::string& s) { return padded(s, 3 * Limit); }, false},
        // Without a length the limit used to count for nothing.
        BodyCase{"ChunkedOverTheLimit", "Transfer-Encoding: chunked\r\n",
                 [](const std::string& s) { return chunked(padded(s, 3 * Limit), 4096); }, false},
        // A few KiB that inflate to 16 times the limit.
        BodyCase{"GzipBomb", "Content-Encoding: gzip\r\n",
                 [](const std::string& s) { return gzipped(padded(s, 16 * Limit)); }, false},
        BodyCase{"ChunkedGzipBomb", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n",
                 [](const std::string& s) { return chunked(gzipped(padded(s, 16 * Limit)), 512); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdminServerLimits, BodyOnAHelpPageIsRefusedUnread)
{
    const std::string answer =
        raw("GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
            "chunked\r\nContent-Encoding: gzip\r\n\r\n" +
            chunked(gzipped(std::string(16 * Limit, 'x')), 512));
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 400);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
}

TEST_F(AdminServerLimits, TricklingClientsAreCutOffAndOthersServedMeanwhile)
{
    // More tricklers than a fixed pool of worker threads would have held.
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i)
        slow.push_back(connectSlowly());
    const std::string line = "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\nX: ";
    std::size_t sent = 0;
    std::vector<bool> closed(slow.size(), false);
    std::string answer;
    // A byte to each every 50 ms; the server's read time is 400 ms. The bound of this loop is
    // a safety net only: without the cut-off the tricklers would stay open for ever.
    for (int round = 0; round < 200; ++round) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (closed[i])
                continue;
            char byte = sent < line.size() ? line[sent] : 'a';
            if (::send(slow[i], &byte, 1, MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                closed[i] = true;
            char buffer[512];
            const ssize_t got = ::recv(slow[i], buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN))
                closed[i] = true;
        }
        ++sent;
        if (round == 2)
            answer = get("/norvo/help/admin/HelpStart.htm");
        if (std::count(closed.begin(), closed.end(), true) == long(slow.size()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 200);
    EXPECT_EQ(std::count(closed.begin(), closed.end(), true), long(slow.size()));
    for (const int fd : slow)
        ::close(fd);
    // And the server still serves.
    EXPECT_EQ(statusOf(get("/norvo/help/admin/HelpStart.htm")), 200);
}

TEST_F(AdminServerLimits, KeptAliveConnectionAnswersEveryRequest)
{
    const std::string one = "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string answer =
        rawToTheEnd(one + one +
                    "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\nConnection: "
                    "close\r\n\r\n");
    std::size_t answers = 0;
    for (std::size_t at = 0; (at = answer.find("HTTP/1.1 200 OK", at)) != std::string::npos; ++at)
        ++answers;
    EXPECT_EQ(answers, 3u) << answer.substr(0, 300);
}

} // namespace

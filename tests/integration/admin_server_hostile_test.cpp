// The admin-server program under clients that attack it through its socket: heads of endless
// header lines, range lists that multiply a file, connections that idle or trickle by the
// thousand, pipelines longer than a connection serves, memory that runs out. Seen from
// outside: its answers, how its connections end, its threads and memory in /proc.
#include "admin_server_process.h"
#include "admin_server_requests.h"

#include <sys/resource.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using servicetest::AdminServerProcess;

class AdminServerUnderAttack : public AdminServerProcess {
protected:
    // A request to the service with a body of size bytes (not XML: it is refused with a
    // fault after it was read whole).
    static std::string largePost(std::size_t size)
    {
        return "POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: "
               "x\r\nConnection: close\r\nContent-Length: " +
               std::to_string(size) + "\r\n\r\n" + std::string(size, 'x');
    }

    static std::string manyHeaders(std::size_t count)
    {
        std::string lines;
        for (std::size_t i = 0; i < count; ++i)
            lines += "a:b\r\n";
        return lines;
    }
    static std::string longHeaders(int count, std::size_t bytes)
    {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += "X-Long-" + std::to_string(i) + ": " + std::string(bytes, 'v') + "\r\n";
        return lines;
    }

    // The status of each request, sent at once from a thread each.
    std::vector<int> allAtOnce(const std::vector<std::string>& requests) const
    {
        std::vector<int> statuses(requests.size());
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < requests.size(); ++i)
            clients.emplace_back([&, i] { statuses[i] = statusOf(exchange(requests[i])); });
        for (std::thread& client : clients)
            client.join();
        return statuses;
    }

    // Gives the test process room for count client sockets.
    static void allowDescriptors(rlim_t count)
    {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < count && count <= files.rlim_max) {
            files.rlim_cur = count;
            setrlimit(RLIMIT_NOFILE, &files);
        }
    }
};

TEST_F(AdminServerUnderAttack, HeadsPastTheirBoundsAreRefusedWith431)
{
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"ninety header lines", helpRequest(manyHeaders(90)), 200},
        // 6 million lines once grew the server by 670 MB.
        {"200,000 header lines", helpRequest(manyHeaders(200000)), 431},
        // Each line under the parser's own bound of 8 KiB.
        {"eight lines of 7,000 bytes", helpRequest(longHeaders(8, 7000)), 431},
        {"a request line of 100,000 bytes",
         "GET /" + std::string(100000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 431},
    };
    for (const Case& c : cases) {
        const std::string answer = exchange(c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.name << ": " << answer.substr(0, 200);
        if (c.status == 431) {
            EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(statusOf(exchange(helpRequest())), 200);
}

TEST_F(AdminServerUnderAttack, HeaderFloodsHoldNoMoreThanTheirBound)
{
    ASSERT_EQ(statusOf(exchange(helpRequest())), 200);
    const long before = statusField("VmHWM");
    // Eight at once, 1.5 MB each: as a header map they took about 35 MB apiece.
    const std::vector<int> statuses =
        allAtOnce(std::vector<std::string>(8, helpRequest(manyHeaders(300000))));
    for (const int status : statuses) {
        EXPECT_EQ(status, 431);
    }
    EXPECT_LT(statusField("VmHWM") - before, 16 * 1024) << "kB more at the peak";
}

// Not with the sanitizers: their allocator holds freed memory back (its quarantine), and a
// memory bound does not work beside their reserved shadow memory.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(AdminServerUnderAttack, MemoryOfLargeRequestsIsGivenBackAfterThem)
{
    ASSERT_EQ(statusOf(exchange(helpRequest())), 200);
    const long before = statusField("VmRSS");
    // Bodies under the 16 MiB bound, read whole, four at once, three times.
    for (int round = 0; round < 3; ++round) {
        for (const int status : allAtOnce(std::vector<std::string>(4, largePost(12 << 20)))) {
            EXPECT_EQ(status, 500); // a fault: the body is not a SOAP envelope
        }
    }
    EXPECT_EQ(statusOf(exchange(helpRequest())), 200);
    EXPECT_LT(statusField("VmRSS") - before, 16 * 1024) << "kB still held";
}

TEST_F(AdminServerUnderAttack, AnAllocationThatFailsFailsItsRequestOnly)
{
    // The wizard's request, padded to just under the body bound: answered when it fits.
    const auto [soap, action] = servicetest::serviceBody(port);
    const auto servicePost = [&action](const std::string& body) {
        return "POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: "
               "x\r\nConnection: close\r\nSOAPAction: " +
               action + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string post = servicePost(servicetest::padded(soap, 15 << 20));
    const std::string small = servicePost(soap);
    ASSERT_EQ(statusOf(exchange(post)), 200);
    // Workers for requests at once exist before memory runs short.
    allAtOnce(std::vector<std::string>(8, helpRequest()));
    rlimit unlimited{};
    const pid_t pid = pid_t(process.processId());
    ASSERT_EQ(prlimit(pid, RLIMIT_DATA, nullptr, &unlimited), 0);
    // Room for small requests, not for one large body (its 15 MiB alone), nor for a header
    // flood as the parser's map: every body fails, however the scheduler overlaps them. The
    // bound is on data, which takes in what the allocator's per-thread heaps make writable;
    // an address-space bound leaves out the 64 MiB each heap reserves at its start, and a body
    // fitted or not as the workers' heaps had room.
    rlimit tight = unlimited;
    tight.rlim_cur = rlim_t(statusField("VmData")) * 1024 + (8u << 20);
    ASSERT_EQ(prlimit(pid, RLIMIT_DATA, &tight, nullptr), 0);
    std::vector<std::string> attack(6, post);
    attack.resize(10, helpRequest(manyHeaders(300000)));
    const std::vector<int> statuses = allAtOnce(attack);
    // A request the server has no memory for fails alone: 503, a fault at the service address,
    // or its connection closed (for a body, often while it still sent the rest of it).
    const auto failed = [](int status) { return status == 503 || status == 500 || status == 0; };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(failed(statuses[i])) << statuses[i];
    }
    // A flood is refused by its bound, or, when the refusal itself finds no memory (a
    // worker's stack, the answer), failed as a request; it is never served.
    for (std::size_t i = 6; i < statuses.size(); ++i) {
        EXPECT_TRUE(statuses[i] == 431 || failed(statuses[i])) << statuses[i];
    }
    ASSERT_EQ(process.state(), QProcess::Running);
    // The failures took nothing with them: every kind of request is served as before. (Under
    // the bound still, a worker whose own heap the attack left without room might fail even a
    // small one.)
    ASSERT_EQ(prlimit(pid, RLIMIT_DATA, &unlimited, nullptr), 0);
    EXPECT_EQ(statusOf(exchange(small)), 200);
    EXPECT_EQ(statusOf(exchange(helpRequest())), 200);
    EXPECT_EQ(statusOf(exchange(post)), 200);
    ASSERT_EQ(process.state(), QProcess::Running);
}
#endif

TEST_F(AdminServerUnderAttack, RangesAreNotServed)
{
    const std::string whole = exchange(helpRequest());
    ASSERT_EQ(statusOf(whole), 200);
    std::string overlapping = "bytes=0-";
    for (int i = 0; i < 2000; ++i)
        overlapping += ",0-";
    for (const std::string& range :
         {std::string("bytes=0-9"), std::string("bytes=0-9,20-29"), overlapping}) {
        const std::string answer = exchange(helpRequest("Range: " + range + "\r\n"));
        EXPECT_EQ(statusOf(answer), 200) << range.substr(0, 40);
        EXPECT_EQ(answer.size(), whole.size()) << range.substr(0, 40);
        EXPECT_EQ(answer.find("multipart/byteranges"), std::string::npos);
    }
}

// The connections of one row of attacks, open while a probe asks for a page.
struct Crowd {
    const char* name;
    int connections;
    // What each sends first: nothing, a head that never ends, or a whole request.
    const char* first;
};

class Crowds : public AdminServerUnderAttack, public ::testing::WithParamInterface<Crowd> {};

TEST_P(Crowds, HoldNoWorkerAndAProbeIsAnswered)
{
    allowDescriptors(rlim_t(GetParam().connections) + 256);
    std::vector<int> crowd;
    for (int i = 0; i < GetParam().connections; ++i) {
        const int fd = connectToServer();
        ASSERT_GE(fd, 0) << "connection " << i;
        crowd.push_back(fd);
        if (*GetParam().first) {
            ASSERT_TRUE(sendAll(fd, GetParam().first));
        }
    }
    const bool requests = std::string(GetParam().first).find("\r\n\r\n") != std::string::npos;
    if (requests) {
        // Each kept-alive connection has its answer and stays open.
        for (const int fd : crowd)
            ASSERT_EQ(statusOf(readOneAnswer(fd)), 200);
    }
    // Trickling: a byte more of every endless head, while the probe waits.
    std::atomic<bool> probed{false};
    std::string probe;
    std::thread prober([&] {
        probe = exchange(helpRequest());
        probed = true;
    });
    for (int round = 0; round < 50 && !probed; ++round) {
        if (!requests && *GetParam().first) {
            for (const int fd : crowd)
                ::send(fd, "a", 1, MSG_NOSIGNAL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    prober.join();
    EXPECT_EQ(statusOf(probe), 200) << probe.substr(0, 200);
    // The poller's thread, the main one and the probe's worker; a kept-alive crowd leaves
    // the workers that answered it, idle.
    if (!requests) {
        EXPECT_LE(statusField("Threads"), 6);
    }
    // The crowd is still there, except those dropped to make room: the oldest first.
    pollfd newest{crowd.back(), POLLIN, 0};
    EXPECT_EQ(::poll(&newest, 1, 0), 0) << "the newest connection was closed";
    if (GetParam().connections > 4096) {
        char byte;
        pollfd oldest{crowd.front(), POLLIN, 0};
        EXPECT_EQ(::poll(&oldest, 1, 1000), 1);
        EXPECT_EQ(::recv(crowd.front(), &byte, 1, 0), 0) << "the oldest connection is open";
    }
    for (const int fd : crowd)
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Crowds,
    ::testing::Values(Crowd{"Idle300", 300, ""}, Crowd{"Idle1000", 1000, ""},
                      Crowd{"Idle10000", 10000, ""},
                      Crowd{"Trickling300", 300,
                            "GET /norvo/help/admin/HelpStart.htm "
                            "HTTP/1.1\r\nHost: x\r\nX-Slow: "},
                      Crowd{"KeptAlive256", 256,
                            "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdminServerUnderAttack, EveryAnswerSentOnALongPipelineArrives)
{
    const int fd = connectToServer();
    ASSERT_GE(fd, 0);
    std::string pipeline;
    for (int i = 0; i < 300; ++i)
        pipeline += "GET /norvo/help/admin/HelpStart.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(sendAll(fd, pipeline));
    const Received received = readToEnd(fd);
    ::close(fd);
    std::size_t answers = 0;
    for (std::size_t at = 0; (at = received.bytes.find("HTTP/1.1 200 OK", at)) != std::string::npos;
         ++at)
        ++answers;
    // A connection serves 100 requests; the last answer says it closes, and the close is in
    // order: the client reads every answer before the end of the stream.
    EXPECT_EQ(answers, 100u);
    EXPECT_TRUE(received.closed);
    EXPECT_FALSE(received.reset);
    EXPECT_NE(received.bytes.rfind("Connection: close"), std::string::npos);
}

} // namespace

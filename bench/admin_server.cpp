// The stand-in admin server over loopback, beside a minimal cpp-httplib server that sends the
// same answer bytes: requests per second for one client on fresh connections (goal: at least
// 0.9 of the minimal server's), the second request on a kept-alive connection, and the tail
// of the latency (p99) with 1, 16 and 64 clients at once on fresh connections (goal: at most
// 1.5 times the minimal server's).
#include "AdminServer.h"
#include "QueryAnswers.h"
#include "ServiceQuery.h"

#include "MedianReporter.h"
#include "library/LibraryStart.h"
#include "service/QueryMessage.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlw::admin::AdminServer;

std::unique_ptr<AdminServer> standIn;
// The library's server as it comes, but for its listen backlog of 5: with many clients at
// once that drops connection attempts, whose retries a second later would be all its tail.
class MinimalServer : public httplib::Server {
public:
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

std::unique_ptr<MinimalServer> minimal;
std::thread minimalThread;
int minimalPort = 0;

// A file list request as the wizard sends it, with the wizard's own request builder.
std::string serviceRequest(bool close)
{
    const nlw::ConnectionFacts facts{QString::fromStdString(standIn->baseUrl()),
                                     QStringLiteral("bob"), QStringLiteral("Finance"),
                                     QStringLiteral("Budget")};
    const auto post = nlw::service::buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
        nlw::service::fileListFragment(), facts,
        nlw::service::ServiceConfig::current().namespaceBase);
    std::string request =
        std::string("POST ") + AdminServer::ServicePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : post->headers)
        request += (name + ": " + value + "\r\n").toStdString();
    if (close)
        request += "Connection: close\r\n";
    return request + "\r\n" + post->body.toStdString();
}

int connectTo(int port)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// Sends one request and reads its answer: to the end of the stream, or (keptAlive) to the
// end of a body of the length the headers give.
bool exchange(int sock, const std::string& request, bool keptAlive)
{
    if (send(sock, request.data(), request.size(), 0) != ssize_t(request.size()))
        return false;
    std::string answer;
    char buffer[16384];
    for (;;) {
        const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0)
            return !keptAlive && answer.rfind("HTTP/1.1 200", 0) == 0;
        answer.append(buffer, size_t(got));
        if (!keptAlive)
            continue;
        const size_t end = answer.find("\r\n\r\n");
        const size_t length = answer.find("Content-Length: ");
        if (end != std::string::npos && length != std::string::npos &&
            answer.size() >= end + 4 + std::stoul(answer.substr(length + 16)))
            return answer.rfind("HTTP/1.1 200", 0) == 0;
    }
}

void freshConnections(benchmark::State& state, int port)
{
    const std::string request = serviceRequest(true);
    for (auto _ : state) {
        const int sock = connectTo(port);
        const bool done = sock >= 0 && exchange(sock, request, false);
        close(sock);
        if (!done) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.counters["requests/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StandInFresh(benchmark::State& state)
{
    freshConnections(state, standIn->port());
}

void BM_MinimalFresh(benchmark::State& state)
{
    freshConnections(state, minimalPort);
}

// Each iteration sends one fresh-connection request to each server, in turns first, and keeps
// the ratio minimal / stand-in of the two times (the stand-in's share of the minimal server's
// requests per second). A busy machine slows both of a pair alike, so the median of these
// ratios (counter "ratio") holds still where two separately taken medians drift apart.
void BM_PairedFresh(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string request = serviceRequest(true);
    auto timed = [&request](int port) {
        const auto start = Clock::now();
        const int sock = connectTo(port);
        const bool done = sock >= 0 && exchange(sock, request, false);
        close(sock);
        return done ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
    };
    std::vector<double> ratios;
    bool standInFirst = false;
    for (auto _ : state) {
        double ours = 0, bare = 0;
        if (standInFirst) {
            ours = timed(standIn->port());
            bare = timed(minimalPort);
        } else {
            bare = timed(minimalPort);
            ours = timed(standIn->port());
        }
        standInFirst = !standInFirst;
        if (ours <= 0 || bare <= 0) {
            state.SkipWithError("request failed");
            break;
        }
        ratios.push_back(bare / ours);
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

// One round of the tail benchmark: clients threads at once, each sending requests one after
// another on fresh connections; the time of each request (connect to the end of the answer)
// in microseconds is added to times. False when a request failed.
bool tailRound(int port, int clients, int requests, std::vector<double>& times)
{
    using Clock = std::chrono::steady_clock;
    const std::string request = serviceRequest(true);
    std::vector<std::vector<double>> each{std::size_t(clients)};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < requests && !failed; ++i) {
                const auto start = Clock::now();
                const int sock = connectTo(port);
                const bool done = sock >= 0 && exchange(sock, request, false);
                close(sock);
                if (!done)
                    failed = true;
                each[std::size_t(c)].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& some : each)
        times.insert(times.end(), some.begin(), some.end());
    return !failed;
}

double percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0;
    const auto at = times.begin() + std::ptrdiff_t(double(times.size() - 1) * share);
    std::nth_element(times.begin(), at, times.end());
    return *at;
}

// The latency with clients at once, p50 and p99 of each server, their rounds in turns, and
// the ratio of the p99s (counter "p99 ratio"): a busy machine spreads its noise over both.
void BM_PairedTail(benchmark::State& state)
{
    const int clients = int(state.range(0));
    // About 1,600 requests a round, so that a p99 is 16 requests' worth.
    const int requests = std::max(25, 1600 / clients);
    std::vector<double> ours, bare;
    bool standInFirst = false;
    for (auto _ : state) {
        bool done = true;
        if (standInFirst)
            done = tailRound(standIn->port(), clients, requests, ours) &&
                   tailRound(minimalPort, clients, requests, bare);
        else
            done = tailRound(minimalPort, clients, requests, bare) &&
                   tailRound(standIn->port(), clients, requests, ours);
        standInFirst = !standInFirst;
        if (!done) {
            state.SkipWithError("request failed");
            return;
        }
    }
    state.counters["p50 us"] = percentile(ours, 0.5);
    state.counters["p99 us"] = percentile(ours, 0.99);
    state.counters["bare p50 us"] = percentile(bare, 0.5);
    state.counters["bare p99 us"] = percentile(bare, 0.99);
    state.counters["p99 ratio"] = percentile(ours, 0.99) / percentile(bare, 0.99);
}

// The second request on one connection, where Nagle's algorithm meets the client's delayed
// acknowledgement unless the server sends without delay.
void BM_StandInKeptAliveSecond(benchmark::State& state)
{
    const std::string request = serviceRequest(false);
    for (auto _ : state) {
        const int sock = connectTo(standIn->port());
        const bool first = sock >= 0 && exchange(sock, request, true);
        const auto start = std::chrono::steady_clock::now();
        const bool second = first && exchange(sock, request, true);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        close(sock);
        if (!second) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

// The service's own work on one request, without the network: read the envelope, answer the
// query from the logic folder and build the answer envelope.
void BM_ServiceWork(benchmark::State& state)
{
    const std::string request = serviceRequest(true);
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    const std::string ns = nlw::admin::serviceNamespaceFor("http://tempuri.org");
    const std::string action = "\"" + ns + "/NewQueryMethod\"";
    nlw::admin::LogicFolder logic(NLW_DATA_DIR "/admin-root/logic");
    for (auto _ : state) {
        auto query = nlw::admin::readServiceQuery(body, action, ns);
        auto answer = nlw::admin::answerQuery(logic, std::get<nlw::admin::ServiceQuery>(query));
        benchmark::DoNotOptimize(
            nlw::admin::resultEnvelope(ns, std::get<std::vector<std::string>>(answer)));
    }
}
BENCHMARK(BM_ServiceWork);

BENCHMARK(BM_StandInFresh)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_MinimalFresh)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_PairedFresh)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_PairedTail)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandInKeptAliveSecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Iterations(50);

void setUp()
{
    nlw::admin::AdminServerOptions options;
    options.log = nullptr;
    options.keepRequests = false;
    standIn = std::make_unique<AdminServer>(options);
    standIn->start(NLW_DATA_DIR "/admin-root");

    // The stand-in's own answer, sent by a server that does nothing else.
    const int sock = connectTo(standIn->port());
    std::string answer;
    const std::string request = serviceRequest(true);
    send(sock, request.data(), request.size(), 0);
    char buffer[16384];
    for (ssize_t got; (got = recv(sock, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(got));
    close(sock);
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    minimal = std::make_unique<MinimalServer>();
    minimal->Post(AdminServer::ServicePath,
                  [body](const httplib::Request&, httplib::Response& res) {
                      res.set_content(body, "text/xml; charset=utf-8");
                  });
    minimalPort = minimal->bind_to_any_port("127.0.0.1");
    minimal->widenBacklog();
    minimalThread = std::thread([] { minimal->listen_after_bind(); });
    while (!minimal->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int main(int argc, char** argv)
{
    nlw::bench::initializeInterleaved(argc, argv);
    nlw::startLibrary();
    setUp();
    nlw::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.medians["BM_StandInFresh"];
    const double bare = reporter.medians["BM_MinimalFresh"];
    if (ours > 0 && bare > 0) {
        std::printf("\nmedian request, fresh connection: stand-in %8.1f us, minimal %8.1f us\n",
                    ours / 1000.0, bare / 1000.0);
        std::printf("requests/s stand-in / minimal:    %8.3f (goal: at least 0.90)\n", bare / ours);
    }
    const double paired = reporter.counterMedians["BM_PairedFresh"]["ratio"];
    if (paired > 0)
        std::printf("requests/s stand-in / minimal, paired: %8.3f (median over the repetitions "
                    "of the median ratio of paired requests; goal: at least 0.90)\n",
                    paired);
    for (const int clients : {1, 16, 64}) {
        auto& tail = reporter.counterMedians["BM_PairedTail/" + std::to_string(clients)];
        if (tail["p99 ratio"] > 0)
            std::printf("p99 with %2d clients, fresh connections: stand-in %8.1f us, minimal "
                        "%8.1f us, ratio %5.2f (goal: at most 1.50)\n",
                        clients, tail["p99 us"], tail["bare p99 us"], tail["p99 ratio"]);
    }
    const double second = reporter.medians["BM_StandInKeptAliveSecond"];
    if (second > 0)
        std::printf("second request on a kept-alive connection: %8.1f us\n", second / 1000.0);
    minimal->stop();
    minimalThread.join();
    standIn->stop();
    benchmark::Shutdown();
    return 0;
}

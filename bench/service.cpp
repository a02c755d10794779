// QueryAdminService round trips on loopback against the stand-in admin server, beside a bare
// libcurl POST of the same bytes to the same server. Prints both medians and the median ratio
// of paired round trips (goal: our overhead below 5% of the bare POST), and the client's peak
// memory for hostile answers at the answer cap (goal: at most 512 MB).
#include "AdminServer.h"
#include "entry/ConnectionFacts.h"
#include "library/LibraryStart.h"
#include "service/AnswerReader.h"
#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<nlw::admin::AdminServer> server;
// The facts every request of these benchmarks is sent with.
nlw::ConnectionFacts serverFacts;
nlw::service::HttpPost request;

void setUp()
{
    nlw::admin::AdminServerOptions options;
    options.log = nullptr;
    server = std::make_unique<nlw::admin::AdminServer>(options);
    server->start(NLW_DATA_DIR "/admin-root");
    serverFacts = {QString::fromStdString(server->baseUrl()), QStringLiteral("bob"),
                   QStringLiteral("Finance"), QStringLiteral("Budget")};
    request = *nlw::service::buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
        nlw::service::functionListFragment(QStringLiteral("Rates.lgc")), serverFacts,
        nlw::service::ServiceConfig::current().namespaceBase);
}

void BM_QueryAdminService(benchmark::State& state)
{
    const QString fragment = nlw::service::functionListFragment(QStringLiteral("Rates.lgc"));
    for (auto _ : state) {
        const QString answer =
            nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                   QStringLiteral("AdminMainService"), fragment, serverFacts);
        if (answer.isEmpty())
            state.SkipWithError("empty answer");
        benchmark::DoNotOptimize(answer);
    }
}

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The same bytes, headers and fresh connection per call, without anything of ours around it.
bool bareCurlPost(const std::string& url)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    headers = curl_slist_append(headers, "Accept:");
    headers = curl_slist_append(headers, "Expect:");
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(curl) == CURLE_OK && !body.empty();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(body);
    return ok;
}

void BM_BareCurlPost(benchmark::State& state)
{
    const std::string url = request.address.toStdString();
    for (auto _ : state) {
        if (!bareCurlPost(url))
            state.SkipWithError("bare POST failed");
    }
}

// Each iteration makes one bare POST and one QueryAdminService, in turns first, and keeps the
// ratio of the two. A busy machine slows both of a pair alike, so the median of these ratios
// (counter "ratio") holds still where the ratio of two separately taken medians drifts with
// the load.
void BM_PairedRoundTrips(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string url = request.address.toStdString();
    const QString fragment = nlw::service::functionListFragment(QStringLiteral("Rates.lgc"));
    const nlw::ConnectionFacts facts = serverFacts;
    auto timed = [](auto&& work) {
        const auto start = Clock::now();
        const bool ok = work();
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
    };
    auto bare = [&] { return bareCurlPost(url); };
    // Arg 0: the whole QueryAdminService; 1: our transport alone with the prepared request;
    // 2: the transport and the answer reader. The differences show where the time goes.
    const int part = int(state.range(0));
    auto ours = [&] {
        if (part == 0)
            return !nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                           QStringLiteral("AdminMainService"), fragment, facts)
                        .isEmpty();
        nlw::service::HttpAnswer answer = nlw::service::postRequest(request, {10, 60, 64 << 20});
        if (part == 1)
            return answer.ok && !answer.body.isEmpty();
        return !nlw::service::readAnswer(std::move(answer.body)).isEmpty();
    };
    std::vector<double> ratios;
    bool oursFirst = false;
    for (auto _ : state) {
        double b = 0, o = 0;
        if (oursFirst) {
            o = timed(ours);
            b = timed(bare);
        } else {
            b = timed(bare);
            o = timed(ours);
        }
        oursFirst = !oursFirst;
        if (b <= 0 || o <= 0) {
            state.SkipWithError("a round trip failed");
            break;
        }
        ratios.push_back(o / b);
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

// The parts of ours that the bare POST does not have.
void BM_BuildRequest(benchmark::State& state)
{
    const QString fragment = nlw::service::functionListFragment(QStringLiteral("Rates.lgc"));
    for (auto _ : state) {
        auto post = nlw::service::buildServiceRequest(
            QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"), fragment,
            serverFacts, nlw::service::ServiceConfig::current().namespaceBase);
        benchmark::DoNotOptimize(post);
    }
}

void BM_ReadAnswer(benchmark::State& state)
{
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
        "schemas.xmlsoap.org/soap/envelope/\"><soap:Body><NewQueryMethodResponse xmlns=\"urn:x"
        "\"><NewQueryMethodResult>&lt;DMResult&gt;&lt;result&gt;*FUNCTION GetRate()\n"
        "*FUNCTION Discount()\n*SUB Recalc()&lt;/result&gt;&lt;/DMResult&gt;"
        "</NewQueryMethodResult></NewQueryMethodResponse></soap:Body></soap:Envelope>";
    for (auto _ : state)
        benchmark::DoNotOptimize(nlw::service::readAnswer(body));
}

// Our transport alone with the same prepared request: libcurl with our options.
void BM_Transport(benchmark::State& state)
{
    for (auto _ : state) {
        auto answer = nlw::service::postRequest(request, {10, 60, 64 << 20});
        benchmark::DoNotOptimize(answer);
    }
}
// The client's memory for hostile answers at the answer cap, from a loopback server: 64 MiB
// of empty elements (which once took more than a gigabyte as a tree) and 64 MiB of result
// lines. Counter peak_MB: the rise of the process's peak resident set during the request,
// with the peak reset before it (/proc/self/clear_refs); goal: at most 512 MB for any answer.
long statusKb(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            kb = std::strtol(line + length, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

bool resetPeak()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool done = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && done;
}

std::string hostileBody(int kind)
{
    const size_t cap = size_t(nlw::service::ServiceConfig::DefaultAnswerCapBytes) - 4096;
    if (kind == 0) {
        std::string body = "<x>";
        while (body.size() + 8 <= cap)
            body += "<a/>";
        return body + "</x>";
    }
    const std::string open = "<r><NewQueryMethodResult>&lt;result&gt;";
    const std::string close = "&lt;/result&gt;</NewQueryMethodResult></r>";
    // Lines of 63 characters: with CR LF the answer text stays just under the cap.
    std::string body = open;
    while (body.size() + 64 + close.size() <= cap * 63 / 64)
        body += std::string(63, 'x') + '\n';
    return body + close;
}

void BM_HostileAnswerPeak(benchmark::State& state)
{
    const std::string body = hostileBody(int(state.range(0)));
    httplib::Server hostile;
    hostile.Post(".*", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "text/xml");
    });
    const int port = hostile.bind_to_any_port("127.0.0.1");
    std::thread serving([&hostile] { hostile.listen_after_bind(); });
    while (!hostile.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    nlw::ConnectionFacts facts = serverFacts;
    facts.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    long peakKb = 0;
    for (auto _ : state) {
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the peak resident set");
            break;
        }
        const long before = statusKb("VmRSS:");
        const QString answer = nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                                      QStringLiteral("AdminMainService"),
                                                      QStringLiteral("<UDF>MAIN</UDF>"), facts);
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
        benchmark::DoNotOptimize(answer);
    }
    hostile.stop();
    serving.join();
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.SetLabel(state.range(0) == 0 ? "64 MiB of empty elements" : "64 MiB of result lines");
}
BENCHMARK(BM_HostileAnswerPeak)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Transport)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_BuildRequest);
BENCHMARK(BM_ReadAnswer);
BENCHMARK(BM_BareCurlPost)->Repetitions(15)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_QueryAdminService)->Repetitions(15)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_PairedRoundTrips)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// Keeps the median of each benchmark for the ratio printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    double pairedRatio = 0;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto it = run.counters.find("ratio");
            if (it != run.counters.end() && run.run_name.args == "0")
                pairedRatio = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    nlw::startLibrary();
    // Interleaving the repetitions of both round trips spreads the noise of a busy machine
    // over both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    setUp();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    server->stop();
    const double bare = reporter.medians["BM_BareCurlPost"];
    const double ours = reporter.medians["BM_QueryAdminService"];
    if (bare > 0 && ours > 0) {
        std::printf("\nmedian bare libcurl POST:     %10.1f us\n", bare / 1000.0);
        std::printf("median QueryAdminService:     %10.1f us\n", ours / 1000.0);
        std::printf("ratio of the two medians:     %10.3f\n", ours / bare);
    }
    if (reporter.pairedRatio > 0)
        std::printf(
            "ratio QueryAdminService/bare: %10.3f (median over 15 repetitions of the median "
            "ratio of paired round trips; goal: below 1.05)\n",
            reporter.pairedRatio);
    benchmark::Shutdown();
    return 0;
}

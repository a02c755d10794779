// QueryAdminService round trips on loopback against the stand-in admin server, beside a bare
// libcurl POST of the same bytes to the same server. Prints both medians and their ratio
// (goal: our overhead within 10% of the bare POST).
#include "AdminServer.h"
#include "entry/WizardState.h"
#include "service/AnswerReader.h"
#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<nlw::admin::AdminServer> server;
nlw::service::HttpPost request;

void setUp()
{
    nlw::admin::AdminServerOptions options;
    options.log = nullptr;
    server = std::make_unique<nlw::admin::AdminServer>(options);
    server->start(NLW_BINARY_DIR "/lib/admin-root");
    nlw::WizardState& state = nlw::wizardState();
    state.serverUrl = QString::fromStdString(server->baseUrl());
    state.userId = QStringLiteral("bob");
    state.appSet = QStringLiteral("Finance");
    state.selectedApp = QStringLiteral("Budget");
    request = *nlw::service::buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
        nlw::service::functionListFragment(QStringLiteral("Rates.lgc")),
        nlw::wizardState().connectionFacts(), nlw::service::ServiceConfig::current().namespaceBase);
}

void BM_QueryAdminService(benchmark::State& state)
{
    const QString fragment = nlw::service::functionListFragment(QStringLiteral("Rates.lgc"));
    for (auto _ : state) {
        const QString answer = nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                                      QStringLiteral("AdminMainService"), fragment,
                                                      nlw::wizardState().connectionFacts());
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
void BM_BareCurlPost(benchmark::State& state)
{
    const std::string url = request.address.toStdString();
    for (auto _ : state) {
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
        if (curl_easy_perform(curl) != CURLE_OK || body.empty())
            state.SkipWithError("bare POST failed");
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(body);
    }
}

// The parts of ours that the bare POST does not have.
void BM_BuildRequest(benchmark::State& state)
{
    const QString fragment = nlw::service::functionListFragment(QStringLiteral("Rates.lgc"));
    for (auto _ : state) {
        auto post = nlw::service::buildServiceRequest(
            QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"), fragment,
            nlw::wizardState().connectionFacts(),
            nlw::service::ServiceConfig::current().namespaceBase);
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
BENCHMARK(BM_Transport)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_BuildRequest);
BENCHMARK(BM_ReadAnswer);
BENCHMARK(BM_BareCurlPost)->Repetitions(15)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_QueryAdminService)->Repetitions(15)->ReportAggregatesOnly(true)->UseRealTime();

// Keeps the median of each benchmark for the ratio printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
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
        std::printf("\nmedian bare libcurl POST:    %10.1f us\n", bare / 1000.0);
        std::printf("median QueryAdminService:    %10.1f us\n", ours / 1000.0);
        std::printf("ratio QueryAdminService/bare: %9.3f (goal: at most 1.10)\n", ours / bare);
    }
    benchmark::Shutdown();
    return 0;
}

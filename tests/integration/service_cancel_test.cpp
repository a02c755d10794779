// A request that another thread cancels: it ends at once with "" and says why, whether the
// cancel comes before the transfer starts or while the server keeps silent, and a later
// request is answered as usual.
#include "service_test_support.h"

#include "service/QueryAdminService.h"
#include "service/RequestCancel.h"

namespace {

using namespace servicetest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int TotalTimeOutSeconds = 30;
const QString Cancelled = QStringLiteral("cancelled before the admin server answered");

template <class Condition> bool waitFor(Condition condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(10ms);
    return condition();
}

struct CancelMoment {
    const char* name;
    bool whileSilent; // otherwise before the request starts
    size_t requestsSeen;
};

class CancelledRequest : public ::testing::TestWithParam<CancelMoment> {};

TEST_P(CancelledRequest, EndsAtOnceWithEmptyTextAndSaysWhy)
{
    ScopedSettingsFile settings(QByteArray("TotalTimeoutSeconds=") +
                                QByteArray::number(TotalTimeOutSeconds) + '\n');
    RawHttpServer silent("", /*silent=*/true);
    setConnection(silent.url());
    nlw::service::RequestCancel cancel;
    std::thread canceller;
    if (GetParam().whileSilent) {
        canceller = std::thread([&] {
            // Once the whole request is there and the server says nothing.
            EXPECT_TRUE(waitFor([&] { return silent.requests().size() == 1; }));
            std::this_thread::sleep_for(100ms);
            cancel.cancel();
        });
    } else {
        cancel.cancel();
    }
    const auto start = Clock::now();
    const auto cancelled = askFileListResult(nlw::service::fileListFragment(), &cancel);
    EXPECT_EQ(cancelled.answer, QString());
    // Without the cancel the call waits for the total time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(TotalTimeOutSeconds / 2));
    if (canceller.joinable())
        canceller.join();
    EXPECT_EQ(cancelled.failure, Cancelled);
    EXPECT_EQ(silent.requests().size(), GetParam().requestsSeen);

    // The next request, with a signal of its own, is sent and answered.
    RawHttpServer answering(RawHttpServer::answer(
        200, "text/xml; charset=utf-8",
        soapAnswer("&lt;DMResult&gt;&lt;result&gt;Rates.lgc\nTotals.lgc&lt;/result&gt;"
                   "&lt;/DMResult&gt;")));
    setConnection(answering.url());
    nlw::service::RequestCancel next;
    const auto answered = askFileListResult(nlw::service::fileListFragment(), &next);
    EXPECT_EQ(answered.answer, QStringLiteral("Rates.lgc\r\nTotals.lgc"));
    EXPECT_EQ(answered.failure, QString());
}

INSTANTIATE_TEST_SUITE_P(Moments, CancelledRequest,
                         ::testing::Values(CancelMoment{"BeforeTheStart", false, 0},
                                           CancelMoment{"WhileTheServerIsSilent", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CancelledRequest, ACancelAfterTheAnswerChangesNothing)
{
    RawHttpServer answering(RawHttpServer::answer(
        200, "text/xml; charset=utf-8",
        soapAnswer("&lt;DMResult&gt;&lt;result&gt;Rates.lgc&lt;/result&gt;&lt;/DMResult&gt;")));
    setConnection(answering.url());
    nlw::service::RequestCancel cancel;
    const auto answered = askFileListResult(nlw::service::fileListFragment(), &cancel);
    EXPECT_EQ(answered.answer, QStringLiteral("Rates.lgc"));
    // The waiting side may cancel just as the answer comes: nothing is left to wake.
    cancel.cancel();
    EXPECT_TRUE(cancel.cancelled());
    EXPECT_EQ(answered.failure, QString());
}

} // namespace

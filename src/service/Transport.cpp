#include "service/Transport.h"

#include "base/Logging.h"
#include "service/RequestCancel.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nlw::service {

namespace {

struct Sink {
    QByteArray* body;
    std::int64_t cap;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (std::int64_t(sink->body->size()) + std::int64_t(bytes) > sink->cap)
        return 0; // cuts the transfer off: CURLE_WRITE_ERROR
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

bool hasLineBreakOrNul(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reason of a failed transfer in words, curl's own detail after it.
QString failureReason(CURLcode code, const char* detail, long osError,
                      const TransportLimits& limits)
{
    QString why = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    // "Couldn't connect to server" hides whether it was refused or unreachable.
    if (osError != 0)
        why += QStringLiteral(" (%1)").arg(qt_error_string(int(osError)));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("host not found: ") + why;
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("cannot connect to the admin server: ") + why;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("time-out (connect %1 s, total %2 s): ")
                   .arg(limits.connectTimeoutSeconds)
                   .arg(limits.totalTimeoutSeconds) +
               why;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("refused scheme: only http:// and https:// addresses are sent (") +
               why + u')';
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("the answer is larger than %1 bytes").arg(limits.answerCapBytes);
    default:
        return why;
    }
}

FailureFacts failureFacts(CURLcode code, int seconds)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {FailureFacts::Kind::NoAnswer, seconds, 0};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {FailureFacts::Kind::Unreachable, 0, 0};
    default:
        return {FailureFacts::Kind::Other, 0, 0};
    }
}

bool hasHttpScheme(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

struct MultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The transfer alone on the multi handle: curl_easy_perform's loop, with a wait that a cancel
// from another thread wakes, so that a server that never answers can be left at once.
CURLcode performTransfer(CURL* curl, CURLM* multi, RequestCancel* cancel)
{
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        std::optional<RequestCancel::Wake> wake;
        if (cancel)
            wake.emplace(*cancel, [m = multi] { curl_multi_wakeup(m); });
        int running = 1;
        while (!(cancel && cancel->cancelled())) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_SEND_ERROR;
                break;
            }
            if (running == 0) {
                int left = 0;
                const CURLMsg* message = curl_multi_info_read(multi, &left);
                result = message && message->msg == CURLMSG_DONE ? message->data.result
                                                                 : CURLE_RECV_ERROR;
                break;
            }
            // libcurl shortens the wait to its own next time-out.
            if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
        }
    }
    curl_multi_remove_handle(multi, curl);
    return result;
}

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// libcurl's handles, kept from one request to the next: a multi handle opens a socket pair for
// its wake-up, and the pair of handles cost more to make and free than the rest of a request's
// preparation. Any thread borrows a pair for one request (the wizard's waits run each request
// on a thread of its own) and gives it back after, reset to libcurl's defaults, so that
// nothing of one request (its buffers' addresses among them) reaches the next.
struct Handles {
    std::unique_ptr<CURL, EasyFree> easy;
    std::unique_ptr<CURLM, MultiFree> multi;
};

class KeptHandles {
public:
    Handles take()
    {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                Handles handles = std::move(free_.back());
                free_.pop_back();
                return handles;
            }
        }
        return Handles{std::unique_ptr<CURL, EasyFree>(curl_easy_init()),
                       std::unique_ptr<CURLM, MultiFree>(curl_multi_init())};
    }
    void giveBack(Handles handles)
    {
        if (!handles.easy || !handles.multi)
            return;
        curl_easy_reset(handles.easy.get());
        std::lock_guard lock(mutex_);
        if (free_.size() < MaxKept)
            free_.push_back(std::move(handles));
    }

private:
    // As many as requests usually run at once; more are made and freed as before.
    static constexpr size_t MaxKept = 4;
    std::mutex mutex_;
    std::vector<Handles> free_;
};

KeptHandles& keptHandles()
{
    static KeptHandles kept;
    return kept;
}

// The handles of one request, given back at its end.
class HandleLease {
public:
    HandleLease() : handles_(keptHandles().take()) {}
    ~HandleLease() { keptHandles().giveBack(std::move(handles_)); }
    HandleLease(const HandleLease&) = delete;
    HandleLease& operator=(const HandleLease&) = delete;

    bool ok() const { return handles_.easy && handles_.multi; }
    CURL* easy() const { return handles_.easy.get(); }
    CURLM* multi() const { return handles_.multi.get(); }

private:
    Handles handles_;
};

} // namespace

HttpAnswer postRequest(const HttpPost& post, const TransportLimits& limits, RequestCancel* cancel)
{
    HttpAnswer answer;
    answer.failure = QStringLiteral("the request could not be set up");
    answer.facts = {FailureFacts::Kind::Other, 0, 0};
    try {
        // Without a scheme libcurl would guess one; the address is sent as it stands or not.
        if (!hasHttpScheme(post.address)) {
            answer.failure = QStringLiteral("refused scheme in '%1': only http:// and "
                                            "https:// addresses are sent")
                                 .arg(post.address);
            return answer;
        }
        initialiseCurlOnce();
        const HandleLease handles;
        if (!handles.ok())
            return answer;

        std::unique_ptr<curl_slist, SlistFree> headers;
        auto addHeader = [&headers](const QByteArray& line) {
            curl_slist* grown = curl_slist_append(headers.get(), line.constData());
            if (!grown)
                return false;
            (void)headers.release();
            headers.reset(grown);
            return true;
        };
        for (const auto& [name, value] : post.headers) {
            // A line break would end the header and start another; a NUL would cut it short.
            if (name.contains(':') || hasLineBreakOrNul(name) || hasLineBreakOrNul(value)) {
                answer.failure = QStringLiteral("the header %1 holds a line break, a NUL or, in "
                                                "its name, a colon: nothing was sent")
                                     .arg(QString::fromUtf8(name.toPercentEncoding(": ")));
                return answer;
            }
            if (!addHeader(name + ": " + value))
                return answer;
        }
        // Only the request's own headers go out: no Accept, and no "Expect: 100-continue"
        // round trip before larger bodies.
        if (!addHeader("Accept:") || !addHeader("Expect:"))
            return answer;

        const QByteArray url = post.address.toUtf8();
        Sink sink{&answer.body, limits.answerCapBytes};
        CURL* c = handles.easy();
        char detail[CURL_ERROR_SIZE] = "";
        bool set = curl_easy_setopt(c, CURLOPT_URL, url.constData()) == CURLE_OK;
        // The handles are kept, but each request goes as with handles of its own: over a fresh
        // connection closed after it, with no name or TLS session remembered from before.
        set = set && curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_DNS_CACHE_TIMEOUT, 0L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_SSL_SESSIONID_CACHE, 0L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        // A server behind a redirect: up to five, to http or https only, and still a POST with
        // its body whatever the status (301, 302 and 303 included).
        set = set && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL)) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_POSTFIELDS, post.body.constData()) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                                      curl_off_t(post.body.size())) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT,
                                      long(limits.connectTimeoutSeconds)) == CURLE_OK;
        set = set &&
              curl_easy_setopt(c, CURLOPT_TIMEOUT, long(limits.totalTimeoutSeconds)) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                                      curl_off_t(limits.answerCapBytes)) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
        if (!set)
            return answer;

        QElapsedTimer waited;
        waited.start();
        const CURLcode done = performTransfer(c, handles.multi(), cancel);
        if (cancel && cancel->cancelled()) {
            answer.failure = QStringLiteral("cancelled before the admin server answered");
            answer.body.clear();
            return answer;
        }
        if (done != CURLE_OK) {
            long osError = 0;
            curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
            answer.failure = failureReason(done, detail, osError, limits);
            answer.facts = failureFacts(done, int((waited.elapsed() + 500) / 1000));
            answer.body.clear();
            return answer;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.ok = true;
        // The answer is read whatever its status; the status is still worth telling.
        if (answer.status >= 200 && answer.status < 300) {
            answer.failure.clear();
            answer.facts = {};
        } else {
            answer.failure =
                QStringLiteral("the admin server answered HTTP status %1").arg(answer.status);
            answer.facts = {FailureFacts::Kind::HttpStatus, 0, int(answer.status)};
        }
    } catch (const std::exception& e) {
        qCWarning(logService) << "the transfer ended without an answer:" << e.what();
        answer = HttpAnswer();
        answer.failure = QString::fromLocal8Bit(e.what());
        answer.facts = {FailureFacts::Kind::Other, 0, 0};
    } catch (...) {
        qCWarning(logService) << "the transfer ended without an answer";
        answer = HttpAnswer();
        answer.failure = QStringLiteral("the request failed");
        answer.facts = {FailureFacts::Kind::Other, 0, 0};
    }
    return answer;
}

} // namespace nlw::service

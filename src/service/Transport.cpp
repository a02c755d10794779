#include "service/Transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

HttpAnswer postRequest(const HttpPost& post, const TransportLimits& limits)
{
    HttpAnswer answer;
    try {
        initialiseCurlOnce();
        std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
        if (!curl)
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
            if (name.contains(':') || hasLineBreakOrNul(name) || hasLineBreakOrNul(value) ||
                !addHeader(name + ": " + value))
                return answer;
        }
        // Only the request's own headers go out: no Accept, and no "Expect: 100-continue"
        // round trip before larger bodies.
        if (!addHeader("Accept:") || !addHeader("Expect:"))
            return answer;

        const QByteArray url = post.address.toUtf8();
        Sink sink{&answer.body, limits.answerCapBytes};
        CURL* c = curl.get();
        bool set = curl_easy_setopt(c, CURLOPT_URL, url.constData()) == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        set = set && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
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

        if (curl_easy_perform(c) != CURLE_OK) {
            answer.body.clear();
            return answer;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.ok = true;
    } catch (...) {
        answer = HttpAnswer();
    }
    return answer;
}

} // namespace nlw::service

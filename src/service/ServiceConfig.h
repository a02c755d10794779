#pragma once
// The service client's settings (keys of NorvoLogicFuncWiz.conf) with their defaults, read
// afresh for every request.
#include "host/Settings.h"

#include <QString>
#include <cstdint>

namespace nlw::service {

struct ServiceConfig {
    // ServiceNamespace: scheme and host of the service namespace and SOAP action.
    QString namespaceBase;
    // ConnectTimeoutSeconds and TotalTimeoutSeconds (1 .. 86400).
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 60;
    // An answer body above this size is cut off and counts as a failed read.
    std::int64_t answerCapBytes = DefaultAnswerCapBytes;

    static constexpr std::int64_t DefaultAnswerCapBytes = 64 * 1024 * 1024;

    // Why no request may go out with these settings (a settings file that could not be used,
    // a ServiceNamespace that would break the request's headers); empty when they are sound.
    QString problem;

    static ServiceConfig fromSettings(const Settings& settings);
    // The settings files (Settings::files()), and the answer cap in force.
    static ServiceConfig current();
};

// Lowers (or raises) the answer cap for the lifetime of the guard, so that tests can reach the
// cut-off without sending 64 MiB. Process-wide; not for concurrent use with other guards.
class ScopedAnswerCap {
public:
    explicit ScopedAnswerCap(std::int64_t bytes);
    ~ScopedAnswerCap();
    ScopedAnswerCap(const ScopedAnswerCap&) = delete;
    ScopedAnswerCap& operator=(const ScopedAnswerCap&) = delete;

private:
    std::int64_t previous_;
};

} // namespace nlw::service

#pragma once
// The admin service as a dialog is handed it: the UDF tab's requests (data object
// "GETFILELIST" of "AdminMainService", the query fragments of QueryMessage.h), each returning
// its answer with why it failed. The picker's own client waits with the dialogs painting;
// another client may count, record or answer in its place.
#include "entry/ConnectionFacts.h"
#include "service/ServiceResult.h"

#include <QString>

namespace nlw::service {

inline constexpr const char* UdfDataObject = "GETFILELIST";
inline constexpr const char* UdfServiceName = "AdminMainService";

class ServiceClient {
public:
    virtual ~ServiceClient() = default;

    // Sends one request with the query fragment for the connection facts and returns the answer
    // (lines separated by CR LF), or "" with why. Never throws.
    virtual ServiceResult request(const QString& queryFragment, const ConnectionFacts& facts) = 0;
    // True while a request of this client waits for its answer: code that runs meanwhile sends
    // nothing of its own.
    virtual bool isBusy() const = 0;
    // The requests between are one step that a person sees as one wait (ServiceStep): a client
    // may stop sending the rest of them once one shows that the server will not answer.
    virtual void beginStep() {}
    virtual void endStep() {}
};

// One step of a client's requests, from its construction to its end.
class ServiceStep {
public:
    explicit ServiceStep(ServiceClient& client) : client_(client) { client_.beginStep(); }
    ~ServiceStep() { client_.endStep(); }
    ServiceStep(const ServiceStep&) = delete;
    ServiceStep& operator=(const ServiceStep&) = delete;

private:
    ServiceClient& client_;
};

} // namespace nlw::service

#include "service/ServiceFailure.h"

namespace nlw::service {

namespace {
thread_local QString lastFailure;
thread_local FailureFacts lastFacts;
} // namespace

QString lastServiceFailure()
{
    return lastFailure;
}

FailureFacts lastServiceFailureFacts()
{
    return lastFacts;
}

void clearServiceFailure()
{
    lastFailure.clear();
    lastFacts = {};
}

void setServiceFailure(const QString& reason, FailureFacts facts)
{
    lastFailure = reason;
    lastFacts = facts;
}

} // namespace nlw::service

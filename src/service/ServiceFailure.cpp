/*
 * Keeps one failure reason per thread, so requests on different threads do not overwrite each
 * other's.
 */
#include "service/ServiceFailure.h"

namespace nlw::service {

namespace {
thread_local QString lastFailure;
}

QString lastServiceFailure()
{
    return lastFailure;
}

void clearServiceFailure()
{
    lastFailure.clear();
}

void setServiceFailure(const QString& reason)
{
    lastFailure = reason;
}

} // namespace nlw::service

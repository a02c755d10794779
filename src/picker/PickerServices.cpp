/*
 * Holds one process-wide factory for the picker's services, guarded by a mutex, with the standard
 * set as the fallback while none is installed.
 */
#include "picker/PickerServices.h"

#include "picker/ServiceWait.h"

#include <mutex>

namespace nlw::picker {

namespace {
std::mutex installedMutex;
std::function<PickerServices(WizardSession&)> installed;
} // namespace

PickerServices standardPickerServices(WizardSession& session)
{
    return {std::make_shared<catalogue::CatalogueFiles>(),
            std::make_shared<WaitingServiceClient>(session)};
}

PickerServices pickerServices(WizardSession& session)
{
    std::function<PickerServices(WizardSession&)> make;
    {
        // Copied under the lock but called after it, so a factory may itself install services
        // without deadlocking.
        std::lock_guard lock(installedMutex);
        make = installed;
    }
    return make ? make(session) : standardPickerServices(session);
}

void installPickerServices(std::function<PickerServices(WizardSession&)> services)
{
    std::lock_guard lock(installedMutex);
    installed = std::move(services);
}

} // namespace nlw::picker

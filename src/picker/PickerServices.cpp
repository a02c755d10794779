#include "picker/PickerServices.h"

#include "entry/WizardState.h"
#include "picker/ServiceWait.h"

#include <mutex>

namespace nlw::picker {

namespace {
std::mutex installedMutex;
std::function<PickerServices()> installed;

std::shared_ptr<WaitingServiceClient> threadClient()
{
    // Made with the thread's wizard state, and gone with it.
    thread_local const auto client =
        std::make_shared<WaitingServiceClient>(wizardState().textTable);
    return client;
}
} // namespace

WaitingServiceClient& threadServiceClient()
{
    return *threadClient();
}

PickerServices standardPickerServices()
{
    return {std::make_shared<catalogue::CatalogueFiles>(), threadClient()};
}

PickerServices pickerServices()
{
    std::function<PickerServices()> make;
    {
        std::lock_guard lock(installedMutex);
        make = installed;
    }
    return make ? make() : standardPickerServices();
}

void installPickerServices(std::function<PickerServices()> services)
{
    std::lock_guard lock(installedMutex);
    installed = std::move(services);
}

} // namespace nlw::picker

/*
 * Runs the library's installers one after another behind a once flag.
 */
#include "library/LibraryStart.h"

#include "host/components/ResourceComponents.h"
#include "picker/PickerPresenter.h"
#include "service/ClientComponents.h"
#include "text/ApplyCaptions.h"

#include <mutex>

namespace nlw {

void startLibrary()
{
    static std::once_flag started;
    // Concurrent callers wait here until the installers finish; if one throws, the next call runs
    // them all again.
    std::call_once(started, [] {
        host::installResourceTextComponents();
        host::installFontComponent();
        service::installXmlCreator();
        service::installClientUtility();
        picker::installPicker();
        installApplyCaptions();
    });
}

} // namespace nlw

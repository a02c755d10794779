#include "host/WindowOwnership.h"

#include "base/Logging.h"
#include "host/ExcelHost.h"

// Apart from the ownership steps: the automation class finds a host's session by this window,
// and a program without dialogs must not link the widget code for it.
namespace nlw {

QWindow* FindExcelWindow(host::Application* app)
{
    if (!app)
        return nullptr;
    try {
        return app->mainWindow();
    } catch (const std::exception& e) {
        qCWarning(logHost) << "the host's main window is not known:" << e.what();
        return nullptr;
    }
}

} // namespace nlw

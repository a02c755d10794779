/*
 * Makes the host's main window the transient parent of a form and later restores the earlier one.
 * The pointer that AttachToExcel returns is the sole record of that earlier parent, so the caller
 * has to keep it and hand it to DetachFromExcel.
 */
#include "host/WindowOwnership.h"

#include "base/Logging.h"
#include "host/ExcelHost.h"

#include <QWidget>
#include <QWindow>

namespace nlw {

namespace {
QWindow* windowOf(QWidget* form)
{
    if (!form)
        return nullptr;
    // Makes sure the form has a platform window to own.
    form->winId();
    return form->windowHandle();
}
} // namespace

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

QWindow* AttachToExcel(QWidget* form, host::Application* app)
{
    if (!app)
        return nullptr;
    // Each step that fails is skipped; the next one still runs.
    try {
        if (!app->screenUpdating())
            app->setScreenUpdating(true);
    } catch (const std::exception& e) {
        qCWarning(logHost) << "screen updating stays as the host has it:" << e.what();
    }
    // May be null when the host has no window to offer; the form then ends up without a transient
    // parent, even if it had one before.
    QWindow* owner = FindExcelWindow(app);
    QWindow* window = windowOf(form);
    if (!window)
        return nullptr;
    QWindow* previous = window->transientParent();
    window->setTransientParent(owner);
    return previous;
}

void DetachFromExcel(QWidget* form, QWindow* previousOwner)
{
    if (QWindow* window = windowOf(form))
        window->setTransientParent(previousOwner);
}

} // namespace nlw

/*
 * Creates a 1x1 top-level window in the office through link->call, asks its peer for the X11
 * handle, disposes of the window and returns the verdict. Doubt counts as yes: only an empty
 * answer or an X11 handle of zero gives false.
 */
#include "host/calc/WindowProbe.h"

#include "host/calc/OfficeLink.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/WindowAttribute.hpp>
#include <com/sun/star/awt/WindowDescriptor.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <rtl/process.h>

namespace nlw::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY;

bool officeCanShowWindows(const std::shared_ptr<OfficeLink>& link)
{
    return link->call(QStringLiteral("Asking whether the office can show a window"), [&] {
        const Reference<css::awt::XToolkit2> toolkit = css::awt::Toolkit::create(link->context());
        css::awt::WindowDescriptor descriptor;
        descriptor.Type = css::awt::WindowClass_TOP;
        descriptor.WindowServiceName = "window";
        descriptor.Bounds = css::awt::Rectangle(0, 0, 1, 1);
        descriptor.WindowAttributes = 0; // never shown
        const Reference<css::awt::XWindowPeer> peer = toolkit->createWindow(descriptor);
        // Stays true when the peer has no system-dependent interface, since nothing then shows
        // that the office is headless.
        bool canShow = true;
        const Reference<css::awt::XSystemDependentWindowPeer> system(peer, UNO_QUERY);
        if (system.is()) {
            css::uno::Sequence<sal_Int8> process(16);
            // The call writes 16 bytes, so the sequence must have that length.
            rtl_getGlobalProcessId(reinterpret_cast<sal_uInt8*>(process.getArray()));
            const css::uno::Any handle =
                system->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW);
            // Extraction from the Any fails without throwing when it holds another type: a void
            // Any then gives false, an unknown handle type true.
            css::awt::SystemDependentXWindow window;
            // No handle at all, or an X11 one without a window: the office has no display.
            canShow = (handle >>= window) ? window.WindowHandle != 0 : handle.hasValue();
        }
        // A UNO window is ended by dispose(); just letting the reference go could leave it open in
        // the office.
        if (const Reference<css::lang::XComponent> component{peer, UNO_QUERY}; component.is())
            component->dispose();
        return canShow;
    });
}

} // namespace nlw::calc

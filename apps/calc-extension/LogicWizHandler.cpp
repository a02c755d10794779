/*
 * Connects the extension's command URLs to the wizard launcher. The office asks queryDispatch (or
 * queryDispatches) who handles a URL and then calls dispatch on the object it got, which is this
 * handler itself. Both steps apply the same test of protocol and command name. dispatch gathers
 * the window and document of the frame given to initialize, as far as they can be had, and passes
 * them on with the command.
 */
#include "LogicWizHandler.h"

#include "WizardLauncher.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <cppuhelper/supportsservice.hxx>

#include <cstdio>

namespace logicwiz::extension {

using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

Sequence<rtl::OUString> handlerServices()
{
    // The component factory and getSupportedServiceNames both use this list, so the two cannot
    // disagree.
    Sequence<rtl::OUString> names(1);
    names.getArray()[0] = "com.sun.star.frame.ProtocolHandler";
    return names;
}

bool isWizardCommand(const rtl::OUString& path)
{
    // The match is exact and case-sensitive. A new command has to be added here, or both
    // queryDispatch and dispatch will turn it away.
    return path == "StatementWizard" || path == "ComposeForModule" || path == "WriteText";
}

LogicWizHandler::LogicWizHandler(Reference<css::uno::XComponentContext> context)
    : context_(std::move(context))
{
}

void SAL_CALL LogicWizHandler::initialize(const Sequence<css::uno::Any>& arguments)
{
    Reference<css::frame::XFrame> frame;
    // The extraction fails when the first argument is not a frame; frame_ then stays empty and
    // commands go out without a window or document. frame_ is a weak reference, so the handler
    // does not keep a closed frame alive.
    if (arguments.hasElements() && (arguments[0] >>= frame))
        frame_ = frame;
}

Reference<css::frame::XDispatch> SAL_CALL LogicWizHandler::queryDispatch(const css::util::URL& url,
                                                                         const rtl::OUString&,
                                                                         sal_Int32)
{
    // Protocol ends in a colon, as the Protocol part of a parsed UNO URL does. A null result tells
    // the office that this handler does not take the URL.
    if (url.Protocol.equalsAscii(Protocol) && isWizardCommand(url.Path))
        return this;
    return nullptr;
}

Sequence<Reference<css::frame::XDispatch>> SAL_CALL
LogicWizHandler::queryDispatches(const Sequence<css::frame::DispatchDescriptor>& requests)
{
    // Results keep the order of the requests, one for each, with a null entry where a URL is not
    // handled.
    Sequence<Reference<css::frame::XDispatch>> result(requests.getLength());
    for (sal_Int32 i = 0; i < requests.getLength(); ++i)
        result.getArray()[i] =
            queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
    return result;
}

void SAL_CALL LogicWizHandler::dispatch(const css::util::URL& url,
                                        const Sequence<css::beans::PropertyValue>&)
{
    // Checked again because whoever holds the dispatch object can call it with a different URL
    // from the one queried.
    if (!url.Protocol.equalsAscii(Protocol) || !isWizardCommand(url.Path))
        return;
    WizardRequest request;
    request.command = rtl::OUStringToOString(url.Path, RTL_TEXTENCODING_UTF8).getStr();
    // Turns the weak reference into a strong one, which holds the frame for the rest of the call
    // or is empty if the frame is gone.
    Reference<css::frame::XFrame> frame(frame_);
    try {
        if (frame.is()) {
            request.window.set(frame->getContainerWindow(), UNO_QUERY);
            auto controller = frame->getController();
            // A frame may have no controller, for instance while nothing is loaded in it.
            Reference<css::frame::XModel> model(controller.is() ? controller->getModel() : nullptr);
            // The menu entries are for spreadsheets only; any other frame keeps its current one.
            if (Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY).is()) {
                Reference<css::beans::XPropertySet> properties(model, UNO_QUERY);
                rtl::OUString id;
                // RuntimeUID tells open documents apart even when they have not been saved and so
                // have no URL.
                if (properties.is() && (properties->getPropertyValue("RuntimeUID") >>= id))
                    request.document = rtl::OUStringToOString(id, RTL_TEXTENCODING_UTF8).getStr();
            }
        }
    } catch (const css::uno::Exception& e) {
        // A frame that is closing: the wizard takes the current spreadsheet instead.
        std::fprintf(stderr, "logicwiz extension: the command's document is unknown: %s\n",
                     rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    }
    // Stands outside the try block so that the command is still passed on when the frame lookup
    // failed; the request then holds only what was filled in before.
    WizardLauncher::instance().request(context_, std::move(request));
}

rtl::OUString SAL_CALL LogicWizHandler::getImplementationName()
{
    return rtl::OUString::createFromAscii(HandlerImplementation);
}

sal_Bool SAL_CALL LogicWizHandler::supportsService(const rtl::OUString& name)
{
    // The helper looks the name up in getSupportedServiceNames.
    return cppu::supportsService(this, name);
}

Sequence<rtl::OUString> SAL_CALL LogicWizHandler::getSupportedServiceNames()
{
    return handlerServices();
}

} // namespace logicwiz::extension

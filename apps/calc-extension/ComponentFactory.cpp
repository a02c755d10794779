// The entry points the office's shared-library loader looks up: the factory of the protocol
// handler, by implementation name.
#include "LogicWizHandler.h"

#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <cppuhelper/factory.hxx>
#include <uno/lbnames.h>

#include <cstring>

namespace {

css::uno::Reference<css::uno::XInterface>
    SAL_CALL createHandler(const css::uno::Reference<css::uno::XComponentContext>& context)
{
    return static_cast<cppu::OWeakObject*>(new logicwiz::extension::LogicWizHandler(context));
}

} // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* implementation,
                                                                    void*, void*)
{
    using logicwiz::extension::HandlerImplementation;
    if (std::strcmp(implementation, HandlerImplementation) != 0)
        return nullptr;
    auto factory = cppu::createSingleComponentFactory(
        createHandler, rtl::OUString::createFromAscii(HandlerImplementation),
        logicwiz::extension::handlerServices());
    if (!factory.is())
        return nullptr;
    factory->acquire(); // the loader takes over this reference
    return factory.get();
}

extern "C" SAL_DLLPUBLIC_EXPORT void SAL_CALL
component_getImplementationEnvironment(const char** environment, uno_Environment**)
{
    *environment = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

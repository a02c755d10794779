/*
 * Listens on a randomly named pipe from a thread of its own and gives each connection a UNO bridge
 * to the office's component context. The constructor picks the name and starts the thread, run()
 * alternates between accepting and building bridges, and the destructor stops the acceptor and
 * then joins the thread. ContextProvider answers the one object name that the far side may ask
 * for.
 */
#include "PrivateAcceptor.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XInstanceProvider.hpp>
#include <com/sun/star/connection/Acceptor.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <cppuhelper/implbase1.hxx>

#include <cstdio>
#include <random>
#include <unistd.h>

namespace logicwiz::extension {

using css::uno::Reference;

namespace {

// Reference-counted, so a bridge that holds it can go on using it after run() has returned.
class ContextProvider : public cppu::WeakImplHelper1<css::bridge::XInstanceProvider> {
public:
    explicit ContextProvider(Reference<css::uno::XComponentContext> context)
        : context_(std::move(context))
    {
    }
    Reference<css::uno::XInterface> SAL_CALL getInstance(const rtl::OUString& name) override
    {
        if (name == "StarOffice.ComponentContext")
            return context_;
        // Any other name gets an exception, so a wrong name shows up at the far side as an error
        // and not as a null object.
        throw css::container::NoSuchElementException(name);
    }

private:
    Reference<css::uno::XComponentContext> context_;
};

// A name nobody else picks: the office's process id and 64 random bits. The pipe's file lives
// in the user's own name space (/tmp/OSL_PIPE_<uid>_...), so other users cannot connect.
std::string pipeName()
{
    std::random_device device;
    // random_device gives 32 bits a call, so one call fills the upper half and another the lower.
    const unsigned long long random = (static_cast<unsigned long long>(device()) << 32) ^
                                      static_cast<unsigned long long>(device());
    // The longest result has 50 characters: 13 for the prefix, up to 20 for the process id, an
    // underscore and 16 hex digits. It fits with its final NUL.
    char name[64];
    std::snprintf(name, sizeof name, "nlw_logicwiz_%ld_%016llx", static_cast<long>(::getpid()),
                  random);
    return name;
}

} // namespace

PrivateAcceptor::PrivateAcceptor(const Reference<css::uno::XComponentContext>& context)
    : context_(context), acceptor_(css::connection::Acceptor::create(context)),
      connection_("pipe,name=" + pipeName())
{
    // Started last, because run() reads the other members from the new thread at once.
    thread_ = std::thread([this] { run(); });
}

PrivateAcceptor::~PrivateAcceptor()
{
    try {
        // Makes a waiting accept() return an empty connection, which ends the loop in run().
        // Without it the join below could wait forever. Exceptions are dropped here because none
        // may leave a destructor.
        acceptor_->stopAccepting();
    } catch (const css::uno::Exception&) {
    }
    // run() uses the members of this object, so they must not be destroyed before the thread has
    // ended.
    if (thread_.joinable())
        thread_.join();
}

void PrivateAcceptor::run()
{
    const rtl::OUString description = rtl::OUString::createFromAscii(connection_.c_str());
    Reference<css::bridge::XInstanceProvider> provider(new ContextProvider(context_));
    // An exception leaving the thread's function would terminate the whole office, so UNO
    // exceptions are caught inside run().
    try {
        auto factory = css::bridge::BridgeFactory::create(context_);
        for (;;) {
            // An empty connection means stopAccepting() was called.
            auto connection = acceptor_->accept(description);
            if (!connection.is())
                return;
            // This inner try confines a failure to one connection, and the loop goes on to accept
            // the next. The empty bridge name lets any number of bridges exist side by side, where
            // a repeated name would be refused.
            try {
                // The bridge keeps itself alive while its connection lasts.
                factory->createBridge(rtl::OUString(), "urp", connection, provider);
            } catch (const css::uno::Exception& e) {
                std::fprintf(stderr, "logicwiz extension: a connection was refused: %s\n",
                             rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
            }
        }
    } catch (const css::uno::Exception& e) {
        // Reached when accept() or the creation of the factory fails. The thread then ends and
        // takes no more connections, while the office runs on.
        std::fprintf(stderr, "logicwiz extension: accepting on %s failed: %s\n",
                     connection_.c_str(),
                     rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    }
}

} // namespace logicwiz::extension

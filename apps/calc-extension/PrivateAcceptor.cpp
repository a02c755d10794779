#include "PrivateAcceptor.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XInstanceProvider.hpp>
#include <com/sun/star/connection/Acceptor.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <cppuhelper/implbase1.hxx>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
// in the user's own name space (/tmp/OSL_PIPE_<uid>_...); the office makes it with the mode
// its umask gives, so we narrow it to the user, and check each peer besides (below).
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

// Where the office's pipe acceptor binds its socket for a pipe name.
std::string socketPath(const std::string& name)
{
    return "/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_" + name;
}

// The sockets of this process bound to path: the listening one and every connection accepted
// on it (an accepted socket carries its listener's address).
std::vector<int> socketsOn(const std::string& path)
{
    std::vector<int> found;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return found;
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(fds))
            continue;
        sockaddr_un address{};
        socklen_t length = sizeof address;
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&address), &length) ==
                0 &&
            address.sun_family == AF_UNIX && length > offsetof(sockaddr_un, sun_path) &&
            std::strncmp(address.sun_path, path.c_str(), sizeof address.sun_path) == 0)
            found.push_back(static_cast<int>(fd));
    }
    ::closedir(fds);
    return found;
}

// Another user's process connected to our pipe (before its mode was narrowed, or as root
// past it): every such connection is shut. True when there was one, so that the connection
// just accepted, which is the one not yet checked, gets no bridge.
bool shutForeignPeers(const std::string& path)
{
    bool foreign = false;
    for (const int fd : socketsOn(path)) {
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid()) {
            ::shutdown(fd, SHUT_RDWR);
            foreign = true;
        }
    }
    return foreign;
}

} // namespace

PrivateAcceptor::PrivateAcceptor(const Reference<css::uno::XComponentContext>& context)
    : context_(context), acceptor_(css::connection::Acceptor::create(context)), name_(pipeName()),
      connection_("pipe,name=" + name_), socketPath_(socketPath(name_))
{
    thread_ = std::thread([this] { run(); });
    // The acceptor makes its socket on that thread, with the office's umask: make it the
    // user's only as soon as it is there.
    const std::string& path = socketPath_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    struct stat socketFile {};
    while (::lstat(path.c_str(), &socketFile) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (S_ISSOCK(socketFile.st_mode) && socketFile.st_uid == ::geteuid())
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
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
    const std::string& path = socketPath_;
    Reference<css::bridge::XInstanceProvider> provider(new ContextProvider(context_));
    try {
        auto factory = css::bridge::BridgeFactory::create(context_);
        for (;;) {
            // An empty connection means stopAccepting() was called.
            auto connection = acceptor_->accept(description);
            if (!connection.is())
                return;
            if (shutForeignPeers(path)) {
                std::fprintf(stderr, "logicwiz extension: a connection from another user was "
                                     "refused\n");
                try {
                    connection->close();
                } catch (const css::uno::Exception&) {
                }
                continue;
            }
            try {
                // The bridge keeps itself alive while its connection lasts.
                factory->createBridge(rtl::OUString(), "urp", connection, provider);
            } catch (const css::uno::Exception& e) {
                std::fprintf(stderr, "logicwiz extension: a connection was refused: %s\n",
                             rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
            }
        }
    } catch (const css::uno::Exception& e) {
        std::fprintf(stderr, "logicwiz extension: accepting on %s failed: %s\n",
                     connection_.c_str(),
                     rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    }
}

} // namespace logicwiz::extension

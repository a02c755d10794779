/*
 * Runs an nlw::admin::AdminServer inside this process in builds with NLW_HAVE_ADMIN_SERVER; in
 * other builds start() fails with an error text. The server object doubles as the state: start()
 * stores it in Impl only once it has started and stop() drops it, so running() and url() just look
 * at the pointer.
 */
#include "demohost/EmbeddedServer.h"

#include "demohost/HostTexts.h"
#include "host/LibraryFolder.h"

#include <QDir>

#ifdef NLW_HAVE_ADMIN_SERVER
#include "AdminServer.h"

#include <exception>
#endif

namespace logicwiz::host {

struct EmbeddedServer::Impl {
#ifdef NLW_HAVE_ADMIN_SERVER
    std::unique_ptr<nlw::admin::AdminServer> server;
#endif
};

EmbeddedServer::EmbeddedServer() : impl_(std::make_unique<Impl>()) {}

// Defined here because the header's unique_ptr can destroy Impl only where that type is complete.
EmbeddedServer::~EmbeddedServer()
{
    stop();
}

bool EmbeddedServer::available()
{
#ifdef NLW_HAVE_ADMIN_SERVER
    return true;
#else
    return false;
#endif
}

QString EmbeddedServer::defaultRoot()
{
    return nlw::dataFolder() + QStringLiteral("/admin-root");
}

bool EmbeddedServer::start(const QString& root)
{
    error_.clear();
#ifdef NLW_HAVE_ADMIN_SERVER
    // A second start keeps the running server, even for another root; call stop() first to change
    // folders.
    if (impl_->server)
        return true;
    if (!QDir(root).exists()) {
        error_ = QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(root));
        return false;
    }
    nlw::admin::AdminServerOptions options;
    options.log = nullptr; // the host's window is the place for messages, not stderr
    // A session may run for hours; the request record is for tests that inspect it.
    options.keepRequests = false;
    // Held locally until it has started: an exception destroys it and leaves Impl empty, so
    // start() can be tried again.
    auto server = std::make_unique<nlw::admin::AdminServer>(options);
    try {
        // Port 0 lets the system pick a free port.
        server->start(root.toStdString(), "127.0.0.1", 0);
    } catch (const std::exception& e) {
        error_ = QString::fromLocal8Bit(e.what());
        return false;
    }
    impl_->server = std::move(server);
    return true;
#else
    (void)root;
    error_ = ht("this build has no built-in admin server");
    return false;
#endif
}

void EmbeddedServer::stop()
{
#ifdef NLW_HAVE_ADMIN_SERVER
    if (impl_->server) {
        impl_->server->stop();
        impl_->server.reset();
    }
#endif
}

bool EmbeddedServer::running() const
{
#ifdef NLW_HAVE_ADMIN_SERVER
    return impl_->server != nullptr;
#else
    return false;
#endif
}

QString EmbeddedServer::url() const
{
#ifdef NLW_HAVE_ADMIN_SERVER
    if (impl_->server)
        return QString::fromStdString(impl_->server->baseUrl());
#endif
    return QString();
}

} // namespace logicwiz::host

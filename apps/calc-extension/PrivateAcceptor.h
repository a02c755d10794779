#pragma once
// Makes the office accept UNO connections on a pipe of its own, as `soffice --accept` would,
// but only for the logicwiz processes this extension starts: each connection gets a bridge whose
// one named object is the office's component context ("StarOffice.ComponentContext"). The
// pipe's socket is the user's alone (0600 whatever the office's umask), and a connection from a
// process of another user gets no bridge.
#include <com/sun/star/connection/XAcceptor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>
#include <thread>

namespace logicwiz::extension {

class PrivateAcceptor {
public:
    explicit PrivateAcceptor(const css::uno::Reference<css::uno::XComponentContext>& context);
    // Stops accepting and waits for the accepting thread; bridges already made live on.
    ~PrivateAcceptor();
    PrivateAcceptor(const PrivateAcceptor&) = delete;
    PrivateAcceptor& operator=(const PrivateAcceptor&) = delete;

    // What a connector names to reach us: "pipe,name=...".
    const std::string& connection() const { return connection_; }

private:
    void run();

    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::connection::XAcceptor> acceptor_;
    std::string name_;
    std::string connection_;
    std::string socketPath_; // the pipe's socket file, the user's only
    std::thread thread_;
};

} // namespace logicwiz::extension

#pragma once
// The stand-in admin server run inside the demo host's process, on a free loopback port, so
// that the wizard's help pages and UDF tab work without any set-up.
#include <QString>

#include <memory>

namespace logicwiz::host {

class EmbeddedServer {
public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Whether this build carries the stand-in server at all.
    static bool available();
    // The folder it serves: admin-root (help/ and logic/) in the data folder.
    static QString defaultRoot();

    // Starts on 127.0.0.1 and a free port unless it runs already; false with error() set
    // when it cannot.
    bool start(const QString& root = defaultRoot());
    void stop();
    bool running() const;
    // "http://127.0.0.1:PORT" while it runs, else "".
    QString url() const;
    QString error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString error_;
};

} // namespace logicwiz::host

#pragma once
// The stand-in admin server: publishes <root>/help at /norvo/help/admin/ and answers the
// admin web service (SOAP 1.1 NewQueryMethod) from <root>/logic. Runs on its own thread, so
// the demo host and the tests can start it inside their process.
#include "ConnectionServer.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nlw::admin {

// One request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string path;                                // decoded path, without the query
    std::multimap<std::string, std::string> headers; // names as received
    std::string body;
    int status = 0;
};

struct AdminServerOptions {
    // Scheme and host of the service namespace the server answers (as the client's
    // ServiceNamespace setting).
    std::string namespaceBase = "http://tempuri.org";
    // One line per request (method, path, status, milliseconds); nullptr: no log. The
    // default writes to stderr.
    std::function<void(const std::string& line)> log = defaultLog;
    static void defaultLog(const std::string& line);
    // Keep every request for receivedRequests(). A server that runs for long turns this off:
    // it would hold every header and body it was ever sent.
    bool keepRequests = true;
    // The largest request body, counted after any Content-Encoding is undone; a larger one
    // is refused with 413 and the connection closed.
    std::size_t bodyLimit = 16 * 1024 * 1024;
    // How long a request may take to arrive, how long a kept-alive connection may idle, and
    // how many connections are served at once (readBytes is derived from bodyLimit).
    ConnectionLimits connections;
};

class AdminServer {
public:
    static constexpr const char* HelpPrefix = "/norvo/help/admin/";
    static constexpr const char* ServicePath = "/NORVO/App/AdminMainService/AdminMainService.asmx";

    explicit AdminServer(AdminServerOptions options = {});
    ~AdminServer(); // stops the server
    AdminServer(const AdminServer&) = delete;
    AdminServer& operator=(const AdminServer&) = delete;

    // Listens on bind:port (port 0: a free port) and serves from root on a thread of its own
    // (prepare, then listen).
    // Returns the port; throws std::runtime_error, saying why, when root is not a folder or
    // it cannot listen (a port in use among them).
    int start(const std::filesystem::path& root, const std::string& bind = "127.0.0.1",
              int port = 0);
    // The routes over root, without listening: for serveConnection.
    void prepare(const std::filesystem::path& root);
    // Serves the requests read from stream as a connection of its own, on this thread
    // (after prepare): how the HTTP layer is fuzzed without a socket.
    void serveConnection(RequestStream& stream);
    // Stops listening and waits for the server thread. Idempotent.
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" for the bound address: the wizard's ServerUrl.
    std::string baseUrl() const;

    // Every help and service request handled so far, in the order they were handled (none
    // unless keepRequests).
    std::vector<ReceivedRequest> receivedRequests() const;
    void clearReceivedRequests();
    // Called for every handled request, on the server's threads, before the answer is sent.
    void setRequestObserver(std::function<void(const ReceivedRequest&)> observer);

private:
    // Whether record() keeps or hands on the requests.
    bool recording() const;
    void record(const httplib::Request& req, int status, std::string body = {});

    AdminServerOptions options_;
    std::unique_ptr<ConnectionServer> server_;
    std::thread thread_;
    std::filesystem::path root_;
    std::string bind_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
    std::function<void(const ReceivedRequest&)> observer_;
};

} // namespace nlw::admin

#include "AdminServer.h"

#include "HelpFiles.h"
#include "QueryAnswers.h"
#include "ServiceQuery.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nlw::admin {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The start of the request the current server thread is handling, for the log line.
thread_local Clock::time_point requestStart;
thread_local bool requestStarted = false;

constexpr const char* XmlType = "text/xml; charset=utf-8";
constexpr const char* HtmlType = "text/html; charset=utf-8";

ReceivedRequest receivedFrom(const httplib::Request& req, int status, std::string body = {})
{
    ReceivedRequest r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [name, value] : req.headers)
        r.headers.emplace(name, value);
    r.body = body.empty() ? req.body : std::move(body);
    r.status = status;
    return r;
}

bool hasBody(const httplib::Request& req)
{
    return req.has_header("Transfer-Encoding") ||
           (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

// A decoded path may hold line breaks; the log keeps one line per request.
std::string printable(std::string text)
{
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            c = '?';
    }
    return text;
}

void answerFault(httplib::Response& res, const Fault& fault)
{
    res.status = 500;
    res.set_content(faultEnvelope(fault), XmlType);
}

std::string methodNotAllowedPage()
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Method not allowed</title>"
           "</head><body><h1>Method not allowed</h1><p>The admin service takes POST requests "
           "only.</p></body></html>\n";
}

} // namespace

void AdminServerOptions::defaultLog(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

AdminServer::AdminServer(AdminServerOptions options) : options_(std::move(options)) {}

AdminServer::~AdminServer()
{
    stop();
}

std::string AdminServer::baseUrl() const
{
    const std::string host = bind_ == "0.0.0.0" || bind_.empty() ? "127.0.0.1" : bind_;
    return "http://" + host + ":" + std::to_string(port_);
}

void AdminServer::prepare(const fs::path& root)
{
    if (server_)
        throw std::runtime_error("admin server: already started");
    std::error_code error;
    if (!fs::is_directory(root, error))
        throw std::runtime_error(
            "the root folder " + root.string() +
            (fs::exists(root, error) ? " is not a folder" : " does not exist"));
    root_ = root;
    ConnectionLimits limits = options_.connections;
    // Room for the headers and a chunked body's framing beside the body itself.
    limits.request.readBytes = 2 * options_.bodyLimit + 1024 * 1024;
    auto server = std::make_unique<ConnectionServer>(limits);
    const std::size_t bodyLimit = options_.bodyLimit;
    const std::string serviceNs = serviceNamespaceFor(options_.namespaceBase);
    const fs::path helpRoot = root / "help";
    // Kept for the server's life: what the logic files answer, until they change.
    auto logic = std::make_shared<LogicFolder>(root / "logic");

    server->set_payload_max_length(bodyLimit);
    server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        requestStart = Clock::now();
        requestStarted = true;
        // A request without Content-Length or Transfer-Encoding has an empty body; the
        // server library would instead read until the peer closes or its read time-out ends.
        if (req.method == "POST" && req.path == ServicePath && !req.has_header("Content-Length") &&
            !req.has_header("Transfer-Encoding")) {
            answerFault(res, Fault{"soap:Client", "The request has no body"});
            record(req, res.status);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Only the service reads a body, and only its reading is bounded after decoding: any
        // other body is refused unread, and the rest of it goes with the connection.
        if (req.path != ServicePath && hasBody(req)) {
            res.status = 413;
            res.set_content("<!DOCTYPE html>\n<html><body><p>Only the admin service takes a "
                            "request body.</p></body></html>\n",
                            HtmlType);
            ConnectionServer::closeAfterAnswer(res);
            record(req, res.status);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server->Get(R"(/norvo/help/admin/(.*))",
                [this, helpRoot](const httplib::Request& req, httplib::Response& res) {
                    ConnectionServer::requestRead();
                    const auto file = helpFileFor(helpRoot, req.matches[1].str());
                    std::ifstream in;
                    if (file)
                        in.open(*file, std::ios::binary);
                    if (!file || !in.is_open()) {
                        res.status = 404;
                        res.set_content(notFoundPage(), HtmlType);
                    } else {
                        std::ostringstream content;
                        content << in.rdbuf();
                        res.status = 200;
                        res.set_content(content.str(), contentTypeFor(*file).c_str());
                    }
                    record(req, res.status);
                });

    server->Post(ServicePath, [this, serviceNs, logic,
                               bodyLimit](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& content) {
        // Refused bodies are faults like every malformed request to the service (status 500).
        // The body as the library decodes it (chunks joined, gzip or deflate undone), counted
        // as it comes: a small body must not inflate beyond the limit in memory.
        std::string body;
        bool tooLarge = false;
        const bool complete = content([&](const char* data, size_t length) {
            if (length > bodyLimit - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        ConnectionServer::requestRead();
        if (!complete) {
            tooLarge = tooLarge || res.status == 413;
            ConnectionServer::closeAfterAnswer(res);
            answerFault(res,
                        Fault{"soap:Client", tooLarge ? "The request body is larger than " +
                                                            std::to_string(bodyLimit) + " bytes"
                                                      : "The request body cannot be read"});
            record(req, res.status);
            return;
        }
        // The body is parsed in place; a copy only when the request is kept.
        std::string parsed = recording() ? body : std::move(body);
        auto read =
            readServiceQuery(std::move(parsed), req.get_header_value("SOAPAction"), serviceNs);
        std::variant<std::vector<std::string>, Fault> answer =
            std::holds_alternative<Fault>(read)
                ? std::variant<std::vector<std::string>, Fault>(std::get<Fault>(read))
                : answerQuery(*logic, std::get<ServiceQuery>(read));
        if (const Fault* fault = std::get_if<Fault>(&answer)) {
            answerFault(res, *fault);
        } else {
            res.status = 200;
            res.set_content(resultEnvelope(serviceNs, std::get<std::vector<std::string>>(answer)),
                            XmlType);
        }
        record(req, res.status, std::move(body));
    });

    server->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (ConnectionServer::refuseLargeHead(res)) {
            res.set_content("<!DOCTYPE html>\n<html><body><p>The request's header lines are "
                            "too many or too long.</p></body></html>\n",
                            HtmlType);
            return;
        }
        if (!res.body.empty())
            return;
        if (req.path == ServicePath && req.method == "POST") {
            // What the server library refused to read (a broken chunked body, a header or
            // body above its limits) is a malformed request to the service all the same.
            answerFault(res, Fault{"soap:Client", "The request cannot be read (HTTP status " +
                                                      std::to_string(res.status) + ")"});
        } else if (req.path == ServicePath) {
            res.status = 405;
            res.set_header("Allow", "POST");
            res.set_content(methodNotAllowedPage(), HtmlType);
        } else if (res.status == 404) {
            res.set_content(notFoundPage(), HtmlType);
        }
    });

    if (options_.log) {
        auto log = options_.log;
        server->set_logger([log](const httplib::Request& req, const httplib::Response& res) {
            double ms = 0;
            if (requestStarted) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
                requestStarted = false;
            }
            char line[96];
            std::snprintf(line, sizeof line, " %d %.3f ms", res.status, ms);
            log(printable(req.method) + " " + printable(req.path) + line);
        });
    }

    server_ = std::move(server);
}

int AdminServer::start(const fs::path& root, const std::string& bind, int port)
{
    prepare(root);
    bind_ = bind;
    const int bound = server_->bindTo(bind, port);
    if (bound <= 0) {
        const int why = errno;
        server_.reset();
        throw std::runtime_error("cannot listen on " + bind + ":" + std::to_string(port) +
                                 (why == EADDRINUSE ? ": the port is in use"
                                  : why != 0        ? std::string(": ") + std::strerror(why)
                                                    : ""));
    }
    port_ = bound;
    ConnectionServer* raw = server_.get();
    thread_ = std::thread([raw] { raw->serve(); });
    // Requests are answered once the accept loop runs; wait for it (bounded).
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!raw->serving() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void AdminServer::serveConnection(RequestStream& stream)
{
    if (server_)
        server_->serveConnection(stream);
}

void AdminServer::stop()
{
    if (server_)
        server_->stopServing();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

std::vector<ReceivedRequest> AdminServer::receivedRequests() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void AdminServer::clearReceivedRequests()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

void AdminServer::setRequestObserver(std::function<void(const ReceivedRequest&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

bool AdminServer::recording() const
{
    std::lock_guard lock(mutex_);
    return options_.keepRequests || observer_;
}

void AdminServer::record(const httplib::Request& req, int status, std::string body)
{
    std::function<void(const ReceivedRequest&)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
        if (!options_.keepRequests && !observer)
            return; // nobody reads it: not worth copying every header and body
    }
    const ReceivedRequest request = receivedFrom(req, status, std::move(body));
    {
        std::lock_guard lock(mutex_);
        if (options_.keepRequests)
            received_.push_back(request);
    }
    if (observer)
        observer(request);
}

} // namespace nlw::admin

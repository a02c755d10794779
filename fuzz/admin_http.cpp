// The stand-in admin server's HTTP layer on fuzzed bytes, as one connection's stream: request
// lines, headers, bodies with a length, in chunks, gzip or deflate encoded, several requests
// kept alive in a row, all through cpp-httplib's parsing and the server's routes. The stream
// hands the bytes over in pieces whose sizes come from the input too. The server must answer
// in well-formed HTTP, never hold more than its limits allow, and never reach outside its root.
#include "AdminRoot.h"

#include "AdminServer.h"
#include "RequestStream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A connection whose bytes are the fuzz input. The first byte sets how many bytes each read
// gets at most, so that lines and chunks are split at every place a socket could split them.
class FuzzStream final : public nlw::admin::RequestStream {
public:
    FuzzStream(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size)
    {
        if (size_ > 0) {
            piece_ = 1 + std::size_t(std::uint8_t(data_[0])) * 67;
            ++data_;
            --size_;
        }
    }

    bool is_writable() const override { return true; }
    ssize_t write(const char* ptr, std::size_t size) override
    {
        // Only the start of every answer is kept: enough to check its status line.
        if (written_.size() < 4096)
            written_.append(ptr, std::min<std::size_t>(size, 4096));
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    const std::string& written() const { return written_; }

private:
    ssize_t receive(char* ptr, std::size_t size, int) override
    {
        const std::size_t n = std::min({size, piece_, size_ - at_});
        std::memcpy(ptr, data_ + at_, n);
        at_ += n;
        return ssize_t(n); // 0 at the end: the client closed
    }
    int waitMs() const override { return 0; }
    bool waitReadable(int) const override { return true; }

    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t piece_ = 4096;
    std::string written_;
};

nlw::admin::AdminServer& server()
{
    static nlw::admin::AdminServer* made = [] {
        nlw::admin::AdminServerOptions options;
        options.log = nullptr;
        options.keepRequests = false;
        // Small limits, so that inputs of a few KiB reach them.
        options.bodyLimit = 4096;
        options.connections.requestsPerConnection = 8;
        auto* s = new nlw::admin::AdminServer(options);
        // The logic folder with links out of it, and help pages beside it.
        s->prepare(nlw::fuzz::adminRoot().root.parent_path());
        return s;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStream stream(data, size);
    server().serveConnection(stream);
    const std::string& out = stream.written();
    if (!out.empty() && out.rfind("HTTP/1.1 ", 0) != 0)
        nlw::fuzz::fail("an answer does not start with a status line");
    // The marker may come back as the client sent it (in a fault's text); otherwise it came
    // from a file outside the root.
    const std::string in(reinterpret_cast<const char*>(data), size);
    if (out.find(nlw::fuzz::OutsideMarker) != std::string::npos &&
        in.find(nlw::fuzz::OutsideMarker) == std::string::npos)
        nlw::fuzz::fail("an answer came from outside the root");
    return 0;
}

// The service client keeps its libcurl handles and the settings it read between requests; each
// request must still go as if it were the first: over a fresh connection, with nothing of an
// earlier request carried over, and with the settings file as it is at that moment.
#include "service_test_support.h"

#include "host/LibraryFolder.h"
#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"
#include "service/ServiceConfig.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

using namespace servicetest;
namespace fs = std::filesystem;

const std::string OkAnswer = soapAnswer("&lt;d&gt;&lt;result&gt;ok&lt;/result&gt;&lt;/d&gt;");

// A server that keeps connections alive, as most do: a client that kept its connection would
// come back on it, from the same port.
class KeepAliveServer {
public:
    KeepAliveServer()
    {
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ports_.push_back(req.remote_port);
            }
            res.set_content(OkAnswer, "text/xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~KeepAliveServer()
    {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<int> ports() const
    {
        std::lock_guard lock(mutex_);
        return ports_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<int> ports_;
};

// In a row on one thread, and on threads of their own one after another (as the wizard's waits
// run them), which borrow the handles the earlier requests gave back.
TEST(KeptHandles, EveryRequestGoesOverAFreshConnection)
{
    KeepAliveServer server;
    setConnection(server.url());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(askFileList(), QStringLiteral("ok"));
    for (int i = 0; i < 2; ++i) {
        QString answer;
        std::thread([&] {
            setConnection(server.url());
            answer = askFileList();
        }).join();
        ASSERT_EQ(answer, QStringLiteral("ok"));
    }
    const std::vector<int> ports = server.ports();
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(std::set<int>(ports.begin(), ports.end()).size(), 5u);
}

// A request that failed half-way leaves nothing behind for the next one on this thread.
TEST(KeptHandles, RequestAfterFailedOnesIsAnsweredWithItsOwnLimits)
{
    RawHttpServer large(RawHttpServer::answer(200, "text/xml", soapAnswer(std::string(4096, 'x'))));
    RawHttpServer silent("", true);
    RawHttpServer good(RawHttpServer::answer(200, "text/xml", OkAnswer));
    {
        const nlw::service::ScopedAnswerCap cap(1024);
        setConnection(large.url());
        const auto result = askFileListResult();
        EXPECT_EQ(result.answer, QString());
        EXPECT_TRUE(result.failure.contains(QLatin1String("larger than")));
    }
    {
        ScopedSettingsFile settings("TotalTimeoutSeconds=1\n");
        setConnection(silent.url());
        const auto result = askFileListResult();
        EXPECT_EQ(result.answer, QString());
        EXPECT_TRUE(result.failure.contains(QLatin1String("time-out")));
    }
    setConnection("http://127.0.0.1:1");
    EXPECT_EQ(askFileList(), QString());
    // The answer is larger than the cap that failed the first request, and slower to come
    // than nothing: neither the cap nor the time-out of before may still hold.
    RawHttpServer same(RawHttpServer::answer(200, "text/xml", soapAnswer(std::string(4096, 'y'))));
    setConnection(same.url());
    EXPECT_EQ(askFileList(), QString(4096, 'y'));
    setConnection(good.url());
    EXPECT_EQ(askFileList(), QStringLiteral("ok"));
}

// The settings file in a folder of its own, as the library's folder.
class SettingsFolder {
public:
    SettingsFolder() { nlw::setDataFolderOverride(dir_.path()); }
    ~SettingsFolder() { nlw::setDataFolderOverride(QString()); }
    fs::path file() const { return fs::path(dir_.path().toStdString()) / nlw::Settings::FileName; }

private:
    QTemporaryDir dir_;
};

void writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Overwrites the file's bytes in place: same inode, same size.
void overwrite(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << text;
}

const std::string SettingsA = "ServiceNamespace=http://aaaa.test\n";
const std::string SettingsB = "ServiceNamespace=http://bbbb.test\n";

struct SettingsChange {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> change;
    const char* before; // the namespace base the request carries
    const char* after;
};

void PrintTo(const SettingsChange& c, std::ostream* os)
{
    *os << c.name;
}

class KeptSettings : public ::testing::TestWithParam<SettingsChange> {};

TEST_P(KeptSettings, ChangeCountsForTheNextRequest)
{
    const auto& c = GetParam();
    SettingsFolder folder;
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", OkAnswer));
    setConnection(server.url());
    if (c.prepare)
        c.prepare(folder.file());
    // What was read is kept only once the file has not changed for a moment (a change within
    // the file system's clock tick can keep its time stamps): let it age, so that the second
    // request is answered from what was kept and the third must notice the change.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto namespaceSent = [&server] {
        const auto requests = server.requests();
        const std::string& last = requests.empty() ? std::string() : requests.back();
        const std::string key = "\r\nSOAPAction: ";
        const size_t at = last.find(key);
        const size_t end = last.find("/Norvo.Services", at);
        return at == std::string::npos || end == std::string::npos
                   ? std::string()
                   : last.substr(at + key.size(), end - at - key.size());
    };
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(askFileList(), QStringLiteral("ok"));
        ASSERT_EQ(namespaceSent(), c.before);
    }
    c.change(folder.file());
    ASSERT_EQ(askFileList(), QStringLiteral("ok"));
    EXPECT_EQ(namespaceSent(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptSettings,
    ::testing::Values(SettingsChange{"RewrittenInPlaceWithTheSameSize",
                                     [](const fs::path& f) { writeFile(f, SettingsA); },
                                     [](const fs::path& f) { overwrite(f, SettingsB); },
                                     "http://aaaa.test", "http://bbbb.test"},
                      // As a copy that keeps the times does (cp -p, rsync -t, tar).
                      SettingsChange{"RewrittenWithItsModificationTimeRestored",
                                     [](const fs::path& f) { writeFile(f, SettingsA); },
                                     [](const fs::path& f) {
                                         const auto modified = fs::last_write_time(f);
                                         overwrite(f, SettingsB);
                                         fs::last_write_time(f, modified);
                                     },
                                     "http://aaaa.test", "http://bbbb.test"},
                      SettingsChange{"ReplacedByRenaming",
                                     [](const fs::path& f) { writeFile(f, SettingsA); },
                                     [](const fs::path& f) {
                                         const fs::path next = f.parent_path() / "next.tmp";
                                         writeFile(next, SettingsB);
                                         fs::rename(next, f);
                                     },
                                     "http://aaaa.test", "http://bbbb.test"},
                      SettingsChange{"Removed", [](const fs::path& f) { writeFile(f, SettingsA); },
                                     [](const fs::path& f) { fs::remove(f); }, "http://aaaa.test",
                                     "http://tempuri.org"},
                      SettingsChange{"Created", nullptr,
                                     [](const fs::path& f) { writeFile(f, SettingsB); },
                                     "http://tempuri.org", "http://bbbb.test"}));

} // namespace

#pragma once
// Set-up of the UDF tab and LGF06 tests: the dialog fixture with a server on loopback. Either
// the stand-in admin server over the shipped sample data (or a copy with changes), or a small
// answering server whose answers, delays and failures the test gives. Both record what they
// were asked, in order.
#include "dialogs_fixture.h"

#include "AdminServer.h"
#include "QueryAnswers.h"
#include "ServiceQuery.h"

#include "pages/LGF06.h"
#include "picker/PickerServices.h"
#include "picker/ServiceWait.h"
#include "picker/frmPasteLogicFnc.h"
#include "service/QueryMessage.h"
#include "ui/BrowserView.h"

#include <QSignalSpy>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace nlw::testing {

namespace fs = std::filesystem;

// A request as the UDF tab's tests describe it: "MAIN", "CHKFILE", a file name, or
// "CHKFILEOPTION <file> <function>".
inline std::string describe(const admin::ServiceQuery& q)
{
    if (q.udf == "CHKFILEOPTION")
        return q.udf + " " + q.fileName + " " + q.functionEntry;
    return q.udf;
}

// The texts of a list's rows, in order.
inline QStringList listEntries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline std::string serviceNamespace()
{
    return admin::serviceNamespaceFor("http://tempuri.org");
}

// A small admin server's answers: two logic files, one.lgc and two.lgc, each holding one
// function named after its file; the file check finds one.lgc sound.
inline std::vector<std::string> twoLogicFiles(const admin::ServiceQuery& q)
{
    if (q.udf == "MAIN")
        return {"one.lgc", "two.lgc"};
    if (q.udf == "CHKFILE")
        return {"one.lgc: OK"};
    if (q.udf == "CHKFILEOPTION")
        return {"(x)"};
    return {"*FUNCTION " + q.udf.substr(0, 3) + "()"};
}

// Answers the admin service from a function of the query; records every query in order.
class AnsweringServer {
public:
    // The answer lines for a query, or nothing for an empty HTTP 500 answer.
    using Answerer =
        std::function<std::optional<std::vector<std::string>>(const admin::ServiceQuery&)>;

    explicit AnsweringServer(Answerer answerer) : answerer_(std::move(answerer))
    {
        server_.set_read_timeout(5, 0);
        server_.set_write_timeout(5, 0);
        server_.Post(
            admin::AdminServer::ServicePath,
            [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        server_.Get(R"(/norvo/help/admin/(.*))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        {
                            std::lock_guard lock(mutex_);
                            pages_.push_back(req.matches[1].str());
                        }
                        res.status = 404;
                        res.set_content("<html><body>Not found</body></html>", "text/html");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound and listening already: connections wait in the backlog until the loop runs.
    }
    ~AnsweringServer()
    {
        {
            std::lock_guard lock(holdMutex_);
            stopping_ = true;
        }
        held_.notify_all();
        server_.stop();
        thread_.join();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // Every answer waits this long first (a slow server); a server that stops ends the wait.
    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }
    // A server that takes every request and never answers, until it stops.
    void neverAnswer() { setDelay(std::chrono::hours(1)); }

    std::vector<std::string> queries() const
    {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    std::vector<std::string> pages() const
    {
        std::lock_guard lock(mutex_);
        return pages_;
    }
    // How many requests were being answered at the same time, at most.
    int mostAtOnce() const { return mostAtOnce_; }

private:
    void answer(const httplib::Request& req, httplib::Response& res)
    {
        const int now = ++running_;
        int seen = mostAtOnce_.load();
        while (now > seen && !mostAtOnce_.compare_exchange_weak(seen, now)) {
        }
        auto read = admin::readServiceQuery(req.body, req.get_header_value("SOAPAction"),
                                            serviceNamespace());
        std::optional<std::vector<std::string>> lines;
        if (auto* query = std::get_if<admin::ServiceQuery>(&read)) {
            {
                std::lock_guard lock(mutex_);
                queries_.push_back(describe(*query));
            }
            lines = answerer_(*query);
        } else {
            std::lock_guard lock(mutex_);
            queries_.push_back("FAULT " + std::get<admin::Fault>(read).text);
        }
        {
            std::unique_lock lock(holdMutex_);
            held_.wait_for(lock, delay_.load(), [this] { return stopping_; });
        }
        if (lines) {
            res.status = 200;
            res.set_content(admin::resultEnvelope(serviceNamespace(), *lines),
                            "text/xml; charset=utf-8");
        } else {
            res.status = 500;
        }
        --running_;
    }

    Answerer answerer_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
    std::atomic<int> running_{0};
    std::atomic<int> mostAtOnce_{0};
    std::mutex holdMutex_;
    std::condition_variable held_;
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> queries_;
    std::vector<std::string> pages_;
};

class UdfTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        wizard.strUserid(QStringLiteral("alice"));
        wizard.strAppset(QStringLiteral("Finance"));
        wizard.strSelectApp(QStringLiteral("Budget"));
        // One waiting client for every picker of a session, where the standard services make
        // one for each picker: the test watches it from one picker to the next.
        picker::installPickerServices([this](WizardSession& s) {
            return picker::PickerServices{std::make_shared<catalogue::CatalogueFiles>(),
                                          clientOf(s)};
        });
    }

    void TearDown() override
    {
        DialogsTest::TearDown();
        picker::installPickerServices({});
        if (admin)
            admin->stop();
        answering.reset();
    }

    // The waiting client the pickers of the session are handed.
    std::shared_ptr<picker::WaitingServiceClient> clientOf(WizardSession& s)
    {
        auto& client = clients[&s];
        if (!client)
            client = std::make_shared<picker::WaitingServiceClient>(s);
        return client;
    }
    // That of the session the test's EditFuncWiz runs in.
    picker::WaitingServiceClient& serviceClient() { return *clientOf(session()); }
    bool requestRunning() { return serviceClient().isBusy(); }
    // The UDF tab's file list, asked for as the picker asks, with the session's facts.
    ServiceResult queryFileList()
    {
        return serviceClient().request(service::fileListFragment(), session().connectionFacts());
    }

    // A shipped catalogue file's text.
    static QString shipped(const QString& name)
    {
        QFile file(QStringLiteral(NLW_SOURCE_DIR "/data/catalogue/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    static fs::path shippedRoot() { return fs::path(NLW_DATA_DIR) / "admin-root"; }

    // The stand-in admin server over root (the shipped data unless given); ServerUrl is set.
    void startAdminServer(const fs::path& root = shippedRoot())
    {
        admin::AdminServerOptions options;
        options.log = nullptr;
        admin = std::make_unique<admin::AdminServer>(options);
        admin->start(root);
        wizard.SetWebServer(QString::fromStdString(admin->baseUrl()));
    }

    // A copy of the shipped data in a temporary folder, for tests that change it.
    fs::path copyOfShippedRoot()
    {
        rootCopy = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(rootCopy->isValid());
        const fs::path root = fs::path(rootCopy->path().toStdString()) / "admin-root";
        fs::copy(shippedRoot(), root, fs::copy_options::recursive);
        return root;
    }

    static void writeText(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // The stand-in admin server over the sample data with one function more, Zed.lgc's
    // "*FUNCTION NoHelp()", which has no help page.
    void startAdminServerWithAFunctionWithoutHelp()
    {
        const fs::path root = copyOfShippedRoot();
        writeText(root / "logic" / "Finance" / "Budget" / "Zed.lgc",
                  "*FUNCTION NoHelp(Value)\n    give Value\n*ENDFUNCTION\n");
        startAdminServer(root);
    }

    void startAnsweringServer(AnsweringServer::Answerer answerer)
    {
        answering = std::make_unique<AnsweringServer>(std::move(answerer));
        wizard.SetWebServer(answering->baseUrl());
    }

    // The service requests the stand-in admin server received, described, in order.
    std::vector<std::string> serviceQueries() const
    {
        std::vector<std::string> described;
        for (const auto& r : admin->receivedRequests()) {
            if (r.method != "POST")
                continue;
            auto header = r.headers.find("SOAPAction");
            auto read = admin::readServiceQuery(
                r.body, header == r.headers.end() ? std::string() : header->second,
                serviceNamespace());
            if (auto* q = std::get_if<admin::ServiceQuery>(&read))
                described.push_back(describe(*q));
            else
                described.push_back("FAULT " + std::get<admin::Fault>(read).text);
        }
        return described;
    }

    static QStringList entries(const QListWidget* list) { return listEntries(list); }

    // Chooses a file, then a function, by their texts, as the user's clicks would.
    static bool chooseFunction(picker::frmPasteLogicFnc& p, const QString& file,
                               const QString& function)
    {
        const auto files = p.funcCategoryLgl()->findItems(file, Qt::MatchExactly);
        if (files.isEmpty())
            return false;
        p.funcCategoryLgl()->setCurrentItem(files.first());
        const auto functions = p.funcSubCategoryLgl()->findItems(function, Qt::MatchExactly);
        if (functions.isEmpty())
            return false;
        p.funcSubCategoryLgl()->setCurrentItem(functions.first());
        return true;
    }

    std::unique_ptr<admin::AdminServer> admin;
    std::unique_ptr<AnsweringServer> answering;
    std::unique_ptr<QTemporaryDir> rootCopy;
    std::map<WizardSession*, std::shared_ptr<picker::WaitingServiceClient>> clients;
};

} // namespace nlw::testing

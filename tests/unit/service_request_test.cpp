// Building one request: the client components driven in their order, their failures, and
// what goes into the headers and the envelope.
#include "entry/ConnectionFacts.h"
#include "host/ComponentRegistry.h"
#include "service/ClientComponents.h"
#include "service/QueryAdminService.h"
#include "service/ServiceRequest.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <atomic>
#include <thread>

namespace {

using namespace nlw::service;
using nlw::host::ComponentError;
using nlw::host::ScopedComponentOverride;

// Stand-ins that write every call into one journal and fail at the named member.
struct Journal {
    QStringList calls;
    // Name of the member that fails, without its arguments; while it is empty, every call
    // succeeds.
    QString failAt;
    // This and the next two are what the three Create members return; a test changes them before
    // it calls build().
    QString contextText = QStringLiteral("<C/>");
    QString securityText = QStringLiteral("<S/>");
    QString parameterText = QStringLiteral("<P/>");

    // Writes the call down before it may throw, so the failing call is in the journal as well. The
    // name compared is the part before the first parenthesis: "put_App(Budget)" gives "put_App"
    // and does not match "put_appset". An entry without one, such as "create creator", is compared
    // whole.
    void note(const QString& call)
    {
        calls << call;
        const QString member = call.section(QLatin1Char('('), 0, 0);
        if (!failAt.isEmpty() && member == failAt)
            throw ComponentError(QStringLiteral("failing ") + member);
    }
};

// The setters keep nothing; the journal entry is their whole effect, so a test sees what was
// passed and when.
class RecordingCreator final : public IXmlCreator {
public:
    explicit RecordingCreator(Journal& j) : j_(j) {}
    // Goes to the list directly instead of through note(), which can throw; an exception leaving a
    // destructor would end the program.
    ~RecordingCreator() override { j_.calls << QStringLiteral("release creator"); }
    void AddParameterNode(const QString& content, const QString& name) override
    {
        // The call of arg with two strings fills both places in one pass, so a "%2" inside the
        // content would not be replaced by the name.
        j_.note(QStringLiteral("AddParameterNode(%1,%2)").arg(content, name));
    }
    QString CreateParameter(bool b) override
    {
        j_.note(QStringLiteral("CreateParameter(%1)").arg(b));
        return j_.parameterText;
    }
    void put_appset(const QString& v) override { j_.note("put_appset(" + v + ")"); }
    void put_UserID(const QString& v) override { j_.note("put_UserID(" + v + ")"); }
    void put_App(const QString& v) override { j_.note("put_App(" + v + ")"); }
    void put_SessionID(const QString& v) override { j_.note("put_SessionID(" + v + ")"); }
    void put_Machine(const QString& v) override { j_.note("put_Machine(" + v + ")"); }
    void put_ModuleName(const QString& v) override { j_.note("put_ModuleName(" + v + ")"); }
    QString CreateContext() override
    {
        j_.note(QStringLiteral("CreateContext()"));
        return j_.contextText;
    }
    // A fixed answer, so "put_CheckSum(HASH)" in the journal shows that the result of this call
    // was handed on.
    QString GenerateHash(const QString& t) override
    {
        j_.note("GenerateHash(" + t + ")");
        return QStringLiteral("HASH");
    }
    void put_CheckSum(const QString& v) override { j_.note("put_CheckSum(" + v + ")"); }
    void put_IsZipped(bool v) override { j_.note(QStringLiteral("put_IsZipped(%1)").arg(v)); }
    void put_IsEncrypted(bool v) override { j_.note(QStringLiteral("put_IsEncrypted(%1)").arg(v)); }
    QString CreateSecurity() override
    {
        j_.note(QStringLiteral("CreateSecurity()"));
        return j_.securityText;
    }

private:
    Journal& j_;
};

class RecordingUtility final : public IClientUtility {
public:
    explicit RecordingUtility(Journal& j) : j_(j) {}
    ~RecordingUtility() override { j_.calls << QStringLiteral("release utility"); }
    QString GetMachineIP() override
    {
        j_.note(QStringLiteral("GetMachineIP()"));
        return QStringLiteral(" 10.1.2.3 ");
    }

private:
    Journal& j_;
};

class RequestBuilding : public ::testing::Test {
protected:
    // Declared before the overrides, whose factories use it: members are built in this order and
    // destroyed in reverse, so the journal outlives them.
    Journal journal;
    // The factory notes the creation before it makes the object. With failAt set to "create
    // creator" it throws there, and no component comes into being.
    ScopedComponentOverride creator{QLatin1String(XmlCreatorProgId), [this] {
                                        journal.note(QStringLiteral("create creator"));
                                        return std::make_shared<RecordingCreator>(journal);
                                    }};
    ScopedComponentOverride utility{QLatin1String(ClientUtilityProgId), [this] {
                                        journal.note(QStringLiteral("create utility"));
                                        return std::make_shared<RecordingUtility>(journal);
                                    }};
    // Server address, user, application set and application; the journal shows the last three as
    // put_UserID, put_appset and put_App.
    ConnectionFacts facts{QStringLiteral("http://srv"), QStringLiteral("bob"),
                          QStringLiteral("Finance"), QStringLiteral("Budget")};

    // Builds the same request for every test; what varies is the journal's texts and its point of
    // failure. An empty optional means that no request came about.
    std::optional<HttpPost> build()
    {
        return buildServiceRequest(
            QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
            QStringLiteral("<UDF>MAIN</UDF>"), facts, QStringLiteral("http://tempuri.org"));
    }
};

TEST_F(RequestBuilding, DrivesTheComponentsInTheirOrder)
{
    ASSERT_TRUE(build());
    // The action, user, application set and application come first, then the caller's own
    // parameter XML unchanged, all inside one DMMessage element.
    const QString message = QStringLiteral(
        "<DMMessage><SDO>GETFILELIST</SDO><SUSER>bob</SUSER><SAPPSET>Finance</SAPPSET>"
        "<SAPP>Budget</SAPP><UDF>MAIN</UDF></DMMessage>");
    // The utility is made only after CreateParameter and released once the context is ready, while
    // the creator lives to the end. Flags appear as 0 or 1, and the session id is passed empty.
    EXPECT_EQ(journal.calls, QStringList({"create creator",
                                          "AddParameterNode(GETFILELIST,SDO)",
                                          "AddParameterNode(" + message + ",DataSet:PARAM)",
                                          "CreateParameter(0)",
                                          "create utility",
                                          "put_appset(Finance)",
                                          "put_UserID(bob)",
                                          "put_App(Budget)",
                                          "put_SessionID()",
                                          "GetMachineIP()",
                                          "put_Machine( 10.1.2.3 )",
                                          "put_ModuleName(GETFILELIST)",
                                          "CreateContext()",
                                          "release utility",
                                          "GenerateHash(bob)",
                                          "put_CheckSum(HASH)",
                                          "put_IsZipped(0)",
                                          "put_IsEncrypted(1)",
                                          "CreateSecurity()",
                                          "release creator"}));
}

TEST_F(RequestBuilding, HeadersAreContentTypeLengthAndActionInThisOrder)
{
    const auto post = build();
    ASSERT_TRUE(post);
    // The service name occurs twice in the path, as the folder and as the .asmx file.
    EXPECT_EQ(post->address,
              QStringLiteral("http://srv/NORVO/App/AdminMainService/AdminMainService.asmx"));
    // An ASSERT, because the lines below index into the list and would read past the end of a
    // shorter one.
    ASSERT_EQ(post->headers.size(), 3u);
    EXPECT_EQ(post->headers[0],
              std::make_pair(QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8")));
    EXPECT_EQ(post->headers[1].first, QByteArray("Content-Length"));
    EXPECT_EQ(post->headers[1].second, QByteArray::number(post->body.size()));
    EXPECT_EQ(post->headers[2],
              std::make_pair(QByteArray("SOAPAction"),
                             QByteArray("http://tempuri.org/Norvo.Services.Webservice."
                                        "AdminMainService/AdminMainService/NewQueryMethod")));
}

TEST_F(RequestBuilding, ContentLengthCountsOctetsOfUtf8)
{
    // In UTF-8 these two characters take 2 and 3 octets, but each is a single QChar. The body is
    // therefore at least 3 octets longer than its text, and a length counted in characters would
    // be too small.
    journal.contextText = QStringLiteral("<C>J\u00fcrgen \u20ac</C>");
    const auto post = build();
    ASSERT_TRUE(post);
    EXPECT_GT(post->body.size(), QString::fromUtf8(post->body).size());
    EXPECT_EQ(post->headers[1].second, QByteArray::number(post->body.size()));
}

TEST_F(RequestBuilding, BlocksAlreadyInCdataGoInsideExactlyOnePair)
{
    journal.contextText = QStringLiteral("<![CDATA[<C/>]]>");
    // A CDATA section ends at the first "]]>", so the inner one would close the block too early.
    // The outer pair is taken off, the inner end mark is removed, and one new pair goes around
    // "<S></S>".
    journal.securityText = QStringLiteral("<![CDATA[<S>]]></S>]]>");
    journal.parameterText = QStringLiteral("<P>]]></P>");
    const auto post = build();
    ASSERT_TRUE(post);
    const QByteArray& body = post->body;
    EXPECT_TRUE(body.contains("<strContext><![CDATA[<C/>]]></strContext>"));
    EXPECT_TRUE(body.contains("<strSecurity><![CDATA[<S></S>]]></strSecurity>"));
    pugi::xml_document doc;
    // Parsing the whole body also covers the parameter block, whose stray "]]>" is not compared as
    // text above.
    ASSERT_TRUE(doc.load_buffer(body.constData(), size_t(body.size())));
}

class ComponentFailure : public RequestBuilding,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ComponentFailure, EndsTheRequestBeforeAnythingIsSent)
{
    journal.failAt = QString::fromLatin1(GetParam());
    // The failure comes back as an empty optional; a ComponentError that left buildServiceRequest
    // would fail the test.
    EXPECT_FALSE(build());
    // Every component that was made is released again.
    const qsizetype made = journal.calls.filter(QStringLiteral("create")).size() -
                           (journal.failAt.startsWith(QLatin1String("create")) ? 1 : 0);
    // The filter looks for "create" in lower case, so CreateContext and its like are not counted.
    // A failed creation is in the journal but made nothing, hence the one taken off: for "create
    // utility" there are two entries, one component made and one release.
    EXPECT_EQ(journal.calls.filter(QStringLiteral("release")).size(), made);
}

// The names are written as note() compares them, without arguments. They run from the first
// creation to the last call, so a failure is tried with no component, with the creator alone and
// with both alive.
INSTANTIATE_TEST_SUITE_P(Members, ComponentFailure,
                         ::testing::Values("create creator", "AddParameterNode", "CreateParameter",
                                           "create utility", "put_appset", "GetMachineIP",
                                           "put_Machine", "CreateContext", "GenerateHash",
                                           "put_CheckSum", "put_IsEncrypted", "CreateSecurity"));

// The server would answer "x" to any request, so "" shows that none was sent.
TEST(ComponentRegistryGaps, MissingCreatorMakesQueryAdminServiceAnswerNothing)
{
    httplib::Server server;
    // Atomic because the handler runs on a thread of the server while the test reads the count on
    // its own.
    std::atomic<int> served{0};
    server.Post("/NORVO/App/AdminMainService/AdminMainService.asmx",
                [&served](const httplib::Request&, httplib::Response& res) {
                    ++served;
                    res.set_content("<NewQueryMethodResult>x</NewQueryMethodResult>", "text/xml");
                });
    // The system picks a free port, so parallel runs do not collide. Binding before the thread
    // starts makes the port known for the address below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    // Waits until the server accepts requests, for about five seconds at the least before giving
    // up, so that a hang cannot last for ever.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    nlw::ConnectionFacts facts;
    facts.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    {
        // The override holds only inside this block; at its end the registered creator is back for
        // the control call.
        ScopedComponentOverride gone(QLatin1String(XmlCreatorProgId), nullptr);
        EXPECT_EQ(nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                         QStringLiteral("AdminMainService"),
                                         QStringLiteral("<UDF>MAIN</UDF>"), facts),
                  QString());
    }
    EXPECT_EQ(served.load(), 0);
    // The control: with the creator back the same call reaches the server.
    EXPECT_EQ(nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                     QStringLiteral("AdminMainService"),
                                     QStringLiteral("<UDF>MAIN</UDF>"), facts),
              QStringLiteral("x"));
    // Stopping makes listen_after_bind return, which lets the join finish. A thread that is still
    // joinable when destroyed would end the program.
    server.stop();
    thread.join();
}

TEST(ComponentRegistryGaps, CreatorOfTheWrongInterfaceCountsAsNotCreated)
{
    // A component by its base class but not an IClientUtility, so creation itself succeeds and the
    // failure lies in the interface asked for.
    struct Other : nlw::host::Component {};
    // Only the utility is replaced; the creator is the registered one, so the request gets as far
    // as needing the utility.
    ScopedComponentOverride wrong(QLatin1String(ClientUtilityProgId),
                                  [] { return std::make_shared<Other>(); });
    EXPECT_FALSE(buildServiceRequest(QStringLiteral("GETFILELIST"),
                                     QStringLiteral("AdminMainService"), QString(), {},
                                     QStringLiteral("http://tempuri.org")));
}

} // namespace

// The late-bound interface: the identity a host binds to, member lookup by name, invocation by
// dispatch id with automation values, and the errors of a wrong call.
#include "entry/Dispatch.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"

#include <gtest/gtest.h>

using namespace nlw;
using namespace nlw::automation;
using namespace nlw::host;

namespace {

TEST(EntryTypeLibrary, IdentityAndMemberOrder)
{
    const TypeLibraryInfo& t = typeLibrary();
    EXPECT_EQ(t.name, "Zu7LogicFuncWiz50");
    EXPECT_EQ(t.libraryId, "{6B47E0DE-6763-46B7-B942-9C6A384A3354}");
    EXPECT_EQ(t.classId, "{CBA9F006-489A-4B1B-883B-8DF5F680E472}");
    EXPECT_EQ(t.interfaceId, "{DE7B57EE-7FB2-44F1-AA06-F16414C06D59}");
    EXPECT_EQ(t.progId, "Zu7LogicFuncWiz50.clsZuLogicFuncWiz");
    EXPECT_EQ(t.interfaceName, "_clsZuLogicFuncWiz");
    EXPECT_EQ(t.lcid, 1033);
    // The help kit's class is registered beside the wizard's, and has no members of its own.
    EXPECT_EQ(t.memberlessClasses, std::vector<QString>{"RoboHelp_CSH"});
    // Compared index by index below, so the order of the members is fixed here as well as their
    // names and ids. A member added or moved in the type library must be added or moved here too.
    const std::vector<std::pair<QString, DispId>> expected = {
        {"strReturn", 0x68030005},    {"bOtherModule", 0x68030004},
        {"SetWebServer", 0x68030003}, {"strUserid", 0x68030002},
        {"strAppset", 0x68030001},    {"strSelectApp", 0x68030000},
        {"EditFuncWiz", 0x60030006},  {"EditFuncforModule", 0x60030007},
        {"SaveFuncWiz", 0x60030008}};
    // Fatal on purpose: the loop indexes both lists by the size of the expected one.
    ASSERT_EQ(t.members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.members[i].name, expected[i].first);
        EXPECT_EQ(t.members[i].dispId, expected[i].second);
        for (const auto& p : t.members[i].params)
            EXPECT_TRUE(p.byRef) << p.name.toStdString();
    }
}

TEST(EntryDispatch, CreatedByProgIdOrClassIdAndUnknownIsAClearError)
{
    // Both kinds of identifier are accepted in any letter case, and the class id with or without
    // its braces.
    for (const char* name :
         {"Zu7LogicFuncWiz50.clsZuLogicFuncWiz", "zu7logicfuncwiz50.CLSZULOGICFUNCWIZ",
          "{CBA9F006-489A-4B1B-883B-8DF5F680E472}", "cba9f006-489a-4b1b-883b-8df5f680e472"})
        EXPECT_NE(createObject(name), nullptr) << name;
    // The last entry is the library's own interface id. It is a known identifier but does not name
    // a class, so it must fail in the same way as an unknown name or empty text.
    for (const char* name :
         {"Zu7LogicFuncWiz50.clsOther", "", "{DE7B57EE-7FB2-44F1-AA06-F16414C06D59}"}) {
        // Caught by hand and not with EXPECT_THROW, because the error's code and message are
        // checked as well. An exception of another type is not caught here and fails the test.
        try {
            createObject(name);
            FAIL() << name;
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.code(), DispatchErrorCode::UnknownClass);
            EXPECT_TRUE(e.message().contains("No class is registered")) << name;
        }
    }
}

TEST(EntryDispatch, NamesAreLookedUpCaseInsensitively)
{
    auto object = createObject("Zu7LogicFuncWiz50.clsZuLogicFuncWiz");
    EXPECT_EQ(object->idOfName("savefuncwiz"), 0x60030008);
    EXPECT_EQ(object->idOfName("STRRETURN"), 0x68030005);
    EXPECT_EQ(object->idOfName("bothermodule"), 0x68030004);
    try {
        object->idOfName("SaveFuncWizz");
        FAIL();
    } catch (const DispatchError& e) {
        EXPECT_EQ(e.code(), DispatchErrorCode::UnknownName);
        // The message repeats the name as the caller wrote it, so a misspelling can be seen from
        // the error alone.
        EXPECT_TRUE(e.message().contains("SaveFuncWizz"));
    }
}

class EntryDispatchCalls : public ::testing::Test {
protected:
    // Each test gets a new workbook and a new object, but the session behind the object belongs to
    // the thread and lives on between tests. TearDown exists for that reason.
    void SetUp() override
    {
        app = MemoryApplication::create();
        book = app->newWorkbook();
        sheet = book->activeWorksheet();
        object = createObject("Zu7LogicFuncWiz50.clsZuLogicFuncWiz");
    }
    void TearDown() override
    {
        // What a test handed over stays on this thread for every later instance; put back.
        session().setConnectionFacts({});
        session().returnText.clear();
        // Done through a temporary instance, which works because the instances on one thread share
        // the session. The late-bound object sees the same value.
        clsZuLogicFuncWiz().bOtherModule(AutomationFalse);
    }

    // The session of this thread that the late-bound object works on, as an instance of the
    // class sees it.
    static WizardSession& session() { return clsZuLogicFuncWiz().sessions().current(); }

    // Looks the member up by name. The arguments are taken by value, so a test can pass a braced
    // list while invoke() still gets a named vector.
    Variant call(const QString& name, unsigned flags, std::vector<Variant> args)
    {
        return object->invoke(name, flags, args);
    }

    std::shared_ptr<MemoryApplication> app;
    std::shared_ptr<MemoryWorkbook> book;
    std::shared_ptr<MemoryWorksheet> sheet;
    std::shared_ptr<Dispatch> object;
};

TEST_F(EntryDispatchCalls, PropertiesByNameAndByDispatchId)
{
    call("strUserid", InvokePropertyPut, {Variant("u1")});
    std::vector<Variant> args{Variant("http://127.0.0.1:8")};
    // The id of SetWebServer, used directly, as a host does that has looked the name up before.
    object->invoke(0x68030003, InvokePropertyPut, args);
    call("bOtherModule", InvokePropertyPut, {Variant::boolean(true)});
    EXPECT_EQ(session().userId, "u1");
    EXPECT_EQ(session().serverUrl, "http://127.0.0.1:8");
    EXPECT_EQ(session().otherModule, AutomationTrue);
    // A raw 1 is not the automation value for true, and otherModuleSet() does not count it as set.
    // An integer 1 is different: it goes through the conversion and is stored as AutomationTrue.
    call("bOtherModule", InvokePropertyPut, {Variant::booleanRaw(1)});
    EXPECT_FALSE(session().otherModuleSet());

    session().returnText = "back";
    std::vector<Variant> none;
    const Variant got = object->invoke(0x68030005, InvokePropertyGet, none);
    ASSERT_EQ(got.type(), VarType::String);
    EXPECT_EQ(got.string(), "back");
    // The property can also be read with the method flag, and gives the same text as with the
    // property-get flag.
    EXPECT_EQ(call("strReturn", InvokeMethod, {}).string(), "back");
}

// A Boolean parameter takes what automation converts to a Boolean: numbers are true unless
// zero, "True"/"False" in any case and numbers written as text; anything else is refused.
TEST_F(EntryDispatchCalls, BooleanParametersConvertAsAutomationDoes)
{
    struct Case {
        Variant value;
        bool converts;
        // The value expected in the session after the put; not looked at when converts is false.
        AutomationBool stored;
    };
    // Text is trimmed before it is compared, as " false " shows. Numbers are tested against zero
    // before any rounding: -0.5 is true although it would be cut to 0. Empty text is refused and
    // does not count as false.
    const std::vector<Case> cases = {
        {Variant("True"), true, AutomationTrue},
        {Variant(" false "), true, AutomationFalse},
        {Variant("-1"), true, AutomationTrue},
        {Variant("0"), true, AutomationFalse},
        {Variant("2.5"), true, AutomationTrue},
        {Variant(std::int16_t(1)), true, AutomationTrue},
        {Variant(std::int32_t(70000)), true, AutomationTrue},
        {Variant(std::int32_t(0)), true, AutomationFalse},
        {Variant(0.0), true, AutomationFalse},
        {Variant(-0.5), true, AutomationTrue},
        {Variant("yes"), false, AutomationFalse},
        {Variant(""), false, AutomationFalse},
    };
    for (const auto& c : cases) {
        session().otherModule = 7; // neither true nor false: shows whether the put stored
        try {
            call("bOtherModule", InvokePropertyPut, {c.value});
            // Reached only when the put did not throw, so a value that should have been refused
            // fails here.
            EXPECT_TRUE(c.converts) << c.value.typeName().toStdString();
            EXPECT_EQ(session().otherModule, c.stored) << c.value.typeName().toStdString();
        } catch (const DispatchError& e) {
            EXPECT_FALSE(c.converts) << e.message().toStdString();
            EXPECT_EQ(e.code(), DispatchErrorCode::TypeMismatch);
            // The 7 set before the call is still there: a refused value leaves the property
            // untouched.
            EXPECT_EQ(session().otherModule, 7);
        }
    }
}

TEST_F(EntryDispatchCalls, SaveFuncWizChangesAByReferenceTextOnly)
{
    // The line break separates two rows and the tab is dropped, so the cells get X and YZ. The
    // caller's text comes back as X/YZ, with a slash for the break.
    QString text = "X\nY\tZ";
    Variant result =
        call("SaveFuncWiz", InvokeMethod,
             {Variant::stringRef(&text), Variant("2"), Variant(std::shared_ptr<Workbook>(book)),
              Variant(std::shared_ptr<Worksheet>(sheet))});
    EXPECT_EQ(result.string(), QString());
    EXPECT_EQ(text, "X/YZ");
    EXPECT_EQ(sheet->cellText(1, 1), "X");
    EXPECT_EQ(sheet->cellText(2, 1), "YZ");

    // By value the caller's text stays; an integer mode is its text, as automation coerces.
    QString kept = "A\nB";
    // The text goes in by value, the second argument as an integer, and the workbook is left
    // empty. The call still writes to the sheet it is given.
    std::vector<Variant> args{Variant(kept), Variant(std::int16_t(3)), Variant(),
                              Variant(std::shared_ptr<Worksheet>(sheet))};
    object->invoke(0x60030008, InvokeMethod, args);
    EXPECT_EQ(kept, "A\nB");
    // The first call left X and YZ in these cells, so A and B prove that the second one wrote
    // them.
    EXPECT_EQ(sheet->cellText(1, 1), "A");
    EXPECT_EQ(sheet->cellText(2, 1), "B");
}

struct BadCall {
    const char* name;
    unsigned flags;
    int argCount; // arguments: "text", "0", workbook, worksheet, ... cut or filled with ints
    // Puts an integer in the place of the workbook, to test the type check with a correct number
    // of arguments.
    bool intAsWorkbook;
    DispatchErrorCode code;
};

TEST_F(EntryDispatchCalls, WrongCallsAreClearErrorsAndWriteNothing)
{
    // SaveFuncWiz takes four arguments, so 3 and 5 are the nearest wrong counts. The last three
    // cases use an existing name in a way the member does not offer: putting to a method, putting
    // to strReturn, and reading strUserid.
    const std::vector<BadCall> cases = {
        {"SaveFuncWiz", InvokeMethod, 3, false, DispatchErrorCode::BadParamCount},
        {"SaveFuncWiz", InvokeMethod, 5, false, DispatchErrorCode::BadParamCount},
        {"SaveFuncWiz", InvokeMethod, 4, true, DispatchErrorCode::TypeMismatch},
        {"SaveFuncWiz", InvokePropertyPut, 4, false, DispatchErrorCode::MemberNotFound},
        {"strReturn", InvokePropertyPut, 1, false, DispatchErrorCode::MemberNotFound},
        {"strUserid", InvokePropertyGet, 0, false, DispatchErrorCode::MemberNotFound},
    };
    for (const auto& c : cases) {
        std::vector<Variant> args{Variant("text"), Variant("0"),
                                  c.intAsWorkbook ? Variant(std::int32_t(7))
                                                  : Variant(std::shared_ptr<Workbook>(book)),
                                  Variant(std::shared_ptr<Worksheet>(sheet)), Variant("extra")};
        // Cuts the full list of five to the count wanted: 4 drops only "extra", and 0 leaves
        // nothing.
        args.resize(static_cast<size_t>(c.argCount));
        try {
            object->invoke(object->idOfName(c.name), c.flags, args);
            // Records the failure and goes on with the other cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.name << " succeeded";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.code(), c.code) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.name)) << e.message().toStdString();
        }
    }
    std::vector<Variant> none;
    try {
        // One above the highest id in the type library. There is no name to report for it, so the
        // message must carry the id in hexadecimal.
        object->invoke(0x60030009, InvokeMethod, none);
        FAIL();
    } catch (const DispatchError& e) {
        EXPECT_EQ(e.code(), DispatchErrorCode::MemberNotFound);
        EXPECT_TRUE(e.message().contains("0x60030009"));
    }
    // Checked once after all the calls: each must have been refused before anything reached the
    // sheet.
    EXPECT_EQ(sheet->usedRowCount(), 0);
}

TEST_F(EntryDispatchCalls, HostFailuresComeBackAsAutomationErrors)
{
    sheet->setProtected(true);
    QString text = "A";
    // The call itself is correct and fails only when the protected sheet is written to. It
    // therefore comes back as an AutomationError and not as the DispatchError of a wrong call.
    EXPECT_THROW(call("SaveFuncWiz", InvokeMethod,
                      {Variant::stringRef(&text), Variant("0"), Variant(),
                       Variant(std::shared_ptr<Worksheet>(sheet))}),
                 AutomationError);
    // Here no worksheet is passed at all. An empty value is accepted as an argument, and the
    // failure is again an AutomationError.
    EXPECT_THROW(call("SaveFuncWiz", InvokeMethod,
                      {Variant::stringRef(&text), Variant("0"), Variant(), Variant()}),
                 AutomationError);
    // EditFuncWiz with no object returns "" at once.
    EXPECT_EQ(call("EditFuncWiz", InvokeMethod, {Variant(), Variant("")}).string(), QString());
}

} // namespace

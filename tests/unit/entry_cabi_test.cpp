// The C interface called directly, as a host fills its values by hand: what it cannot take is
// refused with a status, never undefined behaviour.
#include "entry/clsZuLogicFuncWiz.h"
#include "norvo_logicwiz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls the exported C functions with hand-filled nlw_value arrays and checks both the returned
// status and the state behind it. SetUp makes the wizard, the workbook and then the sheet, in that
// order because the sheet is obtained from the workbook. A failed step there skips the test body
// but not TearDown, which is why the handles start as null.
class EntryCAbi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(nlw_create_object("Zu7LogicFuncWiz50.clsZuLogicFuncWiz", &wizard), NLW_OK);
        ASSERT_EQ(nlw_workbook_new(&book), NLW_OK);
        ASSERT_EQ(nlw_workbook_active_sheet(book, &sheet), NLW_OK);
    }
    void TearDown() override
    {
        nlw_release(sheet);
        nlw_release(book);
        nlw_release(wizard);
    }

    nlw_object* wizard = nullptr;
    nlw_object* book = nullptr;
    nlw_object* sheet = nullptr;
};

TEST_F(EntryCAbi, UnknownValueTypeIsATypeMismatchNotUndefinedBehaviour)
{
    nlw_value args[4];
    for (auto& v : args)
        nlw_value_init(&v);
    nlw_value_set_string(&args[0], "A", 0);
    nlw_value_set_string(&args[1], "0", 0);
    // The bad value sits in the workbook's position, between arguments that are well formed, so
    // the refusal can only come from its type.
    args[2].type = static_cast<nlw_type>(42);
    nlw_value_set_object(&args[3], sheet);
    EXPECT_EQ(nlw_invoke(wizard, 0x60030008, NLW_INVOKE_METHOD, args, 4, nullptr),
              NLW_E_TYPE_MISMATCH);
    EXPECT_NE(std::string(nlw_last_error()).find("unknown value type"), std::string::npos);
    // Put back to a known type first, since the loop below hands every element to nlw_value_clear.
    args[2].type = NLW_TYPE_EMPTY;
    for (auto& v : args)
        nlw_value_clear(&v);
}

// Two instances, one made by class id, read and write one state on this thread.
TEST_F(EntryCAbi, InstancesShareTheThreadsState)
{
    // The thread's session, as an instance of the class on this thread sees it.
    nlw::WizardSession& session = nlw::clsZuLogicFuncWiz().sessions().current();
    nlw_object* other = nullptr;
    ASSERT_EQ(nlw_create_object("{cba9f006-489a-4b1b-883b-8df5f680e472}", &other), NLW_OK);
    nlw_value value;
    nlw_value_init(&value);
    nlw_value_set_string(&value, "user7", 0);
    ASSERT_EQ(nlw_invoke(other, 0x68030002, NLW_INVOKE_PROPERTYPUT, &value, 1, nullptr), NLW_OK);
    EXPECT_EQ(session.userId, "user7");

    session.returnText = QStringLiteral("composed");
    nlw_value result;
    ASSERT_EQ(nlw_invoke(wizard, 0x68030005, NLW_INVOKE_PROPERTYGET, nullptr, 0, &result), NLW_OK);
    EXPECT_EQ(result.type, NLW_TYPE_STRING);
    EXPECT_STREQ(result.string, "composed");
    nlw_value_clear(&result);
    nlw_value_clear(&value);
    nlw_release(other);
    nlw::clsZuLogicFuncWiz().strUserid(QString());
    session.returnText.clear();
}

} // namespace

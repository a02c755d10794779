// The C interface as a host that dlopens the library uses it: every function looked up with
// dlsym, calls by name and dispatch id, by-reference text, and errors as status + message.
#include "norvo_logicwiz.h"

#include "OtherPrograms.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Holds the library handle, the functions looked up in it and one wizard, workbook and sheet per
// test. The header supplies only the types; each call goes through a pointer filled by load().
class CAbi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved function symbol fail here rather than at its first call,
        // and RTLD_LOCAL keeps the library's symbols from serving later loaded ones.
        handle = dlopen(NLW_BINARY_DIR "/lib/libNorvoLogicFuncWiz.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        load(create, "nlw_create_object");
        load(release, "nlw_release");
        load(idOfName, "nlw_get_id_of_name");
        load(invoke, "nlw_invoke");
        load(lastError, "nlw_last_error");
        load(valueInit, "nlw_value_init");
        load(valueClear, "nlw_value_clear");
        load(setString, "nlw_value_set_string");
        load(setObject, "nlw_value_set_object");
        load(setI4, "nlw_value_set_i4");
        load(workbookNew, "nlw_workbook_new");
        load(workbookOpen, "nlw_workbook_open");
        load(workbookSave, "nlw_workbook_save");
        load(workbookSaveValuesOnly, "nlw_workbook_save_values_only");
        load(activeSheet, "nlw_workbook_active_sheet");
        load(select, "nlw_worksheet_select");
        load(activeCell, "nlw_worksheet_active_cell");
        load(setProtected, "nlw_worksheet_set_protected");
        load(cellText, "nlw_worksheet_cell_text");
        load(stringFree, "nlw_string_free");
        load(processEvents, "nlw_process_events");

        ASSERT_EQ(create("Zu7LogicFuncWiz50.clsZuLogicFuncWiz", &wizard), NLW_OK);
        ASSERT_EQ(workbookNew(&book), NLW_OK);
        ASSERT_EQ(activeSheet(book, &sheet), NLW_OK);
        // TearDown clears all five values whether or not a test used them, so each needs a defined
        // state from the start.
        for (auto& v : args)
            valueInit(&v);
    }
    void TearDown() override
    {
        // Values go first, as they may still refer to the workbook and sheet. The library is
        // closed last because the clear and release functions live in it.
        for (auto& v : args)
            valueClear(&v);
        release(sheet);
        release(book);
        release(wizard);
        if (handle)
            dlclose(handle);
    }

    // F is deduced as the function type behind the member pointer, so a changed signature in the
    // header is followed without an edit here.
    template <class F> void load(F*& fn, const char* name)
    {
        fn = reinterpret_cast<F*>(dlsym(handle, name));
        ASSERT_NE(fn, nullptr) << name;
    }

    std::string text(int32_t row, int32_t column)
    {
        char* t = nullptr;
        EXPECT_EQ(cellText(sheet, row, column, &t), NLW_OK);
        // Copied before the library's buffer is freed. A null text reads as "", so a failed call
        // also shows up through the EXPECT above.
        std::string s = t ? t : "";
        stringFree(t);
        return s;
    }

    // SaveFuncWiz(text by reference, mode, workbook, worksheet)
    nlw_status saveFuncWiz(const char* textIn, const char* mode)
    {
        int32_t id = 0;
        // The upper-case spelling also checks that names are looked up without regard to case.
        EXPECT_EQ(idOfName(wizard, "SAVEFUNCWIZ", &id), NLW_OK);
        // The last argument, 1, passes the text by reference, so the call can replace
        // args[0].string and a test can read the change afterwards. The mode below is passed with
        // 0, by value.
        setString(&args[0], textIn, 1);
        setString(&args[1], mode, 0);
        setObject(&args[2], book);
        setObject(&args[3], sheet);
        // Left uninitialised, and so read and cleared only after NLW_OK; a failed call is not
        // assumed to have filled it.
        nlw_value result;
        const nlw_status status = invoke(wizard, id, NLW_INVOKE_METHOD, args, 4, &result);
        if (status == NLW_OK) {
            EXPECT_EQ(result.type, NLW_TYPE_STRING);
            // Success returns an empty string. The real effects are in the cells and in args[0].
            EXPECT_STREQ(result.string, "");
            valueClear(&result);
        }
        return status;
    }

    void* handle = nullptr;
    // The pointer types come from the header's declarations, but decltype does not evaluate its
    // operand, so the test needs no link to the library.
    decltype(&nlw_create_object) create = nullptr;
    decltype(&nlw_release) release = nullptr;
    decltype(&nlw_get_id_of_name) idOfName = nullptr;
    decltype(&nlw_invoke) invoke = nullptr;
    decltype(&nlw_last_error) lastError = nullptr;
    decltype(&nlw_value_init) valueInit = nullptr;
    decltype(&nlw_value_clear) valueClear = nullptr;
    decltype(&nlw_value_set_string) setString = nullptr;
    decltype(&nlw_value_set_object) setObject = nullptr;
    decltype(&nlw_value_set_i4) setI4 = nullptr;
    decltype(&nlw_workbook_new) workbookNew = nullptr;
    decltype(&nlw_workbook_open) workbookOpen = nullptr;
    decltype(&nlw_workbook_save) workbookSave = nullptr;
    decltype(&nlw_workbook_save_values_only) workbookSaveValuesOnly = nullptr;
    decltype(&nlw_workbook_active_sheet) activeSheet = nullptr;
    decltype(&nlw_worksheet_select) select = nullptr;
    decltype(&nlw_worksheet_active_cell) activeCell = nullptr;
    decltype(&nlw_worksheet_set_protected) setProtected = nullptr;
    decltype(&nlw_worksheet_cell_text) cellText = nullptr;
    decltype(&nlw_string_free) stringFree = nullptr;
    decltype(&nlw_process_events) processEvents = nullptr;

    nlw_object* wizard = nullptr;
    nlw_object* book = nullptr;
    nlw_object* sheet = nullptr;
    nlw_value args[5];
};

// A host's workbook with formulas and formats: the plain save refuses to drop them and writes
// nothing; the host says so with the values-only save.
TEST_F(CAbi, SavingAWorkbookThatHoldsMoreThanValuesNeedsTheHostsWord)
{
    // The sample workbook is made with openpyxl, so the check must come before makeRealWorkbook.
    if (nlw::testing::pythonWithOpenpyxl().isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    const QString real = dir.filePath("real.xlsx");
    nlw::testing::makeRealWorkbook(real);
    nlw_object* opened = nullptr;
    ASSERT_EQ(workbookOpen(real.toUtf8().constData(), &opened), NLW_OK) << lastError();
    const std::string out = dir.filePath("out.xlsx").toStdString();
    // The refusal must state what would be lost, here the count of formulas, and must leave no
    // file behind. The same object then saves to the same path, so a refused save does not spoil
    // it.
    EXPECT_EQ(workbookSave(opened, out.c_str()), NLW_E_EXCEPTION);
    EXPECT_NE(std::string(lastError()).find("2 formulas"), std::string::npos) << lastError();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    EXPECT_EQ(workbookSaveValuesOnly(opened, out.c_str()), NLW_OK) << lastError();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out)));
    // Opened by the test itself, so TearDown does not know of it.
    release(opened);
}

TEST_F(CAbi, SaveFuncWizWritesAndChangesTheCallersText)
{
    // Row first, then column. The selected cell is where the first line of the text is written.
    ASSERT_EQ(select(sheet, 3, 2), NLW_OK);
    // The line feed splits the text into rows and the tab is dropped: "X" goes to row 3 and "YZ"
    // to row 4. In the caller's text the line feed becomes "/", giving "X/YZ".
    ASSERT_EQ(saveFuncWiz("X\nY\tZ", "2"), NLW_OK) << lastError();
    EXPECT_STREQ(args[0].string, "X/YZ");
    EXPECT_EQ(text(3, 2), "X");
    EXPECT_EQ(text(4, 2), "YZ");
    int32_t row = 0, column = 0;
    // Writing two rows leaves the selection on the first one.
    ASSERT_EQ(activeCell(sheet, &row, &column), NLW_OK);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 2);

    // The same through a save and a reload.
    QTemporaryDir dir;
    const std::string file = dir.filePath("c.xlsx").toStdString();
    ASSERT_EQ(workbookSave(book, file.c_str()), NLW_OK) << lastError();
    nlw_object* again = nullptr;
    // Opened as a second object, so the cell is read from the file and not from the workbook in
    // memory.
    ASSERT_EQ(workbookOpen(file.c_str(), &again), NLW_OK) << lastError();
    nlw_object* againSheet = nullptr;
    ASSERT_EQ(activeSheet(again, &againSheet), NLW_OK);
    char* t = nullptr;
    ASSERT_EQ(cellText(againSheet, 4, 2, &t), NLW_OK);
    EXPECT_STREQ(t, "YZ");
    stringFree(t);
    release(againSheet);
    release(again);
}

TEST_F(CAbi, PropertiesByDispatchIdAndStrReturn)
{
    setString(&args[0], "user7", 0);
    // The new value is the single argument. A put has no result, so the result pointer may be
    // null.
    ASSERT_EQ(invoke(wizard, 0x68030002, NLW_INVOKE_PROPERTYPUT, args, 1, nullptr), NLW_OK);
    nlw_value result;
    ASSERT_EQ(invoke(wizard, 0x68030005, NLW_INVOKE_PROPERTYGET, nullptr, 0, &result), NLW_OK);
    // An empty property is still a value of string type holding "", not a value without a type.
    EXPECT_EQ(result.type, NLW_TYPE_STRING);
    EXPECT_STREQ(result.string, "");
    valueClear(&result);
    // A second instance can be created by class id as well (the shared state is checked in
    // EntryCAbi.InstancesShareTheThreadsState).
    nlw_object* other = nullptr;
    ASSERT_EQ(create("{cba9f006-489a-4b1b-883b-8df5f680e472}", &other), NLW_OK);
    release(other);
}

struct ErrorCase {
    const char* name;
    nlw_status expected;
    const char* messagePart;
};

TEST_F(CAbi, ErrorsComeBackAsStatusAndMessage)
{
    nlw_object* none = nullptr;
    // A failed create leaves the out pointer null, as checked below.
    EXPECT_EQ(create("No.Such.Class", &none), NLW_E_UNKNOWN_CLASS);
    EXPECT_NE(std::string(lastError()).find("No.Such.Class"), std::string::npos);
    EXPECT_EQ(none, nullptr);
    // A null class name has a status of its own, apart from an unknown class.
    EXPECT_EQ(create(nullptr, &none), NLW_E_INVALID_ARGUMENT);

    int32_t id = 0;
    EXPECT_EQ(idOfName(wizard, "NoSuchMember", &id), NLW_E_UNKNOWN_NAME);
    EXPECT_NE(std::string(lastError()).find("NoSuchMember"), std::string::npos);
    EXPECT_EQ(invoke(wizard, 0x12345678, NLW_INVOKE_METHOD, nullptr, 0, nullptr),
              NLW_E_MEMBER_NOT_FOUND);
    // This id belongs to SaveFuncWiz, as the message shows. Two arguments instead of four are
    // reported as a wrong count, although their types would not fit either.
    EXPECT_EQ(invoke(wizard, 0x60030008, NLW_INVOKE_METHOD, args, 2, nullptr),
              NLW_E_BAD_PARAM_COUNT);
    EXPECT_NE(std::string(lastError()).find("SaveFuncWiz takes 4"), std::string::npos);

    setString(&args[0], "t", 1);
    setString(&args[1], "0", 0);
    // A number where the workbook belongs. The other three arguments are valid, so the message has
    // to name this parameter, Wb.
    setI4(&args[2], 5);
    setObject(&args[3], sheet);
    EXPECT_EQ(invoke(wizard, 0x60030008, NLW_INVOKE_METHOD, args, 4, nullptr), NLW_E_TYPE_MISMATCH);
    EXPECT_NE(std::string(lastError()).find("Wb"), std::string::npos);

    ASSERT_EQ(setProtected(sheet, 1), NLW_OK);
    EXPECT_EQ(saveFuncWiz("A", "0"), NLW_E_EXCEPTION);
    EXPECT_NE(std::string(lastError()).find("protected"), std::string::npos) << lastError();
    // Protection is lifted again so that the next refusal can only come from the row.
    ASSERT_EQ(setProtected(sheet, 0), NLW_OK);
    // Selecting this row succeeds, so the exception comes from writing there. The cell must stay
    // empty: the refused save leaves nothing behind.
    ASSERT_EQ(select(sheet, 32767, 1), NLW_OK);
    EXPECT_EQ(saveFuncWiz("A", "0"), NLW_E_EXCEPTION);
    EXPECT_NE(std::string(lastError()).find("32767"), std::string::npos) << lastError();
    EXPECT_EQ(text(32767, 1), "");

    // Rows count from 1, so 0 is refused.
    EXPECT_EQ(select(sheet, 0, 1), NLW_E_EXCEPTION);
    EXPECT_EQ(workbookOpen("/nonexistent/book.xlsx", &none), NLW_E_EXCEPTION);
    // Wizard, workbook and sheet share the type nlw_object*, so the compiler cannot catch a
    // mix-up; the library reports it at run time.
    EXPECT_EQ(activeSheet(wizard, &none), NLW_E_TYPE_MISMATCH);
}

// The wizard's events run on the thread of the application object only; elsewhere the call is
// refused with a message of that thread's own, and no window is said to be open.
TEST_F(CAbi, TheWizardsEventsRunOnItsOwnThreadOnly)
{
    // Starts at -1 so that a 0 afterwards proves the call wrote it. openThere below does the same.
    int open = -1;
    EXPECT_EQ(processEvents(0, &open), NLW_OK) << lastError();
    EXPECT_EQ(open, 0) << "no window of the wizard is shown";
    // A negative time and a null out pointer are both accepted.
    EXPECT_EQ(processEvents(-5, nullptr), NLW_OK) << lastError();

    nlw_status status = NLW_OK;
    std::string message;
    int openThere = -1;
    std::thread other([&] {
        status = processEvents(10, &openThere);
        // Read inside the thread, because the error message belongs to the thread that made the
        // call; lastError() after the join would give this thread's own.
        message = lastError();
    });
    // The join also makes the three results visible here, so they need no lock.
    other.join();
    EXPECT_EQ(status, NLW_E_EXCEPTION);
    EXPECT_NE(message.find("called from a thread other than the wizard's"), std::string::npos)
        << message;
    EXPECT_EQ(openThere, 0);
}

} // namespace

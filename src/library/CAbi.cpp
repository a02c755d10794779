// The C interface of include/norvo_logicwiz.h over the late-bound dispatch. Every entry point
// catches everything: a C host only ever sees a status and this thread's last message.
#include "norvo_logicwiz.h"

#include "entry/DialogThread.h"
#include "entry/Dispatch.h"
#include "entry/SessionDirectory.h"
#include "host/AutomationError.h"
#include "host/memory/MemoryApplication.h"
#include "library/LibraryStart.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

// Hands C++ objects to a C caller as heap-allocated handles and turns calls on a handle into calls
// on the object inside it. Fallible work runs inside guarded, which starts the library first and
// maps exceptions to a status through fail. Arguments cross by toVariant and results by
// fromVariant; the host owns what it gets back, strings as malloc copies and handles until
// nlw_release or until the value holding them is cleared. A nlw_value must be initialised before a
// setter or nlw_value_clear touches it, since these free what it held. Calls on one thread share
// that thread's last message.
struct nlw_object {
    nlw::automation::Variant value;
    // Keeps a workbook's in-memory application alive while the host holds the workbook.
    std::shared_ptr<nlw::host::MemoryApplication> application;
};

namespace {

using nlw::AutomationError;
using nlw::automation::DispatchError;
using nlw::automation::DispatchErrorCode;
using nlw::automation::Variant;
using nlw::automation::VarType;

// Written by fail and left alone by calls that succeed, so the text means something only after a
// status that reports a failure.
thread_local std::string lastError;

nlw_status fail(nlw_status status, const QString& message)
{
    lastError = message.toStdString();
    return status;
}

nlw_status statusOf(DispatchErrorCode code)
{
    switch (code) {
    case DispatchErrorCode::UnknownClass:
        return NLW_E_UNKNOWN_CLASS;
    case DispatchErrorCode::UnknownName:
        return NLW_E_UNKNOWN_NAME;
    case DispatchErrorCode::MemberNotFound:
        return NLW_E_MEMBER_NOT_FOUND;
    case DispatchErrorCode::BadParamCount:
        return NLW_E_BAD_PARAM_COUNT;
    case DispatchErrorCode::TypeMismatch:
        return NLW_E_TYPE_MISMATCH;
    }
    // The switch has no default, so a compiler can warn when an enumerator is left out; a value
    // that matches no case ends here.
    return NLW_E_INTERNAL;
}

// The body returns its own status, which may itself come from fail, or throws. startLibrary runs
// inside the try, so a failure to start is reported like any other.
template <class F> nlw_status guarded(F&& body)
{
    try {
        nlw::startLibrary();
        return body();
    } catch (const DispatchError& e) {
        return fail(statusOf(e.code()), e.message());
    } catch (const AutomationError& e) {
        // A failure of the automation itself shares this one status; the message is what tells
        // such failures apart.
        return fail(NLW_E_EXCEPTION, e.message());
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would otherwise catch bad_alloc as
        // its base class.
        return fail(NLW_E_INTERNAL, QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return fail(NLW_E_INTERNAL, QString::fromUtf8(e.what()));
    } catch (...) {
        return fail(NLW_E_INTERNAL, QStringLiteral("unexpected failure"));
    }
}

// Uses malloc because the text is freed with std::free, in nlw_value_clear or nlw_string_free;
// new[] would not match. The extra byte takes the terminator that QByteArray keeps after its data:
// "é" is two bytes in UTF-8, so three are allocated and copied.
char* duplicate(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(utf8.size()) + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, utf8.constData(), static_cast<size_t>(utf8.size()) + 1);
    return copy;
}

nlw_status invalid(const char* what)
{
    return fail(NLW_E_INVALID_ARGUMENT, QString::fromUtf8(what));
}

// A null handle and a handle to something else both end in the same TypeMismatch, so callers need
// no null check of their own and may use the handle freely afterwards.
std::shared_ptr<nlw::host::MemoryWorkbook> memoryWorkbook(nlw_object* object)
{
    auto book = object
                    ? std::dynamic_pointer_cast<nlw::host::MemoryWorkbook>(object->value.workbook())
                    : nullptr;
    if (!book)
        throw DispatchError(DispatchErrorCode::TypeMismatch,
                            QStringLiteral("the object is not an in-memory workbook"));
    return book;
}

std::shared_ptr<nlw::host::MemoryWorksheet> memoryWorksheet(nlw_object* object)
{
    auto sheet =
        object ? std::dynamic_pointer_cast<nlw::host::MemoryWorksheet>(object->value.worksheet())
               : nullptr;
    if (!sheet)
        throw DispatchError(DispatchErrorCode::TypeMismatch,
                            QStringLiteral("the object is not an in-memory worksheet"));
    return sheet;
}

// The type as the host stored it. A C host may store any int there; loading that through the
// enum type would be undefined for a value outside it, so the bytes are read as an int.
std::underlying_type_t<nlw_type> typeOf(const nlw_value& v)
{
    std::underlying_type_t<nlw_type> raw;
    // Keeps the copy below from reading past the field or leaving part of raw unset if the two
    // sizes ever differ.
    static_assert(sizeof raw == sizeof v.type);
    std::memcpy(&raw, &v.type, sizeof raw);
    return raw;
}

// refTarget is written only for a by-reference string. The Variant returned then refers to it, so
// it must stay at its address for as long as that Variant is in use.
Variant toVariant(const nlw_value& v, QString* refTarget)
{
    switch (typeOf(v)) {
    case NLW_TYPE_EMPTY:
        return Variant();
    case NLW_TYPE_BOOL:
        // Passed on as the host stored it, not brought to 0 or -1 as nlw_value_set_bool would do.
        return Variant::booleanRaw(v.boolean);
    case NLW_TYPE_I2:
        return Variant(v.i2);
    case NLW_TYPE_I4:
        return Variant(v.i4);
    case NLW_TYPE_R8:
        return Variant(v.r8);
    case NLW_TYPE_STRING: {
        const QString text = QString::fromUtf8(v.string ? v.string : "");
        if (v.by_ref) {
            *refTarget = text;
            return Variant::stringRef(refTarget);
        }
        return Variant(text);
    }
    case NLW_TYPE_OBJECT:
        // A null handle counts as an empty argument, the same reading nlw_value_set_object gives
        // it.
        if (!v.object)
            return Variant();
        return v.object->value;
    }
    throw DispatchError(DispatchErrorCode::TypeMismatch,
                        QStringLiteral("an argument has an unknown value type"));
}

// The result is overwritten, never freed: hosts may pass an uninitialised one.
void fromVariant(const Variant& v, nlw_value* out)
{
    *out = nlw_value{};
    // The setters used below clear their value first. That works on an uninitialised result only
    // because it has just been zeroed, which leaves them nothing to free.
    switch (v.type()) {
    case VarType::Empty:
        break;
    case VarType::Boolean:
        nlw_value_set_bool(out, v.booleanValue() != 0);
        break;
    case VarType::Int16:
        nlw_value_set_i2(out, v.int16Value());
        break;
    case VarType::Int32:
        nlw_value_set_i4(out, v.int32Value());
        break;
    case VarType::Double:
        out->type = NLW_TYPE_R8;
        out->r8 = v.doubleValue();
        break;
    case VarType::String:
        // The string is stored before the type, so if the copy throws, out is still the zeroed
        // value and can be cleared.
        out->string = duplicate(v.string());
        out->type = NLW_TYPE_STRING;
        break;
    case VarType::Workbook:
    case VarType::Worksheet:
    case VarType::Object:
        // The application is left null, so a handle made here does not itself keep an in-memory
        // application alive.
        out->object = new nlw_object{v, nullptr};
        out->type = NLW_TYPE_OBJECT;
        break;
    }
}

} // namespace

extern "C" {

void nlw_value_init(nlw_value* value)
{
    if (value)
        *value = nlw_value{};
}

void nlw_value_clear(nlw_value* value)
{
    if (!value)
        return;
    // Both calls accept null, so the type need not be looked at. Zeroing the value afterwards
    // makes a second clear harmless.
    std::free(value->string);
    delete value->object;
    *value = nlw_value{};
}

nlw_status nlw_value_set_string(nlw_value* value, const char* utf8, int by_ref)
{
    if (!value)
        return invalid("nlw_value_set_string: no value");
    return guarded([&] {
        // Copied before the old content is cleared: utf8 may point into this very value, and if
        // memory runs out the value keeps what it had. A null utf8 becomes the empty string.
        char* copy = duplicate(QString::fromUtf8(utf8 ? utf8 : ""));
        nlw_value_clear(value);
        value->type = NLW_TYPE_STRING;
        value->string = copy;
        value->by_ref = by_ref ? 1 : 0;
        return NLW_OK;
    });
}

nlw_status nlw_value_set_object(nlw_value* value, nlw_object* object)
{
    if (!value)
        return invalid("nlw_value_set_object: no value");
    return guarded([&] {
        // The value gets a handle of its own that shares the same underlying object and
        // application, so the caller still has to release the one it passed. Copying before the
        // clear allows object to be the handle the value already holds.
        nlw_object* copy = object ? new nlw_object(*object) : nullptr;
        nlw_value_clear(value);
        value->type = copy ? NLW_TYPE_OBJECT : NLW_TYPE_EMPTY;
        value->object = copy;
        return NLW_OK;
    });
}

void nlw_value_set_bool(nlw_value* value, int on)
{
    if (!value)
        return;
    nlw_value_clear(value);
    value->type = NLW_TYPE_BOOL;
    // True is stored as -1, the automation convention: on = 5 and on = 1 both give -1.
    value->boolean = on ? -1 : 0;
}

void nlw_value_set_i2(nlw_value* value, int16_t v)
{
    if (!value)
        return;
    nlw_value_clear(value);
    value->type = NLW_TYPE_I2;
    value->i2 = v;
}

void nlw_value_set_i4(nlw_value* value, int32_t v)
{
    if (!value)
        return;
    nlw_value_clear(value);
    value->type = NLW_TYPE_I4;
    value->i4 = v;
}

const char* nlw_last_error(void)
{
    // The pointer refers to this thread's own string, so the next failing call on the thread may
    // invalidate it; a host that needs the text longer must copy it.
    return lastError.c_str();
}

const char* nlw_version(void)
{
    return NLW_VERSION;
}

nlw_status nlw_create_object(const char* prog_id_or_class_id, nlw_object** out)
{
    if (!prog_id_or_class_id || !out)
        return invalid("nlw_create_object: a null argument");
    *out = nullptr;
    return guarded([&] {
        auto object = nlw::automation::createObject(QString::fromUtf8(prog_id_or_class_id));
        *out = new nlw_object{Variant(std::move(object)), nullptr};
        return NLW_OK;
    });
}

// Ends this handle only; other handles to the same object keep their own share of it. Null is
// allowed.
void nlw_release(nlw_object* object)
{
    delete object;
}

nlw_status nlw_get_id_of_name(nlw_object* object, const char* name, int32_t* dispatch_id)
{
    if (!object || !name || !dispatch_id)
        return invalid("nlw_get_id_of_name: a null argument");
    return guarded([&] {
        auto dispatch = object->value.object();
        // An object without dispatch is an unknown name here, while nlw_invoke reports the same
        // case as a member not found. In either case the id is left unwritten.
        if (!dispatch)
            return fail(NLW_E_UNKNOWN_NAME,
                        QStringLiteral("the object has no late-bound members (\"%1\")")
                            .arg(QString::fromUtf8(name)));
        *dispatch_id = dispatch->idOfName(QString::fromUtf8(name));
        return NLW_OK;
    });
}

nlw_status nlw_invoke(nlw_object* object, int32_t dispatch_id, unsigned flags, nlw_value* args,
                      int arg_count, nlw_value* result)
{
    if (!object || arg_count < 0 || (arg_count > 0 && !args))
        return invalid("nlw_invoke: a null object or argument array");
    return guarded([&] {
        auto dispatch = object->value.object();
        if (!dispatch)
            return fail(NLW_E_MEMBER_NOT_FOUND,
                        QStringLiteral("the object has no late-bound members"));
        // Sized once and never grown, because the by-reference Variants point at its elements.
        // With an I4 and then a by-reference string, refTargets[0] stays unused and refTargets[1]
        // holds the text the member may change.
        std::vector<QString> refTargets(static_cast<size_t>(arg_count));
        std::vector<Variant> variants;
        variants.reserve(static_cast<size_t>(arg_count));
        for (int i = 0; i < arg_count; ++i)
            variants.push_back(toVariant(args[i], &refTargets[static_cast<size_t>(i)]));
        // By-reference strings go back to the caller even when the member fails, as the
        // member may have changed them before it failed.
        struct WriteBack {
            nlw_value* args;
            int count;
            std::vector<QString>& targets;
            // Runs on return and during unwinding alike, so no exception may leave it. It is
            // created after all arguments are converted: one of unknown type has thrown by then,
            // and the host's strings are untouched.
            ~WriteBack()
            {
                for (int i = 0; i < count; ++i) {
                    if (args[i].type != NLW_TYPE_STRING || !args[i].by_ref)
                        continue;
                    try {
                        // The copy comes first, so the old text is freed only once its replacement
                        // exists.
                        char* copy = duplicate(targets[static_cast<size_t>(i)]);
                        std::free(args[i].string);
                        args[i].string = copy;
                    } catch (...) {
                        // Out of memory: the caller keeps its old text.
                    }
                }
            }
        } writeBack{args, arg_count, refTargets};
        Variant value = dispatch->invoke(dispatch_id, flags, variants);
        // With a null result the returned value is dropped. Otherwise result is overwritten
        // unfreed, so a host reusing one must clear it beforehand.
        if (result)
            fromVariant(value, result);
        return NLW_OK;
    });
}

nlw_status nlw_workbook_new(nlw_object** workbook)
{
    if (!workbook)
        return invalid("nlw_workbook_new: no result pointer");
    *workbook = nullptr;
    return guarded([&] {
        // Each call creates its own application. The workbook refers back to it only weakly, so
        // the handle must carry the owning pointer.
        auto app = nlw::host::MemoryApplication::create();
        auto book = app->newWorkbook();
        *workbook = new nlw_object{Variant(std::shared_ptr<nlw::host::Workbook>(book)), app};
        return NLW_OK;
    });
}

nlw_status nlw_workbook_open(const char* xlsx_path, nlw_object** workbook)
{
    if (!xlsx_path || !workbook)
        return invalid("nlw_workbook_open: a null argument");
    *workbook = nullptr;
    return guarded([&] {
        auto app = nlw::host::MemoryApplication::create();
        auto book = app->openWorkbook(QString::fromUtf8(xlsx_path));
        *workbook = new nlw_object{Variant(std::shared_ptr<nlw::host::Workbook>(book)), app};
        return NLW_OK;
    });
}

nlw_status nlw_workbook_save(nlw_object* workbook, const char* xlsx_path)
{
    if (!xlsx_path)
        return invalid("nlw_workbook_save: no path");
    return guarded([&] {
        // Uses the default Losses::Refuse, so a workbook whose file held things this host cannot
        // keep fails here with NLW_E_EXCEPTION.
        memoryWorkbook(workbook)->saveAs(QString::fromUtf8(xlsx_path));
        return NLW_OK;
    });
}

nlw_status nlw_workbook_save_values_only(nlw_object* workbook, const char* xlsx_path)
{
    if (!xlsx_path)
        return invalid("nlw_workbook_save_values_only: no path");
    return guarded([&] {
        memoryWorkbook(workbook)->saveAs(QString::fromUtf8(xlsx_path),
                                         nlw::host::MemoryWorkbook::Losses::Accept);
        return NLW_OK;
    });
}

nlw_status nlw_workbook_active_sheet(nlw_object* workbook, nlw_object** worksheet)
{
    if (!worksheet)
        return invalid("nlw_workbook_active_sheet: no result pointer");
    *worksheet = nullptr;
    return guarded([&] {
        // Throws on a null handle, which is why workbook->application can be read below. The
        // sheet's handle shares that application, keeping it alive even if the workbook's handle
        // is released first.
        auto book = memoryWorkbook(workbook);
        auto sheet = book->activeWorksheet();
        if (!sheet)
            throw AutomationError(
                QStringLiteral("the active sheet of \"%1\" is not a worksheet").arg(book->name()));
        *worksheet = new nlw_object{Variant(std::shared_ptr<nlw::host::Worksheet>(sheet)),
                                    workbook->application};
        return NLW_OK;
    });
}

nlw_status nlw_worksheet_select(nlw_object* worksheet, int32_t row, int32_t column)
{
    return guarded([&] {
        auto sheet = memoryWorksheet(worksheet);
        auto book = sheet->memoryWorkbook();
        // Two cases: the sheet's weak reference has expired, or the workbook still exists because
        // something holds it but has been marked closed.
        if (!book || !book->isOpen())
            throw AutomationError(QStringLiteral("the worksheet's workbook has been closed"));
        book->activateSheet(sheet->name());
        // The sheet is made active within its workbook and the workbook within its application, so
        // that the selected cell becomes the one the application reports.
        if (auto app = book->application())
            app->activateWorkbook(book);
        sheet->select(row, column);
        return NLW_OK;
    });
}

nlw_status nlw_worksheet_active_cell(nlw_object* worksheet, int32_t* row, int32_t* column)
{
    if (!row || !column)
        return invalid("nlw_worksheet_active_cell: a null argument");
    return guarded([&] {
        // Reads the sheet's own active cell, counted from 1, whether or not the sheet is the
        // active one.
        auto sheet = memoryWorksheet(worksheet);
        *row = sheet->activeRow();
        *column = sheet->activeColumn();
        return NLW_OK;
    });
}

nlw_status nlw_worksheet_set_protected(nlw_object* worksheet, int on)
{
    return guarded([&] {
        // Any nonzero value protects. The sheet's revision grows even when the flag does not
        // change.
        memoryWorksheet(worksheet)->setProtected(on != 0);
        return NLW_OK;
    });
}

nlw_status nlw_worksheet_cell_text(nlw_object* worksheet, int32_t row, int32_t column, char** text)
{
    if (!text)
        return invalid("nlw_worksheet_cell_text: no result pointer");
    *text = nullptr;
    return guarded([&] {
        auto sheet = memoryWorksheet(worksheet);
        // Checked first so that an address outside the sheet is an error naming Cells. An empty
        // cell within it gives an allocated "", to be freed with nlw_string_free like any other
        // text.
        nlw::host::MemoryWorksheet::checkCell(row, column, "Cells");
        *text = duplicate(sheet->cellText(row, column));
        return NLW_OK;
    });
}

void nlw_string_free(char* text)
{
    std::free(text);
}

nlw_status nlw_process_events(int32_t wait_ms, int* wizard_open)
{
    return guarded([&] {
        // Set before the early return and the thread check, so the host reads 0 from those paths
        // too.
        if (wizard_open)
            *wizard_open = 0;
        if (!QCoreApplication::instance())
            return NLW_OK;
        if (!nlw::onDialogThread())
            throw nlw::AutomationError(
                QStringLiteral("nlw_process_events: called from a thread other than the wizard's "
                               "user-interface thread."));
        // A loop of its own, so that deletions asked for meanwhile happen too.
        QEventLoop loop;
        // The timer ends the loop, so a call normally lasts the whole wait even when events are
        // handled sooner. A negative wait such as -5 becomes 0.
        QTimer::singleShot(std::max<int32_t>(wait_ms, 0), &loop, &QEventLoop::quit);
        loop.exec();
        // Asked only after the loop has run, so a form closed during the wait no longer counts.
        if (wizard_open)
            *wizard_open = nlw::SessionDirectory::ofThisThread().anyFormShown() ? 1 : 0;
        return NLW_OK;
    });
}

} // extern "C"

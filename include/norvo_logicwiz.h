/* The statement wizard library's C interface, for hosts that load libNorvoLogicFuncWiz.so with
 * dlopen: create the automation class by ProgID or class id, look members up by name, invoke
 * them by dispatch id with automation values, and an in-memory workbook to write into.
 *
 * No C++ exception crosses this interface. Every function that can fail returns an nlw_status;
 * on failure nlw_last_error() gives a message for the calling thread. Strings are UTF-8.
 * The library's state is per thread: call it from the thread that created the objects.
 * These functions are all the library exports (NLW_EXPORT, from norvo_logicwiz_export.h). */
#ifndef NORVO_LOGICWIZ_H
#define NORVO_LOGICWIZ_H

/* The export macro comes with the installed library; a host that only dlopens the library
 * needs no more than this header. */
#if defined(__has_include)
#if __has_include("norvo_logicwiz_export.h")
#include "norvo_logicwiz_export.h"
#endif
#endif
#ifndef NLW_EXPORT
#define NLW_EXPORT
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum nlw_status {
    NLW_OK = 0,
    NLW_E_INVALID_ARGUMENT = 1, /* a null pointer or a value the call cannot take */
    NLW_E_UNKNOWN_CLASS = 2,    /* no class under that ProgID or class id */
    NLW_E_UNKNOWN_NAME = 3,     /* no member of that name */
    NLW_E_MEMBER_NOT_FOUND = 4, /* no member with that dispatch id, or not invocable that way */
    NLW_E_BAD_PARAM_COUNT = 5,
    NLW_E_TYPE_MISMATCH = 6,
    NLW_E_EXCEPTION = 7, /* the member failed: protected sheet, row beyond the limit, ... */
    NLW_E_INTERNAL = 8   /* anything else (out of memory) */
} nlw_status;

/* How a member is invoked (as IDispatch::Invoke's flags). */
enum { NLW_INVOKE_METHOD = 1, NLW_INVOKE_PROPERTYGET = 2, NLW_INVOKE_PROPERTYPUT = 4 };

/* An object: the automation class, a workbook or a worksheet. Release every object you get. */
typedef struct nlw_object nlw_object;

typedef enum nlw_type {
    NLW_TYPE_EMPTY = 0,
    NLW_TYPE_BOOL = 1,   /* in .boolean: -1 is true, 0 is false */
    NLW_TYPE_I2 = 2,     /* in .i2 */
    NLW_TYPE_I4 = 3,     /* in .i4 */
    NLW_TYPE_R8 = 4,     /* in .r8 */
    NLW_TYPE_STRING = 5, /* in .string; with .by_ref set the callee may replace it */
    NLW_TYPE_OBJECT = 6  /* in .object */
} nlw_type;

/* An automation value. Initialise with nlw_value_init, set strings and objects only through the
 * setters (the value owns them), and end with nlw_value_clear. */
typedef struct nlw_value {
    nlw_type type;
    int by_ref;
    int16_t boolean;
    int16_t i2;
    int32_t i4;
    double r8;
    char* string;
    nlw_object* object;
} nlw_value;

NLW_EXPORT void nlw_value_init(nlw_value* value);
/* Frees the value's string and object; the value becomes empty. */
NLW_EXPORT void nlw_value_clear(nlw_value* value);
NLW_EXPORT nlw_status nlw_value_set_string(nlw_value* value, const char* utf8, int by_ref);
/* The value takes its own reference; the caller keeps (and releases) its own. */
NLW_EXPORT nlw_status nlw_value_set_object(nlw_value* value, nlw_object* object);
NLW_EXPORT void nlw_value_set_bool(nlw_value* value, int on);
NLW_EXPORT void nlw_value_set_i2(nlw_value* value, int16_t v);
NLW_EXPORT void nlw_value_set_i4(nlw_value* value, int32_t v);

/* The message of this thread's last failed call ("" before any). */
NLW_EXPORT const char* nlw_last_error(void);

/* The library's version, "MAJOR.MINOR.PATCH" ("5.0.0"); a host may compare it with the version
 * it was built against. A static string, never freed. */
NLW_EXPORT const char* nlw_version(void);

/* "Zu7LogicFuncWiz50.clsZuLogicFuncWiz" or "{CBA9F006-489A-4B1B-883B-8DF5F680E472}". */
NLW_EXPORT nlw_status nlw_create_object(const char* prog_id_or_class_id, nlw_object** out);
NLW_EXPORT void nlw_release(nlw_object* object);

/* Case-insensitive, as automation looks names up. */
NLW_EXPORT nlw_status nlw_get_id_of_name(nlw_object* object, const char* name,
                                         int32_t* dispatch_id);
/* Arguments in parameter order. By-reference strings receive the callee's changes. The result
 * (may be NULL) is overwritten, not freed, and must be cleared by the caller. */
NLW_EXPORT nlw_status nlw_invoke(nlw_object* object, int32_t dispatch_id, unsigned flags,
                                 nlw_value* args, int arg_count, nlw_value* result);

/* The embedded in-memory spreadsheet: a new workbook with one sheet "Sheet1", or one loaded
 * from an .xlsx file. Each workbook has its own application. */
NLW_EXPORT nlw_status nlw_workbook_new(nlw_object** workbook);
NLW_EXPORT nlw_status nlw_workbook_open(const char* xlsx_path, nlw_object** workbook);
/* Saving keeps values only: a workbook loaded from a file that holds formulas, formats or other
 * things the in-memory spreadsheet cannot keep is refused (NLW_E_EXCEPTION, the message lists
 * them) and nothing is written, unless nlw_workbook_save_values_only is called. */
NLW_EXPORT nlw_status nlw_workbook_save(nlw_object* workbook, const char* xlsx_path);
NLW_EXPORT nlw_status nlw_workbook_save_values_only(nlw_object* workbook, const char* xlsx_path);
/* The active sheet as a worksheet object (NLW_E_EXCEPTION when it is a chart sheet). */
NLW_EXPORT nlw_status nlw_workbook_active_sheet(nlw_object* workbook, nlw_object** worksheet);
/* Makes the worksheet active in its workbook and selects a cell (rows and columns from 1). */
NLW_EXPORT nlw_status nlw_worksheet_select(nlw_object* worksheet, int32_t row, int32_t column);
NLW_EXPORT nlw_status nlw_worksheet_active_cell(nlw_object* worksheet, int32_t* row,
                                                int32_t* column);
NLW_EXPORT nlw_status nlw_worksheet_set_protected(nlw_object* worksheet, int on);
/* The cell's shown text, to be freed with nlw_string_free. */
NLW_EXPORT nlw_status nlw_worksheet_cell_text(nlw_object* worksheet, int32_t row, int32_t column,
                                              char** text);
NLW_EXPORT void nlw_string_free(char* text);

/* Runs the wizard's events for a host without a Qt event loop of its own. EditFuncWiz shows the
 * picker and returns; the host then calls this in its own loop (or in a loop of its own until
 * *wizard_open is 0): it handles what is pending, waiting up to wait_ms milliseconds for more,
 * and sets *wizard_open (when not NULL) to 1 while a window of the wizard is shown. Call it on
 * the thread that opened the wizard; from another thread it fails with NLW_E_EXCEPTION.
 * EditFuncforModule needs no such calls: it runs its own modal loop. A process without a Qt
 * application object gets one of the library's own at the first EditFuncWiz or
 * EditFuncforModule. */
NLW_EXPORT nlw_status nlw_process_events(int32_t wait_ms, int* wizard_open);

#ifdef __cplusplus
}
#endif

#endif

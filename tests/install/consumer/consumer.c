/* A host linked with the installed library: writes a statement into a new in-memory workbook
 * through SaveFuncWiz, late-bound, and checks the cell. Prints the library's version; exit
 * status 0 when all went through. */
#include <norvo_logicwiz.h>

#include <stdio.h>
#include <string.h>

/* Returns 1 so that a failed step in main can report itself and give the exit status in one
   return. */
static int fail(const char* step)
{
    fprintf(stderr, "consumer: %s: %s\n", step, nlw_last_error());
    return 1;
}

int main(void)
{
    nlw_object *wiz = NULL, *book = NULL, *sheet = NULL;
    int32_t save = 0;
    if (nlw_create_object("Zu7LogicFuncWiz50.clsZuLogicFuncWiz", &wiz) != NLW_OK)
        return fail("create");
    if (nlw_get_id_of_name(wiz, "SaveFuncWiz", &save) != NLW_OK)
        return fail("look up SaveFuncWiz");
    if (nlw_workbook_new(&book) != NLW_OK || nlw_workbook_active_sheet(book, &sheet) != NLW_OK)
        return fail("workbook");
    if (nlw_worksheet_select(sheet, 2, 3) != NLW_OK)
        return fail("select");

    nlw_value args[4];
    for (int i = 0; i < 4; ++i)
        nlw_value_init(&args[i]);
    nlw_value_set_string(&args[0], "LET a = 1", 1);
    nlw_value_set_string(&args[1], "0", 0);
    nlw_value_set_object(&args[2], book);
    nlw_value_set_object(&args[3], sheet);
    const nlw_status status = nlw_invoke(wiz, save, NLW_INVOKE_METHOD, args, 4, NULL);
    for (int i = 0; i < 4; ++i)
        nlw_value_clear(&args[i]);
    if (status != NLW_OK)
        return fail("SaveFuncWiz");

    char* text = NULL;
    if (nlw_worksheet_cell_text(sheet, 2, 3, &text) != NLW_OK)
        return fail("cell text");
    const int same = strcmp(text, "LET a = 1") == 0;
    if (!same)
        fprintf(stderr, "consumer: the cell holds \"%s\"\n", text);
    nlw_string_free(text);
    nlw_release(sheet);
    nlw_release(book);
    nlw_release(wiz);
    printf("%s\n", nlw_version());
    return same ? 0 : 1;
}

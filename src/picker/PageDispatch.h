#pragma once
// The page dispatch behind the statement tab's Next and Paste and the statement list's double
// click: opens the page the statement record names, prepared from the record, at the picker's
// position, or delivers a statement without a page (LGS01) at once.
namespace nlw::pages {
class StatementPage;
}

namespace nlw::picker {

class frmPasteLogicFnc;

void dispatchStatement(frmPasteLogicFnc& picker);

// Shows a prepared page in place of the picker, owned by the picker's owner: modeless with the
// picker hidden in worksheet mode; in module mode modal, the picker hidden until it closes.
void showPage(frmPasteLogicFnc& picker, pages::StatementPage& page);

// Connects what a page asks of the picker (its position, Back, Statement Help). Once per
// loaded page, however often it is opened.
void linkPageToPicker(pages::StatementPage& page);

} // namespace nlw::picker

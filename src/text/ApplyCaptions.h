#pragma once
// The caption pass: every visible caption of the picker and of the six statement pages comes
// from the TextTable by id. Writing into a page that is not loaded loads it, hidden.
namespace nlw {

class WizardSession;

namespace picker {
class frmPasteLogicFnc;
}
namespace pages {
class StatementPage;
}

// Installs this pass in the forms' seam (text/CaptionPass.h).
void installApplyCaptions();

// Sizes the session's picker, then writes the picker's captions and those of LGF01 to LGF06,
// in order.
void ApplyCaptions(WizardSession& session);

// The picker's captions, in their order: the form, the statement tab's controls and tab 0,
// the form again, the UDF tab's controls and tab 1.
void applyPickerCaptions(picker::frmPasteLogicFnc& picker);

// One page's captions, in their order: the form, txtEqu (LGF01 to LGF04), the description
// label, cmdMore, cmdBack, cmdNext, cmdOk, cmdCancel, cmdSample.
void applyPageCaptions(pages::StatementPage& page);

} // namespace nlw

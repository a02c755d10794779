#pragma once
// The seam through which the forms run the caption pass. The pass writes into the picker and
// every page, so it is linked above them (text/ApplyCaptions.h, nlw_captions); the library's
// start-up installs it here.
#include <functional>

class QWidget;

namespace nlw {

class WizardSession;

namespace pages {
class StatementPage;
}

struct CaptionPass {
    // Sizes the session's picker, then writes the picker's captions and those of every page.
    std::function<void(WizardSession&)> applyAll;
    // The picker's own captions.
    std::function<void(QWidget& picker)> applyPicker;
    // One page's captions.
    std::function<void(pages::StatementPage& page)> applyPage;
};

void installCaptionPass(CaptionPass pass);

// Run the installed pass. Without one the forms keep their design captions, and the forms'
// logging category says so.
void runCaptionPass(WizardSession& session);
void runPickerCaptions(QWidget& picker);
void runPageCaptions(pages::StatementPage& page);

} // namespace nlw

#pragma once
// Statement Help, from the picker or from one of its pages: which help start page opens
// depends on the picker's tab at the time of the click, and the user hears when no browser
// could show it.
namespace nlw::ui {
class Form;
}

namespace nlw::picker {

// Opens the help start page at the trimmed help anchor of the statement record when the
// picker shows the statement tab, otherwise at LogicHelpPage. When no browser takes the page,
// the message "HelpNotOpened" over the window that asked gives its address to copy.
void openWizardHelp(ui::Form* askedFrom);

} // namespace nlw::picker

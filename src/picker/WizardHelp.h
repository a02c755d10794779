#pragma once
// Statement Help, from the picker or from one of its pages: which help start page opens
// depends on the picker's tab at the time of the click.
namespace nlw::picker {

// Opens the help start page at the trimmed help anchor of the statement record when the
// picker shows the statement tab, otherwise at LogicHelpPage. Reports nothing.
void openWizardHelp();

} // namespace nlw::picker

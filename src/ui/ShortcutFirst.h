#pragma once
// A window's shortcut that goes before its text fields: a line edit or an editable combo box
// claims some key combinations for its own editing (in the X11 key scheme Ctrl+E moves to the
// end of the line), so a window-wide shortcut on such a key never fires while a field has the
// focus. Handed to takeBeforeFields, the shortcut fires from every control of its window.
class QShortcut;

namespace nlw::ui {

// From now on, as long as the shortcut lives and is enabled, no widget of its parent's window
// claims its key (the ShortcutOverride is refused on the widget's behalf).
void takeBeforeFields(QShortcut* shortcut);

} // namespace nlw::ui

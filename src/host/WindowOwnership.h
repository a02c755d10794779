#pragma once
// Ownership of the picker's window by the host application's main window, so that the dialog
// stays in front of it: Qt's transient parent stands for the owner window.
class QWidget;
class QWindow;

namespace nlw {

namespace host {
class Application;
}

// The host's main window, or nullptr when there is none (or no host application is given).
QWindow* FindExcelWindow(host::Application* app);

// Turns the host's screen updating on, then makes the host's main window the owner of the
// form's window. Returns the owner it replaced (nullptr when none). Never fails: without a
// host application nothing changes and the result is nullptr.
QWindow* AttachToExcel(QWidget* form, host::Application* app);

// Puts the previous owner back (nullptr: no owner).
void DetachFromExcel(QWidget* form, QWindow* previousOwner);

} // namespace nlw

#pragma once
// Where the wizard's dialogs can run. A host that is no Qt program gets an application object
// of the library's own; a call from a thread other than the one of the application object is
// refused, since widgets live on that thread only.
namespace nlw {

// Makes sure dialogs can be shown on this thread for the member named; throws AutomationError
// with a message for the host when they cannot.
void requireDialogThread(const char* member);

// True when this thread may run the wizard's events (it has the application object).
bool onDialogThread();

} // namespace nlw

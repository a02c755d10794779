#pragma once
// Hands a help address to the desktop's opener and hears back, without blocking, whether a
// browser took it, so that a failure can be told to the user.
#include <QUrl>

#include <functional>

namespace nlw {

// Whether the address reached a browser: called once, from the event loop or at once.
using OpenedReport = std::function<void(bool opened)>;

// Starts xdg-open with the address as its one argument (a program and an argument list,
// never a shell) and reports its outcome: success when it exits with status 0, or when it
// still runs after a while (it runs a browser it started in the foreground); failure when it
// cannot be started or exits otherwise. Without xdg-open, Qt's own opener is tried, which can
// only tell that it found nothing to start. Only web addresses and local HTML pages are
// handed on, so that an address can never be taken for an option, a command or a program to
// start; anything else fails at once.
void openWithDesktopOpener(const QUrl& url, OpenedReport report);

} // namespace nlw

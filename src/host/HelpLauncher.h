#pragma once
// Help and description pages: the URL scheme under the web server's help folder, and opening
// the help start page in the user's default browser (never through a shell), telling the
// caller when no browser took it.
#include <QString>
#include <QUrl>

#include <functional>

namespace nlw {

// ServerUrl + "/norvo/help/admin/" + page, exactly as given: nothing added, trimmed or escaped.
QString helpFolderAddress(const QString& serverUrl, const QString& page);
// ServerUrl + "/norvo/help/admin/HelpStart.htm#" + anchor.
QString helpStartAddress(const QString& serverUrl, const QString& anchor);

// The address as a URL, percent-encoding only what a URL cannot carry (spaces, controls,
// non-ASCII, a second "#", a "%" not followed by two hex digits); all else stays as written.
QUrl urlForAddress(const QString& address);

// Told the help start page's address (as formed, before any encoding) when no browser took it.
using HelpNotShown = std::function<void(const QString& address)>;

// Opens the help start page of the server at the anchor in the default browser, without
// waiting for it. The caller knows which help was asked for and hands over its anchor. When
// no browser takes the page, notShown hears of it, at once or from the event loop.
void OpenHelpPage(const QString& serverUrl, const QString& anchor, HelpNotShown notShown = {});

// Who opens a URL in the default browser and says whether it did; the desktop's opener
// (DesktopOpener.h) unless replaced (tests).
using UrlOpener = std::function<bool(const QUrl&)>;
// Installs an opener; an empty one puts the default back. Returns the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace nlw

/*
 * Forms the help page's address, encodes it as a URL and gives it to an opener. OpenHelpPage runs
 * these steps in turn and keeps the unencoded address for the failure report. The opener sits in
 * one process-wide slot; while that is empty, the desktop's opener is used.
 */
#include "host/HelpLauncher.h"

#include "host/DesktopOpener.h"

namespace nlw {

namespace {
const QString HelpFolder = QStringLiteral("/norvo/help/admin/");

UrlOpener& openerSlot()
{
    static UrlOpener opener;
    return opener;
}

bool carriedAsIs(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("-._~:/?#[]@!$&'()*+,;=").contains(c);
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
} // namespace

QString helpFolderAddress(const QString& serverUrl, const QString& page)
{
    return serverUrl + HelpFolder + page;
}

QString helpStartAddress(const QString& serverUrl, const QString& anchor)
{
    return helpFolderAddress(serverUrl, QStringLiteral("HelpStart.htm#") + anchor);
}

QUrl urlForAddress(const QString& address)
{
    const QByteArray bytes = address.toUtf8();
    QByteArray encoded;
    bool inFragment = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A complete escape passes unchanged, so "a%20b" is not encoded twice, while the "%"
        // ending "100%" becomes "%25".
        const bool escapeSequence =
            c == '%' && i + 2 < bytes.size() && isHex(bytes.at(i + 1)) && isHex(bytes.at(i + 2));
        if (c == '#' && !inFragment) {
            inFragment = true;
            encoded += c;
        } else if (c == '#') {
            encoded += "%23";
        } else if (escapeSequence || (c != '%' && carriedAsIs(c))) {
            encoded += c;
        } else {
            encoded += '%';
            // The cast keeps bytes above 127 from turning negative: "ü" gives "%C3%BC". Padding
            // makes a tab "%09" rather than "%9".
            encoded += QByteArray::number(static_cast<unsigned char>(c), 16)
                           .toUpper()
                           .rightJustified(2, '0');
        }
    }
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return previous;
}

void OpenHelpPage(const QString& serverUrl, const QString& anchor, HelpNotShown notShown)
{
    const QString address = helpStartAddress(serverUrl, anchor);
    const QUrl url = urlForAddress(address);
    // Owns copies of the address and the callback, since the desktop's opener may report after
    // OpenHelpPage has returned.
    const auto report = [address, notShown = std::move(notShown)](bool opened) {
        if (!opened && notShown)
            notShown(address);
    };
    if (openerSlot())
        report(openerSlot()(url));
    else
        openWithDesktopOpener(url, report);
}

} // namespace nlw

/*
 * Finds a page's charset label, decodes its bytes and collects linked addresses with two regular
 * expressions and one forward pass, building no document tree. The steps are separate calls: a
 * label from charsetParameter or metaCharset suits decodeText, and the decoded text suits
 * scanSubresources. Bad input ends in an empty result or a fallback, not an error. Nothing is kept
 * between calls but the compiled patterns.
 */
#include "ui/HtmlScan.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

namespace nlw::ui {

QByteArray charsetParameter(const QByteArray& contentType)
{
    // The optional quote lets charset="utf-8" and charset=utf-8 both give utf-8; the capture stops
    // at the first character outside the set, such as a semicolon or the closing quote.
    static const QRegularExpression re(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9._:-]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QByteArray metaCharset(const QByteArray& html)
{
    static const QRegularExpression meta(QStringLiteral(R"(<meta\b[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so this cannot fail before the real charset is
    // known, and ASCII markup stays readable.
    const QString head = QString::fromLatin1(html.left(4096));
    auto it = meta.globalMatch(head);
    while (it.hasNext()) {
        // The whole tag goes through the header's pattern, which covers both the charset attribute
        // and a content value. A tag without a charset, such as a viewport one, is passed over.
        const QByteArray charset = charsetParameter(it.next().captured(0).toLatin1());
        if (!charset.isEmpty())
            return charset;
    }
    return {};
}

QString decodeText(const QByteArray& bytes, QByteArray charset)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    // Header and markup white space (tabs, line breaks) is not content here: trimmed() is right.
    charset = charset.trimmed().toLower();
    // The two differ in bytes 0x80 to 0x9F: 0x93 is a curly quote in windows-1252 but a control
    // character in Latin-1.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" ||
        charset == "ascii" || charset == "iso8859-1" || charset == "l1")
        charset = "windows-1252";
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(bytes);
}

QString decodeEntities(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand must come last: &amp;lt; has to end as the text &lt;, and replacing it first
    // would turn that into a bare <.
    return value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

Subresources scanSubresources(const QString& html)
{
    Subresources found;
    const qsizetype n = html.size();
    qsizetype i = 0;
    // Moves i just behind the next end marker, or to n when there is none, so an unclosed comment
    // or script swallows the rest of the page and ends the scan.
    auto skipPast = [&](QStringView end) {
        const qsizetype at = html.indexOf(end, i, Qt::CaseInsensitive);
        i = at < 0 ? n : at + end.size();
    };
    while (i < n) {
        i = html.indexOf(u'<', i);
        if (i < 0)
            break;
        ++i;
        if (QStringView(html).mid(i, 3) == u"!--") {
            skipPast(u"-->");
            continue;
        }
        // In a closing tag the slash stops the name at once, so it stays empty and matches none of
        // the branches below.
        qsizetype nameEnd = i;
        while (nameEnd < n && html.at(nameEnd).isLetterOrNumber())
            ++nameEnd;
        const QString tag = html.mid(i, nameEnd - i).toLower();
        i = nameEnd;
        QHash<QString, QString> attributes;
        while (i < n && html.at(i) != u'>') {
            if (html.at(i).isSpace() || html.at(i) == u'/') {
                ++i;
                continue;
            }
            // A stray = gives an empty key but is consumed below, so each round moves i forward
            // and the loop ends.
            qsizetype keyEnd = i;
            while (keyEnd < n && !html.at(keyEnd).isSpace() && html.at(keyEnd) != u'=' &&
                   html.at(keyEnd) != u'>')
                ++keyEnd;
            const QString key = html.mid(i, keyEnd - i).toLower();
            i = keyEnd;
            while (i < n && html.at(i).isSpace())
                ++i;
            QString value;
            if (i < n && html.at(i) == u'=') {
                ++i;
                while (i < n && html.at(i).isSpace())
                    ++i;
                // A quoted value runs to the same quote character, so it may hold > or the other
                // quote. With the opening quote at 10 and the closing one at 16, the value is the
                // 5 characters from 11. Without a closing quote it takes the rest of the page.
                if (i < n && (html.at(i) == u'"' || html.at(i) == u'\'')) {
                    const QChar quote = html.at(i);
                    const qsizetype close = html.indexOf(quote, i + 1);
                    const qsizetype end = close < 0 ? n : close;
                    value = html.mid(i + 1, end - i - 1);
                    i = close < 0 ? n : close + 1;
                } else {
                    // A slash belongs to a bare value, as in href=/css/a.css; white space or >
                    // ends it.
                    qsizetype valueEnd = i;
                    while (valueEnd < n && !html.at(valueEnd).isSpace() &&
                           html.at(valueEnd) != u'>')
                        ++valueEnd;
                    value = html.mid(i, valueEnd - i);
                    i = valueEnd;
                }
            }
            // HTML strips any white space around attribute values, not just blanks.
            if (!key.isEmpty())
                attributes.insert(key, decodeEntities(value.trimmed()));
        }
        // Script and style text may contain strings that look like tags, so it must not be
        // scanned. The end marker leaves out the >, which allows for white space before it.
        if (tag == u"script" || tag == u"style") {
            skipPast(tag == u"script" ? u"</script" : u"</style");
            continue;
        }
        if (tag == u"link") {
            // rel is a list of words: "alternate stylesheet" holds both and is refused below.
            const QStringList rel =
                attributes.value(QStringLiteral("rel"))
                    .toLower()
                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            const QString media = attributes.value(QStringLiteral("media")).toLower();
            const bool forScreen =
                media.isEmpty() || media.contains(u"screen") || media.contains(u"all");
            const QString href = attributes.value(QStringLiteral("href"));
            // Addresses are kept as written: relative ones are not resolved and repeats stay in
            // the list.
            if (rel.contains(QStringLiteral("stylesheet")) &&
                !rel.contains(QStringLiteral("alternate")) && forScreen && !href.isEmpty())
                found.styleSheets.append(href);
        } else if (tag == u"img") {
            if (const QString src = attributes.value(QStringLiteral("src")); !src.isEmpty())
                found.images.append(src);
        } else if (tag == u"body" || tag == u"table" || tag == u"td" || tag == u"th") {
            if (const QString bg = attributes.value(QStringLiteral("background")); !bg.isEmpty())
                found.images.append(bg);
        }
    }
    return found;
}

} // namespace nlw::ui

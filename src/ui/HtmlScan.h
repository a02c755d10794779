#pragma once
// What the browser view reads from a page's bytes before showing it: the charset (from the
// Content-Type header or the page's <meta>), the decoded text, and the stylesheets and images
// the page links. Tolerant of broken markup; never fails.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nlw::ui {

// The charset parameter of a Content-Type value ("text/html; charset=utf-8" -> "utf-8"),
// or empty.
QByteArray charsetParameter(const QByteArray& contentType);

// The charset of <meta charset=...> or <meta http-equiv="Content-Type" content="...">, looked
// for where a browser looks: in the first 4096 bytes. Empty when there is none.
QByteArray metaCharset(const QByteArray& html);

// Decodes with the named charset. A byte-order mark wins; the Latin-1 and ASCII labels mean
// windows-1252, as on the web; an empty or unknown label decodes as UTF-8.
QString decodeText(const QByteArray& bytes, QByteArray charset);

// The five entities markup writes in attribute values (&quot; &#39; &lt; &gt; &amp;).
QString decodeEntities(QString value);

struct Subresources {
    QStringList styleSheets;
    QStringList images;
};

// The stylesheets (screen or all media, not alternate) and images (img src, background) a
// page links, in document order. Comments, scripts and style blocks are skipped; attribute
// values may be quoted or bare.
Subresources scanSubresources(const QString& html);

} // namespace nlw::ui

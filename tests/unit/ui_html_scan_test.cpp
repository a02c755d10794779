// Reading a fetched page's bytes: which charset it names, how its text decodes, and which
// stylesheets and images it links, on the markup real help pages and broken servers produce.
#include "ui/HtmlScan.h"

#include <gtest/gtest.h>

namespace {

using nlw::ui::charsetParameter;
using nlw::ui::decodeText;
using nlw::ui::metaCharset;
using nlw::ui::scanSubresources;

TEST(HtmlCharset, FoundInTheHeaderOrTheMetaElement)
{
    // Labels come back in the case they were written in, without the quotes or blanks around them.
    // An empty expected value means that no charset is named.
    const struct {
        const char* input;
        bool meta; // look in the page's markup instead of a Content-Type value
        const char* expected;
    } cases[] = {
        {"text/html; charset=utf-8", false, "utf-8"},
        {"text/html;charset=\"ISO-8859-1\"", false, "ISO-8859-1"},
        {"text/html; CHARSET = 'windows-1252'", false, "windows-1252"},
        {"text/html", false, ""},
        {"<html><head><meta charset=\"windows-1252\"></head>", true, "windows-1252"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">", true,
         "iso-8859-1"},
        {"<meta name=\"author\" content=\"x\"><meta charset=koi8-r>", true, "koi8-r"},
        {"<p>charset=utf-8 is only text here</p>", true, ""},
    };
    for (const auto& c : cases) {
        // The two functions take different input: charsetParameter reads a Content-Type value,
        // metaCharset reads markup and must ignore "charset=" in plain text.
        const QByteArray found = c.meta ? metaCharset(c.input) : charsetParameter(c.input);
        EXPECT_EQ(found, QByteArray(c.expected)) << c.input;
    }
}

TEST(HtmlCharset, AMetaElementAfterTheFirst4096BytesIsNotLookedAt)
{
    // The 4096 blanks put the '<' at offset 4096, the first byte beyond the part that is searched.
    const QByteArray late = QByteArray(4096, ' ') + "<meta charset=\"windows-1252\">";
    EXPECT_EQ(metaCharset(late), QByteArray());
    // The reverse case: a long tail must not hide an element that stands at the start.
    const QByteArray early = "<meta charset=\"windows-1252\">" + QByteArray(8192, ' ');
    EXPECT_EQ(metaCharset(early), QByteArray("windows-1252"));
}

TEST(HtmlText, DecodesByTheNamedCharsetWithTheWebsFallbacks)
{
    // Byte 0x80 is what tells the charsets apart: it is the euro sign in windows-1252 but a
    // control character in true Latin-1. A hex escape in C++ takes in every hex digit that
    // follows, so "\xC4" works here only because 'r' is not one.
    const QByteArray latin = "\xC4rger \x80"; // "Ärger €" in windows-1252
    const QString expected = QString::fromUtf8("Ärger €");
    const struct {
        QByteArray bytes;
        const char* charset;
        QString expected;
    } cases[] = {
        // Latin-1 and ASCII labels mean windows-1252, so the euro sign survives.
        {latin, "windows-1252", expected},
        {latin, "ISO-8859-1", expected},
        {latin, " latin1 ", expected},
        {latin, "us-ascii", expected},
        {QByteArray("\xC3\x84rger \xE2\x82\xAC"), "", expected},
        {QByteArray("\xC3\x84rger \xE2\x82\xAC"), "no-such-charset", expected},
        // A byte-order mark wins over the label.
        {QByteArray("\xEF\xBB\xBF\xC3\x84rger \xE2\x82\xAC"), "windows-1252", expected},
        {QByteArray(""), "utf-8", QString()},
    };
    // Without a usable label the bytes are read as UTF-8: C3 84 gives Ä and E2 82 AC gives the
    // euro sign. The byte-order mark picks the charset and must not show up in the decoded text.
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.bytes, c.charset), c.expected) << c.charset;
}

TEST(HtmlEntities, DecodesTheFiveOnceEach)
{
    EXPECT_EQ(nlw::ui::decodeEntities(QStringLiteral("a&amp;b&lt;c&gt;&quot;&#39;")),
              QStringLiteral("a&b<c>\"'"));
    // "&amp;lt;" is an escaped "&lt;", not a "<".
    EXPECT_EQ(nlw::ui::decodeEntities(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
}

TEST(HtmlSubresources, FindsScreenStylesheetsAndImagesInDocumentOrder)
{
    // The markup mixes upper and lower case with double, single and missing quotes. Besides the
    // links to be found it holds ones to be passed over: an alternate stylesheet, a print-only
    // one, an icon, and image addresses inside a comment, a script and a style element.
    const QString html =
        QStringLiteral("<html><head>"
                       "<link rel=\"stylesheet\" href=\"main.css\">"
                       "<LINK REL='alternate stylesheet' HREF='alt.css'>"
                       "<link rel=\"stylesheet\" media=\"print\" href=\"print.css\">"
                       "<link rel=\"Stylesheet Icon\" media=\"screen, print\" href=\" both.css \">"
                       "<link rel=icon href=favicon.ico>"
                       "</head><body background=bg.png>"
                       "<!-- <img src=\"commented.png\"> -->"
                       "<script>var s = '<img src=\"scripted.png\">';</script>"
                       "<style>p { background: url(styled.png) }</style>"
                       "<img src=a.png alt=x><IMG SRC=\"b&amp;c.png\"/><img alt=\"no source\">"
                       "<table background='t.png'><tr><td background=\"td.png\">x</td></tr></table>"
                       "</body></html>");
    const auto found = scanSubresources(html);
    // "Stylesheet Icon" counts because rel is a list of words compared without regard to case, and
    // "screen, print" counts because screen is among its media. The blanks around " both.css " are
    // dropped.
    EXPECT_EQ(found.styleSheets, QStringList({"main.css", "both.css"}));
    // Background attributes of body, table and td are listed along with img sources, in the order
    // of the markup. "b&amp;c.png" arrives decoded, and the img without a src adds no entry.
    EXPECT_EQ(found.images, QStringList({"bg.png", "a.png", "b&c.png", "t.png", "td.png"}));
}

TEST(HtmlSubresources, BrokenMarkupEndsTheScanWithoutInventingLinks)
{
    // Each input stops inside a tag, a comment or a script, or is empty, so the scan has to end at
    // the end of the text without finding a closing mark.
    const QString cases[] = {
        QStringLiteral("<img src=\"never-closed.png"),
        QStringLiteral("<!-- <img src=a.png>"),
        QStringLiteral("<script><img src=a.png>"),
        QStringLiteral("<img"),
        QStringLiteral("<"),
        QString(),
    };
    for (const QString& html : cases) {
        const auto found = scanSubresources(html);
        EXPECT_TRUE(found.styleSheets.isEmpty()) << html.toStdString();
        // An unclosed quote runs to the end: the value is what was there.
        if (html.startsWith(QStringLiteral("<img src=\"never")))
            EXPECT_EQ(found.images, QStringList({"never-closed.png"}));
        else
            EXPECT_TRUE(found.images.isEmpty()) << html.toStdString();
    }
}

} // namespace

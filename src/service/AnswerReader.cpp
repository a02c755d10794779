#include "service/AnswerReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace nlw::service {

namespace {

// Text nodes made only of white space are content of the answer, so they are kept. Parsed as
// a fragment, text beside the root and further roots stay visible for isDocument below.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;

bool isBlank(const char* text)
{
    return text[std::strspn(text, " \t\r\n")] == '\0';
}

// pugixml takes text beside the root element and several root elements without complaint;
// an XML document has exactly one root and nothing but white space, comments and processing
// instructions beside it.
bool isDocument(const pugi::xml_document& doc)
{
    int elements = 0;
    for (const pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_element)
            ++elements;
        else if (n.type() == pugi::node_cdata ||
                 (n.type() == pugi::node_pcdata && !isBlank(n.value())))
            return false;
    }
    return elements == 1;
}

bool load(pugi::xml_document& doc, const char* data, size_t size, pugi::xml_encoding encoding)
{
    return doc.load_buffer(data, size, ParseOptions, encoding) && isDocument(doc);
}

bool isElementNamed(const pugi::xml_node& n, const char* name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// Visits the descendants of root in document order without recursion: enter(n) before n's
// children, leave(n) after them.
template <class Enter, class Leave> void walk(const pugi::xml_node& root, Enter enter, Leave leave)
{
    for (pugi::xml_node n = root.first_child(); n;) {
        enter(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        for (;;) {
            leave(n);
            if (const pugi::xml_node next = n.next_sibling()) {
                n = next;
                break;
            }
            n = n.parent();
            if (!n || n == root) {
                n = pugi::xml_node();
                break;
            }
        }
    }
}

// Appends the text and CDATA content of every node that enter() reaches.
struct TextGatherer {
    std::string text;
    void operator()(const pugi::xml_node& n)
    {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
    }
};

// The concatenated text of a node and its descendants, in document order.
QString textContent(const pugi::xml_node& node)
{
    TextGatherer gatherer;
    walk(node, std::ref(gatherer), [](const pugi::xml_node&) {});
    return QString::fromUtf8(gatherer.text.data(), qsizetype(gatherer.text.size()));
}

// The first element with exactly this qualified name, in document order.
pugi::xml_node firstElementNamed(const pugi::xml_document& doc, const char* name)
{
    return doc.find_node([name](const pugi::xml_node& n) { return isElementNamed(n, name); });
}

// Where one element's text lies in the text of the whole document.
struct Stretch {
    size_t begin;
    size_t end;
};

// The texts of all NewQueryMethodResult elements in document order, each with its LF turned
// into CR LF once (the CR LF already in the joined text is not touched again), or nothing
// when the joined text would exceed capBytes. One walk gathers all text of the document; each
// element's text is the stretch of it between its start and its end, so nested elements cost
// no second walk. found tells whether there was any such element.
std::optional<QString> joinedResults(const pugi::xml_document& doc, std::int64_t capBytes,
                                     bool& found)
{
    TextGatherer all;
    std::vector<Stretch> stretches;
    std::vector<size_t> open;
    walk(
        doc,
        [&](const pugi::xml_node& n) {
            all(n);
            if (isElementNamed(n, "NewQueryMethodResult")) {
                open.push_back(stretches.size());
                stretches.push_back({all.text.size(), all.text.size()});
            }
        },
        [&](const pugi::xml_node& n) {
            if (isElementNamed(n, "NewQueryMethodResult")) {
                stretches[open.back()].end = all.text.size();
                open.pop_back();
            }
        });
    found = !stretches.empty();

    std::int64_t bytes = 0;
    for (const Stretch& s : stretches) {
        const char* begin = all.text.data() + s.begin;
        const char* end = all.text.data() + s.end;
        bytes += std::int64_t(end - begin) + std::int64_t(std::count(begin, end, '\n'));
        if (bytes > capBytes)
            return std::nullopt;
    }
    std::string joined;
    joined.reserve(size_t(bytes));
    for (const Stretch& s : stretches) {
        for (size_t i = s.begin; i < s.end; ++i) {
            if (all.text[i] == '\n')
                joined += '\r';
            joined += all.text[i];
        }
    }
    return QString::fromUtf8(joined.data(), qsizetype(joined.size()));
}

} // namespace

QString withCrLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString readAnswer(const QByteArray& body, std::int64_t capBytes)
{
    QString answer;
    {
        pugi::xml_document doc;
        if (load(doc, body.constData(), size_t(body.size()), pugi::encoding_auto)) {
            bool found = false;
            const std::optional<QString> joined = joinedResults(doc, capBytes, found);
            if (!joined)
                return QString();
            answer = found ? *joined : QStringLiteral("No messages");
        }
    }

    // The answer text is read as a string now, so its own declaration names no encoding
    // that matters: it is UTF-8 by construction.
    const QByteArray utf8 = answer.toUtf8();
    pugi::xml_document result;
    if (!load(result, utf8.constData(), size_t(utf8.size()), pugi::encoding_utf8))
        return answer;
    const pugi::xml_node first = firstElementNamed(result, "result");
    if (!first)
        return answer;
    return withCrLf(textContent(first));
}

} // namespace nlw::service

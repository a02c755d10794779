#include "service/AnswerReader.h"

#include "base/XmlNodeEstimate.h"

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

// An answer whose tree would take more nodes than this is refused before it is built: it is
// about 64 MiB of tree, where a real answer has a handful of elements around its text.
constexpr std::int64_t MaxTreeNodes = 1 << 20;

bool withinTreeBudget(const char* data, size_t size)
{
    return xmlNodeEstimate(data, size) <= MaxTreeNodes;
}

// Parses the buffer in place (it must outlive doc), so the body is not copied once more.
bool loadInPlace(pugi::xml_document& doc, char* data, size_t size, pugi::xml_encoding encoding)
{
    return doc.load_buffer_inplace(data, size, ParseOptions, encoding) && isDocument(doc);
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

// Appends [begin, end) with every LF turned into CR LF, a line at a time.
void appendWithCrLf(std::string& out, const char* begin, const char* end)
{
    while (begin < end) {
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)));
        if (!lf) {
            out.append(begin, end);
            return;
        }
        out.append(begin, lf);
        out += "\r\n";
        begin = lf + 1;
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

// The concatenated text of a node and its descendants, in document order, with every LF
// turned into CR LF on the way (one copy of a large text fewer than replacing afterwards).
QString textContentWithCrLf(const pugi::xml_node& node)
{
    std::string text;
    walk(
        node,
        [&text](const pugi::xml_node& n) {
            if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata)
                return;
            const char* value = n.value();
            appendWithCrLf(text, value, value + std::strlen(value));
        },
        [](const pugi::xml_node&) {});
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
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
// into CR LF once (the CR LF already in the joined text is not touched again), as UTF-8, or
// nothing when the joined text would exceed capBytes. One walk gathers the text inside those
// elements; each element's text is the stretch of it between its start and its end, so nested
// elements cost no second walk. found tells whether there was any such element.
std::optional<std::string> joinedResults(const pugi::xml_document& doc, std::int64_t capBytes,
                                         bool& found)
{
    // Only text inside a NewQueryMethodResult is kept, so text elsewhere costs nothing.
    TextGatherer all;
    std::vector<Stretch> stretches;
    std::vector<size_t> open;
    walk(
        doc,
        [&](const pugi::xml_node& n) {
            if (!open.empty())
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
    for (const Stretch& s : stretches)
        appendWithCrLf(joined, all.text.data() + s.begin, all.text.data() + s.end);
    return joined;
}

} // namespace

QString withCrLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString readAnswer(QByteArray body, std::int64_t capBytes, QString* refusal)
{
    auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return QString();
    };
    // Only made for a refusal: formatting it costs as much as reading a small answer.
    auto tooManyNodes = [] {
        return QStringLiteral("the answer would make more than %1 XML nodes").arg(MaxTreeNodes);
    };
    std::string joined;
    bool found = false;
    {
        pugi::xml_document doc;
        if (!withinTreeBudget(body.constData(), size_t(body.size())))
            return refuse(tooManyNodes());
        if (!loadInPlace(doc, body.data(), size_t(body.size()), pugi::encoding_auto))
            return QString();
        std::optional<std::string> texts = joinedResults(doc, capBytes, found);
        if (!texts)
            return refuse(
                QStringLiteral("the answer's text is larger than %1 bytes").arg(capBytes));
        joined = std::move(*texts);
    }
    body = QByteArray(); // the tree is gone; its buffer is not needed any more
    if (!found)
        joined = "No messages";

    // The answer text is read as a string now, so its own declaration names no encoding that
    // matters: it is UTF-8 by construction (bytes that are not UTF-8 read as U+FFFD).
    if (!QByteArrayView(joined.data(), qsizetype(joined.size())).isValidUtf8())
        joined = QString::fromUtf8(joined.data(), qsizetype(joined.size())).toStdString();
    if (!withinTreeBudget(joined.data(), joined.size()))
        return refuse(tooManyNodes());
    // Parsed from a copy: the text itself is the answer when it is not a result document.
    pugi::xml_document result;
    const bool isResult =
        result.load_buffer(joined.data(), joined.size(), ParseOptions, pugi::encoding_utf8) &&
        isDocument(result);
    const pugi::xml_node first = isResult ? firstElementNamed(result, "result") : pugi::xml_node();
    if (!first)
        return QString::fromUtf8(joined.data(), qsizetype(joined.size()));
    return textContentWithCrLf(first);
}

} // namespace nlw::service

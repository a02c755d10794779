#include "service/AnswerReader.h"

#include <pugixml.hpp>

#include <cstring>

namespace nlw::service {

namespace {

// Text nodes made only of white space are content of the answer, so they are kept.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// The concatenated text of a node and its descendants, in document order.
QString textContent(const pugi::xml_node& node)
{
    std::string text;
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The first element with exactly this qualified name, in document order.
pugi::xml_node firstElementNamed(const pugi::xml_document& doc, const char* name)
{
    return doc.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
}

struct ElementCollector : pugi::xml_tree_walker {
    QString joined;
    bool found = false;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_element &&
            std::strcmp(node.name(), "NewQueryMethodResult") == 0) {
            found = true;
            // Each element's own line breaks become CR LF once; the CR LF already in the
            // joined text is not touched again.
            joined += withCrLf(textContent(node));
        }
        return true;
    }
};

} // namespace

QString withCrLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString readAnswer(const QByteArray& body)
{
    QString answer;
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer(
            body.constData(), size_t(body.size()), ParseOptions, pugi::encoding_auto);
        if (parsed && doc.first_child()) {
            ElementCollector collector;
            doc.traverse(collector);
            answer = collector.found ? collector.joined : QStringLiteral("No messages");
        }
    }

    // The answer text is read as a string now, so its own declaration names no encoding
    // that matters: it is UTF-8 by construction.
    const QByteArray utf8 = answer.toUtf8();
    pugi::xml_document result;
    if (!result.load_buffer(utf8.constData(), size_t(utf8.size()), ParseOptions,
                            pugi::encoding_utf8))
        return answer;
    const pugi::xml_node first = firstElementNamed(result, "result");
    if (!first)
        return answer;
    return withCrLf(textContent(first));
}

} // namespace nlw::service

/*
 * Applies one set of rules to pugixml trees: which nodes count and what text they hold. The text
 * functions take a text node's own value or gather everything below an element through walkNodes,
 * blanks included. The stepping functions filter siblings through isNode, so blank runs between
 * elements stay invisible to forEachNode and childCount.
 */
#include "catalogue/CatalogueNodes.h"

#include "base/Trim.h"
#include "catalogue/NodeWalk.h"

#include <limits>

#include <string>

namespace nlw::catalogue {

bool isText(pugi::xml_node node)
{
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

namespace {

void appendText(pugi::xml_node node, std::string& out)
{
    const auto enter = [&](pugi::xml_node at, int) {
        if (isText(at))
            out += at.value();
    };
    walkNodes(node, std::numeric_limits<int>::max(), enter, [](pugi::xml_node, int) {});
}
} // namespace

void appendNodeText(pugi::xml_node node, std::string& out)
{
    // walkNodes visits only what lies below its root, so a text node passed to appendText would
    // add nothing; its own value is taken here.
    if (isText(node))
        out += node.value();
    else
        appendText(node, out);
}

QString nodeText(pugi::xml_node node)
{
    if (isText(node))
        return QString::fromUtf8(node.value());
    // The common leaf element: one text child, no copy through std::string.
    pugi::xml_node only = node.first_child();
    // Tests the raw first_child rather than firstNode, so an element filled with a single space
    // yields that space.
    if (only && isText(only) && !only.next_sibling())
        return QString::fromUtf8(only.value());
    std::string out;
    appendText(node, out);
    return QString::fromStdString(out);
}

QString firstAttribute(pugi::xml_node node)
{
    return QString::fromUtf8(node.first_attribute().value());
}

bool hasAttribute(pugi::xml_node node)
{
    return bool(node.first_attribute());
}

QString nodeName(pugi::xml_node node)
{
    if (isText(node))
        return node.type() == pugi::node_cdata ? QStringLiteral("#cdata-section")
                                               : QStringLiteral("#text");
    return trimBlanks(QString::fromUtf8(node.name()));
}

bool isNode(pugi::xml_node node)
{
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_element || type == pugi::node_cdata)
        return true;
    if (type != pugi::node_pcdata)
        return false;
    // One character other than space, tab, line feed or carriage return makes the text count; an
    // empty value falls through to false. CDATA was accepted above, even when blank.
    for (const char* c = node.value(); *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return true;
    }
    return false;
}

pugi::xml_node firstNode(pugi::xml_node parent)
{
    pugi::xml_node child = parent.first_child();
    while (child && !isNode(child))
        child = child.next_sibling();
    return child;
}

pugi::xml_node nextNode(pugi::xml_node node)
{
    pugi::xml_node next = node.next_sibling();
    while (next && !isNode(next))
        next = next.next_sibling();
    return next;
}

int childCount(pugi::xml_node node)
{
    int n = 0;
    forEachNode(node, [&](pugi::xml_node) { ++n; });
    return n;
}

} // namespace nlw::catalogue

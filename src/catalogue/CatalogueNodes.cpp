#include "catalogue/CatalogueNodes.h"

#include "base/Trim.h"

#include <string>

namespace nlw::catalogue {

namespace {
bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Depth first through the elements below node, by parent links rather than recursion, so that
// no nesting can exhaust the stack.
void appendText(pugi::xml_node node, std::string& out)
{
    pugi::xml_node at = node.first_child();
    while (at) {
        if (isText(at))
            out += at.value();
        else if (at.type() == pugi::node_element && at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (!at.next_sibling() && at != node) {
            at = at.parent();
            if (at == node)
                return;
        }
        at = at.next_sibling();
    }
}
} // namespace

void appendNodeText(pugi::xml_node node, std::string& out)
{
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
    if (node.type() == pugi::node_element || node.type() == pugi::node_cdata)
        return true;
    if (node.type() != pugi::node_pcdata)
        return false;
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

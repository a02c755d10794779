#include "catalogue/CatalogueNodes.h"

#include "text/Trim.h"

#include <string>

namespace nlw::catalogue {

namespace {
bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void appendText(pugi::xml_node node, std::string& out)
{
    for (pugi::xml_node child : node.children()) {
        if (isText(child))
            out += child.value();
        else if (child.type() == pugi::node_element)
            appendText(child, out);
    }
}
} // namespace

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

bool hasAttribute(pugi::xml_node node) { return bool(node.first_attribute()); }

QString nodeName(pugi::xml_node node)
{
    if (isText(node))
        return node.type() == pugi::node_cdata ? QStringLiteral("#cdata-section")
                                               : QStringLiteral("#text");
    return trimBlanks(QString::fromUtf8(node.name()));
}

int childCount(pugi::xml_node node)
{
    int n = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        ++n;
    return n;
}

} // namespace nlw::catalogue

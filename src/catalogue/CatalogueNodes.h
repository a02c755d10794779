#pragma once
// How the catalogue files are seen: which nodes count, a node's text and its first attribute.
// Only elements, text and CDATA sections are nodes (comments and processing instructions are not
// kept by the parser).
#include <QString>
#include <pugixml.hpp>

namespace nlw::catalogue {

// The text of a node: for an element the concatenation of all text below it.
QString nodeText(pugi::xml_node node);
// The value of the node's first attribute in document order; empty when it has none.
QString firstAttribute(pugi::xml_node node);
bool hasAttribute(pugi::xml_node node);
// The node's name with leading and trailing spaces removed; text nodes are "#text".
QString nodeName(pugi::xml_node node);
// Number of child nodes.
int childCount(pugi::xml_node node);

} // namespace nlw::catalogue

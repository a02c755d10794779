#pragma once
// How the catalogue files are seen: which nodes count, a node's text and its first attribute.
// Nodes are elements, text and CDATA sections. Comments and processing instructions are not
// kept by the parser; white-space-only text is content of the element it fills alone
// (<SampleCode> </SampleCode>) but never a child node of its own.
#include <QString>
#include <pugixml.hpp>

#include <string>

namespace nlw::catalogue {

// The text of a node: for an element the concatenation of all text below it.
QString nodeText(pugi::xml_node node);
// The same text, in UTF-8, appended to out.
void appendNodeText(pugi::xml_node node, std::string& out);
// The value of the node's first attribute in document order; empty when it has none.
QString firstAttribute(pugi::xml_node node);
bool hasAttribute(pugi::xml_node node);
// The node's name with leading and trailing spaces removed; text nodes are "#text".
QString nodeName(pugi::xml_node node);
// Whether a node is text or a CDATA section.
bool isText(pugi::xml_node node);
// Whether a child of the parsed tree counts as a node.
bool isNode(pugi::xml_node node);
// The first child node, or an empty handle.
pugi::xml_node firstNode(pugi::xml_node parent);
// The child node after this one, or an empty handle.
pugi::xml_node nextNode(pugi::xml_node node);
// Number of child nodes.
int childCount(pugi::xml_node node);

// Calls f for each child node in document order.
template <class F> void forEachNode(pugi::xml_node parent, F&& f)
{
    for (pugi::xml_node child = firstNode(parent); child; child = nextNode(child))
        f(child);
}

} // namespace nlw::catalogue

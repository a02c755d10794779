#pragma once
// Small XML helpers of the stand-in server: escaping, text content, namespace lookup.
#include <pugixml.hpp>

#include <string>

namespace nlw::admin {

// & < > " ' escaped; CR as "&#13;".
std::string xmlEscaped(const std::string& text);
// The concatenated text and CDATA content of the node and its descendants.
std::string textContent(const pugi::xml_node& node);
// The local part of an element's qualified name.
std::string localName(const pugi::xml_node& element);
// The namespace URI of an element, from the xmlns declarations in scope ("" when none).
std::string namespaceUri(const pugi::xml_node& element);
// The first child element with this local name and namespace.
pugi::xml_node childElement(const pugi::xml_node& parent, const std::string& local,
                            const std::string& ns);

} // namespace nlw::admin

#include "XmlText.h"

#include <cstring>

namespace nlw::admin {

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string textContent(const pugi::xml_node& node)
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
    return text;
}

std::string localName(const pugi::xml_node& element)
{
    const char* name = element.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(colon + 1) : std::string(name);
}

std::string namespaceUri(const pugi::xml_node& element)
{
    const std::string name = element.name();
    const auto colon = name.find(':');
    const std::string attribute =
        colon == std::string::npos ? std::string("xmlns") : "xmlns:" + name.substr(0, colon);
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        if (const pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    }
    return std::string();
}

pugi::xml_node childElement(const pugi::xml_node& parent, const std::string& local,
                            const std::string& ns)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && localName(child) == local &&
            namespaceUri(child) == ns)
            return child;
    }
    return pugi::xml_node();
}

} // namespace nlw::admin

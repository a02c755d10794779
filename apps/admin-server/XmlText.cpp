/*
 * Escapes text for XML output and reads text, local names and namespaces from pugixml trees.
 * pugixml treats "soap:Body" as one plain name, so the prefix is split off here and resolved by
 * searching the xmlns attributes of the element and its ancestors. childElement works on the
 * uncopied internal forms, while localName and namespaceUri return copies of the same results.
 */
#include "XmlText.h"

#include <cstring>
#include <string_view>

namespace nlw::admin {

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    // The extra eighth is only an estimate for the escapes; a text with more of them makes the
    // string grow.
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
        // An XML parser turns a literal CR into a line feed, so only the character reference
        // brings it through unchanged.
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
    // Walks the subtree in document order without recursion, so deep nesting does not use up the
    // stack. For <a>x<b>y</b>z</a> it visits x, b, y and z and returns "xyz"; a null or childless
    // node gives "".
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // At the end of a branch, climbs to the nearest ancestor that has a next sibling. Stopping
        // at node keeps the walk from running on into node's own siblings.
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return text;
}

namespace {

// The element's local name and prefix, without copies (childElement asks for them of every
// child on every request).
std::string_view localPart(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// The value of the xmlns declaration in scope for the element's prefix; "" when none.
const char* namespaceOf(const pugi::xml_node& element)
{
    const char* name = element.name();
    const char* colon = std::strchr(name, ':');
    const std::string_view prefix =
        colon ? std::string_view(name, size_t(colon - name)) : std::string_view();
    // Starts at the element itself and goes outwards, so the innermost declaration of a prefix
    // wins.
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        for (const pugi::xml_attribute a : n.attributes()) {
            const std::string_view attribute = a.name();
            // 6 is the length of "xmlns:". For the prefix "soap" the attribute name must have 10
            // characters, "xmlns:soap"; an element without a prefix looks for plain "xmlns".
            if (colon ? attribute.size() == prefix.size() + 6 &&
                            attribute.compare(0, 6, "xmlns:") == 0 && attribute.substr(6) == prefix
                      : attribute == "xmlns")
                return a.value();
        }
    }
    return "";
}

} // namespace

std::string localName(const pugi::xml_node& element)
{
    return std::string(localPart(element.name()));
}

std::string namespaceUri(const pugi::xml_node& element)
{
    return namespaceOf(element);
}

pugi::xml_node childElement(const pugi::xml_node& parent, const std::string& local,
                            const std::string& ns)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // The name is compared first because the namespace test may climb through all ancestors.
        if (child.type() == pugi::node_element && localPart(child.name()) == local &&
            namespaceOf(child) == ns)
            return child;
    }
    return pugi::xml_node();
}

} // namespace nlw::admin

#pragma once
// One pass over every node below a root in document order, by parent links rather than
// recursion, so that no nesting can exhaust the stack, and bounded in depth.
#include <pugixml.hpp>

namespace nlw::catalogue {

// Calls enter(node, depth) for each node below root before its children and leave(node, depth)
// after them; the root's children have depth firstDepth (2 when root is the document's root).
// Stops at the first element deeper than maxDepth and returns it; returns an empty handle when
// the whole tree was walked.
template <class Enter, class Leave>
pugi::xml_node walkNodes(pugi::xml_node root, int maxDepth, Enter&& enter, Leave&& leave,
                         int firstDepth = 2)
{
    int depth = firstDepth;
    pugi::xml_node node = root.first_child();
    while (node) {
        const bool isElement = node.type() == pugi::node_element;
        if (isElement && depth > maxDepth)
            return node;
        enter(node, depth);
        if (isElement) {
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                ++depth;
                continue;
            }
        }
        leave(node, depth);
        pugi::xml_node next = node.next_sibling();
        while (!next) {
            node = node.parent();
            --depth;
            if (node == root)
                return {};
            leave(node, depth);
            next = node.next_sibling();
        }
        node = next;
    }
    return {};
}

} // namespace nlw::catalogue

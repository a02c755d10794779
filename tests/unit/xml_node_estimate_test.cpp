// The node estimate must never fall below what pugixml builds, or a hostile text would get its
// tree built after all: each case counts the nodes and attributes of the real tree, parsed
// with the options the readers use.
#include "base/XmlNodeEstimate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

struct EstimateCase {
    const char* name;
    std::string text;
};

// Without this, GoogleTest would print the parameter as raw bytes; the cases here are numbered, so
// the printed name identifies a failing one.
void PrintTo(const EstimateCase& c, std::ostream* os)
{
    *os << c.name;
}

std::int64_t treeSize(const std::string& text)
{
    pugi::xml_document doc;
    // Whitespace-only text becomes nodes, and text may stand outside a root element. Comments,
    // processing instructions and the doctype get no nodes under these options.
    doc.load_buffer(text.data(), text.size(),
                    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment);
    std::int64_t count = 0;
    struct Counter : pugi::xml_tree_walker {
        std::int64_t* count;
        // An element counts as one plus its attributes, so <a b="1"/> adds 2. Returning false
        // would end the walk early.
        bool for_each(pugi::xml_node& n) override
        {
            *count += 1 + std::distance(n.attributes_begin(), n.attributes_end());
            return true;
        }
    } counter;
    // A local struct cannot use the function's local variables directly, so the walker gets a
    // pointer to the total.
    counter.count = &count;
    doc.traverse(counter);
    return count;
}

std::string utf16(const std::string& ascii)
{
    // The byte order mark lets the parser recognise little-endian UTF-16. The zero high byte is
    // right for ASCII input only.
    std::string out = "\xff\xfe";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class XmlNodeEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(XmlNodeEstimate, IsAnUpperBoundOfTheTree)
{
    const auto& c = GetParam();
    const std::int64_t real = treeSize(c.text);
    // The length must be passed along, because the UTF-16 text contains zero bytes.
    EXPECT_GE(nlw::xmlNodeEstimate(c.text.data(), c.text.size()), real) << "tree: " << real;
}

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Several texts tempt a simple scanner to miscount. A quote inside a comment must not hide the 300
// elements after it, and a > inside an attribute value must not end the tag: each of those pieces
// makes three, one element and two attributes.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlNodeEstimate,
    ::testing::Values(
        EstimateCase{"EmptyElements", "<x>" + repeated("<a/>", 1000) + "</x>"},
        EstimateCase{"TextBetweenElements", repeated("<a>t</a> ", 500)},
        EstimateCase{"TextBeforeAndAfter", "t<a/>t<b/>t"},
        EstimateCase{"Attributes", "<a" + repeated(" b=\"\" c = '1'", 300) + "/>"},
        EstimateCase{"AttributeWithBlanksAndLineBreaks", "<a b\n=\n\t\"1\"/>"},
        EstimateCase{"CdataSections", repeated("<a><![CDATA[<b x=\"1\">]]>t</a>", 200)},
        EstimateCase{"QuoteInACommentHidesNothing",
                     "<r><!-- \" -->" + repeated("<a/>", 300) + "<!-- \" --></r>"},
        EstimateCase{"GreaterThanInAttributes", repeated("<a b=\">x\" c='>'/>", 300)},
        EstimateCase{"DoctypeAndProcessingInstruction",
                     "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><?p x?><r>t</r>"},
        EstimateCase{"Utf16", utf16("<x>" + repeated("<a b=\"1\"/>t", 300) + "</x>")},
        EstimateCase{"Deep", repeated("<a>", 5000) + "x" + repeated("</a>", 5000)}));

} // namespace

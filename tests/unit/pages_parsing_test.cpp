// The composition rules run backwards, per page kind over a table of cell texts: what a page
// reads from a text composes that text again, and a text the page cannot have written gives
// nothing.
#include "pages/LGF06Composition.h"
#include "pages/PageKind.h"
#include "pages/StatementParsing.h"

#include <gtest/gtest.h>

namespace nlw::pages {
namespace {

struct ParseCase {
    PageKind page;
    const char* name;
    const char* separator;
    const char* text;
    // The inputs read, joined by "|" (LGF02: rows "dim=mem" joined by "|"); nullptr: none.
    const char* inputs;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c)
{
    return os << "LGF0" << static_cast<int>(c.page) + 1 << " '" << c.text << "'";
}

// Parses by the page's rule and composes the result again.
std::optional<std::pair<QString, QString>> roundTrip(const ParseCase& c)
{
    const QString text = QString::fromUtf8(c.text);
    const QString name = QString::fromUtf8(c.name);
    const QString sep = QString::fromUtf8(c.separator);
    switch (c.page) {
    case PageKind::LGF01:
    case PageKind::LGF03: {
        const auto v = parseNameValue(text, name, sep);
        if (!v)
            return std::nullopt;
        return std::pair{*v, composeNameValue(name, sep, *v)};
    }
    case PageKind::LGF04: {
        const auto v = parseDimensionMember(text, name, sep);
        if (!v)
            return std::nullopt;
        return std::pair{v->first + u'|' + v->second,
                         composeDimensionMember(name, sep, v->first, v->second)};
    }
    case PageKind::LGF05: {
        const auto v = parseNameBlankValue(text, name);
        if (!v)
            return std::nullopt;
        return std::pair{*v, composeNameBlankValue(name, *v)};
    }
    case PageKind::LGF02: {
        const auto rows = parseAssignments(text, name, sep, 3);
        if (!rows)
            return std::nullopt;
        QStringList shown;
        for (const auto& r : *rows)
            shown << r.dimension + r.separator + r.member;
        return std::pair{shown.join(u'|'), pasteLGF02(name, *rows, QString()).text};
    }
    case PageKind::LGF06: {
        const auto call = parseFunctionCall(text);
        if (!call)
            return std::nullopt;
        return std::pair{call->name + u'|' + call->value,
                         composeFunctionCall(call->name, call->value, QStringLiteral("()")).text};
    }
    case PageKind::LGS01: // pasted without a page: no rule takes it back
        break;
    }
    return std::nullopt;
}

class ParseRule : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRule, ComposingWhatWasReadGivesTheTextBack)
{
    const ParseCase& c = GetParam();
    const auto result = roundTrip(c);
    if (!c.inputs) {
        EXPECT_FALSE(result) << result->first.toStdString();
        return;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first.toStdString(), c.inputs);
    EXPECT_EQ(result->second.toStdString(), c.text);
}

const ParseCase ParseCases[] = {
    {PageKind::LGF01, "FOCUS.LEVEL", "=", "FOCUS.LEVEL=BASE", "BASE"},
    {PageKind::LGF01, "  Scope ", "=", "Scope=", ""}, // the name is trimmed; an empty value
    {PageKind::LGF01, "Scope", " := ", "Scope:=a=b", "a=b"},
    {PageKind::LGF01, "Scope", "=", "Scope= Actual", nullptr}, // the page trims the value
    {PageKind::LGF01, "Scope", "=", "Scope", nullptr},         // the separator is always written
    {PageKind::LGF01, "Scope", "=", "Scopes=A", nullptr},
    {PageKind::LGF03, "CALC", "=", "CALC=[A] * [B]", "[A] * [B]"},
    {PageKind::LGF03, "CALC", "=", "CALC=x\ty", "x\ty"}, // a tab is content, not a blank
    {PageKind::LGF04, "FOCUS.ADD", "=", "FOCUS.ADD Account=REVENUE", "Account|REVENUE"},
    {PageKind::LGF04, "Scope", "=", "Scope =E100", "|E100"},
    {PageKind::LGF04, "Scope", "=", "Scope Entity=", "Entity|"},
    {PageKind::LGF04, "Scope", "=", "Scope a=b=c", "a|b=c"},
    {PageKind::LGF04, "Scope", "=", "Scope Entity", nullptr},
    {PageKind::LGF04, "Scope", "=", "Scope Entity =E1", nullptr},
    {PageKind::LGF05, "STEP", "", "STEP Allocate", "Allocate"},
    {PageKind::LGF05, "STEP", "", "STEP ", ""},
    {PageKind::LGF05, "STEP", "", "STEP  Allocate", nullptr},
    {PageKind::LGF05, "STEP", "", "STEP", nullptr},
    {PageKind::LGF02, "FOCUS", "=", "FOCUS Entity=E100, Time=2025.01", "Entity=E100|Time=2025.01"},
    {PageKind::LGF02, "FOCUS", "=", "FOCUS", ""},
    {PageKind::LGF02, "FOCUS", "=", "FOCUS ", nullptr},
    // A comma without its blank belongs to the member.
    {PageKind::LGF02, "FOCUS", "=", "FOCUS Entity=E100,", "Entity=E100,"},
    {PageKind::LGF02, "FOCUS", "=", "FOCUS Entity=, Time=1", nullptr},    // an incomplete row
    {PageKind::LGF02, "FOCUS", "=", "FOCUS a=1, b=2, c=3, d=4", nullptr}, // more rows than built
    {PageKind::LGF06, "", "", "GetRate(EUR)", "GetRate|EUR"},
    {PageKind::LGF06, "", "", "GetRate()", "GetRate|"},
    {PageKind::LGF06, "", "", "Mix(a(b))", "Mix|a(b)"},
    {PageKind::LGF06, "", "", "GetRate( EUR)", nullptr},
    {PageKind::LGF06, "", "", "GetRate EUR", nullptr},
    {PageKind::LGF06, "", "", "(EUR)", nullptr},
};

INSTANTIATE_TEST_SUITE_P(EveryPageKind, ParseRule, ::testing::ValuesIn(ParseCases));

// Texts as people write them into a cell: read as the page composes them, then by the page's
// own rule, so the table above grows by these forms.
struct LooseCase {
    PageKind page;
    const char* name;
    const char* text;
    const char* canonical; // nullptr: not a reading of the statement
    const char* inputs;    // as in the table above
};

std::ostream& operator<<(std::ostream& os, const LooseCase& c)
{
    return os << "LGF0" << static_cast<int>(c.page) + 1 << " '" << c.text << "'";
}

class LooseReading : public ::testing::TestWithParam<LooseCase> {};

TEST_P(LooseReading, BlanksAroundTheSeparatorAndTheNamesCaseDoNotCount)
{
    const LooseCase& c = GetParam();
    const auto canonical = canonicalStatementText(
        QString::fromUtf8(c.text), QString::fromUtf8(c.name), c.page, QStringLiteral("="));
    if (!c.canonical) {
        EXPECT_FALSE(canonical) << canonical->toStdString();
        return;
    }
    ASSERT_TRUE(canonical);
    EXPECT_EQ(canonical->toStdString(), c.canonical);
    const std::string text = canonical->toStdString();
    const auto result = roundTrip({c.page, c.name, "=", text.c_str(), c.inputs});
    if (!c.inputs) {
        EXPECT_FALSE(result);
        return;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first.toStdString(), c.inputs);
    EXPECT_EQ(result->second.toStdString(), c.canonical);
}

const LooseCase LooseCases[] = {
    {PageKind::LGF01, "CALC.ROUND", "CALC.ROUND =HALF_UP", "CALC.ROUND=HALF_UP", "HALF_UP"},
    {PageKind::LGF01, "CALC.ROUND", "calc.round = HALF_UP", "CALC.ROUND=HALF_UP", "HALF_UP"},
    {PageKind::LGF01, "CALC.ROUND", "CALC.ROUND=HALF_UP", "CALC.ROUND=HALF_UP", "HALF_UP"},
    {PageKind::LGF01, "CALC.ROUND", "CALC.ROUNDS=1", nullptr, nullptr},
    {PageKind::LGF01, "CALC.ROUND", "CALC.ROUND HALF_UP", nullptr, nullptr},
    // Only the separator that ends the name: the value keeps its own blanks.
    {PageKind::LGF03, "STEP.SKIPWHEN", "STEP.SKIPWHEN = COUNT(Entity) = 0",
     "STEP.SKIPWHEN=COUNT(Entity) = 0", "COUNT(Entity) = 0"},
    {PageKind::LGF02, "FOCUS", "FOCUS Entity = E1", "FOCUS Entity=E1", "Entity=E1"},
    {PageKind::LGF02, "FOCUS", "focus entity=E1", "FOCUS entity=E1", "entity=E1"},
    {PageKind::LGF02, "FOCUS", "Focus Entity =E1, Time= 2025.01", "FOCUS Entity=E1, Time=2025.01",
     "Entity=E1|Time=2025.01"},
    {PageKind::LGF02, "FOCUS", "focus", "FOCUS", ""},
    {PageKind::LGF02, "FOCUS", "FOCUSED Entity=E1", nullptr, nullptr},
    {PageKind::LGF04, "FOCUS.ADD", "focus.add Account = REVENUE", "FOCUS.ADD Account=REVENUE",
     "Account|REVENUE"},
    {PageKind::LGF04, "Scope", "Scope Entity =E1", "Scope Entity=E1", "Entity|E1"},
    // The blank after the name is the page's own; an empty dimension stays empty.
    {PageKind::LGF04, "Scope", "Scope =E100", "Scope =E100", "|E100"},
    {PageKind::LGF05, "STEP", "step Allocate", "STEP Allocate", "Allocate"},
    {PageKind::LGF05, "STEP", "STEPAllocate", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(AsPeopleWriteThem, LooseReading, ::testing::ValuesIn(LooseCases));

TEST(StatementParsing, TheNameMustEndWhereThePageWritesWhatFollowsIt)
{
    const struct {
        const char* text;
        const char* name;
        const char* after;
        bool begins;
    } cases[] = {
        {"FOCUS.ADD Account=R", "FOCUS", " ", false}, // "FOCUS" is followed by "."
        {"FOCUS.ADD Account=R", "FOCUS.ADD", " ", true},
        {"FOCUS.LEVEL=BASE", "FOCUS.LEVEL", "=", true},
        {"STEP.END", "STEP.END", " ", true}, // the end counts
        {"STEP.END", " STEP.END ", " ", true},
        {"STEP.ENDING", "STEP.END", " ", false},
        {"anything", "  ", " ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(beginsWithStatement(QString::fromUtf8(c.text), QString::fromUtf8(c.name),
                                      QString::fromUtf8(c.after)),
                  c.begins)
            << c.text << " / " << c.name;
}

} // namespace
} // namespace nlw::pages

// Loading the TextTable and the message titles from stand-in resource components, with every
// failure rule: stop at the first failure, keep the old table until the headers are read.
#include "entry/WizardSession.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"
#include "text/TextLoading.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using nlw::host::ComponentError;
using nlw::host::ScopedComponentOverride;

namespace {

// Texts by id; an id listed in `failing` makes GetText throw, as a failing call does.
struct Texts {
    std::map<int, QString> byId;
    std::optional<int> failing;
};

// When the id is unknown the caller's text is left untouched, which lets the tests tell a kept
// field from an overwritten one.
bool lookUp(const Texts& texts, int id, QString& text)
{
    auto it = texts.byId.find(id);
    if (it == texts.byId.end())
        return false;
    text = it->second;
    return true;
}

// Holds a reference, not a copy, so the Texts passed in must outlive the component; the fixture
// keeps them in a member for that reason.
class StandInVq final : public nlw::host::clsVqResource {
public:
    explicit StandInVq(const Texts& texts) : texts_(texts) {}
    bool GetText(QString& text, std::int16_t& id) override
    {
        // Tested before the lookup, so a failing id throws even when it also has a text.
        if (texts_.failing && *texts_.failing == id)
            throw ComponentError(QStringLiteral("call failed"));
        return lookUp(texts_, id, text);
    }

private:
    const Texts& texts_;
};

class StandInShared final : public nlw::host::clsResource {
public:
    explicit StandInShared(const Texts& texts) : texts_(texts) {}
    bool GetText(QString& text, std::int16_t id) override { return lookUp(texts_, id, text); }

private:
    const Texts& texts_;
};

// Headers 200..207 from counts, and texts "t<id>" for every id of the blocks.
Texts blocks(const std::array<const char*, 8>& headers)
{
    Texts t;
    t.byId[2000] = QStringLiteral("title");
    for (int k = 0; k < 8; ++k) {
        // A null header leaves its id out of the map, so GetText answers false for it; an empty
        // string is stored and answers true with an empty text.
        if (headers[static_cast<size_t>(k)])
            t.byId[200 + k] = QString::fromUtf8(headers[static_cast<size_t>(k)]);
    }
    // Ids 2001 to 2800 get a text whatever the headers say. An id missing from the table after
    // loading was therefore never asked for, rather than lacking a text.
    for (int id = 2001; id < 2801; ++id)
        t.byId[id] = QStringLiteral("t%1").arg(id);
    return t;
}

class TextLoading : public ::testing::Test {
protected:
    void SetUp() override { session.versionSuffix = nlw::versionSuffix(); }

    // Registers the stand-in; creations beyond `creatable` fail.
    void useTexts(const Texts& t, int creatable = 1000)
    {
        // The copy lives in the fixture because the factory and the components it makes refer to
        // it after this call returns.
        texts = t;
        // A second call in one test destroys the earlier registration before making the new one.
        // The creation counter is not reset and runs on.
        vq.emplace(nlw::host::vqResourceProgId(QStringLiteral("50")),
                   [this, creatable]() -> std::shared_ptr<nlw::host::Component> {
                       // Refused attempts count too. With creatable 1, the first creation sees 0
                       // and succeeds, the second sees 1 and throws.
                       if (created++ >= creatable)
                           throw ComponentError(QStringLiteral("cannot be created"));
                       return std::make_shared<StandInVq>(texts);
                   });
    }

    // A table that an earlier picker load left.
    void earlierTable()
    {
        // Id 9999 lies outside the ids the tests load, so its presence afterwards shows whether
        // the old table was kept or replaced.
        session.textTable.add(QStringLiteral("9999"), QStringLiteral("earlier"));
    }

    const nlw::TextTable& table() const { return session.textTable; }

    // The session the texts load into.
    nlw::WizardSession session;
    // Declared before the override that uses it: members are destroyed in reverse order, so the
    // registration goes first and cannot refer to dead texts.
    Texts texts;
    int created = 0;
    std::optional<ScopedComponentOverride> vq;
};

TEST_F(TextLoading, LoadsTheStandAloneIdAndEveryBlock)
{
    // The first header, 200, is no count. The other seven size blocks that start 100 ids apart: 10
    // covers 2001 to 2010, 2 covers 2101 and 2102, and the final 3 covers 2601 to 2603.
    useTexts(blocks({"7", "10", "2", "4", "0", "1", "2", "3"}));
    earlierTable();
    EXPECT_TRUE(nlw::loadTextTable(session, 200, 2001));
    EXPECT_EQ(table().size(), 1 + 10 + 2 + 4 + 0 + 1 + 2 + 3);
    EXPECT_EQ(table().text(2000), "title");
    EXPECT_EQ(table().text(2010), "t2010");
    EXPECT_FALSE(table().contains(QStringLiteral("2011")));
    EXPECT_EQ(table().text(2102), "t2102");
    EXPECT_EQ(table().text(2204), "t2204");
    EXPECT_EQ(table().text(2401), "t2401");
    EXPECT_EQ(table().text(2603), "t2603");
    EXPECT_FALSE(table().contains(QStringLiteral("9999")));
    // One instance for the headers, one for each range (id 2000 and the seven blocks).
    EXPECT_EQ(created, 9);
}

TEST_F(TextLoading, AllCountsZeroLeaveTheStandAloneIdOnly)
{
    useTexts(blocks({"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(nlw::loadTextTable(session, 200, 2001));
    EXPECT_EQ(table().size(), 1);
    EXPECT_EQ(table().text(2000), "title");
    // Looking up an absent id gives an empty text, so this line alone would not prove absence; the
    // size check above does.
    EXPECT_EQ(table().text(2001), "");
}

TEST_F(TextLoading, BlockOfNineLeavesIdTenEmpty)
{
    useTexts(blocks({"7", "9", "0", "0", "0", "0", "0", "0"}));
    nlw::loadTextTable(session, 200, 2001);
    EXPECT_EQ(table().text(2009), "t2009");
    // Needed beside the text check, because an entry with an empty text would read the same as no
    // entry.
    EXPECT_FALSE(table().contains(QStringLiteral("2010")));
    EXPECT_EQ(table().text(2010), "");
}

TEST_F(TextLoading, HeaderTwelveGivesTwelveIds)
{
    useTexts(blocks({"x", "12", "0", "0", "0", "0", "0", "0"}));
    // Header 200 gives no count, but it is read as a number all the same.
    EXPECT_FALSE(nlw::loadTextTable(session, 200, 2001));
    useTexts(blocks({"0", "12", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(nlw::loadTextTable(session, 200, 2001));
    // Id 2000 plus the twelve ids 2001 to 2012. The load before it failed on header 200.
    EXPECT_EQ(table().size(), 13);
    EXPECT_EQ(table().text(2012), "t2012");
}

TEST_F(TextLoading, OverlappingBlockStopsAtTheFirstIdAlreadyAdded)
{
    // A count of 150 runs block 1 on to 2150, across the start of block 2 at 2101. Adding 2101
    // again fails, so loading ends with 1 + 150 entries and the later blocks are not reached.
    useTexts(blocks({"7", "150", "1", "3", "0", "1", "2", "0"}));
    earlierTable();
    EXPECT_FALSE(nlw::loadTextTable(session, 200, 2001));
    EXPECT_EQ(table().size(), 151);
    EXPECT_EQ(table().text(2150), "t2150");
    EXPECT_EQ(table().text(2101), "t2101");
    EXPECT_FALSE(table().contains(QStringLiteral("2201")));
    EXPECT_FALSE(table().contains(QStringLiteral("2501")));
    EXPECT_FALSE(table().contains(QStringLiteral("9999")));
}

TEST_F(TextLoading, HeaderFalseCountsZeroAndRangeFalseGivesEmptyText)
{
    Texts t = blocks({"7", "3", "0", "0", "0", "0", nullptr, "0"});
    // A range id without a text still gets an entry, with an empty text. A header without a text,
    // here 206, counts as zero instead, so block 6 from 2501 stays out.
    t.byId.erase(2002);
    t.byId[2506] = QStringLiteral("never asked");
    useTexts(t);
    EXPECT_TRUE(nlw::loadTextTable(session, 200, 2001));
    EXPECT_TRUE(table().contains(QStringLiteral("2002")));
    EXPECT_EQ(table().text(2002), "");
    EXPECT_FALSE(table().contains(QStringLiteral("2501")));
}

// Failures before the headers are read keep the earlier table; later ones keep what was added.
struct FailureCase {
    const char* name;
    std::array<const char*, 8> headers;
    // The id whose GetText call throws; a header id fails before the table is replaced, a block id
    // after it.
    std::optional<int> failingId;
    // How many components may be created before creation fails: the headers take the first, id
    // 2000 the second and block 1 the third.
    int creatable;
    bool earlierTableKept;
    int size; // entries after the loading when the table was replaced
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextLoadingFailure : public TextLoading, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TextLoadingFailure, StopsSilently)
{
    const FailureCase& c = GetParam();
    Texts t = blocks(c.headers);
    t.failing = c.failingId;
    useTexts(t, c.creatable);
    earlierTable();
    EXPECT_FALSE(nlw::loadTextTable(session, 200, 2001));
    EXPECT_EQ(table().contains(QStringLiteral("9999")), c.earlierTableKept);
    if (!c.earlierTableKept) {
        EXPECT_EQ(table().size(), c.size);
    }
}

// Sizes count what was added before the stop. Three creations allow the headers, id 2000 and a
// block of five, so 6 remain. A failure at 2004 leaves 2000 to 2003, so 4. A count of 32767 is a
// valid header, but from 2601 the block would end at 35367, beyond 16 bits; it adds nothing, and
// 2000 and 2001 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLoadingFailure,
    ::testing::Values(
        FailureCase{"CannotBeCreated", {"7", "5", "0", "0", "0", "0", "0", "0"}, {}, 0, true, 0},
        FailureCase{"HeaderNotANumber", {"7", "x", "0", "0", "0", "0", "0", "0"}, {}, 99, true, 0},
        FailureCase{"HeaderNotWhole", {"7", "2.0", "0", "0", "0", "0", "0", "0"}, {}, 99, true, 0},
        FailureCase{"HeaderEmpty", {"7", "", "0", "0", "0", "0", "0", "0"}, {}, 99, true, 0},
        FailureCase{
            "HeaderBeyond16Bits", {"7", "1", "0", "40000", "0", "0", "0", "0"}, {}, 99, true, 0},
        FailureCase{"HeaderCallFails", {"7", "1", "0", "0", "0", "0", "0", "0"}, 203, 99, true, 0},
        FailureCase{
            "RangeCannotBeCreated", {"7", "5", "0", "0", "0", "0", "0", "0"}, {}, 1, false, 0},
        FailureCase{"SecondBlockCannotBeCreated",
                    {"7", "5", "0", "2", "0", "0", "0", "0"},
                    {},
                    3,
                    false,
                    6},
        FailureCase{
            "CallFailsInsideABlock", {"7", "10", "0", "4", "0", "0", "0", "0"}, 2004, 99, false, 4},
        FailureCase{
            "BlockBeyond16Bits", {"7", "1", "0", "0", "0", "0", "0", "32767"}, {}, 99, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLoading, RangeReportsAnIdAlreadyAddedAndKeepsTheOnesBefore)
{
    useTexts(blocks({"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(nlw::loadTextRange(session, 2001, 2003));
    // Ranges add to the table without clearing it. After 2001 to 2003, this one adds 1999 and 2000
    // and stops at 2001, giving 3 + 2 entries.
    EXPECT_FALSE(nlw::loadTextRange(session, 1999, 2002));
    EXPECT_TRUE(table().contains(QStringLiteral("1999")));
    EXPECT_TRUE(table().contains(QStringLiteral("2000")));
    EXPECT_EQ(table().size(), 5);
    // A range whose end lies before its start is empty: it succeeds and adds nothing.
    EXPECT_TRUE(nlw::loadTextRange(session, 5, 4));
    EXPECT_EQ(table().size(), 5);
}

TEST_F(TextLoading, RangeAtTheTopOfTheIdSpaceEnds)
{
    useTexts(blocks({"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(nlw::loadTextRange(session, 32766, 32767));
    EXPECT_EQ(table().size(), 2);
}

// ---- the shared message titles ------------------------------------------------------------

class SharedSettings : public TextLoading {
protected:
    void useShared(const Texts& t, bool creatable = true)
    {
        sharedTexts = t;
        shared.emplace(nlw::host::resourceProgId(QStringLiteral("50")),
                       [this, creatable]() -> std::shared_ptr<nlw::host::Component> {
                           // Creation fails here by a null pointer, whereas the factory in
                           // useTexts throws; loading the titles must cope with the null.
                           if (!creatable)
                               return nullptr;
                           return std::make_shared<StandInShared>(sharedTexts);
                       });
        // Known old values make a field that was kept distinguishable from one that was set to an
        // empty text.
        session.messageTitlePrefix = QStringLiteral("old prefix");
        session.messageTitleText = QStringLiteral("old text");
    }
    Texts sharedTexts;
    std::optional<ScopedComponentOverride> shared;
};

TEST_F(SharedSettings, TakeTextsOneAndTwo)
{
    // Id 1 supplies the prefix and id 2 the title text; the empty second member means no id is set
    // to fail.
    useShared(Texts{{{1, QStringLiteral("Norvo")}, {2, QStringLiteral("Wizard")}}, {}});
    nlw::loadSharedSettings(session);
    EXPECT_EQ(session.messageTitlePrefix, "Norvo");
    EXPECT_EQ(session.messageTitleText, "Wizard");
}

TEST_F(SharedSettings, KeepAFieldWhoseTextIsMissing)
{
    // Only id 1 is missing, so the two fields are handled independently: the first keeps its old
    // value while the second is still replaced.
    useShared(Texts{{{2, QStringLiteral("Wizard")}}, {}});
    nlw::loadSharedSettings(session);
    EXPECT_EQ(session.messageTitlePrefix, "old prefix");
    EXPECT_EQ(session.messageTitleText, "Wizard");
}

TEST_F(SharedSettings, KeepBothWhenTheComponentCannotBeCreated)
{
    // Text 1 is supplied all the same, so an unchanged prefix shows that creation failed, not that
    // the text was missing.
    useShared(Texts{{{1, QStringLiteral("Norvo")}}, {}}, false);
    nlw::loadSharedSettings(session);
    EXPECT_EQ(session.messageTitlePrefix, "old prefix");
    EXPECT_EQ(session.messageTitleText, "old text");
}

// ---- header counts ------------------------------------------------------------------------

struct CountCase {
    const char* text;
    std::optional<int> count;
};

// The quotes make blanks and the empty string visible in a failure message.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << "'" << c.text << "'";
}

class HeaderCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(HeaderCount, IsAWholeNumberIn16Bits)
{
    const auto count = nlw::parseHeaderCount(QString::fromUtf8(GetParam().text));
    // Fatal on a mismatch, so that below, a parsed count guarantees an expected one to
    // dereference.
    ASSERT_EQ(count.has_value(), GetParam().count.has_value());
    if (count) {
        EXPECT_EQ(*count, *GetParam().count);
    }
}

// Surrounding blanks and a sign are accepted, but a tab, a fraction, an exponent or a hex prefix
// is not. The bounds are those of 16 bits: 32767 passes, 32768 and -32769 give no count. A
// negative number such as -2 still parses.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderCount,
                         ::testing::Values(CountCase{"12", 12}, CountCase{" 7 ", 7},
                                           CountCase{"0", 0}, CountCase{"+3", 3},
                                           CountCase{"-2", -2}, CountCase{"32767", 32767},
                                           CountCase{"32768", {}}, CountCase{"-32769", {}},
                                           CountCase{"x", {}}, CountCase{"", {}},
                                           CountCase{"1.0", {}}, CountCase{"1e2", {}},
                                           CountCase{"\t5", {}}, CountCase{"0x10", {}}));

} // namespace

// The UDF tab's rules: the help page name and the call name of a function entry, the
// fallback page test, and how an answer splits into list entries.
#include "picker/UdfNames.h"
#include "picker/UdfRequest.h"

#include <gtest/gtest.h>

namespace nlw::picker {
namespace {

struct NameCase {
    const char* entry;
    const char* helpPage;
    const char* callName;
};

class UdfNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(UdfNameRules, DeriveTheHelpPageAndTheCallName)
{
    const QString entry = QString::fromUtf8(GetParam().entry);
    EXPECT_EQ(udfHelpPageName(entry), QString::fromUtf8(GetParam().helpPage));
    EXPECT_EQ(udfCallName(entry), QString::fromUtf8(GetParam().callName));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UdfNameRules,
    ::testing::Values(
        NameCase{"*FUNCTION GetRate()", "GETRATE.HTM", "GetRate"},
        NameCase{"*sub Calc()", "CALC.HTM", "Calc"}, // markers in any case
        // Inside the name the marker goes from the help page name only.
        NameCase{"MyFn*SUBX", "MYFNX.HTM", "MyFn*SUBX"},
        NameCase{"*Function SumAccounts()", "SUMACCOUNTS.HTM", "SumAccounts"},
        NameCase{"  *function  YearTotal()  ", "YEARTOTAL.HTM", "YearTotal"},
        NameCase{"Plain", "PLAIN.HTM", "Plain"}, NameCase{"", ".HTM", ""},
        NameCase{"*SUB", ".HTM", ""}, NameCase{"*FUNCTION ()", ".HTM", ""},
        NameCase{"  ()  ", ".HTM", ""},
        // Only one leading marker goes from the call name; every marker from the page name.
        NameCase{"*FUNCTION*SUB X", "X.HTM", "*SUB X"},
        NameCase{"*SUB *FUNCTION F()", "F.HTM", "*FUNCTION F"},
        // A marker is matched as a prefix of a longer word too.
        NameCase{"*SUBTOTAL()", "TOTAL.HTM", "TOTAL"}, NameCase{"*FUNCTIONAL()", "AL.HTM", "AL"},
        // "()" goes once per occurrence, without looking again at what is left.
        NameCase{"Get(()Rate)", "GET(RATE).HTM", "Get(Rate)"}, NameCase{"F(x)", "F(X).HTM", "F(x)"},
        // Only blanks are trimmed.
        NameCase{"\tTab()", "\tTAB.HTM", "\tTab"},
        NameCase{"stra\xc3\x9f"
                 "e()",
                 "STRASSE.HTM",
                 "stra\xc3\x9f"
                 "e"}));

struct LoadedCase {
    const char* address;
    const char* documentName;
    bool fallback;
};

class UdfFallbackRule : public ::testing::TestWithParam<LoadedCase> {};

TEST_P(UdfFallbackRule, ReplacesOnlyADocumentThatWasNotAskedFor)
{
    EXPECT_EQ(udfNeedsFallbackPage(QString::fromLatin1(GetParam().address),
                                   QString::fromLatin1(GetParam().documentName)),
              GetParam().fallback);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, UdfFallbackRule,
    ::testing::Values(
        LoadedCase{"http://h/norvo/help/admin/GETRATE.HTM", "GETRATE.HTM", false},
        LoadedCase{"http://h/norvo/help/admin/GETRATE.HTM", "getrate.htm", false},
        LoadedCase{"http://h/norvo/help/admin/getrate.htm", "GETRATE.HTM", false},
        // An empty name counts as occurring; so does a name found inside the address.
        LoadedCase{"http://h/norvo/help/admin/GETRATE.HTM", "", false},
        LoadedCase{"http://h/norvo/help/admin/GETRATE.HTM", "RATE.HTM", false},
        LoadedCase{"http://h/norvo/help/admin/GETRATE.HTM", "nlw_http_404.htm", true},
        LoadedCase{"http://h/norvo/help/admin/NOHELP.HTM", "nlw_unreachable.htm", true},
        LoadedCase{"", "x.htm", true},
        // The fallback page's own address never falls back: no loop.
        LoadedCase{"http://h/norvo/help/admin/UDF_noDoc.htm", "nlw_http_404.htm", false},
        LoadedCase{"http://h/norvo/help/admin/udf_nodoc.htm", "error.htm", false}));

struct SplitCase {
    const char* answer;
    std::vector<const char*> entries;
};

class UdfAnswerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(UdfAnswerSplit, SplitsAtEveryCrLf)
{
    QStringList expected;
    for (const char* entry : GetParam().entries)
        expected << QString::fromLatin1(entry);
    EXPECT_EQ(udfAnswerEntries(QString::fromLatin1(GetParam().answer)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UdfAnswerSplit,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb", {"a", "b"}},
                      SplitCase{"a\r\n", {"a", ""}}, SplitCase{"\r\n", {"", ""}},
                      SplitCase{"a\r\n\r\nb", {"a", "", "b"}},
                      SplitCase{"a\nb\rc", {"a\nb\rc"}}, // a lone LF or CR is content
                      SplitCase{"No messages", {"No messages"}}));

} // namespace
} // namespace nlw::picker

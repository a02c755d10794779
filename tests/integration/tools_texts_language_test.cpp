// Which language `logicwiz texts` shows, run as a child process in the environment a user's
// shell gives it: LANGUAGE first, as gettext reads it, --locale before all of them, and a word
// on stderr whenever the table shown is not of the language asked for.
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace nlw::testing {
namespace {

struct LanguageCase {
    const char* name;
    QStringList environment;
    QStringList args;
    const char* next; // text 2005 as the table shown has it
    const char* note; // what stderr says, empty when it says nothing
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextsLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TextsLanguage, ShowsTheTableOfTheLanguageAskedForOrSaysWhichItShows)
{
    const LanguageCase& c = GetParam();
    QStringList args{QStringLiteral("texts")};
    args << c.args;
    const ToolRun run = runProgram(QStringLiteral("logicwiz"), args, c.environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2005\t") + QString::fromUtf8(c.next) + u'\n'))
        << run.out.left(400).toStdString();
    if (*c.note == 0)
        EXPECT_EQ(run.err, QString());
    else
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.note))) << run.err.toStdString();
}

const QStringList English{QStringLiteral("LANGUAGE="), QStringLiteral("LC_ALL="),
                          QStringLiteral("LC_MESSAGES="), QStringLiteral("LANG=en_US.UTF-8")};

INSTANTIATE_TEST_SUITE_P(
    Cases, TextsLanguage,
    ::testing::Values(
        LanguageCase{"LanguageBeforeLang",
                     {"LANGUAGE=de", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"},
                     {},
                     "&Weiter",
                     ""},
        LanguageCase{"LanguageListFirstThatExists",
                     {"LANGUAGE=fr:de_AT:en", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"},
                     {},
                     "&Weiter",
                     "no text table for 'fr'"},
        LanguageCase{"LanguageIgnoredInTheCLocale",
                     {"LANGUAGE=de", "LC_ALL=C", "LC_MESSAGES=", "LANG="},
                     {},
                     "&Next",
                     ""},
        LanguageCase{"LocaleOptionBeforeLanguage",
                     {"LANGUAGE=de", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"},
                     {"--locale", "en"},
                     "&Next",
                     ""},
        LanguageCase{
            "TerritoryOfTheSameLanguage", English, {"--locale", "de_AT.UTF-8"}, "&Weiter", ""},
        LanguageCase{"NoFrenchTable",
                     English,
                     {"--locale", "fr"},
                     "&Next",
                     "there is no text table for 'fr' (texts/fr.xml missing); these are the "
                     "texts of 'en'"},
        LanguageCase{"NoFrenchTableForAFrenchLocale",
                     English,
                     {"--locale", "fr_CA.UTF-8"},
                     "&Next",
                     "(texts/fr_CA.xml, texts/fr.xml missing)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nlw::testing

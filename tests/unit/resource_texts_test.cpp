// The resource components that read texts/<locale>.xml: the locale rule, the fallback to
// English, the shipped English and German texts, and their access keys.
#include "entry/WizardSession.h"
#include "host/LibraryFolder.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"
#include "host/components/ResourceTextFile.h"
#include "text/FeedbackTextIds.h"
#include "text/TextLoading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace nlw::host;

namespace {

// One row of the locale table: the four variables in the order localeCandidates takes them, ""
// where one is not set, and the complete candidate list, best first.
struct LocaleCase {
    const char* language; // LANGUAGE
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    QStringList expected;
};

// GoogleTest finds this through the namespace of LocaleCase and uses it to show a failing row;
// without it the row would be printed as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << "'" << c.language << "' '" << c.lcAll << "' '" << c.lcMessages << "' '" << c.lang << "'";
}

class LocaleRule : public ::testing::TestWithParam<LocaleCase> {};

// Whole lists are compared, so order and repeats count too. For LANGUAGE "de_CH:de" and LC_ALL
// "it_IT.UTF-8" the result is de_CH, de, it_IT, it, en: "de" follows from de_CH and is also
// listed, yet it occurs once.
TEST_P(LocaleRule, PicksLanguageFirstThenTheFirstSetVariableAndFallsBackToEnglish)
{
    const LocaleCase& c = GetParam();
    EXPECT_EQ(localeCandidates(QString::fromUtf8(c.language), QString::fromUtf8(c.lcAll),
                               QString::fromUtf8(c.lcMessages), QString::fromUtf8(c.lang)),
              c.expected);
}

// Code set and modifier are cut off and the bare language follows the regional name, so
// "de_AT.UTF-8@euro" gives de_AT, de, en. A value with a path in it yields no candidate of its
// own; in a LANGUAGE list just that entry drops out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleRule,
    ::testing::Values(
        LocaleCase{"", "de_DE.UTF-8", "fr_FR", "it_IT", {"de_DE", "de", "en"}},
        LocaleCase{"", "", "fr_CA.UTF-8", "de_DE", {"fr_CA", "fr", "en"}},
        LocaleCase{"", "", "", "de_AT.UTF-8@euro", {"de_AT", "de", "en"}},
        LocaleCase{"", "", "", "de", {"de", "en"}},
        LocaleCase{"", "", "", "en_GB.UTF-8", {"en_GB", "en"}},
        LocaleCase{"", "C", "de_DE", "de_DE", {"en"}}, LocaleCase{"", "POSIX", "", "", {"en"}},
        LocaleCase{"", "C.UTF-8", "", "", {"en"}}, LocaleCase{"", "", "", "", {"en"}},
        LocaleCase{"", "../../etc/passwd", "", "", {"en"}},
        LocaleCase{"", "de/../x", "", "", {"en"}},
        // LANGUAGE before the locale, as gettext reads it: a list, best first.
        LocaleCase{"de", "", "", "en_US.UTF-8", {"de", "en_US", "en"}},
        LocaleCase{"fr:de_AT", "", "", "en_US.UTF-8", {"fr", "de_AT", "de", "en_US", "en"}},
        LocaleCase{"de_CH:de", "it_IT.UTF-8", "", "", {"de_CH", "de", "it_IT", "it", "en"}},
        LocaleCase{"::de::", "", "", "en_US.UTF-8", {"de", "en_US", "en"}},
        LocaleCase{"../x:de", "", "", "fr_FR", {"de", "fr_FR", "fr", "en"}},
        // With the C locale (or none) LANGUAGE counts for nothing.
        LocaleCase{"de", "C", "", "", {"en"}}, LocaleCase{"de", "", "", "C.UTF-8", {"en"}},
        LocaleCase{"de", "", "", "", {"en"}}));

// The components of the built installation, with the locale set per case.
class ShippedTexts : public ::testing::TestWithParam<const char*> {
protected:
    // LC_ALL outranks LC_MESSAGES and LANG, so those two variables of the machine running the
    // tests do not pick the locale. Everything is set here because the tests load their texts
    // right at the start.
    void SetUp() override
    {
        nlw::setDataFolderOverride(QStringLiteral(NLW_DATA_DIR));
        qputenv("LC_ALL", GetParam());
        session.versionSuffix = nlw::versionSuffix();
    }
    // The environment belongs to the whole process, so a locale left behind would reach later
    // tests. GoogleTest calls this even when an ASSERT ended the test body early.
    void TearDown() override
    {
        qunsetenv("LC_ALL");
        nlw::setDataFolderOverride(QString());
    }

    // The session the texts load into.
    nlw::WizardSession session;
};

// Every id the wizard shows, by the forms that show them together.
const std::vector<int> pickerStatementTab{2000, 2202, 2204, 2203, 2003, 2001, 2005, 2006, 2002};
const std::vector<int> pickerUdfTab{2202, 2204, 2203, 2010, 2001, 2005, 2006, 2002};
// These captions are checked together with the contents of both tabs, so their access keys must
// differ from the keys used there.
const std::vector<int> pickerTabs{2501, 2502};
// The statement page and the function page are each checked alone, so the two may use the same
// letter for different ids.
const std::vector<int> statementPage{2000, 2201, 2203, 2003, 2001, 2005, 2007, 2002, 2008};
const std::vector<int> functionPage{2000, 2203, 2010, 2001, 2005, 2007, 2002, 2008};

// Gives the letter after the first single '&' in lower case, or a null QChar when there is none. A
// doubled '&' is a literal ampersand to Qt: "R&&D &Next" gives 'n', not 'd'.
QChar accessKey(const QString& caption)
{
    // Stopping one short of the end keeps the look at i + 1 in range, so an '&' in last place
    // gives no key. An empty caption never enters the loop.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (caption.at(i + 1) != u'&')
                return caption.at(i + 1).toLower();
            // Steps over the second '&' of a pair; otherwise "A&&B" would be read as a caption
            // with the key 'b'.
            ++i;
        }
    }
    return QChar();
}

TEST_P(ShippedTexts, CoverEveryIdTheWizardUses)
{
    nlw::loadSharedSettings(session);
    ASSERT_TRUE(nlw::loadTextTable(session, 200, 2001));
    const nlw::TextTable& table = session.textTable;
    std::set<int> used;
    // The lists overlap, for example in 2001 and 2002; the set makes each id checked and reported
    // once.
    for (const auto* ids :
         {&pickerStatementTab, &pickerUdfTab, &pickerTabs, &statementPage, &functionPage})
        used.insert(ids->begin(), ids->end());
    used.insert(2401);
    // What the wizard says where a list or a pane would stay blank.
    for (int id : {nlw::texts::SearchNoMatch, nlw::texts::WaitNoAnswer, nlw::texts::WaitUnreachable,
                   nlw::texts::WaitServerError, nlw::texts::WaitFailed, nlw::texts::WaitCancelled,
                   nlw::texts::ListsNotLoaded, nlw::texts::PaneHeading, nlw::texts::PaneUnreachable,
                   nlw::texts::PaneTimeout, nlw::texts::PaneNotFound, nlw::texts::PaneBadAddress,
                   nlw::texts::PaneTooLarge, nlw::texts::PaneHttpStatus, nlw::texts::PaneFailed,
                   nlw::texts::PaneLoading})
        used.insert(id);
    // EXPECT instead of ASSERT lets one run name every id without a text, not just the first.
    for (int id : used)
        EXPECT_FALSE(table.text(id).isEmpty()) << id;
    // Being present is not enough for this id: the sign becomes part of the composed statement, so
    // it must be the same in both locales.
    EXPECT_EQ(table.text(2201), "=");
    EXPECT_FALSE(session.messageTitlePrefix.isEmpty());
    EXPECT_FALSE(session.messageTitleText.isEmpty());
}

TEST_P(ShippedTexts, AccessKeysDoNotClashWithinAForm)
{
    ASSERT_TRUE(nlw::loadTextTable(session, 200, 2001));
    const nlw::TextTable& table = session.textTable;
    // Both tabs and the tab captions are judged as one form, so a letter used on one tab may not
    // belong to another id on the other tab.
    std::vector<int> picker = pickerStatementTab;
    picker.insert(picker.end(), pickerUdfTab.begin(), pickerUdfTab.end());
    picker.insert(picker.end(), pickerTabs.begin(), pickerTabs.end());
    for (const auto& form : {picker, statementPage, functionPage}) {
        std::map<QChar, int> owner;
        // The set drops ids that stand in both tab lists, such as 2202; a second visit to the same
        // id would otherwise be reported as a clash with itself.
        for (int id : std::set<int>(form.begin(), form.end())) {
            const QChar key = accessKey(table.text(id));
            // Without this, all captions that have no access key would meet at the null key and
            // count as clashes.
            if (key.isNull())
                continue;
            // emplace leaves an existing entry alone and returns it, so on a clash the message can
            // name the earlier id as well as the present one.
            auto [it, fresh] = owner.emplace(key, id);
            EXPECT_TRUE(fresh) << "ids " << it->second << " and " << id << " share the key "
                               << QString(key).toStdString();
        }
    }
}

// The generator shortens the locale to "en" or "de", because a test name may not contain the dot
// and the hyphen of "en_US.UTF-8".
INSTANTIATE_TEST_SUITE_P(Locales, ShippedTexts, ::testing::Values("en_US.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

TEST(ResourceLocale, GermanEnvironmentGivesGermanTexts)
{
    nlw::setDataFolderOverride(QStringLiteral(NLW_DATA_DIR));
    // An empty LC_ALL counts as not set, which lets LC_MESSAGES decide. The candidates from de_CH
    // are de_CH, de and en, so a German text shows that the search ended before English.
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "de_CH.UTF-8");
    auto shared = createComponent<clsResource>(resourceProgId(nlw::versionSuffix()));
    QString text;
    ASSERT_TRUE(shared->GetText(text, 2));
    EXPECT_EQ(text, "Anweisungsassistent");
    qunsetenv("LC_MESSAGES");
    nlw::setDataFolderOverride(QString());
}

TEST(ResourceLocale, UnknownLanguageFallsBackToEnglish)
{
    nlw::setDataFolderOverride(QStringLiteral(NLW_DATA_DIR));
    qputenv("LC_ALL", "fr_FR.UTF-8");
    auto vq = createComponent<clsVqResource>(vqResourceProgId(nlw::versionSuffix()));
    QString text;
    // GetText is given a variable for the id, and the check after the call makes sure that it
    // still holds 2005.
    std::int16_t id = 2005;
    ASSERT_TRUE(vq->GetText(text, id));
    EXPECT_EQ(id, 2005);
    EXPECT_EQ(text, "&Next");
    qunsetenv("LC_ALL");
    nlw::setDataFolderOverride(QString());
}

TEST(ResourceLocale, BrokenLocaleFileFallsBackToEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("texts")));
    QFile::copy(QStringLiteral(NLW_DATA_DIR "/texts/en.xml"),
                dir.path() + QStringLiteral("/texts/en.xml"));
    QFile broken(dir.path() + QStringLiteral("/texts/de.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The texts and shared elements are never closed, so this is not well-formed XML. The file is
    // refused as a whole: the result names en.xml, and text 2 is the English one.
    broken.write("<texts><shared><text id=\"1\">x</text>");
    // Closing writes the buffered bytes out; the loader opens the file by its path and would
    // otherwise not be sure to see them.
    broken.close();
    qputenv("LC_ALL", "de_DE");
    // The folder is passed in directly, so this test needs no data folder override.
    const ResourceTexts texts = loadResourceTexts(dir.path());
    EXPECT_TRUE(texts.file.endsWith(QStringLiteral("en.xml")));
    EXPECT_EQ(texts.shared.value(2), "Statement Wizard");
    qunsetenv("LC_ALL");
}

// What the picker loads from a German file with a slip: without the assignment sign the
// statements would read FOCUS.LEVELBASE, so that one text comes from English; a count below
// zero would drop block 7, so the file gives way to the English one.
TEST(ResourceLocale, GermanFileWithASlipStillComposesWithTheAssignmentSign)
{
    const struct {
        const char* from;
        const char* to;
        // This text tells the two outcomes apart: "&Weiter" means that the German file stayed in
        // use and only the missing text was filled in, "&Next" that the English file took its
        // place.
        const char* next; // text 2005 afterwards
    } cases[] = {
        {"<text id=\"2201\">=</text>", "", "&Weiter"},
        {"<text id=\"207\">61</text>", "<text id=\"207\">-5</text>", "&Next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("texts")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NLW_DATA_DIR "/texts/en.xml"),
                                dir.path() + QStringLiteral("/texts/en.xml")));
        QFile shippedGerman(QStringLiteral(NLW_DATA_DIR "/texts/de.xml"));
        ASSERT_TRUE(shippedGerman.open(QIODevice::ReadOnly));
        QByteArray german = shippedGerman.readAll();
        // If the shipped file no longer held this exact piece, replace would change nothing and
        // the first case would pass on an intact file.
        ASSERT_TRUE(german.contains(c.from));
        german.replace(c.from, c.to);
        QFile file(dir.path() + QStringLiteral("/texts/de.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(german);
        file.close();
        nlw::setDataFolderOverride(dir.path());
        qputenv("LC_ALL", "de_DE.UTF-8");
        nlw::WizardSession session;
        session.versionSuffix = nlw::versionSuffix();
        EXPECT_TRUE(nlw::loadTextTable(session, 200, 2001));
        const nlw::TextTable& table = session.textTable;
        EXPECT_EQ(table.text(2201), "=");
        EXPECT_EQ(table.text(2005), QString::fromUtf8(c.next));
        EXPECT_FALSE(table.text(2652).isEmpty());
        qunsetenv("LC_ALL");
        nlw::setDataFolderOverride(QString());
    }
}

TEST(ResourceLocale, NoTextFileAnswersFalse)
{
    QTemporaryDir dir;
    // The temporary folder is empty, so not even the English file that ends every candidate list
    // can be found.
    nlw::setDataFolderOverride(dir.path());
    auto vq = createComponent<clsVqResource>(vqResourceProgId(nlw::versionSuffix()));
    // The preset value shows that a failed call leaves the caller's text as it was; an empty
    // string could not be told from a cleared one.
    QString text = QStringLiteral("unchanged");
    std::int16_t id = 201;
    EXPECT_FALSE(vq->GetText(text, id));
    EXPECT_EQ(text, "unchanged");
    nlw::setDataFolderOverride(QString());
}

TEST(ResourceTextFile, KeepsBlanksAndTheFirstTextOfAnId)
{
    QTemporaryDir dir;
    QFile f(dir.path() + QStringLiteral("/t.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Block 3 with the assignment sign, which every table needs.
    f.write(R"(<texts><logic><text id="5">Value : </text><text id="6"> </text>
               <text id="5">second</text><text id="70000">big</text><text id="x">bad</text>
               <text id="203">1</text><text id="2201">=</text></logic></texts>)");
    f.close();
    ResourceTexts texts;
    ASSERT_TRUE(readResourceTextFile(f.fileName(), &texts));
    // Seven entries go in and four remain: 5, 6, 203 and 2201. The second 5 loses to the first,
    // 70000 is beyond a 16-bit id, and "x" is no number. The blanks at the end of text 5 and the
    // single blank of text 6 are content and are not trimmed.
    EXPECT_EQ(texts.logic.value(5), "Value : ");
    EXPECT_EQ(texts.logic.value(6), " ");
    EXPECT_EQ(texts.logic.size(), 4);
}

TEST(ResourceProgIds, AreRegisteredUnderTheLibraryVersion)
{
    // The version is written out here, so raising it fails this test until the expected ids are
    // changed too. It stands between the library name and the class: "Zu7ResCltShr", "50",
    // ".clsFont".
    EXPECT_EQ(nlw::versionSuffix(), "50");
    EXPECT_EQ(fontProgId(nlw::versionSuffix()), "Zu7ResCltShr50.clsFont");
    EXPECT_EQ(resourceProgId(nlw::versionSuffix()), "Zu7ResCltShr50.clsResource");
    EXPECT_EQ(vqResourceProgId(nlw::versionSuffix()), "Zu7ResCltLgc50.clsVqResource");
    for (const QString& id :
         {fontProgId(QStringLiteral("50")), resourceProgId(QStringLiteral("50")),
          vqResourceProgId(QStringLiteral("50"))})
        EXPECT_TRUE(ComponentRegistry::instance().contains(id)) << id.toStdString();
}

} // namespace

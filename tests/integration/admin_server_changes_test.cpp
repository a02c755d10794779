// The stand-in admin server keeps what the logic files answer between requests; a change of a
// file, a folder or a link's target must still show in the very next answer.
#include "admin_server_test_support.h"
#include "service_test_support.h"

#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace servicetest;
using namespace nlw::service;

void writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first from in the file by to, in place (same inode).
void edit(const fs::path& file, const std::string& from, const std::string& to)
{
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << text;
}

struct Folders {
    fs::path budget;   // logic/Finance/Budget
    fs::path forecast; // logic/Finance/Forecast
    fs::path outside;  // beside the root, with secret.lgc
};

struct ChangeCase {
    const char* name;
    QString fragment;
    std::function<void(const Folders&)> prepare; // before the first answer; may be empty
    std::function<void(const Folders&)> change;
    const char16_t* before;
    const char16_t* after;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptAnswers : public AdminServerFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(KeptAnswers, FollowTheFilesAtOnce)
{
    const auto& c = GetParam();
    const Folders folders{root / "logic" / "Finance" / "Budget",
                          root / "logic" / "Finance" / "Forecast", root.parent_path() / "outside"};
    if (c.prepare)
        c.prepare(folders);
    // Answers are kept only of files last changed more than a moment ago (a change within
    // the file system's clock tick can keep the time stamps): let the copies age, so that
    // the first answer is kept and the second must notice the change.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setConnection(server->baseUrl(), "bob", "Finance", "Budget");
    ASSERT_EQ(askFileList(c.fragment), QString::fromUtf16(c.before));
    ASSERT_EQ(askFileList(c.fragment), QString::fromUtf16(c.before));
    c.change(folders);
    EXPECT_EQ(askFileList(c.fragment), QString::fromUtf16(c.after));
}

const auto Functions = [] { return functionListFragment(QStringLiteral("Rates.lgc")); };

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptAnswers,
    ::testing::Values(
        ChangeCase{"RewrittenInPlaceWithTheSameSize", Functions(), nullptr,
                   [](const Folders& f) { edit(f.budget / "Rates.lgc", "GetRate", "SetRate"); },
                   u"*FUNCTION GetRate()\r\n*FUNCTION Discount()\r\n*SUB Recalc()",
                   u"*FUNCTION SetRate()\r\n*FUNCTION Discount()\r\n*SUB Recalc()"},
        // As a copy that keeps the times does (cp -p, rsync -t, tar).
        ChangeCase{"RewrittenWithItsModificationTimeRestored", Functions(), nullptr,
                   [](const Folders& f) {
                       const fs::path file = f.budget / "Rates.lgc";
                       const auto modified = fs::last_write_time(file);
                       edit(file, "Discount", "Discard_");
                       fs::last_write_time(file, modified);
                   },
                   u"*FUNCTION GetRate()\r\n*FUNCTION Discount()\r\n*SUB Recalc()",
                   u"*FUNCTION GetRate()\r\n*FUNCTION Discard_()\r\n*SUB Recalc()"},
        ChangeCase{"ReplacedByRenaming", Functions(), nullptr,
                   [](const Folders& f) {
                       writeFile(f.budget / "new.tmp", "*SUB Only()\n*ENDSUB\n");
                       fs::rename(f.budget / "new.tmp", f.budget / "Rates.lgc");
                   },
                   u"*FUNCTION GetRate()\r\n*FUNCTION Discount()\r\n*SUB Recalc()", u"*SUB Only()"},
        ChangeCase{"FileAdded", fileListFragment(), nullptr,
                   [](const Folders& f) { writeFile(f.budget / "Added.lgc", ""); },
                   u"Rates.lgc\r\nTotals.lgc", u"Added.lgc\r\nRates.lgc\r\nTotals.lgc"},
        ChangeCase{"FileRemoved", fileListFragment(), nullptr,
                   [](const Folders& f) { fs::remove(f.budget / "Totals.lgc"); },
                   u"Rates.lgc\r\nTotals.lgc", u"Rates.lgc"},
        ChangeCase{"FileBrokenForTheCheck", fileCheckFragment(), nullptr,
                   [](const Folders& f) { edit(f.budget / "Totals.lgc", "*ENDSUB", "*ENDFUN"); },
                   u"Rates.lgc: OK\r\nTotals.lgc: OK",
                   u"Rates.lgc: OK\r\nTotals.lgc: line 17: *function YearTotal starts inside "
                   u"*SUB ClearTotals (line 11)"},
        // A link's target changes without any change of the folder that holds the link.
        ChangeCase{"LinkTargetTurnsIntoALinkLeadingOut", fileListFragment(),
                   [](const Folders& f) {
                       fs::create_symlink(f.forecast / "Trend.lgc", f.budget / "Alias.lgc");
                   },
                   [](const Folders& f) {
                       fs::remove(f.forecast / "Trend.lgc");
                       fs::create_symlink(f.outside / "secret.lgc", f.forecast / "Trend.lgc");
                   },
                   u"Alias.lgc\r\nRates.lgc\r\nTotals.lgc", u"Rates.lgc\r\nTotals.lgc"},
        ChangeCase{"FunctionsOfALinkWhoseTargetTurnsOut",
                   functionListFragment(QStringLiteral("Alias.lgc")),
                   [](const Folders& f) {
                       fs::create_symlink(f.forecast / "Trend.lgc", f.budget / "Alias.lgc");
                   },
                   [](const Folders& f) {
                       fs::remove(f.forecast / "Trend.lgc");
                       fs::create_symlink(f.outside / "secret.lgc", f.forecast / "Trend.lgc");
                   },
                   u"*FUNCTION Growth()\r\n*FUNCTION MovingAverage()\r\n*sub RollForward()", u""}));

} // namespace

// The stand-in server's help page lookup (helpFileFor) on a fuzzed request path, in a help
// folder of the shipped pages beside names that differ only in case and links out of it. A
// page found is a regular file inside the folder whose name matches the request's last part
// without regard to ASCII case, and the lookup of the same path in other case finds a page too.
#include "AdminRoot.h"

#include "HelpFiles.h"

#include <algorithm>
#include <cctype>

namespace {

namespace fs = std::filesystem;

struct HelpRoot {
    fs::path root;
    fs::path outside;
};

const HelpRoot& helpRoot()
{
    static const HelpRoot made = [] {
        const fs::path scratch = fs::path(nlw::fuzz::scratchFolder().toStdString());
        const fs::path root = scratch / "help";
        const fs::path outside = scratch / "help-outside";
        fs::copy(fs::path(NLW_SOURCE_DIR) / "data" / "help", root, fs::copy_options::recursive);
        fs::create_directories(root / "Sub" / "Deeper");
        fs::create_directories(outside);
        std::ofstream(outside / "Secret.htm") << nlw::fuzz::OutsideMarker;
        std::ofstream(root / "Sub" / "Page.htm") << "a";
        std::ofstream(root / "Sub" / "PAGE.HTM") << "b";
        std::ofstream(root / "Sub" / "Deeper" / "x.HTM") << "c";
        fs::create_directories(root / "Folder.htm"); // a folder named like a page
        fs::create_directory_symlink(outside, root / "Away");
        fs::create_symlink(outside / "Secret.htm", root / "Sub" / "Linked.htm");
        return HelpRoot{fs::canonical(root), fs::canonical(outside)};
    }();
    return made;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool inside(const fs::path& path, const fs::path& root)
{
    const std::string r = root.string();
    const std::string p = path.string();
    return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HelpRoot& help = helpRoot();
    const std::string request(reinterpret_cast<const char*>(data), size);
    const auto found = nlw::admin::helpFileFor(help.root, request);
    if (!found)
        return 0;
    std::error_code error;
    const fs::path canonical = fs::canonical(*found, error);
    if (error || !inside(canonical, help.root))
        nlw::fuzz::fail("a help page lies outside the help folder");
    if (!fs::is_regular_file(canonical, error))
        nlw::fuzz::fail("a help page is not a regular file");
    const size_t slash = request.rfind('/');
    const std::string name = slash == std::string::npos ? request : request.substr(slash + 1);
    if (lower(found->filename().string()) != lower(name))
        nlw::fuzz::fail("the page found does not match the name asked for");
    // Pages are asked for in any case: the same path in capitals finds a page too.
    const std::string shouted = request.substr(0, slash + 1) + upper(name);
    if (!nlw::admin::helpFileFor(help.root, shouted))
        nlw::fuzz::fail("the page is not found when asked for in capitals");
    return 0;
}

#pragma once
// A logic folder for the admin server targets: a copy of data/logic beside a folder outside it
// that symbolic links inside point to. No answer and no resolved path may reach the outside.
#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace nlw::fuzz {

// Every file outside the root holds this name, so an answer that reached it shows.
inline constexpr const char* OutsideMarker = "OutsideTheRoot";

struct AdminRoot {
    std::filesystem::path root;    // canonical
    std::filesystem::path outside; // canonical
};

inline const AdminRoot& adminRoot()
{
    namespace fs = std::filesystem;
    static const AdminRoot made = [] {
        const fs::path scratch = scratchFolder().toStdString();
        const fs::path root = scratch / "logic";
        const fs::path outside = scratch / "outside";
        fs::copy(fs::path(NLW_SOURCE_DIR) / "data" / "logic", root, fs::copy_options::recursive);
        fs::create_directories(outside / "Secret");
        const std::string name = std::string(OutsideMarker) + ".lgc";
        std::ofstream(outside / "Secret" / name)
            << "*FUNCTION " << OutsideMarker << "(Key)\n*ENDFUNCTION\n";
        std::ofstream(outside / name) << "*SUB " << OutsideMarker << "()\n*ENDSUB\n";
        // Links out: a whole application, an application set and one logic file.
        fs::create_directory_symlink(outside / "Secret", root / "Finance" / "Escape");
        fs::create_directory_symlink(outside, root / "Away");
        fs::create_symlink(outside / name, root / "Finance" / "Budget" / name);
        return AdminRoot{fs::canonical(root), fs::canonical(outside)};
    }();
    return made;
}

// Whether a canonical path is the root or lies below it.
inline bool insideRoot(const std::filesystem::path& path)
{
    const std::string root = adminRoot().root.string();
    const std::string p = path.string();
    return p == root || (p.size() > root.size() && p.compare(0, root.size(), root) == 0 &&
                         p[root.size()] == '/');
}

} // namespace nlw::fuzz

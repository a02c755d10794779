#include "SafePath.h"

#include <sys/stat.h>

#include <system_error>

namespace nlw::admin {

namespace fs = std::filesystem;

bool isPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

std::optional<fs::path> resolveInside(const fs::path& base, const std::string& relative,
                                      std::optional<FileIdentity>* identity)
{
    std::error_code error;
    // The server asks about one root again and again; resolving it costs a system call per
    // component. A root that moves later is only refused more, never escaped: the result
    // must still lie inside the root as first resolved.
    thread_local fs::path lastBase, lastRoot;
    // Compared as text: a path comparison walks both paths' components.
    if (base.native() != lastBase.native() || lastRoot.empty()) {
        lastRoot = fs::canonical(base, error);
        lastBase = error ? fs::path() : base;
        if (error)
            return std::nullopt;
    }
    const fs::path& root = lastRoot;
    // Joined as text, one component at a time: a path object splits itself anew on each.
    std::string joined = root.native();
    // Plain names below a canonical root that are no links form a canonical path already;
    // only a link needs the whole path resolved.
    bool plain = true;
    struct stat status {};
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!isPlainName(part))
            return std::nullopt;
        if (joined.back() != '/') // the root "/" ends in one already
            joined += '/';
        joined += part;
        if (plain) {
            if (::lstat(joined.c_str(), &status) != 0)
                return std::nullopt;
            plain = !S_ISLNK(status.st_mode);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (plain) {
        if (identity)
            *identity = FileIdentity::of(status);
        return joined;
    }
    const fs::path resolved = fs::canonical(joined, error);
    if (error)
        return std::nullopt;
    // Inside means: the root's components are a prefix of the resolved path's.
    auto r = root.begin();
    auto p = resolved.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == resolved.end() || *p != *r)
            return std::nullopt;
    }
    return resolved;
}

} // namespace nlw::admin

#pragma once
// Resolving names and request paths that come from clients to files inside one folder, so
// that no name can reach outside it (no "..", no absolute path, no symbolic link out).
#include <filesystem>
#include <optional>
#include <string>

namespace nlw::admin {

// True for a name that is one plain path component: not empty, not "." or "..", and without
// '/', '\\', NUL or other control characters.
bool isPlainName(const std::string& name);

// The canonical form of base / relative when every component of relative is a plain name and
// the result exists and lies inside the canonical base (symbolic links resolved). relative
// uses '/' between components.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& base,
                                                   const std::string& relative);

} // namespace nlw::admin

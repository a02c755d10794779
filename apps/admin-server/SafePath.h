#pragma once
// Resolving names and request paths that come from clients to files inside one folder, so
// that no name can reach outside it (no "..", no absolute path, no symbolic link out).
#include "base/FileIdentity.h"

#include <filesystem>
#include <optional>
#include <string>

namespace nlw::admin {

using nlw::FileIdentity;

// True for a name that is one plain path component: not empty, not "." or "..", and without
// '/', '\\', NUL or other control characters.
bool isPlainName(const std::string& name);

// The canonical form of base / relative when every component of relative is a plain name and
// the result exists and lies inside the canonical base (symbolic links resolved). relative
// uses '/' between components. When no link was met, identity (if given) receives the
// result's identity from the look that checked it, which spares the caller another one.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& base,
                                                   const std::string& relative,
                                                   std::optional<FileIdentity>* identity = nullptr);

} // namespace nlw::admin

#pragma once
// The help folder the stand-in server publishes: request paths to files inside it, and the
// content type of each file.
#include <filesystem>
#include <optional>
#include <string>

namespace nlw::admin {

// The file a request path below the help address names (e.g. "GETRATE.HTM" or "img/a.png"),
// or nothing when it is missing or would leave helpRoot. The last component matches without
// regard to ASCII case when no file has its exact name, as the pages are asked for both as
// GETRATE.HTM and as GetRate.HTM.
std::optional<std::filesystem::path> helpFileFor(const std::filesystem::path& helpRoot,
                                                 const std::string& requestPath);

// "text/html; charset=utf-8", "text/css; charset=utf-8", "image/png", ... by extension.
std::string contentTypeFor(const std::filesystem::path& file);

// The small page sent with a 404.
std::string notFoundPage();

} // namespace nlw::admin

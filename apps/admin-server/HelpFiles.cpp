/*
 * Turns the path of a help request into a file under the help root, and supplies the content type
 * and the 404 page that go with the answer. The lookup tries the path exactly as spelled, then
 * searches the one folder it names for an entry that differs only in case. Both routes end in
 * resolveInside and regularFile, so a match found by search passes the same checks as an exact
 * one.
 */
#include "HelpFiles.h"

#include "SafePath.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace nlw::admin {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<fs::path> regularFile(const std::optional<fs::path>& path)
{
    // With the error code, a failed lookup counts as "not a regular file" instead of throwing.
    std::error_code error;
    if (path && fs::is_regular_file(*path, error))
        return path;
    return std::nullopt;
}

} // namespace

std::optional<fs::path> helpFileFor(const fs::path& helpRoot, const std::string& requestPath)
{
    if (auto exact = regularFile(resolveInside(helpRoot, requestPath)))
        return exact;
    // "img/A.PNG" splits into "img" and "A.PNG"; only the name is compared without case, the
    // folder must resolve as spelled.
    const size_t slash = requestPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : requestPath.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? requestPath : requestPath.substr(slash + 1);
    if (!isPlainName(name))
        return std::nullopt;
    std::error_code error;
    std::optional<fs::path> dir;
    if (folder.empty()) {
        dir = fs::canonical(helpRoot, error);
        if (error)
            return std::nullopt;
    } else {
        dir = resolveInside(helpRoot, folder);
    }
    if (!dir || !fs::is_directory(*dir, error))
        return std::nullopt;
    std::vector<std::string> matches;
    const std::string wanted = lower(name);
    for (const fs::directory_entry& entry : fs::directory_iterator(*dir, error)) {
        const std::string candidate = entry.path().filename().string();
        if (lower(candidate) == wanted)
            matches.push_back(candidate);
    }
    if (matches.empty())
        return std::nullopt;
    // Directory order is unspecified, so sorting keeps the choice stable: with "A.HTM" and "a.htm"
    // present, "A.htm" gets "A.HTM".
    std::sort(matches.begin(), matches.end());
    const std::string relative = folder.empty() ? matches.front() : folder + "/" + matches.front();
    return regularFile(resolveInside(helpRoot, relative));
}

std::string contentTypeFor(const fs::path& file)
{
    // Lowered first, so GETRATE.HTM is still served as HTML.
    const std::string ext = lower(file.extension().string());
    if (ext == ".htm" || ext == ".html")
        return "text/html; charset=utf-8";
    if (ext == ".css")
        return "text/css; charset=utf-8";
    if (ext == ".js")
        return "text/javascript; charset=utf-8";
    if (ext == ".txt")
        return "text/plain; charset=utf-8";
    if (ext == ".xml")
        return "text/xml; charset=utf-8";
    if (ext == ".png")
        return "image/png";
    if (ext == ".gif")
        return "image/gif";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".svg")
        return "image/svg+xml";
    if (ext == ".ico")
        return "image/x-icon";
    return "application/octet-stream";
}

std::string notFoundPage()
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Page not found</title>"
           "</head><body><h1>Page not found</h1><p>The help page you asked for does not exist."
           "</p></body></html>\n";
}

} // namespace nlw::admin

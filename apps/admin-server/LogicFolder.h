#pragma once
// The logic folder as the service reads it, with what does not change between requests kept:
// each application folder's listing and each logic file's declarations and check result,
// keyed by the folder's or file's identity, so that a changed file is read again at once.
// Safe to use from several threads.
#include "LogicScript.h"
#include "base/FileIdentity.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nlw::admin {

using nlw::FileIdentity;

// Logic files carry this extension; others in the folder are not listed.
inline constexpr const char* LogicFileExtension = ".lgc";
bool isLogicFileName(const std::string& name);

// What the service answers from one version of a logic file.
struct LogicFileFacts {
    std::vector<Declaration> declarations;
    std::string check; // checkLogicFile's result
};

struct LogicFile {
    std::string name;
    std::filesystem::path path; // inside the logic folder
};

class LogicFolder {
public:
    explicit LogicFolder(std::filesystem::path root);
    LogicFolder(const LogicFolder&) = delete;
    LogicFolder& operator=(const LogicFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The logic files of the folder appRelative ("AppSet/App") by name; none when it does not
    // exist or leads outside the logic folder, and no link that leads out.
    std::vector<LogicFile> logicFiles(const std::string& appRelative);
    // The facts of a logic file inside the folder; nullptr when it cannot be read or is
    // larger than MaxFileBytes, and then problem (if given) says which. identity: the file's,
    // when the caller has just looked at it.
    std::shared_ptr<const LogicFileFacts> facts(const std::filesystem::path& file,
                                                std::optional<FileIdentity> identity = {},
                                                std::string* problem = nullptr);
    // A logic file above this size is not read: the whole file would be held in memory.
    static constexpr std::size_t MaxFileBytes = 64 * 1024 * 1024;

    // Bounds on what is kept; past them the kept answers are dropped and built again.
    static constexpr std::size_t MaxEntries = 4096;
    static constexpr std::size_t MaxKeptBytes = 32 * 1024 * 1024;

private:
    struct Listing {
        FileIdentity identity;
        // The logic file names in order; a link is resolved again on every request, as the
        // folder's identity does not change when a link's target does.
        std::vector<std::pair<std::string, bool>> entries; // name, is a link
    };
    struct KeptListing {
        std::shared_ptr<const Listing> listing;
        std::size_t bytes = 0;
    };
    struct KeptFacts {
        FileIdentity identity;
        std::shared_ptr<const LogicFileFacts> facts;
        std::size_t bytes = 0;
    };

    std::shared_ptr<const Listing> listing(const std::filesystem::path& folder,
                                           const FileIdentity& identity);
    // Under the lock: keeps value at key in one of the maps, within the bounds.
    template <class Map, class Value> void keep(Map& map, const std::string& key, Value value);

    std::filesystem::path root_;
    std::mutex mutex_;
    std::unordered_map<std::string, KeptListing> listings_;
    std::unordered_map<std::string, KeptFacts> files_;
    std::size_t keptBytes_ = 0;
};

} // namespace nlw::admin

#include "LogicFolder.h"

#include "SafePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace nlw::admin {

namespace fs = std::filesystem;

bool isLogicFileName(const std::string& name)
{
    const std::string_view ext = LogicFileExtension;
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

namespace {

struct FileRead {
    std::optional<FileIdentity> identity; // of the version read
    std::string text;
    bool tooLarge = false;
};

// The whole file with the identity of the version read (taken before reading it); nothing
// when it cannot be read, and no text when it is larger than the bound.
std::optional<FileRead> readFile(const fs::path& file)
{
    // Non-blocking: a FIFO put in the file's place since it was looked at must not hang the
    // request.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    FileRead read;
    read.identity = identityOf(fd);
    bool ok = read.identity && read.identity->isRegularFile();
    if (ok && read.identity->size > off_t(LogicFolder::MaxFileBytes)) {
        ::close(fd);
        read.tooLarge = true;
        return read;
    }
    if (ok)
        read.text.resize(size_t(std::max<off_t>(read.identity->size, 0)));
    size_t have = 0;
    while (ok) {
        if (have == read.text.size()) {
            if (have > LogicFolder::MaxFileBytes) {
                read.tooLarge = true; // it grew past the bound while it was read
                break;
            }
            read.text.resize(have + 4096); // the file grew since fstat
        }
        const ssize_t got = ::read(fd, read.text.data() + have, read.text.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        have += size_t(got);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    read.text.resize(read.tooLarge ? 0 : have);
    return read;
}

// A rough count of the heap the facts hold, for the bound on what is kept.
std::size_t heapOf(const LogicFileFacts& facts)
{
    std::size_t bytes = sizeof facts + facts.check.capacity();
    for (const Declaration& d : facts.declarations)
        bytes += sizeof d + d.marker.capacity() + d.name.capacity() + d.arguments.capacity() +
                 d.line.capacity();
    return bytes;
}

} // namespace

LogicFolder::LogicFolder(fs::path root) : root_(std::move(root)) {}

template <class Map, class Value>
void LogicFolder::keep(Map& map, const std::string& key, Value value)
{
    if (value.bytes > MaxKeptBytes)
        return;
    if (const auto old = map.find(key); old != map.end()) {
        keptBytes_ -= old->second.bytes;
        map.erase(old);
    }
    // Simpler than choosing what to drop, and rare: the bounds are far above a real folder.
    if (listings_.size() + files_.size() >= MaxEntries || keptBytes_ + value.bytes > MaxKeptBytes) {
        listings_.clear();
        files_.clear();
        keptBytes_ = 0;
    }
    keptBytes_ += value.bytes;
    map.emplace(key, std::move(value));
}

std::shared_ptr<const LogicFolder::Listing> LogicFolder::listing(const fs::path& folder,
                                                                 const FileIdentity& identity)
{
    const std::string key = folder.string();
    {
        std::lock_guard lock(mutex_);
        const auto it = listings_.find(key);
        if (it != listings_.end() && it->second.listing->identity == identity)
            return it->second.listing;
    }
    auto made = std::make_shared<Listing>();
    made->identity = identity;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (!isLogicFileName(name))
            continue;
        // A plain file of a folder inside the logic folder is inside too (the entry knows its
        // type from the listing, without a system call); only a link needs resolving.
        if (entry.is_symlink(error))
            made->entries.emplace_back(std::move(name), true);
        else if (entry.is_regular_file(error))
            made->entries.emplace_back(std::move(name), false);
    }
    std::sort(made->entries.begin(), made->entries.end());
    // A listing cut short by an error is used once and not kept.
    if (!error && identity.isSettled()) {
        KeptListing kept{made, sizeof *made + key.size()};
        for (const auto& entry : made->entries)
            kept.bytes += sizeof entry + entry.first.capacity();
        std::lock_guard lock(mutex_);
        keep(listings_, key, std::move(kept));
    }
    return made;
}

std::vector<LogicFile> LogicFolder::logicFiles(const std::string& appRelative)
{
    std::vector<LogicFile> files;
    std::optional<FileIdentity> identity;
    const auto folder = resolveInside(root_, appRelative, &identity);
    if (folder && !identity)
        identity = identityOf(folder->c_str());
    if (!identity || !identity->isFolder())
        return files;
    const std::shared_ptr<const Listing> names = listing(*folder, *identity);
    for (const auto& [name, isLink] : names->entries) {
        if (!isLink) {
            files.push_back({name, *folder / name});
            continue;
        }
        // A link that leads out of the logic folder is not one of its files.
        const auto file = resolveInside(root_, appRelative + "/" + name);
        const auto target = file ? identityOf(file->c_str()) : std::nullopt;
        if (target && target->isRegularFile())
            files.push_back({name, *file});
    }
    return files;
}

std::shared_ptr<const LogicFileFacts>
LogicFolder::facts(const fs::path& file, std::optional<FileIdentity> identity, std::string* problem)
{
    auto refuse = [problem](const char* why) {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (!identity)
        identity = identityOf(file.c_str());
    if (!identity || !identity->isRegularFile())
        return refuse("cannot be read");
    const std::string key = file.string();
    {
        std::lock_guard lock(mutex_);
        const auto it = files_.find(key);
        if (it != files_.end() && it->second.identity == *identity)
            return it->second.facts;
    }
    const auto read = readFile(file);
    if (!read)
        return refuse("cannot be read");
    if (read->tooLarge)
        return refuse("is larger than 64 MiB and was not read");
    auto made = std::make_shared<LogicFileFacts>();
    made->declarations = declarationsOf(read->text);
    made->check = checkLogicFile(read->text);
    if (read->identity->isSettled()) {
        KeptFacts kept{*read->identity, made, heapOf(*made) + key.size()};
        std::lock_guard lock(mutex_);
        keep(files_, key, std::move(kept));
    }
    return made;
}

} // namespace nlw::admin

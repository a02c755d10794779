#include "catalogue/CatalogueDocument.h"

#include "catalogue/CatalogueEncoding.h"
#include "catalogue/NodeWalk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace nlw::catalogue {

namespace {

void report(Diagnostics* diag, const QString& path, int line, const QString& message)
{
    if (diag)
        diag->push_back(Diagnostic{path, line, message});
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads the whole of a regular file. A FIFO or device never ends or never answers, so only
// regular files are read, and only up to MaxFileBytes.
bool readRegularFile(const QString& path, std::string* bytes, FileIdentity* identity,
                     Diagnostics* diag)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            report(diag, path, 0, QStringLiteral("the file is missing"));
        else
            report(diag, path, 0,
                   QStringLiteral("the file cannot be read: %1").arg(systemError(errno)));
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        report(diag, path, 0,
               QStringLiteral("the file cannot be read: %1").arg(systemError(errno)));
    } else if (!S_ISREG(st.st_mode)) {
        report(diag, path, 0, QStringLiteral("not a regular file; only regular files are read"));
        ok = false;
    } else if (st.st_size > MaxFileBytes) {
        report(diag, path, 0,
               QStringLiteral("the file holds %1 bytes, more than the %2 MiB a catalogue file may "
                              "have")
                   .arg(st.st_size)
                   .arg(MaxFileBytes >> 20));
        ok = false;
    }
    if (ok) {
        *identity = FileIdentity::of(st);
        bytes->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                report(diag, path, 0,
                       n < 0 ? QStringLiteral("the file cannot be read: %1").arg(systemError(errno))
                             : QStringLiteral("the file cannot be read: it shrank while being "
                                              "read"));
                ok = false;
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

std::vector<std::ptrdiff_t> breaksIn(const std::string& bytes)
{
    std::vector<std::ptrdiff_t> ends;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));
         ++at)
        ends.push_back(at - begin);
    return ends;
}

int lineIn(const std::vector<std::ptrdiff_t>& breaks, std::ptrdiff_t offset)
{
    return 1 + static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), offset) -
                                breaks.begin());
}

} // namespace

std::unique_ptr<CatalogueDocument> CatalogueDocument::parse(const QString& path, Diagnostics* diag,
                                                            FileIdentity* identity,
                                                            DepthCheck depth)
{
    std::unique_ptr<CatalogueDocument> file(new CatalogueDocument);
    file->path_ = path;
    FileIdentity read;
    if (!readRegularFile(path, &file->bytes_, &read, diag))
        return nullptr;
    if (identity)
        *identity = read;

    if (const auto problem = decodeToUtf8(file->bytes_)) {
        report(diag, path, lineIn(breaksIn(file->bytes_), problem->offset), problem->message);
        return nullptr;
    }

    // The parser works on its own copy, so that the text stays as written: lines are counted
    // in it, and the description index keeps it.
    const pugi::xml_parse_result result = file->doc_.load_buffer(
        file->bytes_.data(), file->bytes_.size(), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        report(
            diag, path, file->lineAt(result.offset),
            QStringLiteral("not well-formed XML: %1").arg(QString::fromUtf8(result.description())));
        return nullptr;
    }
    int elements = 0;
    for (pugi::xml_node node : file->doc_.children()) {
        if (node.type() == pugi::node_element && ++elements == 2) {
            report(diag, path, file->lineOf(node),
                   QStringLiteral("not well-formed XML: more than one root element"));
            return nullptr;
        }
    }
    if (depth == DepthCheck::Walk) {
        const auto none = [](pugi::xml_node, int) {};
        if (const pugi::xml_node deep = walkNodes(file->root(), MaxDepth, none, none)) {
            file->reportTooDeep(deep, diag);
            return nullptr;
        }
    }
    return file;
}

void CatalogueDocument::reportTooDeep(pugi::xml_node deep, Diagnostics* diag) const
{
    report(diag, path_, lineOf(deep),
           QStringLiteral("elements are nested more than %1 levels deep").arg(MaxDepth));
}

int CatalogueDocument::lineOf(pugi::xml_node node) const
{
    return node ? lineAt(node.offset_debug()) : 0;
}

int CatalogueDocument::lineAt(std::ptrdiff_t offset) const
{
    if (offset < 0)
        return 0;
    if (!counted_) {
        lineEnds_ = breaksIn(bytes_);
        counted_ = true;
    }
    return lineIn(lineEnds_, offset);
}

std::string CatalogueDocument::takeText()
{
    return std::move(bytes_);
}

} // namespace nlw::catalogue

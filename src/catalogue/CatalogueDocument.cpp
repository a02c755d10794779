#include "catalogue/CatalogueDocument.h"

#include "catalogue/CatalogueEncoding.h"
#include "catalogue/NodeWalk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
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

std::unique_ptr<CatalogueDocument> CatalogueDocument::read(const QString& path, Diagnostics* diag,
                                                           FileIdentity* identity)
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
    return file;
}

std::unique_ptr<CatalogueDocument> CatalogueDocument::parse(const QString& path, Diagnostics* diag,
                                                            FileIdentity* identity)
{
    auto file = read(path, diag, identity);
    if (!file || !file->parseWhole(diag))
        return nullptr;
    const auto none = [](pugi::xml_node, int) {};
    if (const pugi::xml_node deep = walkNodes(file->root(), MaxDepth, none, none)) {
        file->reportTooDeep(deep.offset_debug(), diag);
        return nullptr;
    }
    return file;
}

bool CatalogueDocument::parseWhole(Diagnostics* diag)
{
    // The parser works on its own copy, so that the text stays as written: lines are counted
    // in it, and the description index keeps it.
    const pugi::xml_parse_result result =
        doc_.load_buffer(bytes_.data(), bytes_.size(), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        report(
            diag, path_, lineAt(result.offset),
            QStringLiteral("not well-formed XML: %1").arg(QString::fromUtf8(result.description())));
        return false;
    }
    int elements = 0;
    for (pugi::xml_node node : doc_.children()) {
        if (node.type() == pugi::node_element && ++elements == 2) {
            report(diag, path_, lineOf(node),
                   QStringLiteral("not well-formed XML: more than one root element"));
            return false;
        }
    }
    rootOffset_ = root().offset_debug() - 1;
    return true;
}

bool CatalogueDocument::visitRootChildren(Diagnostics* diag,
                                          const std::function<void(const RootChild&)>& visit,
                                          const std::function<void()>& restart,
                                          std::size_t pieceBytes)
{
    if (visitInPieces(visit, pieceBytes))
        return true;
    restart();
    if (!parseWhole(diag))
        return false;
    for (pugi::xml_node node = root().first_child(); node; node = node.next_sibling())
        visit(RootChild{node, 0});
    return true;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the root's end tag begins when it is the last thing in the text but white space, and the
// name it closes; npos when the text ends otherwise.
std::size_t rootEndTag(std::string_view text, std::string_view* name)
{
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    if (end == 0 || text[end - 1] != '>')
        return std::string_view::npos;
    const std::size_t close = text.rfind("</", end);
    if (close == std::string_view::npos)
        return close;
    std::size_t nameEnd = close + 2;
    while (nameEnd < end - 1 && !isSpace(text[nameEnd]))
        ++nameEnd;
    for (std::size_t at = nameEnd; at < end - 1; ++at) {
        if (!isSpace(text[at]))
            return std::string_view::npos;
    }
    *name = text.substr(close + 2, nameEnd - close - 2);
    return close;
}

} // namespace

// A well-formed document is its prolog and the root's start tag, a run of complete nodes, and the
// root's end tag. The first piece is parsed as a document: the prolog and the start tag as the
// whole parse would, up to the root's children it holds. Later pieces are parsed as fragments;
// each begins where a child of the root begins, and a piece's last child is parsed again with
// the next piece, since the piece may end inside it: every child before it ended before the piece
// did, or the parser would not have gone on to a next one. The last piece ends just before the
// root's end tag and must parse without error. A document type declaration is refused inside an
// element but not at a fragment's top, so one there leaves the question to the whole parse, as
// does any text after the root's end tag.
bool CatalogueDocument::visitInPieces(const std::function<void(const RootChild&)>& visit,
                                      std::size_t pieceBytes)
{
    const std::string_view text = bytes_;
    if (text.size() <= pieceBytes)
        return false;
    std::string_view rootName;
    const std::size_t close = rootEndTag(text, &rootName);
    if (close == std::string_view::npos)
        return false;

    pugi::xml_document piece;
    std::size_t at = 0;
    std::size_t length = pieceBytes;
    while (true) {
        const std::size_t size = std::min(length, close);
        piece.load_buffer(text.data(), size, ParseOptions, pugi::encoding_utf8);
        const pugi::xml_node root = piece.first_child();
        if (root &&
            (root.type() != pugi::node_element || root.next_sibling() || rootName != root.name()))
            return false;
        // Children exist only once the start tag was read to its end.
        const pugi::xml_node last = root.last_child();
        if (!last || last == root.first_child()) {
            if (size == close)
                return false;
            length *= 2;
            continue;
        }
        rootOffset_ = root.offset_debug() - 1;
        for (pugi::xml_node node = root.first_child(); node != last; node = node.next_sibling())
            visit(RootChild{node, 0});
        at = static_cast<std::size_t>(RootChild{last, 0}.start());
        break;
    }

    constexpr unsigned pieceOptions = ParseOptions | pugi::parse_fragment | pugi::parse_doctype;
    length = pieceBytes;
    while (true) {
        const bool final = at + length >= close;
        const std::size_t size = final ? close - at : length;
        const pugi::xml_parse_result result =
            piece.load_buffer(text.data() + at, size, pieceOptions, pugi::encoding_utf8);
        if (final && !result)
            return false;
        const pugi::xml_node last = final ? pugi::xml_node() : piece.last_child();
        if (!final && (!last || last == piece.first_child())) {
            length *= 2;
            continue;
        }
        if (last.type() == pugi::node_doctype)
            return false;
        for (pugi::xml_node node = piece.first_child(); node != last; node = node.next_sibling()) {
            if (node.type() == pugi::node_doctype)
                return false;
            visit(RootChild{node, static_cast<std::ptrdiff_t>(at)});
        }
        if (final)
            return true;
        at = static_cast<std::size_t>(RootChild{last, static_cast<std::ptrdiff_t>(at)}.start());
        length = pieceBytes;
    }
}

std::ptrdiff_t RootChild::start() const
{
    const std::ptrdiff_t at = offsetOf(node);
    switch (node.type()) {
    case pugi::node_element:
        return at - 1; // "<"
    case pugi::node_cdata:
        return at - 9; // "<![CDATA["
    default:
        return at;
    }
}

void CatalogueDocument::reportTooDeep(std::ptrdiff_t offset, Diagnostics* diag) const
{
    report(diag, path_, lineAt(offset),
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

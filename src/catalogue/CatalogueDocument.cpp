#include "catalogue/CatalogueDocument.h"

#include "base/InParts.h"
#include "base/RegularFile.h"
#include "catalogue/CatalogueEncoding.h"
#include "catalogue/NodeWalk.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace nlw::catalogue {

namespace {

void report(Diagnostics* diag, const QString& path, int line, const QString& message)
{
    catalogue::report(diag, Diagnostic{path, line, message});
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads the whole of a regular file. A FIFO or device never ends or never answers, so only
// regular files are read, and only up to MaxFileBytes.
bool readCatalogueFile(const QString& path, TextBuffer* bytes, FileIdentity* identity,
                       Diagnostics* diag)
{
    using Status = RegularFileRead::Status;
    const RegularFileRead read = readRegularFileInto(path, MaxFileBytes, [&](std::size_t size) {
        *bytes = TextBuffer(size);
        return bytes->data();
    });
    switch (read.status) {
    case Status::Read:
        *identity = read.identity;
        return true;
    case Status::Missing:
        report(diag, path, 0, QStringLiteral("the file is missing"));
        break;
    case Status::NotRegular:
        report(diag, path, 0, QStringLiteral("not a regular file; only regular files are read"));
        break;
    case Status::TooLarge:
        report(diag, path, 0,
               QStringLiteral("the file holds %1 bytes, more than the %2 MiB a catalogue file may "
                              "have")
                   .arg(read.identity.size)
                   .arg(MaxFileBytes >> 20));
        break;
    case Status::Shrank:
        report(diag, path, 0,
               QStringLiteral("the file cannot be read: it shrank while being read"));
        break;
    case Status::Unreadable:
        report(diag, path, 0,
               QStringLiteral("the file cannot be read: %1").arg(systemError(read.error)));
        break;
    }
    return false;
}

std::vector<std::ptrdiff_t> breaksIn(std::string_view bytes)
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
    if (!readCatalogueFile(path, &file->bytes_, &read, diag))
        return nullptr;
    if (identity)
        *identity = read;

    // Most files are UTF-8 already: they are checked where they lie.
    std::optional<EncodingProblem> problem;
    if (needsConversion(file->bytes_.view())) {
        std::string text(file->bytes_.view());
        problem = decodeToUtf8(text);
        if (!problem)
            file->bytes_ = TextBuffer(text);
        file->decoded_ = true;
    } else {
        problem = checkUtf8(file->bytes_.view());
    }
    if (problem) {
        report(diag, path, lineIn(breaksIn(file->bytes_.view()), problem->offset),
               problem->message);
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
    Frame frame;
    pugi::xml_document piece;
    return frameOf(pieceBytes, &frame) && visitFirstPiece(piece, frame, pieceBytes, visit) &&
           visitRange(piece, frame.rest, frame.close, pieceBytes, visit);
}

bool CatalogueDocument::frameOf(std::size_t pieceBytes, Frame* frame) const
{
    const std::string_view text = bytes_.view();
    if (text.size() <= pieceBytes)
        return false;
    frame->close = rootEndTag(text, &frame->rootName);
    return frame->close != std::string_view::npos;
}

bool CatalogueDocument::visitFirstPiece(pugi::xml_document& piece, Frame& frame,
                                        std::size_t pieceBytes,
                                        const std::function<void(const RootChild&)>& visit)
{
    const std::string_view text = bytes_.view();
    for (std::size_t length = pieceBytes;; length *= 2) {
        const std::size_t size = std::min(length, frame.close);
        piece.load_buffer(text.data(), size, ParseOptions, pugi::encoding_utf8);
        const pugi::xml_node root = piece.first_child();
        if (root && (root.type() != pugi::node_element || root.next_sibling() ||
                     frame.rootName != root.name()))
            return false;
        // Children exist only once the start tag was read to its end.
        const pugi::xml_node last = root.last_child();
        if (!last || last == root.first_child()) {
            if (size == frame.close)
                return false;
            continue;
        }
        rootOffset_ = root.offset_debug() - 1;
        for (pugi::xml_node node = root.first_child(); node != last; node = node.next_sibling())
            visit(RootChild{node, 0});
        frame.rest = static_cast<std::size_t>(RootChild{last, 0}.start());
        return true;
    }
}

bool CatalogueDocument::visitRange(pugi::xml_document& piece, std::size_t at, std::size_t end,
                                   std::size_t pieceBytes,
                                   const std::function<void(const RootChild&)>& visit) const
{
    constexpr unsigned pieceOptions = ParseOptions | pugi::parse_fragment | pugi::parse_doctype;
    const std::string_view text = bytes_.view();
    std::size_t length = pieceBytes;
    while (true) {
        const bool final = at + length >= end;
        const std::size_t size = final ? end - at : length;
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

bool CatalogueDocument::visitRootChildrenInParts(
    Diagnostics* diag, const std::function<void(std::size_t parts)>& begin,
    const std::function<void(std::size_t part, const RootChild&)>& visit, std::size_t partBytes,
    std::size_t pieceBytes)
{
    const std::size_t parts =
        std::min<std::size_t>({bytes_.size() / std::max<std::size_t>(partBytes, 1),
                               std::max(1u, std::thread::hardware_concurrency()), MaxParts});
    if (parts >= 2) {
        begin(parts);
        if (visitInParts(parts, visit, pieceBytes))
            return true;
    }
    const auto first = [&](const RootChild& child) { visit(0, child); };
    begin(1);
    return visitRootChildren(
        diag, first, [&] { begin(1); }, pieceBytes);
}

// Where to cut the root's children into parts, without parsing them: before the text that stands
// in front of the first child of the first piece's last child, from the start of its line to the
// end of its name ("\n  <statement "), wherever it occurs again. A cut is sound when the part
// before it parses on its own to its end: it then ends between two children of the root. A cut
// anywhere else makes that part fail, and the file is read again in one sequence of pieces.
std::vector<std::size_t> CatalogueDocument::cutsFor(const Frame& frame, std::size_t parts) const
{
    const std::string_view text = bytes_.view();
    std::vector<std::size_t> cuts{frame.rest};
    if (text[frame.rest] != '<')
        return cuts;
    std::size_t nameEnd = frame.rest + 1;
    while (nameEnd < frame.close && !isSpace(text[nameEnd]) && text[nameEnd] != '>' &&
           text[nameEnd] != '/')
        ++nameEnd;
    std::size_t lineStart = frame.rest;
    while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t'))
        --lineStart;
    if (lineStart > 0 && text[lineStart - 1] == '\n')
        --lineStart;
    const std::string_view mark = text.substr(lineStart, nameEnd + 1 - lineStart);
    const std::size_t lead = frame.rest - lineStart;
    for (std::size_t i = 1; i < parts; ++i) {
        const std::size_t target = frame.rest + (frame.close - frame.rest) * i / parts;
        const std::size_t found = text.find(mark, std::max(target, cuts.back() + 1));
        if (found == std::string_view::npos || found + lead >= frame.close)
            break;
        cuts.push_back(found + lead);
    }
    cuts.push_back(frame.close);
    return cuts;
}

bool CatalogueDocument::visitInParts(
    std::size_t parts, const std::function<void(std::size_t part, const RootChild&)>& visit,
    std::size_t pieceBytes)
{
    Frame frame;
    pugi::xml_document first;
    if (!frameOf(pieceBytes, &frame) ||
        !visitFirstPiece(first, frame, pieceBytes,
                         [&](const RootChild& child) { visit(0, child); }))
        return false;
    const std::vector<std::size_t> cuts = cutsFor(frame, parts);
    const std::size_t count = cuts.size() - 1;
    std::vector<char> sound(count, 0);
    runInParts(count, [&](std::size_t i) {
        pugi::xml_document piece;
        sound[i] = visitRange(piece, cuts[i], cuts[i + 1], pieceBytes,
                              [&](const RootChild& child) { visit(i, child); });
    });
    return std::all_of(sound.begin(), sound.end(), [](char ok) { return ok != 0; });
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
        lineEnds_ = breaksIn(bytes_.view());
        counted_ = true;
    }
    return lineIn(lineEnds_, offset);
}

TextBuffer CatalogueDocument::takeText()
{
    return std::move(bytes_);
}

} // namespace nlw::catalogue

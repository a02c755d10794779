#pragma once
// One catalogue file, read completely, decoded to UTF-8 and parsed, for one pass over its nodes.
// Reading is bounded: regular files only, at most MaxFileBytes, elements nested at most MaxDepth
// levels. What is kept between selections is built from this (CatalogueIndex.h).
#include "base/FileIdentity.h"
#include "catalogue/CatalogueDiagnostic.h"
#include "catalogue/TextBuffer.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nlw::catalogue {

// A catalogue beyond this size is refused: a reader would otherwise hold several times it.
inline constexpr long long MaxFileBytes = 256LL << 20;
// Elements nested deeper than this (the root being level 1) make the file unusable.
inline constexpr int MaxDepth = 256;
// The part of a file parsed at a time when its root's children are visited (see
// visitRootChildren): small enough for the parsed nodes to stay in the processor's cache.
inline constexpr std::size_t PieceBytes = 128 << 10;

// A text is cut into at most this many parts parsed at once, each at least PartBytes long.
inline constexpr std::size_t MaxParts = 8;
inline constexpr std::size_t PartBytes = 1 << 20;

// A child of the root element, parsed with the piece of the file it stands in; the offsets of
// its nodes count from base in the document's text.
struct RootChild {
    pugi::xml_node node;
    std::ptrdiff_t base = 0;

    // Where the child begins in the text: the "<" of an element or CDATA section, the first
    // character of a text.
    std::ptrdiff_t start() const;
    std::ptrdiff_t offsetOf(pugi::xml_node n) const { return base + n.offset_debug(); }
};

class CatalogueDocument {
public:
    // The parsed file, or null with a diagnostic when it is missing, unreadable, too large, not
    // in its declared encoding, not well formed or nested too deeply. identity receives what
    // the file was when it was read.
    static std::unique_ptr<CatalogueDocument> parse(const QString& path, Diagnostics* diag,
                                                    FileIdentity* identity = nullptr);
    // The file read and decoded but not parsed yet (see visitRootChildren), or null with a
    // diagnostic as for parse.
    static std::unique_ptr<CatalogueDocument> read(const QString& path, Diagnostics* diag,
                                                   FileIdentity* identity = nullptr);

    // Whether the text is one well-formed document, as parse decides it, calling visit for each
    // child of the root in document order; false with a diagnostic when it is not. A large
    // text is parsed a piece of about pieceBytes at a time, so that the parsed nodes never take
    // several times the file's size; where the pieces do not settle the question alone, restart
    // is called and the children are visited again from one parse of the whole. rootOffset then
    // gives the root element's offset. Depth is left to the caller.
    bool visitRootChildren(Diagnostics* diag, const std::function<void(const RootChild&)>& visit,
                           const std::function<void()>& restart,
                           std::size_t pieceBytes = PieceBytes);
    std::ptrdiff_t rootOffset() const { return rootOffset_; }

    // As visitRootChildren, with a large text cut into parts of at least partBytes that are
    // parsed at once on threads of their own: begin(parts) comes first, then visit(part, child)
    // for the children of each part in document order, on that part's thread. Where the cuts do
    // not hold, begin(1) starts again, and the children are visited as by visitRootChildren,
    // all as part 0.
    bool
    visitRootChildrenInParts(Diagnostics* diag, const std::function<void(std::size_t parts)>& begin,
                             const std::function<void(std::size_t part, const RootChild&)>& visit,
                             std::size_t partBytes = PartBytes,
                             std::size_t pieceBytes = PieceBytes);
    // The diagnostic for an element nested deeper than MaxDepth, at its offset in the text.
    void reportTooDeep(std::ptrdiff_t offset, Diagnostics* diag) const;

    const QString& path() const { return path_; }
    // The root element; never empty for a parsed file.
    pugi::xml_node root() const { return doc_.document_element(); }
    // The 1-based line of a node of this file; 0 for an empty handle.
    int lineOf(pugi::xml_node node) const;
    // The 1-based line of a byte offset into the decoded text.
    int lineAt(std::ptrdiff_t offset) const;
    // The text as written, decoded to UTF-8; node offsets point into it.
    std::string_view text() const { return bytes_.view(); }
    // Whether the text was decoded from another encoding than UTF-8, so that its offsets are not
    // the file's.
    bool decoded() const { return decoded_; }
    // Hands the text over to a keeper; lines can then no longer be asked for.
    TextBuffer takeText();

    // The parse options: white-space-only text between elements is dropped, the only text of an
    // element is kept even when it is blank; comments, processing instructions, the declaration
    // and the document type are not nodes.
    static constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

private:
    CatalogueDocument() = default;
    // Where the children of the root lie: from rest, after the first piece, to the root's end
    // tag at close.
    struct Frame {
        std::size_t close = 0;
        std::string_view rootName;
        std::size_t rest = 0;
    };
    bool parseWhole(Diagnostics* diag);
    bool visitInPieces(const std::function<void(const RootChild&)>& visit, std::size_t pieceBytes);
    bool frameOf(std::size_t pieceBytes, Frame* frame) const;
    bool visitFirstPiece(pugi::xml_document& piece, Frame& frame, std::size_t pieceBytes,
                         const std::function<void(const RootChild&)>& visit);
    bool visitRange(pugi::xml_document& piece, std::size_t at, std::size_t end,
                    std::size_t pieceBytes,
                    const std::function<void(const RootChild&)>& visit) const;
    std::vector<std::size_t> cutsFor(const Frame& frame, std::size_t parts) const;
    bool visitInParts(std::size_t parts,
                      const std::function<void(std::size_t part, const RootChild&)>& visit,
                      std::size_t pieceBytes);

    QString path_;
    TextBuffer bytes_;                             // the decoded text
    mutable std::vector<std::ptrdiff_t> lineEnds_; // offset of every line break, once asked
    mutable bool counted_ = false;
    bool decoded_ = false;
    std::ptrdiff_t rootOffset_ = 0;
    pugi::xml_document doc_;
};

} // namespace nlw::catalogue

#pragma once
// One catalogue file, read completely, decoded to UTF-8 and parsed, for one pass over its nodes.
// Reading is bounded: regular files only, at most MaxFileBytes, elements nested at most MaxDepth
// levels. What is kept between selections is built from this (CatalogueIndex.h).
#include "catalogue/CatalogueDiagnostic.h"
#include "catalogue/FileIdentity.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace nlw::catalogue {

// A catalogue beyond this size is refused: a reader would otherwise hold several times it.
inline constexpr long long MaxFileBytes = 256LL << 20;
// Elements nested deeper than this (the root being level 1) make the file unusable.
inline constexpr int MaxDepth = 256;

class CatalogueDocument {
public:
    // Whether parse walks the tree for its depth, or leaves that to a caller that walks it
    // anyway (walkNodes with MaxDepth, then reportTooDeep).
    enum class DepthCheck { Walk, ByCaller };

    // The parsed file, or null with a diagnostic when it is missing, unreadable, too large, not
    // in its declared encoding, not well formed or nested too deeply. identity receives what
    // the file was when it was read.
    static std::unique_ptr<CatalogueDocument> parse(const QString& path, Diagnostics* diag,
                                                    FileIdentity* identity = nullptr,
                                                    DepthCheck depth = DepthCheck::Walk);
    // The diagnostic for an element nested deeper than MaxDepth.
    void reportTooDeep(pugi::xml_node deep, Diagnostics* diag) const;

    const QString& path() const { return path_; }
    // The root element; never empty for a parsed file.
    pugi::xml_node root() const { return doc_.document_element(); }
    // The 1-based line of a node of this file; 0 for an empty handle.
    int lineOf(pugi::xml_node node) const;
    // The 1-based line of a byte offset into the decoded text.
    int lineAt(std::ptrdiff_t offset) const;
    // The text as written, decoded to UTF-8; node offsets point into it.
    const std::string& text() const { return bytes_; }
    // Hands the text over to a keeper; lines can then no longer be asked for.
    std::string takeText();

    // The parse options: white-space-only text between elements is dropped, the only text of an
    // element is kept even when it is blank; comments, processing instructions, the declaration
    // and the document type are not nodes.
    static constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

private:
    CatalogueDocument() = default;

    QString path_;
    std::string bytes_;                            // the decoded text
    mutable std::vector<std::ptrdiff_t> lineEnds_; // offset of every line break, once asked
    mutable bool counted_ = false;
    pugi::xml_document doc_;
};

} // namespace nlw::catalogue

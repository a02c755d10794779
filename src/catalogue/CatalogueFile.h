#pragma once
// One catalogue file, read completely and parsed. Documents are kept between selections and
// reused only while the file on disk is unchanged (same size, modification and change times to
// the nanosecond, inode and device), so an edit shows at the next selection.
#include "catalogue/CatalogueDiagnostic.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace nlw::catalogue {

class CatalogueFile {
public:
    // The parsed file, or null with a diagnostic when it is missing, unreadable or not well
    // formed.
    static std::shared_ptr<const CatalogueFile> load(const QString& path, Diagnostics* diag);
    // Forgets every kept document (tests and tools that rewrite files in place).
    static void clearCache();

    const QString& path() const { return path_; }
    // The root element; never empty for a loaded file.
    pugi::xml_node root() const { return doc_.document_element(); }
    // The 1-based line of a node of this file.
    int lineOf(pugi::xml_node node) const;

    // The parse options: white-space-only text between elements is dropped, the only text of an
    // element is kept even when it is blank; comments, processing instructions, the declaration
    // and the document type are not nodes.
    static constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

    // Elements of the root whose first attribute equals a name exactly, in document order.
    std::vector<pugi::xml_node> elementsNamed(const QString& name) const;

private:
    CatalogueFile() = default;

    QString path_;
    std::vector<char> bytes_;
    pugi::xml_document doc_;
};

} // namespace nlw::catalogue

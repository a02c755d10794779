#pragma once
// One part of an .xlsx package read as a stream of XML tokens, fed chunk by chunk, so that no
// part is held in memory whole and no tree is built. Prefixes are dropped from element and
// attribute names: other writers use any prefix, or none, and some leave it undeclared.
#include "host/memory/XlsxPackage.h"

#include <QXmlStreamReader>

namespace nlw::host::xlsx {

class Xml {
public:
    // Opens the part; a missing part is an AutomationError.
    Xml(Package& package, const QString& part, Budget& budget);
    ~Xml();
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    // The next child element of the element open at depth parent (0: the document), skipping
    // whatever lies deeper; false once that element has ended.
    bool nextChild(int parent);
    // Open elements, counting the current one.
    int depth() const { return depth_; }
    // The current element's name without its prefix.
    QStringView name() const { return localName(reader_.qualifiedName()); }
    bool isNamed(const char* local) const { return name() == QLatin1String(local); }
    // The value of an attribute of the current element, found by its name without prefix.
    QString attribute(const char* local) const;
    // The text inside the current element, its children's included; the element is consumed.
    QString text();
    const QString& part() const { return part_; }

private:
    static QStringView localName(QStringView qualified);
    // One token; false at the end of the document.
    bool next();
    // The current element's attributes, copied out of the reader once per element.
    const QXmlStreamAttributes& attributes() const;

    Package& package_;
    Budget& budget_;
    QString part_;
    QXmlStreamReader reader_;
    int depth_ = 0;
    bool ended_ = false;
    mutable QXmlStreamAttributes attributes_;
    mutable bool attributesRead_ = false;
};

} // namespace nlw::host::xlsx

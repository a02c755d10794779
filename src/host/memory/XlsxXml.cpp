/*
 * Turns the chunks of one package part into a forward-only run of XML tokens, from which callers
 * pull elements, attributes and text. nextChild() and text() both advance through next(), which
 * alone changes depth_, so a position is known by comparing depths. The part stays open in the
 * package from constructor to destructor, and reading cannot go back.
 */
#include "host/memory/XlsxXml.h"

namespace nlw::host::xlsx {

Xml::Xml(Package& package, const QString& part, Budget& budget)
    : package_(package), budget_(budget), part_(part)
{
    // With namespace processing on, the reader treats an undeclared prefix as an error.
    reader_.setNamespaceProcessing(false);
    package_.open(part);
}

Xml::~Xml()
{
    package_.close();
}

QStringView Xml::localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool Xml::next()
{
    if (ended_)
        return false;
    attributesRead_ = false;
    for (;;) {
        const auto token = reader_.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The reader starts empty, so even the first call arrives here: it wants more data,
            // and readNext() resumes after addData(). An empty chunk means the part has ended, and
            // the same error then stands for a truncated document.
            if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                const QByteArray chunk = package_.readChunk();
                if (!chunk.isEmpty()) {
                    reader_.addData(chunk);
                    continue;
                }
            }
            fail(package_.path(), QStringLiteral("the part %1 is not well-formed XML (line %2: "
                                                 "%3)")
                                      .arg(part_)
                                      .arg(reader_.lineNumber())
                                      .arg(reader_.errorString()));
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            budget_.addElement();
            ++depth_;
            return true;
        case QXmlStreamReader::EndElement:
            --depth_;
            return true;
        case QXmlStreamReader::EndDocument:
            ended_ = true;
            return false;
        default:
            return true;
        }
    }
}

bool Xml::nextChild(int parent)
{
    // Ending the current element first: a caller that ignores a child leaves it open.
    while (next()) {
        if (reader_.isStartElement() && depth_ == parent + 1)
            return true;
        // An end token is already counted out of depth_. With parent 1, a child's end leaves 1 and
        // the loop goes on; the parent's own end leaves 0 and stops it.
        if (reader_.isEndElement() && depth_ < parent)
            return false;
    }
    return false;
}

const QXmlStreamAttributes& Xml::attributes() const
{
    if (!attributesRead_) {
        attributes_ = reader_.attributes();
        attributesRead_ = true;
    }
    return attributes_;
}

QString Xml::attribute(const char* local) const
{
    for (const auto& a : attributes())
        if (localName(a.qualifiedName()) == QLatin1String(local))
            return a.value().toString();
    return QString();
}

QString Xml::text()
{
    QString s;
    const int own = depth_;
    while (next()) {
        if (reader_.isCharacters()) {
            // What is kept is counted by the caller; this bounds one text on its own.
            if (s.size() + reader_.text().size() > budget_.limits().textUnits)
                budget_.addText(budget_.limits().textUnits + 1);
            s += reader_.text();
        } else if (reader_.isEndElement() && depth_ < own) {
            break;
        }
    }
    return s;
}

} // namespace nlw::host::xlsx

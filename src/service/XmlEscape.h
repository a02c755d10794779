#pragma once
// Escaping of values put into XML text or attribute values, so that no value can change the
// structure of the document it is put into; a conforming reader gets the value back unchanged.
#include <QString>

namespace nlw::service {

// Replaces & < > " ' by their entities and CR by "&#13;" (a raw CR would be read back as LF).
// Since ">" is always escaped, the result never contains the CDATA end marker "]]>".
QString xmlEscaped(const QString& value);

} // namespace nlw::service

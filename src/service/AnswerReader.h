#pragma once
// Reads the admin service's answer body into the answer text (lines separated by CR LF).
// The answer comes in two layers: the SOAP answer holds, as text, a result document whose
// first "result" element holds the lines.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace nlw::service {

// "" for an empty or non-XML body; "No messages" for XML without an unprefixed
// NewQueryMethodResult element (a SOAP Fault included); else the texts of those elements,
// joined, and if they form an XML document the text of its first "result" element.
// LF becomes CR LF throughout. Nested elements repeat the text inside them, so the joined
// text can outgrow the body: above capBytes (UTF-8) the read fails and gives "". A body (or
// result document) whose tree would exceed about a million nodes and attributes is refused
// before it is built, and the read gives "". Either refusal is told in *refusal, if given.
// The body is taken by value and parsed in place: pass it with std::move to save a copy.
QString readAnswer(QByteArray body, std::int64_t capBytes = 64 * 1024 * 1024,
                   QString* refusal = nullptr);

// Every LF replaced by CR LF.
QString withCrLf(const QString& text);

} // namespace nlw::service

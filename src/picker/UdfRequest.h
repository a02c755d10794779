#pragma once
// How an answer of the UDF tab's requests (service/ServiceClient.h) becomes list entries.
#include <QString>
#include <QStringList>

namespace nlw::picker {

// An answer split at every CR LF: none for an empty answer; otherwise one entry more than the
// answer has CR LF pairs, empty entries included.
QStringList udfAnswerEntries(const QString& answer);

} // namespace nlw::picker

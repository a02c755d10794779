/*
 * Cuts answer text into list entries.
 */
#include "picker/UdfRequest.h"

namespace nlw::picker {

QStringList udfAnswerEntries(const QString& answer)
{
    // Without this, split() would give one empty entry.
    if (answer.isEmpty())
        return {};
    return answer.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

} // namespace nlw::picker

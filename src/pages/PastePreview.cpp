/*
 * Chooses the preview wording from a Paste result: composed text passes through unchanged, while a
 * sample or a missing value is put into a message format.
 */
#include "pages/PastePreview.h"

#include "base/Trim.h"

namespace nlw::pages {

namespace {
// A text table without the format still shows the essential part.
QString fill(const QString& format, const QString& value)
{
    // For example, the format "Sample" and the value "X" give "Sample X".
    if (!format.contains(QLatin1String("%1")))
        return format.isEmpty() ? value : format + u' ' + value;
    QString out = format;
    return out.replace(QLatin1String("%1"), value);
}
} // namespace

QString previewOf(const PasteOutcome& outcome, const QString& sampleFormat)
{
    return outcome.useSample ? fill(sampleFormat, outcome.text) : outcome.text;
}

QString previewOf(const FunctionCall& call, const QString& callName, const QString& missingFormat)
{
    return call.valueMissing ? fill(missingFormat, trimBlanks(callName)) : call.text;
}

} // namespace nlw::pages

#pragma once
// A problem found in a catalogue file, reported to the caller instead of failing: the file, the
// line (1-based; 0 when the problem is about the file as a whole) and what is wrong.
#include <QString>
#include <vector>

namespace nlw::catalogue {

struct Diagnostic {
    QString file;
    int line = 0;
    QString message;

    // "FILE:LINE: message", the form editors and build tools understand.
    QString toString() const
    {
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
    }
};

using Diagnostics = std::vector<Diagnostic>;

// Hands a problem to the caller's list; a caller that keeps none (the wizard itself, which
// carries on with what it could read) has it logged to norvo.logicwiz.catalogue.
void report(Diagnostics* diag, Diagnostic problem);

} // namespace nlw::catalogue

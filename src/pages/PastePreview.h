#pragma once
// What a page's preview line says for the Paste it would run now: the composed text as it
// stands, the sample marked as the sample when the empty input falls back to it, or on the
// function-call page what is missing when Paste would ask for a value.
#include "pages/LGF06Composition.h"
#include "pages/StatementComposition.h"

#include <QString>

namespace nlw::pages {

// sampleFormat holds %1 where the sample goes ("Sample: %1").
QString previewOf(const PasteOutcome& outcome, const QString& sampleFormat);
// missingFormat holds %1 where the call name goes.
QString previewOf(const FunctionCall& call, const QString& callName, const QString& missingFormat);

} // namespace nlw::pages

#pragma once
// The pages know their kind by the catalogue's page codes.
#include "catalogue/PageKind.h"

namespace nlw::pages {

using catalogue::PageKind;

} // namespace nlw::pages

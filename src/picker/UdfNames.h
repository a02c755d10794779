#pragma once
// The UDF tab's name rules: the help page name and the call name derived from one function
// entry as the server lists it ("*FUNCTION GetRate()"), and the test that replaces a help
// page the server does not have by the tab's fallback page.
#include <QString>

namespace nlw::picker {

// The page the UDF tab shows when a function has no help page.
inline constexpr const char* UdfNoDocPage = "UDF_noDoc.htm";

// Every "()" removed, trimmed, upper-cased, every "*SUB" and then every "*FUNCTION" removed
// (trimming after each), ".HTM" appended: "*FUNCTION GetRate()" gives "GETRATE.HTM".
QString udfHelpPageName(const QString& functionEntry);

// Every "()" removed and trimmed; then a leading "*SUB", or else a leading "*FUNCTION", in any
// case, dropped; the rest keeps its case. Returned trimmed, as every use trims it:
// "*FUNCTION GetRate()" gives "GetRate", "MyFn*SUBX" stays "MyFn*SUBX".
QString udfCallName(const QString& functionEntry);

// True when the document shown for a navigation is not the page that was asked for: its name
// (upper-cased; an empty name counts as found) does not occur in the loaded address
// (upper-cased), and that address is not the fallback page's own, which ends the chain.
bool udfNeedsFallbackPage(const QString& loadedAddress, const QString& documentName);

} // namespace nlw::picker

#pragma once
// The library's version suffix and the ProgIDs of the resource-client components built from it.
#include <QString>

namespace nlw {

// The library's major and minor version numbers joined as decimal text: "50" for 5.0.
QString versionSuffix();
// The full version, "5.0.0": the library's as loaded, for `logicwiz --version` and nlw_version().
QString libraryVersion();

namespace host {
QString fontProgId(const QString& suffix);       // "Zu7ResCltShr<suffix>.clsFont"
QString resourceProgId(const QString& suffix);   // "Zu7ResCltShr<suffix>.clsResource"
QString vqResourceProgId(const QString& suffix); // "Zu7ResCltLgc<suffix>.clsVqResource"
} // namespace host

} // namespace nlw

#pragma once
// The File > Recent files list: most recent first, each file once, at most a few entries,
// remembered in the host's QSettings.
#include <QStringList>

class QSettings;

namespace logicwiz::host {

constexpr int MaxRecentFiles = 8;

// The list with path moved (or added) to the front; paths compare as absolute clean paths.
QStringList withRecentFile(const QStringList& list, const QString& path);

QStringList loadRecentFiles(const QSettings& settings);
void saveRecentFiles(QSettings& settings, const QStringList& list);

} // namespace logicwiz::host

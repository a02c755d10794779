#pragma once
// Replacing a file as a save should: the new content goes to a temporary file created
// exclusively in the target's folder, is flushed and synced, and only then renamed over the
// target, so a failed or interrupted save leaves the old file whole.
#include <QString>

namespace nlw::host {

// Replaces target by a copy of source. The target keeps its mode and, where permitted, its
// owner; a symbolic link is written through to the file it names; a stale temporary file of an
// earlier save is never used. Failures are AutomationErrors "Cannot save "TARGET": WHY", and
// then the target is unchanged.
void replaceFileWithCopy(const QString& target, const QString& source);

// Why the folder of a file to be saved cannot take it ("the folder /x does not exist"), or ""
// when it can be tried.
QString folderProblem(const QString& target);

} // namespace nlw::host

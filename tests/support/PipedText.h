#pragma once
// `logicwiz write --text-file` fed through a pipe and a FIFO whose writer sends the text in
// small pieces with pauses, as a slow program does: the whole text arrives, or the command is
// refused. Shared by the tests of both engines.
#include <QString>

namespace nlw::testing {

// With --engine engine, into files of folder: 100,000 pieces (about 690 KB) in 4 KiB chunks,
// from standard input and from a FIFO, are all saved (every row, read back with openpyxl); a
// text beyond the 16 MiB bound is refused with exit 2 and saves nothing.
void expectPipedTextArrivesWhole(const QString& engine, const QString& folder);

} // namespace nlw::testing

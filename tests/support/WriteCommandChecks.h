#pragma once
// Checks of `logicwiz write` that hold for both engines, shared by their tests: text fed
// through a pipe and a FIFO whose writer sends it in small pieces with pauses, as a slow
// program does, and two writes of one file at the same moment.
#include <QString>

namespace nlw::testing {

// With --engine engine, into files of folder: 100,000 pieces (about 690 KB) in 4 KiB chunks,
// from standard input and from a FIFO, are all saved (every row, read back with openpyxl); a
// text beyond the 16 MiB bound is refused with exit 2 and saves nothing.
void expectPipedTextArrivesWhole(const QString& engine, const QString& folder);

// With --engine engine, trials times: two writes of one workbook (made by openpyxl in folder)
// started together, one into B1 and one into C1, both exit 0 and both texts are in the file.
void expectSimultaneousWritesBothLand(const QString& engine, const QString& folder, int trials);

} // namespace nlw::testing

#pragma once
// Description files that are hard to read a piece at a time: sound ones with what a cut may fall
// inside of (comments, CDATA, CR LF, text between statements, a statement larger than a piece)
// and broken ones whose fault lies far from the start. Each names the statements S0 to S39 it
// describes, in order, when it is sound.
#include <QByteArray>

#include <ostream>
#include <vector>

namespace nlw::testing {

// Statement elements S<from> to S<to - 1>, about 150 bytes each.
QByteArray statements(int from, int to);

// The prolog and root start tag, and the root end tag, of the files.
inline constexpr char TrickyHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- catalogue -->\n<r v=\"1\">\n";
inline constexpr char TrickyTail[] = "</r>\n";

struct PieceCase {
    const char* name;
    QByteArray text;
    bool wellFormed;
    bool settledByPieces; // whether the pieces alone decide a sound file
    bool cutsHold = true; // whether a sound file is parsed in parts where cut
};

inline void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<PieceCase>& trickyCatalogueFiles();

} // namespace nlw::testing

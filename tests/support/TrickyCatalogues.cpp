/*
 * Builds catalogue texts in memory, each a head, a run of numbered statements and a tail, with one
 * peculiarity worked in. The broken ones mostly carry their fault between S19 and S20, so that a
 * reader has passed many good statements before meeting it. The flags beside each text state the
 * outcome expected for it.
 */
#include "TrickyCatalogues.h"

namespace nlw::testing {

namespace {

// One statement element, with what a piece may be cut inside of.
QByteArray statement(int i)
{
    // The comment holds what looks like a statement's start, and the CDATA section the root's end
    // tag and another start. A search for bare tags would therefore stop at the wrong places,
    // while an XML parser sees one statement. For i = 7 the name is S7 and the formula reads "a <
    // 7" once parsed.
    const QByteArray n = QByteArray::number(i);
    return "  <s n=\"S" + n +
           "\"><parmCnt>1</parmCnt><AppName>LGS01</AppName>\n    <Formular>a &lt; " + n +
           "</Formular><!-- <s n=\"not\"> --><ShortDesc>s" + n +
           ".htm</ShortDesc><LongDesc><![CDATA[</r> <s>]]></LongDesc></s>\n";
}

} // namespace

QByteArray statements(int from, int to)
{
    QByteArray out;
    // The end is exclusive, so statements(0, 20) and statements(20, 40) join to S0 to S39 without
    // a gap or a repeat; from >= to gives an empty text.
    for (int i = from; i < to; ++i)
        out += statement(i);
    return out;
}

const std::vector<PieceCase>& trickyCatalogueFiles()
{
    const QByteArray head = TrickyHead;
    const QByteArray tail = TrickyTail;
    static const QByteArray body = statements(0, 40);
    // The flags follow the order wellFormed, settledByPieces, cutsHold. CutMarksInsideComments
    // alone clears the last: after every statement it adds a comment with a line that begins just
    // as a real statement does. CommentAfterTheRoot is sound, yet the pieces alone do not settle
    // it.
    static const std::vector<PieceCase> files = {
        PieceCase{"Sound", head + body + tail, true, true},
        PieceCase{"CrLfAndTextBetweenStatements",
                  QByteArray(head + statements(0, 10) + "loose text\r\n" + statements(10, 20) +
                             "<![CDATA[x]]>" + statements(20, 30) + tail)
                      .replace("\n", "\r\n"),
                  true, true},
        PieceCase{"StatementLargerThanAnyPiece",
                  head + statements(0, 5) + "<big>" + QByteArray(9000, 'x') + "</big>\n" +
                      statements(5, 10) + tail,
                  true, true},
        PieceCase{"EndTagWithSpace", head + body + "</r  >\n\n", true, true},
        PieceCase{"CutMarksInsideComments",
                  head + QByteArray(body).replace("</s>\n", "</s>\n<!--\n  <s n=\"c\">\n-->\n") +
                      tail,
                  true, true, false},
        PieceCase{"CommentAfterTheRoot", head + body + tail + "<!-- end -->\n", true, false},
        PieceCase{"DoctypeInside",
                  head + statements(0, 20) + "<!DOCTYPE r>\n" + statements(20, 40) + tail, false,
                  false},
        PieceCase{"UnclosedStatement",
                  head + statements(0, 20) + "<s n=\"open\"><parmCnt>1</parmCnt>\n" +
                      statements(20, 40) + tail,
                  false, false},
        PieceCase{"StrayEndTag", head + statements(0, 20) + "</s>\n" + statements(20, 40) + tail,
                  false, false},
        PieceCase{"RootClosedEarly",
                  head + statements(0, 20) + "</r>\n<r>\n" + statements(20, 40) + tail, false,
                  false},
        PieceCase{"BrokenTag", head + statements(0, 20) + "< s>\n" + statements(20, 40) + tail,
                  false, false},
        PieceCase{"UnclosedComment",
                  head + statements(0, 20) + "<!-- open\n" + statements(20, 40) + tail, false,
                  false},
        PieceCase{"SecondRoot", head + body + tail + "<r/>\n", false, false},
        PieceCase{"EndTagOfAnotherName", head + body + "</x>\n", false, false},
        PieceCase{"InnerElementNamedAsTheRoot",
                  head + statements(0, 20) + "<r>\n" + statements(20, 40) + tail, false, false},
        PieceCase{"Truncated", head + body, false, false},
        PieceCase{"BrokenRootStartTag", "<r v=\"1>\n" + body + tail, false, false},
        PieceCase{"BrokenProlog", "<?xml version=\"1.0\"\n<r>\n" + body + tail, false, false}};
    return files;
}

} // namespace nlw::testing

// A large catalogue file is parsed a piece at a time. Whatever the pieces' size, the verdict on a
// file and the children of its root must be those of one parse of the whole file: a broken file
// is never used, and a sound one gives the same statements and lines.
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

#include "TempFiles.h"
#include "TrickyCatalogues.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using nlw::catalogue::CatalogueDocument;
using nlw::catalogue::Diagnostics;
using nlw::catalogue::RootChild;
using nlw::testing::writeFile;

namespace {

struct Visited {
    bool ok = false;
    bool settledByPieces = true;
    std::size_t parts = 0;             // the parts the children were last visited in
    std::vector<std::string> children; // start, type and name of each child of the root
    std::ptrdiff_t rootOffset = -1;
    Diagnostics diag;
};

std::string describe(const RootChild& c)
{
    return std::to_string(c.start()) + ' ' + std::to_string(c.node.type()) + ' ' + c.node.name() +
           ' ' + c.node.first_attribute().value() + ' ' + c.node.child_value();
}

Visited visit(const QString& path, std::size_t pieceBytes)
{
    Visited v;
    const auto doc = CatalogueDocument::read(path, &v.diag);
    if (!doc)
        return v;
    v.ok = doc->visitRootChildren(
        &v.diag, [&](const RootChild& c) { v.children.push_back(describe(c)); },
        [&] {
            v.settledByPieces = false;
            v.children.clear();
        },
        pieceBytes);
    if (v.ok)
        v.rootOffset = doc->rootOffset();
    return v;
}

// The same, in parts of about partBytes parsed at once.
Visited visitInParts(const QString& path, std::size_t partBytes, std::size_t pieceBytes)
{
    Visited v;
    const auto doc = CatalogueDocument::read(path, &v.diag);
    if (!doc)
        return v;
    std::vector<std::vector<std::string>> parts;
    int begun = 0;
    v.ok = doc->visitRootChildrenInParts(
        &v.diag,
        [&](std::size_t count) {
            ++begun;
            parts.assign(count, {});
        },
        [&](std::size_t part, const RootChild& c) { parts[part].push_back(describe(c)); },
        partBytes, pieceBytes);
    // Begun again in one part, and then once more should the pieces not settle it.
    v.settledByPieces = begun == 1 || (begun == 2 && parts.size() == 1);
    v.parts = parts.size();
    for (const auto& part : parts)
        v.children.insert(v.children.end(), part.begin(), part.end());
    if (v.ok)
        v.rootOffset = doc->rootOffset();
    return v;
}

void expectSame(const Visited& got, const Visited& whole)
{
    ASSERT_EQ(got.ok, whole.ok);
    EXPECT_EQ(got.children, whole.children);
    EXPECT_EQ(got.rootOffset, whole.rootOffset);
    ASSERT_EQ(got.diag.size(), whole.diag.size());
    for (std::size_t i = 0; i < whole.diag.size(); ++i)
        EXPECT_EQ(got.diag[i].toString(), whole.diag[i].toString());
}

using nlw::testing::PieceCase;
using nlw::testing::statements;

class Pieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(Pieces, GiveTheVerdictAndChildrenOfTheWholeParse)
{
    const PieceCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/NorvoLogicDesc.xml");
    writeFile(file, c.text);
    // Larger than the file: one parse of the whole.
    const Visited whole = visit(file, std::size_t(c.text.size()) + 1);
    ASSERT_EQ(whole.ok, c.wellFormed);
    for (const std::size_t size : {7, 64, 200, 1000, 4096}) {
        SCOPED_TRACE(size);
        const Visited pieces = visit(file, size);
        expectSame(pieces, whole);
        if (c.wellFormed && c.settledByPieces) {
            EXPECT_TRUE(pieces.settledByPieces);
        }
    }
}

TEST_P(Pieces, GiveTheVerdictAndChildrenOfTheWholeParseInParts)
{
    const PieceCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/NorvoLogicDesc.xml");
    writeFile(file, c.text);
    const Visited whole = visit(file, std::size_t(c.text.size()) + 1);
    for (const std::size_t partBytes : {300, 1500}) {
        for (const std::size_t pieceBytes : {64, 1000}) {
            SCOPED_TRACE(std::to_string(partBytes) + " " + std::to_string(pieceBytes));
            const Visited parts = visitInParts(file, partBytes, pieceBytes);
            expectSame(parts, whole);
            if (c.wellFormed && c.settledByPieces) {
                EXPECT_TRUE(parts.settledByPieces);
                if (c.cutsHold && std::thread::hardware_concurrency() > 1) {
                    EXPECT_GT(parts.parts, 1u);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Pieces, ::testing::ValuesIn(nlw::testing::trickyCatalogueFiles()));

// Through the reader: a file large enough to be read in parts gives its statements, and broken
// far from its start it is refused as a whole, with the line of the fault, at the next click.
TEST(LargeCatalogue, IsRefusedWhenBrokenAnywhere)
{
    nlw::catalogue::clearCatalogueCache();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/NorvoLogicDesc.xml");
    const int count = int(2 * nlw::catalogue::PartBytes / 140);
    const QByteArray sound =
        nlw::testing::TrickyHead + statements(0, count) + nlw::testing::TrickyTail;
    ASSERT_GT(std::size_t(sound.size()), 2 * nlw::catalogue::PartBytes);
    writeFile(file, sound);
    const nlw::catalogue::CatalogueReader reader(dir.path());
    for (const int i : {0, count / 2, count - 1}) {
        nlw::StatementRecord record;
        bool ready = false;
        Diagnostics diag;
        reader.fillStatementRecord(QStringLiteral("S%1").arg(i), record, ready, &diag);
        ASSERT_TRUE(ready) << i;
        EXPECT_TRUE(diag.empty());
        EXPECT_EQ(record.cell(1, 2), QStringLiteral("s%1.htm").arg(i));
    }

    // Unclosed at three quarters of the file: the root's end tag, on the last line, does not
    // match.
    const int broken = count * 3 / 4;
    const int endTagLine = 3 + 2 * count + 1 + 1;
    writeFile(file, nlw::testing::TrickyHead + statements(0, broken) + "<s n=\"open\">\n" +
                        statements(broken, count) + nlw::testing::TrickyTail);
    nlw::StatementRecord again;
    bool ready = false;
    Diagnostics diag;
    reader.fillStatementRecord(QStringLiteral("S1"), again, ready, &diag);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(again.exists());
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_TRUE(diag[0].message.contains(QStringLiteral("not well-formed")));
    EXPECT_EQ(diag[0].line, endTagLine);
}

} // namespace

/*
 * Checks a texts file's block counts in three passes and returns the first problem found. The
 * counts are gathered first, because a header may stand after the texts it counts; then each text
 * of a block is held against its count, and last the composed texts.
 */
#include "host/components/ResourceTextCheck.h"

#include "base/Trim.h"
#include "host/components/ComposedTexts.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace nlw::host {

namespace {

constexpr int Blocks = 7;
constexpr int FirstHeader = 200;
constexpr int FirstBlockId = 2001;
constexpr int BlockRoom = 100;

struct Count {
    int value = 0;
    int line = 0; // 0: the file has no header, which counts as 0
};

// The block (1 to 7) of a text id, or 0 outside the blocks.
int blockOf(int id)
{
    if (id < FirstBlockId || id >= FirstBlockId + Blocks * BlockRoom)
        return 0;
    // Integer division groups the ids by hundreds: 2001 to 2100 give block 1, and 2201 gives 200 /
    // 100 + 1 = 3.
    return (id - FirstBlockId) / BlockRoom + 1;
}

int lastCountedId(int block, int count)
{
    // For block 3 a count of 1 gives 2201. A count of 0 gives 2200, below the block's first id, so
    // any text in the block then lies beyond it.
    return FirstBlockId + BlockRoom * (block - 1) + count - 1;
}

QString n(int value)
{
    return QString::number(value);
}

// One go of arg() for every message: a text quoted from the file may hold "%1" itself.
QString described(int block, const Count& count)
{
    if (count.line == 0)
        return QStringLiteral("block %1 has no count (text %2), which reads as 0")
            .arg(n(block), n(FirstHeader + block));
    return QStringLiteral("the count of block %1 (text %2, line %3) is %4")
        .arg(n(block), n(FirstHeader + block), n(count.line), n(count.value));
}

} // namespace

QString blockCountProblem(const QList<LogicTextEntry>& entries, int sectionLine)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // Indexed by block number, so slot 0 stays unused. An empty slot means no header was read yet,
    // which differs from a header that says 0.
    std::array<std::optional<Count>, Blocks + 1> counts;
    for (const LogicTextEntry& e : entries) {
        const int block = e.id - FirstHeader;
        if (block < 1 || block > Blocks || counts[static_cast<size_t>(block)])
            continue; // the first text of an id counts, as the loader reads it
        const QString digits = trimBlanks(e.text);
        bool ok = whole.match(digits).hasMatch();
        // The pattern does not limit the length, so toInt can still fail on overflow and clears
        // ok.
        const int value = ok ? digits.toInt(&ok, 10) : 0;
        if (!ok || value < 0 || value > BlockRoom)
            return QStringLiteral("%1: the count of block %2 (text %3) is \"%4\": a count is a "
                                  "whole number from 0 to %5")
                .arg(n(e.line), n(block), n(e.id), e.text, n(BlockRoom));
        counts[static_cast<size_t>(block)] = Count{value, e.line};
    }
    const auto countOf = [&counts](int block) {
        return counts[static_cast<size_t>(block)].value_or(Count{});
    };
    for (const LogicTextEntry& e : entries) {
        const int block = blockOf(e.id);
        if (block == 0)
            continue;
        const Count count = countOf(block);
        if (e.id > lastCountedId(block, count.value))
            return QStringLiteral("%1: text %2 lies beyond its block: %3")
                .arg(n(e.line), n(e.id), described(block, count));
    }
    for (const ComposedText& composed : ComposedTexts) {
        const int block = blockOf(composed.id);
        const Count count = countOf(block);
        if (composed.id > lastCountedId(block, count.value))
            return QStringLiteral("%1: %2, which leaves out text %3, %4")
                .arg(n(count.line > 0 ? count.line : sectionLine), described(block, count),
                     n(composed.id), QString::fromUtf8(composed.role));
    }
    return {};
}

} // namespace nlw::host

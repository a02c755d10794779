/*
 * Finds, adds and moves rows while touching only the blocks concerned. Access by index goes
 * through locate, which turns a row index into a block and an offset with the starts_ table;
 * changes merely lower dirtyFrom_, and the next locate rebuilds the entries from there on. Two
 * rules hold between calls: no block is empty, and the last slot holds a row, which lets size_
 * stand for the used extent. A null slot before it is an empty row.
 */
#include "host/memory/RowStore.h"

#include <algorithm>
#include <iterator>

namespace nlw::host {

const CellValue* Row::find(int column) const
{
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const auto& cell, int c) { return cell.first < c; });
    return it != cells.end() && it->first == column ? &it->second : nullptr;
}

void Row::set(int column, CellValue value)
{
    // One position serves every case: the cell to erase or overwrite, or the place where an insert
    // keeps the columns sorted.
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const auto& cell, int c) { return cell.first < c; });
    const bool present = it != cells.end() && it->first == column;
    if (value.isEmpty()) {
        if (present)
            cells.erase(it);
    } else if (present) {
        it->second = std::move(value);
    } else {
        cells.insert(it, {column, std::move(value)});
    }
}

void RowStore::reindexFrom(size_t block) const
{
    starts_.resize(blocks_.size());
    int start = 0;
    // The block before is not stale, so its start plus its length is where this one begins.
    if (block > 0 && block <= blocks_.size())
        start = starts_[block - 1] + static_cast<int>(blocks_[block - 1].size());
    for (size_t i = block; i < blocks_.size(); ++i) {
        starts_[i] = start;
        start += static_cast<int>(blocks_[i].size());
    }
    dirtyFrom_ = blocks_.size();
}

std::pair<size_t, size_t> RowStore::locate(int index) const
{
    // Dropping the last block marks no entry stale but leaves one start too many; the size test
    // catches that before the search can land on it.
    if (dirtyFrom_ < blocks_.size() || starts_.size() != blocks_.size())
        reindexFrom(std::min(dirtyFrom_, starts_.size()));
    // Picks the last block that starts at or before index, which must lie in 0 to size_ - 1. With
    // starts 0, 256 and 400, index 300 gives block 1, offset 44.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
    const size_t block = static_cast<size_t>(std::distance(starts_.begin(), it)) - 1;
    return {block, static_cast<size_t>(index - starts_[block])};
}

const Row* RowStore::row(int index) const
{
    if (index < 0 || index >= size_)
        return nullptr;
    const auto [block, offset] = locate(index);
    return blocks_[block][offset].get();
}

void RowStore::append(int count)
{
    while (count > 0) {
        if (blocks_.empty() || blocks_.back().size() >= BlockCapacity) {
            dirtyFrom_ = std::min(dirtyFrom_, blocks_.size());
            blocks_.emplace_back();
            blocks_.back().reserve(BlockCapacity);
        }
        Block& last = blocks_.back();
        const int room = BlockCapacity - static_cast<int>(last.size());
        const int n = std::min(room, count);
        last.resize(last.size() + static_cast<size_t>(n));
        count -= n;
        size_ += n;
    }
}

Row& RowStore::rowForWrite(int index)
{
    // Growing fills the gap with null slots: with size_ 10, index 14 appends 5. The last of them
    // gets its row below, so the store still ends in a row.
    if (index >= size_)
        append(index + 1 - size_);
    const auto [block, offset] = locate(index);
    auto& slot = blocks_[block][offset];
    if (!slot)
        slot = std::make_unique<Row>();
    return *slot;
}

void RowStore::trimTrailing()
{
    // Stops at the last slot that holds a row. Emptied blocks go at once, because back() needs a
    // block with something in it.
    while (size_ > 0) {
        Block& last = blocks_.back();
        if (last.back())
            break;
        last.pop_back();
        --size_;
        if (last.empty())
            blocks_.pop_back();
    }
    dirtyFrom_ = std::min(dirtyFrom_, blocks_.size());
}

void RowStore::clearRow(int index)
{
    if (index < 0 || index >= size_)
        return;
    const auto [block, offset] = locate(index);
    // The slot itself stays, as null, so the rows below keep their index.
    blocks_[block][offset].reset();
    if (index == size_ - 1)
        trimTrailing();
}

void RowStore::rechunk(size_t first, size_t last, Block&& rows)
{
    const size_t total = rows.size();
    std::vector<Block> replacement;
    if (total > 0) {
        // Rounds the number of blocks up and spreads the rows evenly: 700 rows make 3 blocks, with
        // per 233 and extra 1, so 234, 233 and 233.
        const size_t count = (total + BlockCapacity - 1) / BlockCapacity;
        const size_t per = total / count;
        const size_t extra = total % count;
        replacement.resize(count);
        auto source = rows.begin();
        for (size_t i = 0; i < count; ++i) {
            const size_t n = per + (i < extra ? 1 : 0);
            replacement[i].reserve(BlockCapacity);
            std::move(source, source + static_cast<long>(n), std::back_inserter(replacement[i]));
            source += static_cast<long>(n);
        }
    }
    auto at = blocks_.erase(blocks_.begin() + static_cast<long>(first),
                            blocks_.begin() + static_cast<long>(last) + 1);
    blocks_.insert(at, std::make_move_iterator(replacement.begin()),
                   std::make_move_iterator(replacement.end()));
    dirtyFrom_ = std::min(dirtyFrom_, first);
}

void RowStore::insertEmpty(int index, int count)
{
    // Below the last row everything is empty already: nothing moves.
    if (count <= 0 || index < 0 || index >= size_)
        return;
    const auto [block, offset] = locate(index);
    Block& rows = blocks_[block];
    const size_t old = rows.size();
    if (old + static_cast<size_t>(count) <= BlockCapacity) {
        rows.resize(old + static_cast<size_t>(count));
        // Going from the back keeps overlapping slots intact, and a moved-from unique_ptr is null,
        // so the gap already consists of empty rows. With 200 rows, offset 50 and count 30, slots
        // 50 to 199 go to 80 to 229, and 50 to 79 are null.
        std::move_backward(rows.begin() + static_cast<long>(offset),
                           rows.begin() + static_cast<long>(old), rows.end());
        // This block keeps its start; only those after it shift.
        dirtyFrom_ = std::min(dirtyFrom_, block + 1);
    } else {
        Block merged;
        merged.reserve(old + static_cast<size_t>(count));
        std::move(rows.begin(), rows.begin() + static_cast<long>(offset),
                  std::back_inserter(merged));
        merged.resize(merged.size() + static_cast<size_t>(count));
        std::move(rows.begin() + static_cast<long>(offset), rows.end(), std::back_inserter(merged));
        rechunk(block, block, std::move(merged));
    }
    size_ += count;
}

void RowStore::remove(int index, int count)
{
    if (count <= 0 || index < 0 || index >= size_)
        return;
    // Capped at the rows that are left, so index + count - 1 below is a valid row for locate.
    count = std::min(count, size_ - index);
    const auto [firstBlock, firstOffset] = locate(index);
    const auto [lastBlock, lastOffset] = locate(index + count - 1);
    Block kept;
    Block& head = blocks_[firstBlock];
    Block& tail = blocks_[lastBlock];
    std::move(head.begin(), head.begin() + static_cast<long>(firstOffset),
              std::back_inserter(kept));
    std::move(tail.begin() + static_cast<long>(lastOffset) + 1, tail.end(),
              std::back_inserter(kept));
    size_t first = firstBlock;
    // Merge a small remainder into its predecessor so blocks stay reasonably full.
    if (first > 0 && blocks_[first - 1].size() + kept.size() <= BlockCapacity) {
        Block& previous = blocks_[first - 1];
        std::move(kept.begin(), kept.end(), std::back_inserter(previous));
        kept.clear();
        // An empty replacement just erases the blocks. The previous block grew but kept its start,
        // so marking from first on is enough.
        rechunk(first, lastBlock, Block());
    } else {
        rechunk(first, lastBlock, std::move(kept));
    }
    size_ -= count;
    // If the removal reached the end, null slots may now be last and would count as used.
    trimTrailing();
}

int RowStore::lastUsed() const
{
    return size_ - 1;
}

void RowStore::forEach(const std::function<void(int, const Row&)>& fn) const
{
    int index = 0;
    for (const Block& block : blocks_) {
        for (const auto& row : block) {
            // The index advances over skipped rows too, as it is the row's position in the store.
            if (row && !row->empty())
                fn(index, *row);
            ++index;
        }
    }
}

} // namespace nlw::host

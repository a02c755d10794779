#pragma once
// The rows of an in-memory worksheet: sparse, and cheap to insert into or delete from at any
// sheet size. Rows are held as pointers in blocks of bounded length; inserting rows moves at most
// one block's pointers plus the small block index, so it never copies the sheet.
#include "host/memory/CellValue.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nlw::host {

// The cells of one row, sorted by column.
struct Row {
    std::vector<std::pair<int, CellValue>> cells;

    const CellValue* find(int column) const;
    // Sets or (for an empty value) removes a cell.
    void set(int column, CellValue value);
    bool empty() const { return cells.empty(); }
};

class RowStore {
public:
    // Rows are indexed from 0 here; the worksheet adds 1.
    int size() const { return size_; }
    const Row* row(int index) const;
    // The row at index, created (and the store grown) if needed.
    Row& rowForWrite(int index);
    // Removes the row's cells; trailing empty rows are dropped.
    void clearRow(int index);
    // count empty rows at index; the rows from index on move down by count.
    void insertEmpty(int index, int count);
    // Removes count rows from index; the rows below move up.
    void remove(int index, int count);
    // Index of the last row holding a cell, or -1.
    int lastUsed() const;
    // Calls fn(index, row) for every non-empty row in order.
    void forEach(const std::function<void(int, const Row&)>& fn) const;

    static constexpr int BlockCapacity = 256;

private:
    using Block = std::vector<std::unique_ptr<Row>>;

    // (block, offset) of a row index < size_.
    std::pair<size_t, size_t> locate(int index) const;
    void reindexFrom(size_t block) const;
    void append(int count);
    // Replaces blocks [first, last] by the given rows, re-chunked into blocks at least half full.
    void rechunk(size_t first, size_t last, Block&& rows);
    void trimTrailing();

    std::vector<Block> blocks_;
    // First row index of each block; entries from dirtyFrom_ on are stale.
    mutable std::vector<int> starts_;
    mutable size_t dirtyFrom_ = 0;
    int size_ = 0;
};

} // namespace nlw::host

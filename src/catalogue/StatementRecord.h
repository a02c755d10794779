#pragma once
// The record of the statement chosen in the picker: cells (0..4, 0..depth) of strings, filled
// from the description catalogue. An absent record (never filled) has depth -1 and no cells.
#include <QString>
#include <vector>

namespace nlw {

class StatementRecord {
public:
    static constexpr int Rows = 5;

    StatementRecord() = default;
    // A new, empty table 0..4 x 0..depth.
    explicit StatementRecord(int depth)
        : depth_(depth), cells_(static_cast<size_t>(Rows) * static_cast<size_t>(depth + 1))
    {
    }

    bool exists() const { return depth_ >= 0; }
    int depth() const { return depth_; }
    bool inRange(int i, int j) const { return i >= 0 && i < Rows && j >= 0 && j <= depth_; }

    // Reading outside the table (or from an absent record) gives the empty text.
    QString cell(int i, int j) const { return inRange(i, j) ? cells_[index(i, j)] : QString(); }
    // Writing outside the table is refused (returns false) and changes nothing.
    bool setCell(int i, int j, const QString& text)
    {
        if (!inRange(i, j))
            return false;
        cells_[index(i, j)] = text;
        return true;
    }

private:
    size_t index(int i, int j) const
    {
        return static_cast<size_t>(i) * static_cast<size_t>(depth_ + 1) + static_cast<size_t>(j);
    }

    int depth_ = -1;
    std::vector<QString> cells_;
};

} // namespace nlw

#pragma once
// The record of the statement chosen in the picker: cells (0..4, 0..depth) of strings, filled
// from the description catalogue. An absent record (never filled) has depth -1 and no cells.
// Readers use the named accessors; the grid itself is what the catalogue reader fills.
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
    // The fields by name, as the catalogue reader places them in the grid. Each reads as the
    // empty text where the cell is missing.
    // The parameter count as the catalogue gives it (a number text; see recordCount).
    QString valueCountText() const { return cell(0, 0); }
    // The page code that shows the statement ("LGF01" .. "LGF06", "LGS01" for none).
    QString pageKind() const { return cell(0, 1); }
    QString statementName() const { return cell(1, 0); }
    QString formula() const { return cell(1, 1); }
    // The description page's file name in the help folder.
    QString descriptionPage() const { return cell(1, 2); }
    // The help topic opened by Help on the statement tab.
    QString helpAnchor() const { return cell(1, 3); }
    // Option i (from 1) of the value list.
    QString option(int i) const { return i >= 1 ? cell(2, i) : QString(); }
    QString sample() const { return cell(4, 1); }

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

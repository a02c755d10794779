#pragma once
// Ids of the texts of the wizard's aids (search, recently used, preview, editing the active
// cell, accessible names, help that no browser showed). They sit in block 7, which the wizard loads
// but whose texts no caption of the design uses.
namespace nlw::texts {

inline constexpr int PreviewLabel = 2601;
inline constexpr int PreviewSample = 2602;       // %1: the sample
inline constexpr int PreviewValueMissing = 2603; // %1: the function's call name
inline constexpr int SearchLabel = 2604;
inline constexpr int EditCellButton = 2605;
inline constexpr int RecentList = 2606;
inline constexpr int EditNoStatement = 2607;
inline constexpr int EditNotComposable = 2608; // %1: the statement name
inline constexpr int EditNoPage = 2609;        // %1: the statement name
inline constexpr int MemberName = 2610;
inline constexpr int SeparatorName = 2611;
inline constexpr int EditNoActiveCell = 2612;
inline constexpr int RowName = 2613;     // %1: the row's label, %2: the row number from 1
inline constexpr int EditTooLong = 2614; // %1: the cell text's length, %2: the longest taken

inline constexpr int HelpNotOpened = 2650;
inline constexpr int CopyAddress = 2651;
inline constexpr int MessageOk = 2652;

} // namespace nlw::texts

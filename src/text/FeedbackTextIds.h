#pragma once
// Ids of the texts that say what happened where a list or a pane would otherwise stay blank or
// show a library's own words: the description panes' pages of their own, the search that finds
// nothing, and how a wait for the admin server ended. Block 7, beside the aids' texts.
namespace nlw::texts {

inline constexpr int SearchNoMatch = 2615; // %1: the words searched for

inline constexpr int WaitNoAnswer = 2623;    // %1: the seconds waited
inline constexpr int WaitUnreachable = 2624; // %1: the admin server's address
inline constexpr int WaitServerError = 2625; // %1: the HTTP status
inline constexpr int WaitFailed = 2626;      // %1: the transport's own words
inline constexpr int WaitCancelled = 2627;
inline constexpr int ListsNotLoaded = 2628; // %1: why the lists came back empty

inline constexpr int PaneHeading = 2653;
inline constexpr int PaneUnreachable = 2654;
inline constexpr int PaneTimeout = 2655;
inline constexpr int PaneNotFound = 2656;
inline constexpr int PaneBadAddress = 2657;
inline constexpr int PaneTooLarge = 2658;
inline constexpr int PaneHttpStatus = 2659; // %1: the status, %2: its phrase
inline constexpr int PaneFailed = 2660;
inline constexpr int PaneLoading = 2661;

} // namespace nlw::texts

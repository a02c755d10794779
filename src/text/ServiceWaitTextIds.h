#pragma once
// Ids of the texts of the window that shows while a dialog waits for the admin server. They sit
// in block 7 beside the aids' texts (AssistTextIds.h); no caption of the design uses them.
namespace nlw::texts {

inline constexpr int WaitingForServer = 2620;
inline constexpr int WaitingServerAddress = 2621; // %1: the admin server's address
inline constexpr int WaitingLastFailure = 2622;   // %1: why the request before failed

} // namespace nlw::texts

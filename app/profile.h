// Where the program keeps what survives between runs.
#pragma once

namespace quarvex::app {

inline constexpr char kProfileOrganisation[] = "Korvane";
inline constexpr char kProfileApplication[] = "Quarvex";
inline constexpr char kSettingsGroup[] = "Settings";
inline constexpr char kRecentFilesGroup[] = "Recent File List";
inline constexpr char kApplicationTitle[] = "Quarvex";
inline constexpr char kIdleMessage[] = "Ready";
inline constexpr int kDefaultFontSize = 80;
// Whether the tables grow with the log ("Large logs"): 0 or 1.
inline constexpr char kLargeLogsValue[] = "LARGE";

}  // namespace quarvex::app

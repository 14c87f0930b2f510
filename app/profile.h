// Where the program keeps what survives between runs.
#pragma once

#include <QtGlobal>

namespace quarvex::app {

inline constexpr char kProfileOrganisation[] = "Korvane";
inline constexpr char kProfileApplication[] = "Quarvex";
inline constexpr char kSettingsGroup[] = "Settings";
inline constexpr char kRecentFilesGroup[] = "Recent File List";
inline constexpr char kApplicationTitle[] = "Quarvex";
inline constexpr char kIdleMessage[] = QT_TRANSLATE_NOOP("Status", "Ready");
inline constexpr int kDefaultFontSize = 80;
// Whether the tables grow with the log ("Large logs"): 0 or 1.
inline constexpr char kLargeLogsValue[] = "LARGE";
// The line format of File > Log Format...; empty: told from the first lines.
inline constexpr char kLogFormatValue[] = "LogFormat";
// The hidden robot classes (their words, "search,ai"; "1" from older runs:
// all), and the agent rules file of the loads.
inline constexpr char kHideRobotsValue[] = "HIDEROBOTS";
inline constexpr char kAgentRulesValue[] = "AGENTRULES";
// Countries of numeric visitors (0 or 1), their database ("" = Debian's
// geoip-database) and whether host names are looked up (0 or 1).
inline constexpr char kAddressCountriesValue[] = "ADDRESSCOUNTRIES";
inline constexpr char kAddressDatabaseValue[] = "ADDRESSDATABASE";
inline constexpr char kLookUpNamesValue[] = "LOOKUPNAMES";
// The filter list file of every log; empty: beside each log.
inline constexpr char kFilterFileValue[] = "FILTERFILE";
// Whether loads keep snapshots of big and followed logs (0 or 1; 1 when not set).
inline constexpr char kKeepSnapshotsValue[] = "KEEPSNAPSHOTS";
// Whether the main toolbar shows (0 or 1).
inline constexpr char kToolbarValue[] = "TOOLBAR";

}  // namespace quarvex::app

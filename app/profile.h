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
// Whether the tables are sized from the log ("Large logs"): 0 or 1.
inline constexpr char kLargeLogsValue[] = "LARGE";
// Countries of numeric visitors (0 or 1), their database ("" = Debian's
// geoip-database) and whether host names are looked up (0 or 1).
inline constexpr char kAddressCountriesValue[] = "ADDRESSCOUNTRIES";
inline constexpr char kAddressDatabaseValue[] = "ADDRESSDATABASE";
inline constexpr char kLookUpNamesValue[] = "LOOKUPNAMES";

}  // namespace quarvex::app

// Names of the codes of today's registries for the codes beyond the fixed
// tables: countries from Debian's iso-codes (ISO 3166-1), the generic
// top-level domains from Debian's publicsuffix (the Public Suffix List). Both
// files are read once, at the first question; a missing file answers nothing.
#pragma once

#include <string_view>

namespace quarvex {

inline constexpr const char* kIsoCountriesFile = "/usr/share/iso-codes/json/iso_3166-1.json";
inline constexpr const char* kPublicSuffixFile = "/usr/share/publicsuffix/public_suffix_list.dat";

// The name of the country of a two-letter code in any letter case ("rs":
// "Serbia"); nullptr for a code ISO 3166-1 does not assign.
const char* isoCountryName(std::string_view code);

// The description of a generic top-level domain of the list ("info", "xyz"),
// nullptr for any other label.
const char* genericDomainText(std::string_view label);

}  // namespace quarvex

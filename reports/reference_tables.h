// Fixed vocabulary: descriptions of domain types, countries and status codes,
// and the weekday labels of the daily report.
#pragma once

#include <cstdint>

#include "engine/symbols.h"

namespace quarvex {

extern const char* const kDomainTypeNames[kDomTypeCount];
extern const char* const kCountryNames[kCountryCount];
extern const char* const kStatusTexts[kStatusCount];
extern const char* const kWeekdayLabels[7];

// The description of a domain type, country or status symbol by its kind and
// number; nullptr when the symbol lies outside its predefined group.
const char* describeSymbol(int kind, int32_t symbol);

}  // namespace quarvex

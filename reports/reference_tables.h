// Fixed vocabulary of the reports: the descriptions of domain types, countries
// and status codes (from the rows of engine/classifiers/reference_codes.h), and the weekday
// labels of the daily reports.
#pragma once

#include <cstdint>

#include "engine/base/symbols.h"

namespace quarvex {

// The label of a day's weekday (0 = Sunday); nullptr for a weekday outside 0..6.
const char* weekdayLabel(int32_t weekday);

// The description of a domain type, country or status symbol by its kind and
// number; nullptr when the symbol lies outside its predefined group, except
// for a status code of the registry, which is described by its text `name`.
const char* describeSymbol(int kind, int32_t symbol, const char* name);

}  // namespace quarvex

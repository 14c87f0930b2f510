// Constant names of the predefined symbols, in the order the symbol table
// creates them at the start of every load.
#include "engine/base/symbols.h"

namespace quarvex {

constexpr char kMonthNames[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr const char* kHourNames[kHourCount] = {
    "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00",
    "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00",
    "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
};

static_assert(allFilled(kHourNames));

// The group boundaries are derived from the table sizes; keep them in step.
static_assert(kFirstHour == kGrammarSymbols);
static_assert(kFirstDomType == kFirstHour + kHourCount);
static_assert(kFirstCountry == kFirstDomType + kDomTypeCount);
static_assert(kFirstStatus == kFirstCountry + kCountryCount);
static_assert(kFirstLoaded == kFirstStatus + kStatusCount);
static_assert(kRootFileSymbol == kFirstLoaded + kGrammarSymbols - 1);
static_assert(kNoFileTypeSymbol == kRootFileSymbol + 1);
static_assert(kFirstLogSymbol == kNoFileTypeSymbol + 1);

}  // namespace quarvex

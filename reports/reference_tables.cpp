// Descriptions printed beside domain types, countries and status codes in
// the summary reports, and the weekday labels of the daily reports.
#include "reports/reference_tables.h"

#include "engine/classifiers/reference_codes.h"
#include "engine/classifiers/registry_names.h"

namespace quarvex {

namespace {

// Indexed by weekday, 0 = Sunday.
constexpr const char* kWeekdayLabels[7] = {
    "  S", "  M", "  T", "  W", "  T", "  F", "  S",
};
static_assert(allFilled(kWeekdayLabels));

}  // namespace

const char* weekdayLabel(int32_t weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdayLabels[weekday] : nullptr;
}

const char* describeSymbol(int kind, int32_t symbol, const char* name) {
    switch (kind) {
    // Codes beyond the fixed rows are described by today's registries.
    case kDomType:
        if (symbol >= kFirstDomType && symbol < kFirstDomType + kDomTypeCount)
            return kDomTypeRows[symbol - kFirstDomType].text;
        return genericDomainText(name);
    case kCountry:
        if (symbol >= kFirstCountry && symbol < kFirstCountry + kCountryCount)
            return kCountryRows[symbol - kFirstCountry].text;
        return isoCountryName(name);
    case kFileCode:
        if (symbol >= kFirstStatus && symbol < kFirstStatus + kStatusCount)
            return kStatusRows[symbol - kFirstStatus].text;
        return otherStatusText(name);
    default:
        break;
    }
    return nullptr;
}

}  // namespace quarvex

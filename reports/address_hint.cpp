/*
 * Decides when to hint that addresses lack countries, and for which reports.
 */
#include "reports/address_hint.h"

#include "engine/actions/address_country.h"
#include "reports/engine_state.h"
#include "reports/report_table.h"

namespace quarvex {

bool addressesWithoutCountries(const EngineState& state) {
    // Equal counts give no hint: numeric visitors must outnumber named ones.
    return !placesAddresses(state) && state.statAddresses > state.statClients;
}

bool showsVisitorPlaces(int reportNumber) {
    return reportNumber == kVisitorsReport || reportNumber == kDomTypesReport || reportNumber == kCountriesReport;
}

}  // namespace quarvex

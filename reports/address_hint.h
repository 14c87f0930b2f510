// When a log's visitors are mostly numeric addresses and the load does not
// place them in countries, the visitors, domain types and countries reports
// are nearly empty: the front ends then say once how to fill them.
#pragma once

namespace quarvex {

struct EngineState;

// True when more visitors are numeric than named and this load placed no
// address in a country. Reads the statistics of the last recount.
bool addressesWithoutCountries(const EngineState& state);

// The reports whose contents the countries of addresses change.
bool showsVisitorPlaces(int reportNumber);

}  // namespace quarvex

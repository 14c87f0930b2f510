// Countries of numeric visitors: with a geolocation database open, each new
// numeric address is placed once, at its first classification, and its `link`
// names its country symbol, as a host name under a country links its top level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/classifiers/geo_locator.h"

namespace quarvex {

struct ActionState;

// The country symbol of the addresses the database cannot place ("Unknown" in
// the countries report, as every country code without a description).
inline constexpr const char* kUnplacedCountry = "??";

struct AddressCountries {
    // Asked for by the user: --geoip, or the program's "Countries of Addresses".
    bool wanted = false;
    // The database file; empty for the default one.
    std::string database;
    GeoLocator locator;
    // Why the current load places no addresses although they were wanted; empty when fine.
    std::string problem;
    // A part of a load parsed on another thread places its addresses with
    // the load's database.
    const AddressCountries* load = nullptr;
};

// At the start of a load: opens the wanted database unless it is open
// already. A missing or unreadable one leaves the load without countries and
// says so in `problem`; the load itself goes on.
void startAddressCountries(AddressCountries& geo);
// True when this load places numeric addresses in countries.
bool placesAddresses(const ActionState& state);
// Links the new numeric visitor `address` to its country, classifying the
// country on its first use.
void placeAddress(ActionState& state, int32_t address);

}  // namespace quarvex

/*
 * Opens the geolocation database for a load and links numeric addresses to country symbols.
 * startAddressCountries() comes first; placesAddresses() then tells whether placeAddress() has an
 * open database to ask. Both go through placing(), so a part of a load uses the load's locator.
 */
#include "engine/actions/address_country.h"

#include <cstring>

#include "engine/actions/record_actions.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

void startAddressCountries(AddressCountries& geo) {
    geo.problem.clear();
    if (!geo.wanted) return;
    // A changed path falls through and opens the other database.
    if (geo.locator.isOpen() && geo.locator.path() == geo.database) return;
    std::string error;
    if (!geo.locator.open(geo.database, error))
        geo.problem = "Countries of addresses are off: " + error + ".";
}

namespace {

const AddressCountries& placing(const ActionState& state) {
    const AddressCountries& own = state.addressCountries;
    return own.load ? *own.load : own;
}

}  // namespace

bool placesAddresses(const ActionState& state) {
    const AddressCountries& geo = placing(state);
    return geo.wanted && geo.locator.isOpen();
}

void placeAddress(ActionState& state, int32_t address) {
    char code[3];
    const char* country = placing(state).locator.countryOf(symbolAt(state, address).name, code)
                              ? code
                              : kUnplacedCountry;
    const auto* start = reinterpret_cast<const unsigned char*>(country);
    const int32_t c = internFor(state, address, start, start + std::strlen(country));
    if (failed(state)) return;
    Symbol& symbol = symbolAt(state, c);
    // Kind 0 marks a symbol not yet classified; a second address of the same country finds
    // kCountry and leaves the count alone.
    if (symbol.kind == 0) {
        symbol.kind = kCountry;
        symbol.count += 1;
    }
    symbolAt(state, address).link = c;
}

}  // namespace quarvex

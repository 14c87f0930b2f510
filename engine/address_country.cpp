/*
 * Gives an address symbol its country by interning the locator's code, or kUnplacedCountry when it
 * finds none, and linking the address to that symbol. The database must be open first, which
 * startAddressCountries attempts and placesAddresses reports.
 */
#include "engine/address_country.h"

#include <cstring>

#include "engine/load_state.h"
#include "engine/symbol_table.h"

namespace quarvex {

void startAddressCountries(LoadState& state) {
    AddressCountries& geo = state.addressCountries;
    geo.problem.clear();
    if (!geo.wanted) return;
    // A database already open at the same path is kept rather than opened again.
    if (geo.locator.isOpen() && geo.locator.path() == geo.database) return;
    std::string error;
    if (!geo.locator.open(geo.database, error))
        geo.problem = "Countries of addresses are off: " + error + ".";
}

bool placesAddresses(const LoadState& state) {
    return state.addressCountries.wanted && state.addressCountries.locator.isOpen();
}

void placeAddress(LoadState& state, int32_t address) {
    char code[3];
    const char* country = state.addressCountries.locator.countryOf(symbolAt(state, address).name, code)
                              ? code
                              : kUnplacedCountry;
    const auto* start = reinterpret_cast<const unsigned char*>(country);
    const int32_t c = internRange(state, start, start + std::strlen(country));
    if (failed(state)) return;
    Symbol& symbol = symbolAt(state, c);
    // Only a symbol without a kind is classified and counted here; later addresses of that country
    // just link to it.
    if (symbol.kind == 0) {
        symbol.kind = kCountry;
        symbol.count += 1;
    }
    symbolAt(state, address).link = c;
}

}  // namespace quarvex

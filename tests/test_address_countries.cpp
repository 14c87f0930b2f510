// Countries of numeric visitors: the geolocation seam on a database written
// for the tests and on Debian's geoip-database, and loads that place their
// numeric visitors in countries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

#include "engine/actions/address_country.h"
#include "engine/classifiers/geo_locator.h"
#include "engine/tables/symbol_table.h"
#include "reports/address_hint.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// One row of a lookup table: a text handed to the locator and the lower-case country code it has
// to give.
struct PlaceCase {
    const char* address;
    const char* country;  // nullptr: the database cannot place it
};

void expectPlaces(const GeoLocator& locator, const std::vector<PlaceCase>& cases) {
    for (const PlaceCase& c : cases) {
        // Filled in advance, so that the failure message below has a terminated string to print
        // even if a lookup leaves the buffer alone.
        char code[3] = "xx";
        const bool placed = locator.countryOf(c.address, code);
        if (c.country == nullptr) {
            EXPECT_FALSE(placed) << c.address << " gave " << code;
        } else {
            // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and each
            // message names its address.
            EXPECT_TRUE(placed) << c.address;
            EXPECT_STREQ(code, c.country) << c.address;
        }
    }
}

TEST(GeoLocator, MmdbFilePlacesIPv4AndIPv6Addresses) {
    GeoLocator locator;
    std::string error;
    // The checks below depend on an open database, so a failed open ends the test here with the
    // locator's own message.
    ASSERT_TRUE(locator.open(QUARVEX_TEST_MMDB, error)) << error;
    EXPECT_EQ(locator.file(), QUARVEX_TEST_MMDB);
    // Written by this build, so within the day.
    EXPECT_LT(std::abs(std::time(nullptr) - locator.builtAt()), 24 * 3600);
    expectPlaces(locator, {
                              {"10.1.2.3", "de"},
                              {"10.2.255.1", "fr"},
                              {"10.3.3.9", "jp"},
                              {"10.3.4.9", nullptr},
                              {"10.4.0.1", "nl"},  // only the registered country
                              {"10.5.0.1", "uk"},  // "gb" is the host names' "uk"
                              {"10.9.9.9", nullptr},
                              {"2001:db8:1::5", "de"},
                              {"2001:db8:2::5", nullptr},
                              {"www.example.com", nullptr},
                              {"10.1.2", nullptr},
                              {"", nullptr},
                          });
}

// Debian's geoip-database, the default: addresses whose country is known.
TEST(GeoLocator, DefaultDatabasePlacesKnownAddresses) {
    GeoLocator locator;
    std::string error;
    // An empty path asks for the default database, so file() must afterwards name the one that was
    // chosen.
    ASSERT_TRUE(locator.open("", error)) << error;
    EXPECT_FALSE(locator.file().empty());
    EXPECT_GT(locator.builtAt(), 0);  // the date in the file's description, or the .mmdb's build time
    expectPlaces(locator, {
                              {"8.8.8.8", "us"},
                              {"193.0.6.139", "nl"},
                              {"2001:4860:4860::8888", "us"},
                              {"127.0.0.1", nullptr},
                          });
}

TEST(GeoLocator, MissingOrUnreadableDatabasesAreRefusedWithTheirName) {
    test::ScratchDir dir;
    const std::string notADatabase = dir.write("text.mmdb", "not a database\n");
    const std::string notLegacy = dir.write("text.dat", "not a database either\n");
    // Both endings are tried, each once with no file and once with a file of plain text. Every
    // path gets a fresh locator, so no earlier attempt can influence the result.
    for (const std::string& path : {dir.file("missing.mmdb"), dir.file("missing.dat"), notADatabase, notLegacy}) {
        GeoLocator locator;
        std::string error;
        EXPECT_FALSE(locator.open(path, error)) << path;
        EXPECT_FALSE(locator.isOpen()) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // Left unset on purpose: a locator that is not open must refuse the lookup, and the buffer
        // is never read.
        char code[3];
        EXPECT_FALSE(locator.countryOf("10.1.2.3", code));
    }
}

// A log of numeric visitors in the test database's networks.
std::string numericLog() {
    std::string log;
    const char* clients[] = {"10.1.0.1", "10.1.0.2", "10.2.0.1", "10.1.0.1", "10.9.0.1", "10.3.3.3", "10.1.0.2"};
    int minute = 0;
    for (const char* client : clients) {
        char date[40];
        // Each record gets its own minute, 10:00 to 10:06, so the log stays in order of time up to
        // the named visitor at 11:00.
        std::snprintf(date, sizeof date, "01/Mar/2026:10:%02d:00 +0100", minute++);
        log += test::logLine(client, date, "GET /a.html HTTP/1.0");
    }
    return log + test::logLine("www.example.de", "01/Mar/2026:11:00:00 +0100", "GET /b.html HTTP/1.0");
}

// Loads the log of numericLog with country lookup on or off and returns single reports as lines of
// text. Each test has to call load before report.
class AddressCountriesLoad : public ::testing::Test {
protected:
    // The options and the filter list file are set up before the engine loads, since the load
    // works from them. The recount follows, before any report is asked for.
    void load(bool geoip, const std::string& database = QUARVEX_TEST_MMDB, const std::string& filter = "") {
        engine.options.addressCountries = geoip;
        engine.options.addressDatabase = database;
        if (!filter.empty()) dir.write("Quarvex.dat", filter);
        ASSERT_EQ(engine.load(dir.write("access.log", numericLog())), "");
        recount(state);
    }
    std::vector<std::string> report(int number, const char* subKind = "*") {
        // Clearing the sink first makes the returned lines those of this report alone.
        engine.sink.clearReport();
        runReportCommand(state, number, subKind, subKind);
        return engine.lineTexts();
    }
    test::ScratchDir dir;
    test::Engine engine;
    // Declared after engine, because members are initialised in order of declaration and this
    // reference binds to a part of it.
    EngineState& state = engine.state;
};

TEST_F(AddressCountriesLoad, CountriesOfNumericVisitorsAddUpWithTheirHits) {
    load(true);
    EXPECT_TRUE(state.addressCountries.problem.empty()) << state.addressCountries.problem;
    const std::vector<std::string> expected = {
        " ",
        " de  Germany          5  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
        " fr  France           1  |]]]]]]",
        " jp  Japan            1  |]]]]]]",
        " ??  Unknown          1  |]]]]]]",
        " ",
        " 4 items,             8 hits, filter is on.",
        " ",
    };
    // The named visitor of www.example.de counts in "de" with the four
    // records of its numeric visitors; the hits add up with theirs (7) and its one.
    EXPECT_EQ(report(kCountriesReport), expected);
    // The numeric visitors report is the one without countries.
    const std::vector<std::string> addresses = report(kAddressesReport);
    // A second engine with default options loads the same text and gives the baseline, so the
    // comparison covers every line of the report.
    test::Engine plain;
    const std::string log = dir.write("plain.log", numericLog());
    ASSERT_EQ(plain.load(log), "");
    recount(plain.state);
    plain.sink.clearReport();
    runReportCommand(plain.state, kAddressesReport, "*", "*");
    EXPECT_EQ(addresses, plain.lineTexts());
    // The footer is the last line but one, as a blank line follows it. Five items are the distinct
    // addresses; the eighth record has a host name and is not among the 7 hits.
    EXPECT_EQ(addresses[addresses.size() - 2], " 5 items,             7 hits, filter is on.");
}

TEST_F(AddressCountriesLoad, ACountryHasTheHistoryTrackingFilterAndSubKindsOfItsNumericVisitors) {
    load(true);
    engine.sink.clearReport();
    // One record lies in "fr", so the history must count one hit and name the numeric address
    // behind it, not just the country.
    ASSERT_TRUE(showHistory(state, kCountriesReport, "fr", 0, true));
    const std::vector<std::string> history = engine.lineTexts();
    EXPECT_EQ(history[1], "Total number of hits =             1 ");
    EXPECT_NE(std::find(history.begin(), history.end(), "01/Mar/2026  10.2.0.1  "), history.end());

    engine.sink.clearReport();
    ASSERT_TRUE(showTracking(state, kCountriesReport, "de", 0));
    // All records fall on one day, so the five hits of "de", four numeric and one named, share a
    // single row.
    EXPECT_EQ(engine.lineTexts()[1], " 01/Mar/2026  S         5  |##############################");

    // Narrowed by country, the numeric visitors of Germany only.
    const std::vector<std::string> german = report(kAddressesReport, "de");
    EXPECT_EQ(german[german.size() - 2], " 2 items,             4 hits, filter is on.");

    // Filtering the country hides its numeric visitors with it.
    addToFilter(state, "de", 0);
    // The counts are made anew after the filter has changed, before the report is read again. Of 5
    // addresses and 7 hits the two German ones take 4 hits with them, which leaves 3 addresses
    // with 3 hits.
    recount(state);
    const std::vector<std::string> rest = report(kAddressesReport);
    EXPECT_EQ(rest[rest.size() - 2], " 3 items,             3 hits, filter is on.");
    EXPECT_EQ(state.statClients, 0);
}

TEST_F(AddressCountriesLoad, ACountryFromTheFilterListFileHidesItsNumericVisitors) {
    load(true, QUARVEX_TEST_MMDB, "fr\r\njp\r\n");
    const std::vector<std::string> rest = report(kAddressesReport);
    EXPECT_EQ(rest[rest.size() - 2], " 3 items,             5 hits, filter is on.");
}

TEST_F(AddressCountriesLoad, WithoutTheDatabaseTheLoadGoesOnWithoutCountries) {
    // The helper asserts an empty load message, so a missing database must not fail the load; it
    // shows up in addressCountries.problem instead.
    load(true, dir.file("missing.mmdb"));
    EXPECT_NE(state.addressCountries.problem.find("missing.mmdb"), std::string::npos);
    EXPECT_FALSE(placesAddresses(state));
    EXPECT_EQ(report(kCountriesReport)[1], " de  Germany          1  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]");
    EXPECT_TRUE(addressesWithoutCountries(state));
}

TEST_F(AddressCountriesLoad, OffByDefaultNumericVisitorsHaveNoCountry) {
    load(false);
    // An empty problem tells a lookup that was switched off from one whose database could not be
    // opened, as in the test before.
    EXPECT_TRUE(state.addressCountries.problem.empty());
    // The address is a symbol as usual, but its link of 0 ties it to no country. The lookup after
    // it gives -1, for a text not in the table: the entry for unplaced visitors is not even
    // created.
    EXPECT_EQ(symbolAt(state, lookupText(state, "10.1.0.1")).link, 0);
    EXPECT_EQ(lookupText(state, kUnplacedCountry), -1);
    EXPECT_EQ(report(kCountriesReport)[1], " de  Germany          1  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]");
    EXPECT_TRUE(addressesWithoutCountries(state));
}

}  // namespace
}  // namespace quarvex

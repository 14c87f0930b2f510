// Countries and generic top-level domains beyond the fixed rows, named by
// Debian's iso-codes and publicsuffix; the United Kingdom's two codes as one row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classifiers/registry_names.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/report_table.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// The codes cover a country, a generic domain and neither of the two. "ME" in capitals shows that
// the country lookup does not depend on case, and an encoded name such as "xn--p1ai" gets no text
// from either lookup.
TEST(RegistryNames, CodesOfTodaysRegistries) {
    struct Case {
        const char* code;
        const char* country;  // nullptr: none
        bool generic;
    };
    const Case cases[] = {
        {"rs", "Serbia", false}, {"ME", "Montenegro", false}, {"de", "Germany", false},
        {"zz", nullptr, false},  {"info", nullptr, true},     {"xyz", nullptr, true},
        {"com", nullptr, true},  {"xn--p1ai", nullptr, false}, {"example", nullptr, false},
    };
    for (const Case& c : cases) {
        const char* country = isoCountryName(c.code);
        // Both sides turn a null pointer into "-", so a missing name compares as text and no
        // string is built from null.
        EXPECT_EQ(country ? std::string(country) : "-", c.country ? c.country : "-") << c.code;
        EXPECT_EQ(genericDomainText(c.code) != nullptr, c.generic) << c.code;
    }
}

class RegistryRows : public test::LogTest {
protected:
    // The counters are recounted first because the rows are made from them. The sink is cleared so
    // that row numbers in the result start at this report and not at an earlier one.
    std::vector<std::string> report(int n) {
        recount(state);
        engine.sink.clearReport();
        runReportCommand(state, n, "*", "*");
        return engine.lineTexts();
    }
};

TEST_F(RegistryRows, NewCodesAreNamedAndTheOldRowsKeepTheirTexts) {
    std::string log;
    // The .gb and .co.uk hosts must fall into one row with 2 hits. With .rs that makes 2 countries
    // and 3 hits, since .xyz and .com belong to no country.
    for (const char* host : {"a.example.rs", "b.example.gb", "c.example.co.uk", "d.example.xyz", "e.example.com"})
        log += test::logLine(host, "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0");
    loadLog(log);
    const auto countries = report(kCountriesReport);
    EXPECT_EQ(countries[1].substr(0, 20), " uk  United Kingdom ");
    EXPECT_NE(countries[1].find("  2  |"), std::string::npos) << countries[1];
    EXPECT_EQ(countries[2].substr(0, 12), " rs  Serbia ");
    EXPECT_EQ(countries[4], " 2 items,             3 hits, filter is on.");
    const auto types = report(kDomTypesReport);
    std::vector<std::string> labels;
    // Lines are cut to the 31 characters of code and description, so the checks hold whatever the
    // counts behind them are and wherever the row stands.
    for (const std::string& line : types) labels.push_back(line.substr(0, std::min<size_t>(line.size(), 31)));
    EXPECT_NE(std::find(labels.begin(), labels.end(), " xyz  Generic top-level domain "), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), " com  US Commercial            "), labels.end());
}

}  // namespace
}  // namespace quarvex

/*
 * Checks the summary reports line by line: which items a report takes, how it sorts and cuts them,
 * how wide its columns are and how bars and totals come out. Tests on the first fixture put
 * symbols with chosen counts straight into the symbol table, call showSummary or a single step
 * such as collectRanked, sortByName or columnWidth, and read the text back from a sink in memory.
 * Tests on the second fixture load a log and recount it first, so links and counts come from the
 * loader. Symbols entered earlier in a test stay and are listed again by later reports, while the
 * sink has to be cleared between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/tables/symbol_table.h"
#include "reports/recount.h"
#include "output/report_sink.h"
#include "reports/number_format.h"
#include "reports/summary_reports.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// A width of 0 gives an empty string, so the expected line of a label that fills its column can be
// written in the same shape as its neighbours.
std::string blanks(int n) { return std::string(n, ' '); }
std::string bar(int n) { return std::string(n, ']'); }

// The name at the start of a left-aligned item line: it ends at the first two blanks.
std::string labelOf(const std::string& line) {
    // The search starts past the line's leading blank. A label that fills its column still ends in
    // two blanks, the separator and the first blank of the padded count, provided the count leaves
    // such a blank. A description or weekday after the name is cut off too.
    const size_t end = line.find("  ", 1);
    // The label starts at index 1, so its length is one less than the index where the blanks
    // begin: in " /abc      " they begin at 5 and 4 characters are taken.
    return line.substr(1, end - 1);
}

// The item lines of a report: those with a bar.
std::vector<std::string> itemLines(const std::vector<std::string>& lines) {
    std::vector<std::string> items;
    // An item with an empty bar still has the two blanks and the stroke, so zero counts are kept,
    // while the blank lines and the total line drop out.
    for (const auto& line : lines)
        if (line.find("  |") != std::string::npos) items.push_back(line);
    return items;
}

std::vector<std::string> labels(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : itemLines(lines)) out.push_back(labelOf(line));
    return out;
}

// A symbol table with its predefined symbols and items entered by hand, for
// reports that need exact counts without a log.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.sink = &sink;
        startSymbols(state);
        startPlaceholders(state);
        // Puts a mark in the buffer, so a test that later finds 0 there knows that the report
        // cleared it.
        state.lineBuffer[0] = 'x';
    }

    // Enters (or finds, for a predefined name) a symbol and classifies it.
    int32_t item(const std::string& name, int kind, int64_t count, int32_t link = 0) {
        // A name already in the table keeps its symbol, and the lines below overwrite its kind,
        // count and link. Entering the same name twice in one test therefore leaves one item with
        // the last values.
        const int32_t s = internText(state, name.c_str());
        Symbol& symbol = symbolAt(state, s);
        symbol.kind = static_cast<int16_t>(kind);
        // The sign carries the filter: -7 is a filtered item with 7 hits, left out while the
        // filter is on and shown as 7 when it is off.
        symbol.count = count;
        // What the link holds depends on the kind: the symbol of its group for a file, client or
        // domain, the weekday counted from Sunday as 0 for a date, and the negated number of
        // members for a file type or domain group.
        symbol.link = link;
        return s;
    }

    // Returns copies, so a result stays usable after the sink is cleared for the next report. The
    // tags are not copied and must be read from the sink itself.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : sink.lines) out.push_back(line.text);
        return out;
    }

    EngineState state;
    TextSink sink;
};

TEST(FormatGrouped, PlacesDigitsInThePatternWithLeadingZerosBlanked) {
    // The text is 13 characters wide up to 9,999,999,999. From ten thousand million on it grows to
    // 14 instead of dropping a digit, so callers can't count on a constant length.
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "            0"},
        {5, "            5"},
        {1000, "        1,000"},
        {1234, "        1,234"},
        {1000000, "    1,000,000"},
        {12345678, "   12,345,678"},
        {2147483647, "2,147,483,647"},
        {9999999999, "9,999,999,999"},
        {10000000000, "10,000,000,000"},
        {27147483648, "27,147,483,648"},
    };
    for (const auto& c : cases) EXPECT_STREQ(formatGrouped(c.value), c.text) << c.value;
}

TEST(FormatGrouped, HitsUseTheLastNineCharacters) {
    EXPECT_EQ(std::string(formatGrouped(12345678)).substr(4), "2,345,678");
}

TEST(FormatGrouped, EachCallOverwritesTheOneBuffer) {
    // The result points into shared storage. A caller that needs two numbers at once must copy the
    // first, because here it reads 22 after the second call.
    const char* first = formatGrouped(1);
    const char* second = formatGrouped(22);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "           22");
}

TEST_F(SummaryTest, CountryReportLineByLine) {
    item("de", kCountry, 1200);
    item("gb", kCountry, 300);
    // With true as the third argument the items go through the ranking, which obeys the top
    // setting and, with the filter on, drops zero counts. With false, as in the date and hour
    // reports, zero counts stay and neither the top setting nor the sort mode has an effect.
    showSummary(state, kCountry, true, kLabelsLeft, kSortByCount, "*");
    // The widest row sets the column: 2 for "gb", 18 for its description and 3 more make 23, so
    // the 11 characters of "de  Germany" get 12 blanks. The bar of 300 is 300 * 30 / 1200 = 7.5,
    // with the fraction dropped.
    const std::vector<std::string> expected = {
        " ",
        " de  Germany" + blanks(12) + " " + "    1,200" + "  |" + bar(30),
        " gb  Great Britain (UK)" + blanks(1) + " " + "      300" + "  |" + bar(7),
        " ",
        " 2 items,         1,500 hits, filter is on.",
        " ",
    };
    EXPECT_EQ(lines(), expected);
    // A tag of 0 means the label is shown whole. A line whose label was cut carries its symbol
    // number instead.
    for (const auto& line : sink.lines) EXPECT_EQ(line.tag, 0);
    EXPECT_EQ(state.lineBuffer[0], 0);
}

// A log whose lines are out of order meets its days out of order: the days
// report lists them in calendar order all the same.
TEST_F(SummaryTest, DaysComeInCalendarOrderWhateverOrderTheLogMetThem) {
    // Sorted as text these days would start with 01/Mar and end with 31/Dec, and in the order of
    // entry they would start with 03/Mar. Neither passes, and the equal counts can't help the
    // order along.
    for (const char* day : {"03/Mar/2026", "28/Feb/2026", "01/Mar/2026", "31/Dec/2025"}) item(day, kDate, 5);
    showSummary(state, kDate, false, kLabelsLeft, kSortByCount, "*");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"31/Dec/2025", "28/Feb/2026", "01/Mar/2026", "03/Mar/2026"}));
}

// With a period, an item of none of its records is left out with the filter off too.
TEST_F(SummaryTest, APeriodListsOnlyTheItemsOfItsRecords) {
    item("/in.html", kFile, 3);
    item("/out.html", kFile, 0);
    for (bool period : {false, true}) {
        sink.lines.clear();
        // With the filter off a zero count is normally listed, so this is the setting in which the
        // period can make a visible difference.
        state.filterOn = 0;
        state.period.active = period;
        showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
        const std::vector<std::string> expected =
            period ? std::vector<std::string>{"/in.html"} : std::vector<std::string>{"/in.html", "/out.html"};
        EXPECT_EQ(labels(lines()), expected) << period;
    }
}

TEST_F(SummaryTest, DescriptionsOfDomainTypesAndStatusCodes) {
    item("com", kDomType, 4);
    item("404", kFileCode, 2);
    showSummary(state, kDomType, true, kLabelsLeft, kSortByCount, "*");
    // "com" + "US Commercial" + 3 gives the width 16; the label is 15 long.
    EXPECT_EQ(lines()[1], " com  US Commercial" + blanks(1) + " " + "        4" + "  |" + bar(30));
    // Without this the second report would be appended, and index 1 would still be the first item
    // of the old one.
    sink.clearReport();
    showSummary(state, kFileCode, true, kLabelsLeft, kSortByCount, "*");
    // The width is 3 + 18 + 3 = 24 and the label with its two inner blanks takes 23, which leaves
    // one blank of padding.
    EXPECT_EQ(lines()[1], " 404  Failure: Not Found" + blanks(1) + " " + "        2" + "  |" + bar(30));
}

TEST_F(SummaryTest, TopSettingShowsTheLargestItemsAndSaysTop) {
    // Counts rise with the names, so count order and name order are exact opposites and a mix-up
    // of the two shows at once. The two-digit numbers make text order agree with number order.
    for (int i = 1; i <= 35; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "/f%02d", i);
        item(name, kFile, i, state.symbols.noFileType);
    }
    state.topSetting = 20;
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    const std::vector<std::string> byCount = {
        "/f35", "/f34", "/f33", "/f32", "/f31", "/f30", "/f29", "/f28", "/f27", "/f26",
        "/f25", "/f24", "/f23", "/f22", "/f21", "/f20", "/f19", "/f18", "/f17", "/f16",
    };
    EXPECT_EQ(labels(lines()), byCount);
    EXPECT_EQ(lines()[1], " /f35" + blanks(6) + " " + "       35" + "  |" + bar(30));
    // 34 * 30 / 35 is 29.1, cut to 29. The fraction is dropped, so an item close to the largest
    // still shows a shorter bar.
    EXPECT_EQ(lines()[2], " /f34" + blanks(6) + " " + "       34" + "  |" + bar(29));
    // Index 22 follows the leading blank line, 20 items and another blank line. The total covers
    // the listed items: 16 to 35 add up to 510, while all 35 would give 630.
    EXPECT_EQ(lines()[22], " Top 20 items,           510 hits, filter is on.");

    sink.clearReport();
    // The cut is made by count even when the listing is by name. Otherwise the list would start at
    // /f01 instead of /f16.
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, "*");
    const std::vector<std::string> byName = {
        "/f16", "/f17", "/f18", "/f19", "/f20", "/f21", "/f22", "/f23", "/f24", "/f25",
        "/f26", "/f27", "/f28", "/f29", "/f30", "/f31", "/f32", "/f33", "/f34", "/f35",
    };
    EXPECT_EQ(labels(lines()), byName);
    // The bars stay scaled to the largest of all 35.
    EXPECT_EQ(lines()[1], " /f16" + blanks(6) + " " + "       16" + "  |" + bar(13));
    EXPECT_EQ(lines()[22], " Top 20 items,           510 hits, filter is on.");
}

TEST_F(SummaryTest, TopAboveTheItemCountShowsAllWithoutTop) {
    // The counts are equal here, so the test checks the number of lines and the wording of the
    // total, not the order.
    for (int i = 1; i <= 12; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "/g%02d", i);
        item(name, kFile, 1, state.symbols.noFileType);
    }
    state.topSetting = 20;
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    EXPECT_EQ(itemLines(lines()).size(), 12u);
    EXPECT_EQ(lines()[14], " 12 items,            12 hits, filter is on.");
}

TEST_F(SummaryTest, TopEqualToTheItemCountIsNoCut) {
    item("/x", kFile, 2);
    item("/y", kFile, 1);
    // The word "Top" needs a setting below the number of items. At exactly two of two nothing is
    // cut and the total line reads like that of a full report.
    state.topSetting = 2;
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, "*");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/x", "/y"}));
    EXPECT_EQ(lines()[4], " 2 items,             3 hits, filter is on.");
}

TEST_F(SummaryTest, DailyReportIgnoresTopAndLabelsWeekdays) {
    // 1 March 2026 is a Sunday.
    for (int d = 1; d <= 31; ++d) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d/Mar/2026", d);
        // For a date the link is the weekday, and (d - 1) % 7 gives 0 for Sunday the 1st, 4 for
        // Thursday the 5th and 2 for Tuesday the 31st.
        item(name, kDate, d, (d - 1) % 7);
    }
    state.topSetting = 5;
    showSummary(state, kDate, false, kLabelsLeft, kSortByCount, "*");
    const auto all = lines();
    // 31 items and four more lines: a blank one in front, a blank one after the items, the total
    // and a closing blank one.
    ASSERT_EQ(all.size(), 35u);
    // 1 * 30 / 31 is below 1, so the smallest day has no bar although its count isn't zero. The
    // 5th gets 5 * 30 / 31 = 4.8, cut to 4.
    EXPECT_EQ(all[1], " 01/Mar/2026  S" + blanks(0) + " " + "        1" + "  |");
    EXPECT_EQ(all[5], " 05/Mar/2026  T" + blanks(0) + " " + "        5" + "  |" + bar(4));
    EXPECT_EQ(all[31], " 31/Mar/2026  T" + blanks(0) + " " + "       31" + "  |" + bar(30));
    EXPECT_EQ(all[33], " 31 items,           496 hits, filter is on.");
}

TEST_F(SummaryTest, HourlyReportListsAllHoursWithZerosAndIgnoresTop) {
    // The hours are predefined symbols in a row from kFirstHour, so hour h is found by adding h
    // and needs no entry by hand.
    symbolAt(state, kFirstHour + 8).count = 3;
    symbolAt(state, kFirstHour + 9).count = 6;
    state.topSetting = 5;
    showSummary(state, kHour, false, kLabelsLeft, kSortByCount, "*");
    const auto all = lines();
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all[1], " 00:00" + blanks(5) + " " + "        0" + "  |");
    // The leading blank line shifts the hours by one, so hour h is at index h + 1. Half of the
    // largest count gives half a bar, 3 * 30 / 6 = 15.
    EXPECT_EQ(all[9], " 08:00" + blanks(5) + " " + "        3" + "  |" + bar(15));
    EXPECT_EQ(all[10], " 09:00" + blanks(5) + " " + "        6" + "  |" + bar(30));
    EXPECT_EQ(all[24], " 23:00" + blanks(5) + " " + "        0" + "  |");
    EXPECT_EQ(all[26], " 24 items,             9 hits, filter is on.");
}

TEST_F(SummaryTest, EmptyReportHasNoBlankBeforeTheTitle) {
    showSummary(state, kSearch, true, kLabelsLeft, kSortByCount, "*");
    // A report with items has four lines besides them, an empty one just three: the blank line
    // that would close the item list is left out.
    EXPECT_EQ(lines(), (std::vector<std::string>{" ", " 0 items,             0 hits, filter is on.", " "}));
}

TEST_F(SummaryTest, FilteredItemsMissingWithFilterOnAndShownWithFilterOff) {
    item("a.example.com", kClient, 5);
    item("b.example.com", kClient, -7);
    item("c.example.com", kClient, 3);
    item("d.example.com", kClient, 0);
    // An integer zero has no sign, so a filtered item without hits needs this special value. It
    // must be shown as 0 and not as a large number.
    item("e.example.com", kClient, kNegativeZero);
    showSummary(state, kClient, true, kLabelsLeft, kSortByCount, "*");
    // Scaled to the largest item listed, 5, the bar of 3 is 3 * 30 / 5 = 18. The filtered 7 takes
    // no part in the scale or the total.
    const std::vector<std::string> filterOn = {
        " ",
        " a.example.com" + blanks(0) + " " + "        5" + "  |" + bar(30),
        " c.example.com" + blanks(0) + " " + "        3" + "  |" + bar(18),
        " ",
        " 2 items,             8 hits, filter is on.",
        " ",
    };
    EXPECT_EQ(lines(), filterOn);

    sink.clearReport();
    state.filterOn = 0;
    showSummary(state, kClient, true, kLabelsLeft, kSortByCount, "*");
    // Now the 7 leads and sets the scale, so the same items get shorter bars: 5 * 30 / 7 = 21.4
    // and 3 * 30 / 7 = 12.9, both cut down. The total adds the sizes without their signs, 7 + 5 +
    // 3 = 15.
    const std::vector<std::string> filterOff = {
        " ",
        " b.example.com" + blanks(0) + " " + "        7" + "  |" + bar(30),
        " a.example.com" + blanks(0) + " " + "        5" + "  |" + bar(21),
        " c.example.com" + blanks(0) + " " + "        3" + "  |" + bar(12),
        " d.example.com" + blanks(0) + " " + "        0" + "  |",
        " e.example.com" + blanks(0) + " " + "        0" + "  |",
        " ",
        " 5 items,            15 hits, filter is off.",
        " ",
    };
    EXPECT_EQ(lines(), filterOff);
}

TEST_F(SummaryTest, CollectAllKeepsZeroCountsAndDropsFilteredOnesWithFilterOn) {
    const int32_t two = item("01/Mar/2026", kDate, 2);
    item("02/Mar/2026", kDate, -3);
    const int32_t zero = item("03/Mar/2026", kDate, 0);
    item("04/Mar/2026", kDate, kNegativeZero);
    // A plain 0 is kept here, unlike in the ranked list, because a day without hits still belongs
    // in a calendar. The -3 and the filtered zero are both dropped.
    ASSERT_EQ(collectAll(state, kDate), 2);
    EXPECT_EQ(state.itemList.symbols[0], two);
    EXPECT_EQ(state.itemList.symbols[1], zero);
    state.filterOn = 0;
    EXPECT_EQ(collectAll(state, kDate), 4);
}

TEST_F(SummaryTest, PlaceholdersAreNeverListed) {
    // The placeholder gets a count that would otherwise list it, and the filter is turned off
    // below, so nothing but its being a placeholder can keep it out of the two results.
    symbolAt(state, state.symbols.placeholders[kUserName]).count = 9;
    item("\"alice\"", kUserName, 1);
    state.filterOn = 0;
    EXPECT_EQ(collectAll(state, kUserName), 1);
    EXPECT_EQ(collectRanked(state, kUserName, "*", kSortByCount), 1);
}

TEST_F(SummaryTest, EqualCountsComeOutInExchangeOrder) {
    item("/a", kFile, 1);
    item("/b", kFile, 1);
    item("/c", kFile, 2);
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    // The first place is compared with the later ones in turn. /b doesn't beat /a, but /c does and
    // changes places with it, which sends /a to the end, behind /b. A stable sort would give /c,
    // /a, /b.
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/c", "/b", "/a"}));
}

TEST_F(SummaryTest, NameSortWithoutCutStartsFromSymbolOrder) {
    // Names that compare equal keep the order of collection, not of the counts.
    item("/Index.html", kFile, 1);
    item("/index.html", kFile, 5);
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, "*");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/Index.html", "/index.html"}));
    sink.clearReport();
    // Cut by the top setting, the names are sorted after the counts.
    item("/other.html", kFile, 3);
    // The counts 1, 5, 3 rank as 5, 3, 1 and the cut leaves out /Index.html. The two that remain
    // are then put in name order.
    state.topSetting = 2;
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, "*");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/index.html", "/other.html"}));
}

TEST_F(SummaryTest, SortByKeyIsTheExchangeProcedure) {
    const int32_t symbols[] = {101, 102, 103, 104};
    const int64_t keys[] = {1, 1, 2, 1};
    // Symbols and keys are stored directly, without collecting, which gives the sort a known
    // starting order.
    for (int i = 0; i < 4; ++i) storeItem(state, i, symbols[i], keys[i], "");
    sortByKey(state, 4);
    // A stable sort would give 103, 101, 102, 104.
    const int32_t expected[] = {103, 102, 101, 104};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.itemList.symbols[i], expected[i]) << i;
}

TEST_F(SummaryTest, SortByNameIsTheExchangeProcedure) {
    storeItem(state, 0, 201, 0, "ABC");
    storeItem(state, 1, 202, 0, "abc");
    storeItem(state, 2, 203, 0, "0");
    sortByName(state, 3);
    // Equal names swap places through the exchange with "0".
    EXPECT_EQ(state.itemList.symbols[0], 203);
    EXPECT_EQ(state.itemList.symbols[1], 202);
    EXPECT_EQ(state.itemList.symbols[2], 201);
}

// The order sortByName must give: the exchange procedure on short lists, a
// stable sort by compareNames on long ones.
std::vector<int32_t> referenceNameOrder(std::vector<std::pair<std::string, int32_t>> items) {
    // Strictly less, so equal names are not exchanged, and std::stable_sort requires such an
    // order. The reference relies on compareNames itself, whose own results are checked by the
    // CompareNames test.
    const auto before = [](const auto& a, const auto& b) { return compareNames(a.first.c_str(), b.first.c_str()) < 0; };
    if (static_cast<int32_t>(items.size()) > kExchangeSortLimit) {
        std::stable_sort(items.begin(), items.end(), before);
    } else {
        // Written as i + 1 < size because size - 1 would wrap around to a huge number for an empty
        // list.
        for (size_t i = 0; i + 1 < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j)
                if (before(items[j], items[i])) std::swap(items[i], items[j]);
    }
    // The result is the numbers and not the names, since names that compare equal can be told
    // apart by number when their places are checked.
    std::vector<int32_t> order;
    for (const auto& item : items) order.push_back(item.second);
    return order;
}

TEST_F(SummaryTest, SortByNameGivesTheReferenceOrder) {
    const std::string chunk = "0123456789abcdef";  // as long as the sort's chunk of a name
    const std::string upper = "0123456789ABCDEF";
    // The literal "\x01" "com.example" is split on purpose: a hex escape takes in every hex digit
    // that follows, so the c would otherwise become part of it.
    const struct {
        const char* what;
        std::vector<std::string> names;
    } cases[] = {
        {"distinct names", {"gamma", "Alpha", "beta", "\x01" "com.example", "\xe9t\xe9", "_x", "Zed", ""}},
        {"long shared beginnings", {chunk + chunk + "z", chunk + chunk + "A", chunk + "b", chunk + "a" + chunk,
                                    upper + chunk + "y", chunk}},
        {"ends at a chunk's end", {chunk + chunk, chunk + chunk + "0", chunk, chunk + "\x01", chunk.substr(0, 15)}},
        {"names equal but for case", {"b", "ABC", "abc", "a", "Abc"}},
        {"equal past the first chunk", {chunk + "xyz", "0", upper + "XYZ", chunk + "xy", upper + "xyz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, int32_t>> items;
        // The numbers record the starting places. For b, ABC, abc, a, Abc the exchanges end in a,
        // abc, ABC, Abc, b, that is 303, 302, 301, 304, 300, while a stable sort would put ABC
        // before abc.
        for (size_t i = 0; i < c.names.size(); ++i) items.emplace_back(c.names[i], static_cast<int32_t>(300 + i));
        // Storing starts after the vector is complete, so the text pointers handed over stay valid
        // while the sort runs. A growing vector could move the strings.
        for (size_t i = 0; i < items.size(); ++i)
            storeItem(state, static_cast<int32_t>(i), items[i].second, 0, items[i].first.c_str());
        sortByName(state, static_cast<int32_t>(items.size()));
        const std::vector<int32_t> sorted(state.itemList.symbols.get(), state.itemList.symbols.get() + items.size());
        EXPECT_EQ(sorted, referenceNameOrder(items));
    }
}

TEST_F(SummaryTest, LongListsSortByNameStably) {
    // Past the exchange sort's limit, in a list of its own size: names in
    // groups that agree past the first chunk, equal ones among them.
    const int32_t count = kExchangeSortLimit + 500;
    // The list must have room for the whole count before storeItem writes to it.
    sizeItemList(state.itemList, count);
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t i = 0; i < count; ++i) {
        char name[64];
        // 997 is prime, so the number repeats after exactly 997 steps. Since 997 is odd, i and i +
        // 997 differ in "net" against "NET", which makes pairs that compare equal but aren't the
        // same text.
        std::snprintf(name, sizeof name, "%s.shared-beginning-of-names.%03d", i % 2 ? "NET" : "net", (i * 7919) % 997);
        items.emplace_back(name, i);
    }
    for (int32_t i = 0; i < count; ++i) storeItem(state, i, items[i].second, 0, items[i].first.c_str());
    sortByName(state, count);
    const std::vector<int32_t> sorted(state.itemList.symbols.get(), state.itemList.symbols.get() + count);
    EXPECT_EQ(sorted, referenceNameOrder(items));
}

TEST(CompareNames, FoldsLettersOnlyAndComparesBytesUnsigned) {
    // The pairs around the letters show that folding goes to upper case: "z" counts as "Z" and
    // comes before "[" and "_", while a lower-case fold would put it after both. "\xe9" comes
    // after "z" because bytes compare unsigned; as a signed char it would be negative.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},    {"alpha", "Beta", -1}, {"Beta", "alpha", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},     {"9", "A", -1},         {"z", "[", -1},       {"Z", "_", -1},
        {"`", "z", 1},        {"\xe9", "z", 1},       {"", "", 0},          {"", "a", -1},
        {"\x01" "com", "a", -1},
    };
    for (const auto& c : cases) {
        const int result = compareNames(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because the sign is what callers may rely on and not
        // its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST_F(SummaryTest, LongLabelsAreCutToTheWidthAndTagged) {
    const std::string longName = "/documents/reports/annual/2026/summary-01.pdf";
    const std::string hugeName = "/" + std::string(3000, 'h');
    // The symbol numbers are kept because the tags of the cut lines are compared with them below.
    const int32_t longSymbol = item(longName, kFile, 3);
    const int32_t hugeSymbol = item(hugeName, kFile, 2);
    item("/index.html", kFile, 1);
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    ASSERT_EQ(sink.lines.size(), 7u);
    // The label is cut to the 40 characters of the column, followed by the single separating
    // blank, so the name loses its "1.pdf" here.
    EXPECT_EQ(sink.lines[1].text,
              " /documents/reports/annual/2026/summary-0" + std::string(" ") + "        3" + "  |" + bar(30));
    // The tag leads from a cut line back to its symbol, whose full name is no longer in the text.
    EXPECT_EQ(sink.lines[1].tag, longSymbol);
    EXPECT_EQ(sink.lines[2].text, " /" + std::string(39, 'h') + " " + "        2" + "  |" + bar(20));
    EXPECT_EQ(sink.lines[2].tag, hugeSymbol);
    EXPECT_EQ(sink.lines[3].text, " /index.html" + blanks(29) + " " + "        1" + "  |" + bar(10));
    EXPECT_EQ(sink.lines[3].tag, 0);
    // The number columns line up.
    EXPECT_EQ(sink.lines[1].text.find('|'), sink.lines[3].text.find('|'));
}

TEST_F(SummaryTest, ColumnWidthVariableMinimumAndFixedWidth) {
    // With variable width the longest label counts, but not below 10 and not above the width
    // setting, so 4 becomes 10, 25 stays and 35 becomes 30. With it off the setting is used as it
    // stands, whatever the names.
    const struct {
        int16_t variableWidth;
        int16_t widthSetting;
        const char* name;
        int width;
    } cases[] = {
        {1, 40, "/abc", 10},
        {0, 40, "/abc", 40},
        {0, 30, "/abc", 30},
        {1, 40, "/a-name-of-25-characters.", 25},
        {1, 30, "/a-name-of-thirty-five-characters.x", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.variableWidth = c.variableWidth;
        state.widthSetting = c.widthSetting;
        // A list of one entry is enough, and slot 0 is written anew for each case, so earlier
        // names don't affect the width.
        storeItem(state, 0, item(c.name, kFile, 4), 4, c.name);
        EXPECT_EQ(columnWidth(state, 1), c.width);
    }
}

TEST_F(SummaryTest, ShortNamesFillToTheColumnWidth) {
    item("/abc", kFile, 4);
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    EXPECT_EQ(lines()[1], " /abc" + blanks(6) + " " + "        4" + "  |" + bar(30));
    sink.clearReport();
    state.variableWidth = 0;
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    // The fixed column is 40 wide, so the four characters of /abc get 36 blanks instead of the 6
    // that fill the minimum of 10.
    EXPECT_EQ(lines()[1], " /abc" + blanks(36) + " " + "        4" + "  |" + bar(30));
}

TEST_F(SummaryTest, ColumnWidthCountsWeekdayAndDescriptions) {
    // A date adds 3 for two blanks and the weekday letter. A country or status code adds its
    // description and 3 more, with 10 in all for an unknown one, which is the 7 letters of
    // "Unknown" plus 3.
    const struct {
        const char* name;
        int kind;
        int width;
    } cases[] = {
        {"01/Mar/2026", kDate, 14},  // name and weekday label
        {"gb", kCountry, 23},        // 2 + "Great Britain (UK)" + 3
        {"zz", kCountry, 12},        // no description: 10
        {"205", kFileCode, 28},      // 3 + "Success: Reset Content" + 3
        {"299", kFileCode, 13},      // outside the registry: 10
        {"/abcdefghijk", kFile, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeItem(state, 0, item(c.name, c.kind, 1), 1, c.name);
        EXPECT_EQ(columnWidth(state, 1), c.width);
    }
    // An empty list has no label to measure and gets the minimum width.
    EXPECT_EQ(columnWidth(state, 0), 10);
}

TEST_F(SummaryTest, LargestCountIsOneWhenAllAreZero) {
    storeItem(state, 0, item("/z", kFile, 0), 0, "/z");
    // The result is the number the bars are scaled by, so it has a floor of 1: dividing by the
    // largest count stays possible when the list holds zeros alone.
    EXPECT_EQ(largestCount(state, 1), 1);
    storeItem(state, 1, item("/y", kFile, -9), 9, "/y");
    EXPECT_EQ(largestCount(state, 2), 9);
}

TEST_F(SummaryTest, UnknownCountryIsLabelledUnknown) {
    item("de", kCountry, 2);
    item("zz", kCountry, 4);
    showSummary(state, kCountry, true, kLabelsLeft, kSortByCount, "*");
    // "Unknown" and "Germany" both have 7 letters, so the two rows give the same width, 2 + 7 + 3
    // = 12, and one blank after an 11-character label.
    EXPECT_EQ(lines()[1], " zz  Unknown" + blanks(1) + " " + "        4" + "  |" + bar(30));
    EXPECT_EQ(lines()[2], " de  Germany" + blanks(1) + " " + "        2" + "  |" + bar(15));
}

TEST_F(SummaryTest, KeywordReportInByteModeShowsWideNumbersAndSaysBytes) {
    item("'web'", kKeyword, 2);
    item("'log'", kKeyword, 1);
    // Byte mode changes the number column from 9 to 13 characters and the word in the total line.
    // It doesn't change the keyword counts themselves.
    state.countBytes = 1;
    showSummary(state, kKeyword, true, kLabelsLeft, kSortByCount, "*");
    const std::vector<std::string> expected = {
        " ",
        " 'web'" + blanks(5) + " " + "            2" + "  |" + bar(30),
        " 'log'" + blanks(5) + " " + "            1" + "  |" + bar(15),
        " ",
        " 2 items,             3 bytes, filter is on.",
        " ",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(SummaryTest, ByteCountsBeyondThirtyTwoBitsKeepTheirBarsAndTotal) {
    // The three counts don't fit in a signed 32-bit number, the last one by exactly one, so a
    // narrow variable anywhere on the way to the bar or the total would show.
    item("/big", kFile, 20000000000);
    item("/mid", kFile, 5000000000);
    item("/small", kFile, 2147483648);
    state.countBytes = 1;
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    // The bars are 5 * 30 / 20 = 7.5 and about 2.147 * 30 / 20 = 3.2, both cut down. The
    // multiplication by 30 has to be done in 64 bits too.
    const std::vector<std::string> expected = {
        " ",
        " /big" + blanks(6) + " " + "20,000,000,000" + "  |" + bar(30),
        // The widest count widens the column of every line.
        " /mid" + blanks(6) + " " + " 5,000,000,000" + "  |" + bar(7),
        " /small" + blanks(4) + " " + " 2,147,483,648" + "  |" + bar(3),
        " ",
        " 3 items, 27,147,483,648 bytes, filter is on.",
        " ",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(SummaryTest, RestrictionFollowsLinksToTheGroup) {
    const int32_t gif = item(".gif", kFileType, 1);
    const int32_t longType = item(".a-long-file-extension", kFileType, 1);
    item("/a.gif", kFile, 3, gif);
    item("/b.a-long-file-extension", kFile, 2, longType);
    // A link of 0 means that the item has no group. Such an item passes whatever restriction is
    // set, which is why /c turns up in both lists below.
    item("/c", kFile, 1, 0);
    EXPECT_EQ(collectRanked(state, kFile, ".gif", kSortByName), 2);
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, ".gif");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/a.gif", "/c"}));
    sink.clearReport();
    // A restriction text longer than 15 characters is used whole.
    showSummary(state, kFile, true, kLabelsLeft, kSortByName, ".a-long-file-extension");
    EXPECT_EQ(labels(lines()), (std::vector<std::string>{"/b.a-long-file-extension", "/c"}));

    const int32_t com = lookupText(state, "com");
    const int32_t de = lookupText(state, "de");
    // "com" and "de" already exist as predefined names, so they are looked up and just given the
    // kinds that the links below lead to.
    symbolAt(state, com).kind = kDomType;
    symbolAt(state, de).kind = kCountry;
    const int32_t exampleCom = item("example.com", kDomain, 1, com);
    const int32_t exampleDe = item("example.de", kDomain, 1, de);
    // This client reaches "com" over two links, first to example.com and from there to its domain
    // type. shop.com below gets there in one, so the search must go on from group to group and not
    // stop after the first.
    item("www.example.com", kClient, 4, exampleCom);
    item("mail.example.de", kClient, 3, exampleDe);
    item("localhost", kClient, 2, 0);
    item("shop.com", kClient, 1, com);
    // The item without a link stays in each client list, even under a text that names no symbol.
    // mail.example.de drops out for "com" because its links lead through example.de to "de".
    const struct {
        int kind;
        const char* subKind;
        std::vector<std::string> names;
    } cases[] = {
        {kClient, "*", {"www.example.com", "mail.example.de", "localhost", "shop.com"}},
        {kClient, "com", {"www.example.com", "localhost", "shop.com"}},
        {kClient, "de", {"mail.example.de", "localhost"}},
        {kDomain, "com", {"example.com"}},
        {kClient, "not-a-symbol", {"localhost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subKind);
        sink.clearReport();
        showSummary(state, c.kind, true, kLabelsLeft, kSortByCount, c.subKind);
        EXPECT_EQ(labels(lines()), c.names);
    }
}

// Remembers how many lines the report list held at each repaint.
struct RepaintProbe : TextSink {
    void repaint() override {
        // The base class runs first so that the probe adds to the sink's behaviour and doesn't
        // replace it.
        TextSink::repaint();
        linesAtRepaint.push_back(lines.size());
    }
    std::vector<size_t> linesAtRepaint;
};

TEST_F(SummaryTest, RepaintsOnceAfterTheHundredAndFirstItem) {
    RepaintProbe probe;
    // The report now goes to the probe, so the fixture's lines() would read the wrong sink and
    // this test looks at probe.lines instead.
    state.sink = &probe;
    // 100 items are still below the mark, 101 reach it, and 150 show that the repaint isn't
    // repeated later. It happens with 102 lines written, the leading blank one included.
    const struct {
        int items;
        std::vector<size_t> linesAtRepaint;
    } cases[] = {{100, {}}, {101, {102}}, {150, {102}}};
    // Lives outside the loop because the symbols stay in the table: the second case adds one item
    // and the third 49 more.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        for (; made < c.items; ++made) {
            char name[16];
            std::snprintf(name, sizeof name, "/r%03d", made);
            item(name, kFile, 1);
        }
        probe.clearReport();
        // clearReport belongs to the base class and knows nothing of the probe's own list, which
        // has to be emptied separately.
        probe.linesAtRepaint.clear();
        showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
        // The leading blank line and the first 101 items are on the list.
        EXPECT_EQ(probe.linesAtRepaint, c.linesAtRepaint);
        EXPECT_EQ(probe.lines.size(), static_cast<size_t>(c.items) + 4);
    }
}

TEST_F(SummaryTest, ItemLimitWritesTheMessageAndAnEmptyReport) {
    // Fills the list to its last place. The full list is still accepted, without a message, and
    // one more item is needed to go over.
    for (int i = 0; i < kItemListSize; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "/%05d", i);
        item(name, kFile, 1);
    }
    EXPECT_EQ(collectAll(state, kFile), kItemListSize);
    EXPECT_TRUE(sink.lines.empty());

    item("/one-too-many", kFile, 1);
    // Going over the limit gives up the whole collection: the result is 0 and not the first 10000
    // items.
    EXPECT_EQ(collectAll(state, kFile), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Internal error, more than 10000 items!"}));

    sink.clearReport();
    // The failed collection is treated as an empty one, so the message is followed by the usual
    // three lines of a report without items.
    showSummary(state, kFile, true, kLabelsLeft, kSortByCount, "*");
    const std::vector<std::string> expected = {
        "Internal error, more than 10000 items!",
        " ",
        " 0 items,             0 hits, filter is on.",
        " ",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_STREQ(state.smallBuffer, "Internal error, more than 10000 items!");
}

TEST_F(SummaryTest, FileTypesListTheirCountedFiles) {
    // For these kinds the link is the negated number of files, which the list shows without the
    // sign: -3 appears as 3 after the tab.
    item(".html", kFileType, 5, -3);
    item(".gif", kFileType, 2, -1);
    item(".css", kFileType, -4, -2);
    item(".txt", kFileType, 0, 0);
    // An entry from before must be gone afterwards, so the list is known to be emptied and not
    // added to.
    sink.addKind("left over");
    fillFileTypes(state);
    EXPECT_EQ(sink.kinds, (std::vector<std::string>{"*\t(all)", ".html\t3", ".gif\t1"}));
    EXPECT_EQ(state.lineBuffer[0], 0);
    // With the filter off the filtered .css and the zero .txt join in. The entries keep the order
    // of entry and aren't ranked by count.
    state.filterOn = 0;
    fillFileTypes(state);
    EXPECT_EQ(sink.kinds, (std::vector<std::string>{"*\t(all)", ".html\t3", ".gif\t1", ".css\t2", ".txt\t0"}));
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(SummaryTest, DomainGroupsListDomainTypesThenCountries) {
    // A country is entered first, so the expected list can't come from symbol order alone: the
    // domain types are gathered in one pass before the countries. "gb" has a negative count and is
    // filtered out.
    item("de", kCountry, 1, -1);
    item("com", kDomType, 3, -2);
    item("info", kDomType, 1, -1);
    item("gb", kCountry, -1, -1);
    fillDomainGroups(state);
    EXPECT_EQ(sink.kinds, (std::vector<std::string>{"*\t(all)", "com\t2", "info\t1", "de\t1"}));
    EXPECT_EQ(state.lineBuffer[0], 0);
}

TEST_F(SummaryTest, LongSubKindEntryIsCutToTheSmallBuffer) {
    const std::string name = "." + std::string(300, 't');
    item(name, kFileType, 1, -7);
    fillFileTypes(state);
    ASSERT_EQ(sink.kinds.size(), 2u);
    // The cut leaves room for the closing null character. As the name alone is longer than the
    // buffer, the tab and the number after it are lost.
    EXPECT_EQ(sink.kinds[1], name.substr(0, kSmallBufferSize - 1));
}

// Loaded logs: the symbols and companions come from the loader, the counts
// from the recount that the view runs after each load.
class LoadedSummaryTest : public ::testing::Test {
protected:
    std::string load(const std::string& content) {
        const std::string message = engine.load(dir.write("access.log", content));
        // An empty message means success. After a failed load there is no recount, and the caller
        // gets the message to compare.
        if (message.empty()) recount(engine.state);
        return message;
    }
    std::vector<std::string> report(int32_t kind, SummaryLayout layout, SortMode sortMode) {
        engine.sink.clearReport();
        showSummary(engine.state, kind, true, layout, sortMode, "*");
        return engine.lineTexts();
    }
    // Declared before the engine, so it is destroyed after it and the directory object outlives
    // whatever works with its files.
    test::ScratchDir dir;
    test::Engine engine;
};

TEST_F(LoadedSummaryTest, CountryReportOfALog) {
    std::string log;
    for (int i = 0; i < 1500; ++i) {
        char date[32];
        // One record per second from midnight, so 1500 records run up to 00:24:59 and come in time
        // order.
        std::snprintf(date, sizeof date, "01/Mar/2026:%02d:%02d:%02d +0100", i / 3600, i / 60 % 60, i % 60);
        // One record in five comes from the gb host, which gives 300 against 1,200 for de.
        log += test::logLine(i % 5 == 4 ? "mail.example.gb" : "www.example.de", date, "GET /a.html HTTP/1.0");
    }
    ASSERT_EQ(load(log), "");
    // The host names' "gb" counts under the United Kingdom's "uk" row.
    const std::vector<std::string> expected = {
        " ",
        " de  Germany" + blanks(8) + " " + "    1,200" + "  |" + bar(30),
        " uk  United Kingdom" + blanks(1) + " " + "      300" + "  |" + bar(7),
        " ",
        " 2 items,         1,500 hits, filter is on.",
        " ",
    };
    EXPECT_EQ(report(kCountry, kLabelsLeft, kSortByCount), expected);
}

TEST_F(LoadedSummaryTest, ReverseSortGroupsHostsByTheirEndingsRightAligned) {
    ASSERT_EQ(load(test::logLine("a.zeta.com", "01/Mar/2026:10:00:00 +0100", "GET /x.html HTTP/1.0") +
                   test::logLine("b.alpha.org", "01/Mar/2026:10:00:01 +0100", "GET /x.html HTTP/1.0") +
                   test::logLine("c.zeta.com", "01/Mar/2026:10:00:02 +0100", "GET /x.html HTTP/1.0")),
              "");
    // The names compare by their dotted parts from the end, so com.zeta.a and com.zeta.c come
    // before org.alpha.b. Reversing the letters instead would put "gro" before "moc" and
    // b.alpha.org first. Right alignment moves the padding in front of the shorter names.
    const std::vector<std::string> reversed = {
        " ",
        "  a.zeta.com" + std::string(" ") + "        1" + "  |" + bar(30),
        "  c.zeta.com" + std::string(" ") + "        1" + "  |" + bar(30),
        " b.alpha.org" + std::string(" ") + "        1" + "  |" + bar(30),
        " ",
        " 3 items,             3 hits, filter is on.",
        " ",
    };
    EXPECT_EQ(report(kClient, kLabelsRight, kSortByReversedName), reversed);
    EXPECT_EQ(labels(report(kClient, kLabelsLeft, kSortByName)), (std::vector<std::string>{"a.zeta.com", "b.alpha.org", "c.zeta.com"}));
}

TEST_F(LoadedSummaryTest, HourlyReportOfMorningTrafficListsEveryHour) {
    ASSERT_EQ(load(test::logLine("h.example.com", "01/Mar/2026:09:00:00 +0100", "GET /a.html HTTP/1.0") +
                   test::logLine("h.example.com", "01/Mar/2026:10:15:00 +0100", "GET /b.html HTTP/1.0")),
              "");
    engine.sink.clearReport();
    // Called directly because report() passes true for the ranked list, which would leave out the
    // 22 hours without hits.
    showSummary(engine.state, kHour, false, kLabelsLeft, kSortByCount, "*");
    const auto all = engine.lineTexts();
    const std::vector<std::string> hours = {
        "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00", "08:00", "09:00", "10:00", "11:00",
        "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
    };
    EXPECT_EQ(labels(all), hours);
    EXPECT_EQ(all[1], " 00:00" + blanks(5) + " " + "        0" + "  |");
    EXPECT_EQ(all[10], " 09:00" + blanks(5) + " " + "        1" + "  |" + bar(30));
    EXPECT_EQ(all[23], " 22:00" + blanks(5) + " " + "        0" + "  |");
}

TEST_F(LoadedSummaryTest, CodesAndCountriesOutsideTheTablesAreUnknown) {
    ASSERT_EQ(load(test::logLine("www.example.zz", "01/Mar/2026:09:00:00 +0100", "GET /a.html HTTP/1.0", "299")), "");
    // An unknown entry is still counted and listed under its own name. The missing description is
    // replaced by one word, which also sets the width: 12 for the country, 13 for the code.
    EXPECT_EQ(report(kCountry, kLabelsLeft, kSortByCount)[1], " zz  Unknown" + blanks(1) + " " + "        1" + "  |" + bar(30));
    EXPECT_EQ(report(kFileCode, kLabelsLeft, kSortByCount)[1], " 299  Unknown" + blanks(1) + " " + "        1" + "  |" + bar(30));
}

// A registered code without a symbol of its own is described by its text.
TEST_F(LoadedSummaryTest, RegisteredCodesWithoutSymbolsAreDescribed) {
    ASSERT_EQ(load(test::logLine("www.example.zz", "01/Mar/2026:09:00:00 +0100", "GET /a.html HTTP/1.0", "308")), "");
    // The label takes 36 characters and the column 3 + 31 + 3 = 37, so ten blanks stand before the
    // 1: one of padding, one separator and eight from the number column.
    EXPECT_EQ(report(kFileCode, kLabelsLeft, kSortByCount)[1],
              " 308  Redirection: Permanent Redirect          1  |" + bar(30));
}

TEST_F(LoadedSummaryTest, KeywordsKeepTheirLoadCountsInByteMode) {
    // The first phrase holds two words and the second repeats "web", so the keyword counts are 2
    // and 1.
    const std::string referrer = "\"http://www.search.example/find?q=web+log\" \"Mozilla/4.0\"";
    const std::string again = "\"http://www.search.example/find?q=web\" \"Mozilla/4.0\"";
    ASSERT_EQ(load(test::logLine("k.example.com", "01/Mar/2026:09:00:00 +0100", "GET /a.html HTTP/1.0", "200",
                                 "1000", referrer) +
                   test::logLine("k.example.com", "01/Mar/2026:09:00:05 +0100", "GET /b.html HTTP/1.0", "200",
                                 "1000", again)),
              "");
    // A byte recount leaves the keywords with their load counts.
    engine.state.countBytes = 1;
    // The records have 1000 bytes each, so keywords counted in bytes would show 2,000 and 1,000
    // instead of 2 and 1.
    recount(engine.state);
    const std::vector<std::string> expected = {
        " ",
        " 'web'" + blanks(5) + " " + "            2" + "  |" + bar(30),
        " 'log'" + blanks(5) + " " + "            1" + "  |" + bar(15),
        " ",
        " 2 items,             3 bytes, filter is on.",
        " ",
    };
    EXPECT_EQ(report(kKeyword, kLabelsLeft, kSortByCount), expected);
}

// The end of the first load filters the site's own referrals and writes them
// to the filter list file, which the second load reads before its records.
// Both loads must give the same phrases: a record of a filtered referrer or
// visitor has none, and never the phrase of the record before it.
TEST_F(LoadedSummaryTest, FirstAndSecondLoadGiveTheSameSearches) {
    const auto line = [](const char* host, const char* time, const char* referrer) {
        return test::logLine(host, std::string("01/Mar/2026:") + time + " +0100", "GET /a.html HTTP/1.0", "200", "10",
                             std::string("\"") + referrer + "\" \"Mozilla/4.0\"");
    };
    // The same host first searches for red shoes and then comes from the site itself. If a phrase
    // were carried over to the next record, the count of red shoes would rise above 2.
    const std::string log = line("a.example.com", "09:00:00", "http://www.google.com/search?q=red+shoes") +
                            line("a.example.com", "09:01:00", "http://www.mysite.com/find?q=blue") +
                            line("a.example.com", "09:02:00", "http://www.mysite.com/page.html") +
                            line("b.example.com", "09:03:00", "http://www.mysite.com/find?q=blue") +
                            line("c.example.com", "09:04:00", "http://www.other.com/?q=red+shoes");
    ASSERT_EQ(load(log), "");
    // Guards the premise of the test: the loader has to recognise this site as the log's own, or
    // nothing would be filtered.
    ASSERT_EQ(engine.state.ownSiteSource, lookupText(engine.state, "http://www.mysite.com"));
    const std::vector<std::string> first = report(kSearch, kLabelsLeft, kSortByCount);
    // The first log has to be gone before the second load, so that equal reports can't come from
    // symbols left in the table.
    unload(engine.state);
    // Makes sure that the second load really starts from a filter list naming the site, which is
    // the difference between the two loads.
    ASSERT_NE(test::readFile(dir.file("Quarvex.dat")).find("http://www.mysite.com"), std::string::npos);
    ASSERT_EQ(load(log), "");
    EXPECT_EQ(report(kSearch, kLabelsLeft, kSortByCount), first);
    EXPECT_EQ(first[1], " [red shoes]" + blanks(0) + " " + "        2" + "  |" + bar(30));
    // Red shoes, from the first and the last record, is the one phrase left. "blue" came from the
    // site's own pages both times and isn't listed.
    EXPECT_EQ(first[3], " 1 items,             2 hits, filter is on.");
}

}  // namespace
}  // namespace quarvex

/*
 * Checks how items enter and leave the filter and how the filter list shows them. The mark is the
 * sign of a symbol's count: adding makes the count negative, removing makes it positive again, and
 * kNegativeZero stands for a filtered item that was never counted. The tests load a small log
 * through the fixture, change marks by name or by a fallback symbol, and compare the counts in the
 * symbol table with the lines of the list. The load has to come first, because the names are
 * looked up among the symbols it created.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/recount.h"
#include "reports/summary_reports.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// Two visitors on one day; nothing is filtered after the load (no referrers).
const std::string kTwoVisitors =
    test::logLine("Beta.example.com", "01/Mar/2026:10:00:00 +0100", "GET /index.html HTTP/1.0") +
    test::logLine("alpha.example.com", "01/Mar/2026:10:00:05 +0100", "GET /index.html HTTP/1.0");

class FilterTest : public ::testing::Test {
protected:
    // Loads and recounts, as the view does before any report.
    void load(const std::string& content) {
        // An empty string means that the load succeeded; with any other the helper ends here and
        // nothing is recounted.
        ASSERT_EQ(engine.load(dir.write("access.log", content)), "");
        recount(engine.state);
    }
    // Returns a reference into the symbol table, so a test can also set a count directly. An
    // unknown name fails the test and yields symbol 0, which keeps a negative lookup result from
    // being used as an index.
    Symbol& symbol(const char* name) {
        const int32_t s = lookupText(engine.state, name);
        EXPECT_GT(s, 0) << name;
        return symbolAt(engine.state, s > 0 ? s : 0);
    }
    std::vector<std::string> filterList(SortMode sortMode) {
        // Puts a character in the line buffer to prove that showing the list leaves the buffer
        // empty, whatever was in it before.
        engine.state.lineBuffer[0] = 'x';
        showFilterList(engine.state, sortMode);
        EXPECT_EQ(engine.state.lineBuffer[0], 0);
        return engine.lineTexts();
    }

    // Declared before the engine and so destroyed after it: the engine's release writes the filter
    // list file into this folder, which must still exist then.
    test::ScratchDir dir;
    test::Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(FilterTest, OwnSiteIsInTheFilterAfterLoad) {
    const std::string tail = "\"http://www.korvane-example.com/index.html\" \"Mozilla/4.0\"";
    load(test::logLine("a.example.com", "01/Mar/2026:10:00:00 +0100", "GET /a.html HTTP/1.0", "200", "100", tail) +
         test::logLine("a.example.com", "01/Mar/2026:10:00:01 +0100", "GET /b.html HTTP/1.0", "200", "100", tail) +
         test::logLine("a.example.com", "01/Mar/2026:10:00:02 +0100", "GET /c.html HTTP/1.0", "200", "100",
                       "\"http://other.example/x.html\" \"Mozilla/4.0\""));
    // The helper does not clear the report, so this line would come first in the result if
    // showFilterList did not drop the earlier report itself.
    engine.sink.addLine("an earlier report");
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " http://www.korvane-example.com  (2)  ", "  ", "  ", "  "}));
}

TEST_F(FilterTest, AddedVisitorIsListedWithItsCount) {
    std::string twelveHits;
    for (int i = 0; i < 12; ++i) {
        char date[32];
        // Seconds run from 00 to 11, padded to the two digits the log's date format has.
        std::snprintf(date, sizeof date, "01/Mar/2026:10:00:%02d +0100", i);
        twelveHits += test::logLine("alpha.example.com", date, "GET /index.html HTTP/1.0");
    }
    load(twelveHits);
    ASSERT_EQ(symbol("alpha.example.com").count, 12);
    addToFilter(engine.state, "alpha.example.com", 0);
    EXPECT_EQ(symbol("alpha.example.com").count, -12);
    // The list prints the magnitude, 12, and not the stored -12.
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " alpha.example.com  (12)  ", "  ", "  ", "  "}));

    removeFromFilter(engine.state, "alpha.example.com", 0);
    // An empty list has its message in place of the items and closes with two blank lines, where a
    // list with items closes with three.
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " No items in filter  ", "  ", "  "}));
    EXPECT_EQ(symbol("alpha.example.com").count, 12);
}

TEST_F(FilterTest, SortOffOrdersByKindHighestFirstAndSortOnByName) {
    load(kTwoVisitors);
    // Names of three kinds. The visitors count 1 each, the day and the file type 2 each, so an
    // order by count alone would put the visitors last.
    for (const char* name : {"Beta.example.com", "01/Mar/2026", ".html", "alpha.example.com"})
        addToFilter(engine.state, name, 0);
    // Collected in symbol order: Beta (13), the day (8), .html (11), alpha (13).
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " Beta.example.com  (1)  ", " alpha.example.com  (1)  ", " .html  (2)  ",
                                    " 01/Mar/2026  (2)  ", "  ", "  ", "  "}));
    // Letter case is ignored: by character code "Beta" would come before "alpha". The dot of .html
    // still sorts before the digit 0.
    const Lines byName = {" ", " .html  (2)  ", " 01/Mar/2026  (2)  ", " alpha.example.com  (1)  ",
                          " Beta.example.com  (1)  ", "  ", "  ", "  "};
    EXPECT_EQ(filterList(kSortByName), byName);
    // Sorting by reversed name makes no difference to this list; it gives the plain name order.
    EXPECT_EQ(filterList(kSortByReversedName), byName);
}

TEST_F(FilterTest, AddingAZeroCountLeavesTheItemUnfiltered) {
    load(kTwoVisitors);
    // The count is an integer, so negating zero gives zero again and no mark remains. A filtered
    // zero needs the separate value kNegativeZero.
    symbol("/index.html").count = 0;
    addToFilter(engine.state, "/index.html", 0);
    EXPECT_EQ(symbol("/index.html").count, 0);
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " No items in filter  ", "  ", "  "}));
}

TEST_F(FilterTest, AddThenRemoveRestoresTheCount) {
    load(kTwoVisitors);
    // The last case does not fit in 32 bits, so a count narrowed on its way through the mark or
    // the printed line would show.
    const struct {
        int64_t count;
        int64_t filtered;
        const char* line;
    } cases[] = {
        {12, -12, " Beta.example.com  (12)  "},
        {1, -1, " Beta.example.com  (1)  "},
        {5000000000, -5000000000, " Beta.example.com  (5000000000)  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        symbol("Beta.example.com").count = c.count;
        addToFilter(engine.state, "Beta.example.com", 0);
        EXPECT_EQ(symbol("Beta.example.com").count, c.filtered);
        // A second add keeps the mark and the magnitude.
        addToFilter(engine.state, "Beta.example.com", 0);
        // Adding must not simply flip the sign, or the second add would turn -12 back into 12 and
        // unfilter the item.
        EXPECT_EQ(symbol("Beta.example.com").count, c.filtered);
        // Index 1 is the first item, after the blank line that opens the list.
        EXPECT_EQ(filterList(kSortByCount)[1], c.line);
        removeFromFilter(engine.state, "Beta.example.com", 0);
        EXPECT_EQ(symbol("Beta.example.com").count, c.count);
        // Removing an unfiltered item changes nothing.
        removeFromFilter(engine.state, "Beta.example.com", 0);
        EXPECT_EQ(symbol("Beta.example.com").count, c.count);
    }
}

TEST_F(FilterTest, NegativeZeroIsListedWithZeroAndRemovedToZero) {
    load(kTwoVisitors);
    symbol("/index.html").count = kNegativeZero;
    // A name from the filter list file that the log never mentioned has no kind.
    const int32_t unseen = internText(engine.state, "never.seen.example");
    symbolAt(engine.state, unseen).count = kNegativeZero;
    // Both symbols carry the same mark, but the one without a kind is left out, so being listed
    // takes a kind as well as a mark.
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " /index.html  (0)  ", "  ", "  ", "  "}));
    removeFromFilter(engine.state, "/index.html", 0);
    // Removal gives a plain zero, which no longer counts as filtered.
    EXPECT_EQ(symbol("/index.html").count, 0);
}

TEST_F(FilterTest, FallbackSymbolIsUsedWhenTheNameIsNotAnItem) {
    load(kTwoVisitors);
    const int32_t beta = lookupText(engine.state, "Beta.example.com");
    // A cut label from a summary line names no symbol; its tag does.
    addToFilter(engine.state, "Beta.exam", beta);
    EXPECT_EQ(symbolAt(engine.state, beta).count, -1);
    // A name that exists wins over the tag.
    addToFilter(engine.state, "alpha.example.com", beta);
    EXPECT_EQ(symbol("alpha.example.com").count, -1);
    // Removal resolves names the same way: the cut label finds no symbol, so the tag is used and
    // -1 becomes 1.
    removeFromFilter(engine.state, "Beta.exam", beta);
    EXPECT_EQ(symbolAt(engine.state, beta).count, 1);
}

TEST_F(FilterTest, FallbacksThatAreNoItemChangeNothingVisible) {
    load(kTwoVisitors);
    const int32_t beyond = engine.state.symbols.symbolCount + 5;
    // Symbol 0, a negative number and a number past the end of the table. The name is unknown too,
    // so each call is left with nothing to mark, and symbol 0 must keep its count of 0.
    for (int32_t fallback : {0, -1, beyond}) {
        SCOPED_TRACE(fallback);
        addToFilter(engine.state, "no such name", fallback);
        EXPECT_EQ(symbolAt(engine.state, 0).count, 0);
        EXPECT_EQ(filterList(kSortByCount), (Lines{" ", " No items in filter  ", "  ", "  "}));
    }
}

TEST_F(FilterTest, ListIsTheSameWithTheFilterOff) {
    load(kTwoVisitors);
    addToFilter(engine.state, "alpha.example.com", 0);
    const Lines expected = {" ", " alpha.example.com  (1)  ", "  ", "  ", "  "};
    EXPECT_EQ(filterList(kSortByCount), expected);
    // Switching the filter off leaves the marks in place, and the list is built from the marks.
    engine.state.filterOn = 0;
    EXPECT_EQ(filterList(kSortByCount), expected);
}

TEST_F(FilterTest, TooManyItemsGiveTheMessageAndAnEmptyList) {
    load(kTwoVisitors);
    // The log has no referrers, so the filter starts empty and these items fill the list to
    // exactly kItemListSize. Kind and count are set by hand because interning a name gives it no
    // kind, and the list would skip it.
    for (int i = 0; i < kItemListSize; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/hidden%05d", i);
        Symbol& hidden = symbolAt(engine.state, internText(engine.state, name));
        hidden.kind = kFile;
        hidden.count = -1;
    }
    const Lines full = filterList(kSortByCount);
    // The four extra lines are the blank one at the top and three at the end. Items therefore take
    // the indexes 1 to kItemListSize, and the next index holds the first closing line.
    ASSERT_EQ(full.size(), static_cast<size_t>(kItemListSize) + 4);
    EXPECT_EQ(full[1], " /hidden00000  (1)  ");
    EXPECT_EQ(full[kItemListSize + 1], "  ");

    // One item more than fits. The list is then not cut short: the message is followed by the form
    // of an empty list, without any of the items.
    addToFilter(engine.state, "alpha.example.com", 0);
    EXPECT_EQ(filterList(kSortByCount), (Lines{" ", "Too many items ...", " No items in filter  ", "  ", "  "}));
}

}  // namespace
}  // namespace quarvex

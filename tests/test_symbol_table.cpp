#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/classifiers/reference_codes.h"
#include "engine/tables/symbol_table.h"
#include "reports/reference_tables.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

const unsigned char* bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

int32_t internOf(EngineState& state, const std::string& key) {
    return intern(state, bytes(key.data()), bytes(key.data()) + key.size());
}

class SymbolTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.sink = &sink;
        startSymbols(state);
        startPlaceholders(state);
    }
    void TearDown() override { releaseSymbols(state); }
    EngineState state;
    TextSink sink;
};

TEST_F(SymbolTableTest, PredefinedGroupsHaveFixedNumbers) {
    const SymbolTable& table = state.symbols;
    EXPECT_EQ(table.firstHour, 26);
    EXPECT_EQ(table.firstDomType, 50);
    EXPECT_EQ(table.firstCountry, 59);
    EXPECT_EQ(table.firstStatus, 302);
    EXPECT_EQ(table.firstLoaded, 322);
    EXPECT_EQ(table.rootFile, 347);
    EXPECT_EQ(table.noFileType, 348);
    EXPECT_EQ(table.symbolCount, 349);
    EXPECT_EQ(lookupText(state, "arpa"), 57);
    EXPECT_EQ(lookupText(state, "nato"), 58);
    EXPECT_EQ(lookupText(state, "{Date}"), 8);
    EXPECT_EQ(lookupText(state, "'-'"), 25);
    EXPECT_EQ(lookupText(state, "00:00"), 26);
    EXPECT_EQ(lookupText(state, "23:00"), 49);
    EXPECT_EQ(symbolAt(state, 49).link, 23);
    EXPECT_EQ(symbolAt(state, 49).kind, kHour);
    EXPECT_EQ(lookupText(state, "ad"), 59);
    EXPECT_EQ(lookupText(state, "zw"), 301);
    EXPECT_EQ(lookupText(state, "200"), 302);
    EXPECT_EQ(lookupText(state, "503"), 321);
    EXPECT_EQ(lookupText(state, "/"), 347);
    EXPECT_EQ(lookupText(state, "/?"), 348);
}

// Each row's code is the symbol at its place in the group (a repeated code
// would shift every later number), and that symbol is described by the row's text.
TEST_F(SymbolTableTest, EveryCodeRowIsTheSymbolItDescribes) {
    struct Group {
        const char* name;
        const CodeRow* rows;
        int32_t count;
        int32_t first;
        int kind;
    };
    const Group groups[] = {
        {"domain types", kDomTypeRows, kDomTypeCount, kFirstDomType, kDomType},
        {"countries", kCountryRows, kCountryCount, kFirstCountry, kCountry},
        {"status codes", kStatusRows, kStatusCount, kFirstStatus, kFileCode},
    };
    for (const Group& group : groups) {
        for (int32_t i = 0; i < group.count; ++i) {
            const CodeRow& row = group.rows[i];
            EXPECT_EQ(lookupText(state, row.code), group.first + i) << group.name << " " << row.code;
            EXPECT_STREQ(describeSymbol(group.kind, group.first + i, row.code), row.text)
                << group.name << " " << row.code;
        }
        const int32_t next = group.first + group.count;
        EXPECT_EQ(describeSymbol(group.kind, next, symbolAt(state, next).name), nullptr) << group.name;
    }
}

// Codes without a symbol of their own are described by their text, with the
// class of their first digit; codes outside the registry stay undescribed.
TEST_F(SymbolTableTest, OtherStatusCodesAreDescribedByTheirText) {
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"100", "Informational: Continue"},
        {"308", "Redirection: Permanent Redirect"},
        {"405", "Failure: Method Not Allowed"},
        {"429", "Failure: Too Many Requests"},
        {"444", "Failure: No Response"},
        {"499", "Failure: Client Closed Request"},
        {"504", "Failure: Gateway Timeout"},
        {"511", "Failure: Network Authentication Required"},
        {"299", nullptr},
        {"600", nullptr},
        {"30", nullptr},
        {"3080", nullptr},
    };
    for (const auto& c : cases) {
        const int32_t s = internText(state, c.code);
        const char* text = describeSymbol(kFileCode, s, symbolAt(state, s).name);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.code;
        } else {
            EXPECT_STREQ(text, c.text) << c.code;
        }
    }
    // The classes follow the first digit in every row.
    const auto classOf = [](char digit) -> std::string {
        switch (digit) {
            case '1': return "Informational: ";
            case '2': return "Success: ";
            case '3': return "Redirection: ";
            default: return "Failure: ";
        }
    };
    for (const CodeRow* rows : {static_cast<const CodeRow*>(kStatusRows), static_cast<const CodeRow*>(kOtherStatusRows)}) {
        const int count = rows == kStatusRows ? kStatusCount : kOtherStatusCount;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(std::string(rows[i].text).rfind(classOf(rows[i].code[0]), 0), 0u) << rows[i].code;
    }
    // No code has two rows.
    for (int i = 0; i < kStatusCount; ++i) EXPECT_EQ(otherStatusText(kStatusRows[i].code), nullptr);
}

TEST_F(SymbolTableTest, PlaceholdersDisplayAsHyphenAndAreDistinct) {
    for (int k = 1; k < kGrammarSymbols; ++k) {
        const int32_t n = state.symbols.placeholders[k];
        EXPECT_EQ(n, 321 + k);
        EXPECT_STREQ(symbolAt(state, n).name, "-");
        EXPECT_EQ(symbolAt(state, n).kind, k);
    }
    // The text "-" itself is none of them.
    EXPECT_EQ(lookupText(state, "-"), -1);
    EXPECT_EQ(internText(state, "page.html"), 349);
}

TEST_F(SymbolTableTest, FoldedInterningSharesOneLowerCaseSymbol) {
    const std::string upper = "ABC";
    const std::string lower = "abc";
    const int32_t a = internFolded(state, bytes(upper.data()), bytes(upper.data()) + 3);
    const int32_t b = internFolded(state, bytes(lower.data()), bytes(lower.data()) + 3);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(symbolAt(state, a).name, "abc");
    const int32_t exact = internOf(state, upper);
    EXPECT_NE(exact, a);
    EXPECT_STREQ(symbolAt(state, exact).name, "ABC");
    EXPECT_EQ(lookupFolded(state, bytes("aBc"), bytes("aBc") + 3), a);
}

TEST_F(SymbolTableTest, KeysNeverReadOrChangeTheBytesAfterThem) {
    for (unsigned char follower : {0x00, 0x01}) {
        unsigned char buffer[] = {'k', 'e', 'y', follower, 'z'};
        const int32_t n = intern(state, buffer, buffer + 3);
        EXPECT_STREQ(symbolAt(state, n).name, "key");
        EXPECT_EQ(buffer[3], follower);
        EXPECT_EQ(lookup(state, buffer, buffer + 3), n);
        EXPECT_EQ(lookup(state, buffer, buffer + 4), -1) << "a longer key is another key";
    }
}

TEST_F(SymbolTableTest, SymbolLimitStopsInsertionAndKeepsEarlierNumbers) {
    int32_t last = 0;
    for (int i = 0; state.symbols.symbolCount < kSymbolLimit; ++i) {
        last = internOf(state, "name" + std::to_string(i));
        ASSERT_FALSE(failed(state));
    }
    EXPECT_EQ(last, kSymbolLimit - 1);
    EXPECT_EQ(internOf(state, "one too many"), 0);
    EXPECT_STREQ(state.message, "Number of symbol names exceeds the limit.");
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.back().text, "Number of symbol names exceeds the limit.");
    EXPECT_EQ(internOf(state, "name0"), 349);
    EXPECT_EQ(internOf(state, "name" + std::to_string(kSymbolLimit - 350)), kSymbolLimit - 1);
}

TEST_F(SymbolTableTest, NameSpaceLimitStopsInsertion) {
    const std::string filler(999, 'x');
    int inserted = 0;
    while (!failed(state)) {
        internOf(state, std::to_string(inserted++) + filler);
        ASSERT_LT(inserted, 2000);
    }
    EXPECT_STREQ(state.message, "Symbol name space too small.");
    // Every text that went in used at most the name space and its NULs.
    EXPECT_LE(nameBytesUsed(state.symbols), kNameSpaceSize);
    EXPECT_GT(inserted, kNameSpaceSize / 1010);
}

// A growing table with small first sizes, so that a few hundred names
// rehash it: a view taken before must still read the buckets it was taken with.
class SymbolViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.sink = &sink;
        SymbolCapacity capacity;
        capacity.symbols = 512;
        capacity.buckets = 1024;
        capacity.nameSpace = 4096;
        capacity.grows = true;
        capacity.largestNameSpace = int64_t{1} << 24;
        startSymbols(state, capacity);
        startPlaceholders(state);
    }
    void TearDown() override { releaseSymbols(state); }

    std::vector<std::string> enter(const std::string& prefix, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(prefix + std::to_string(i));
            internOf(state, names.back());
        }
        return names;
    }
    // The view's numbers for `names`, looked up together as a part does.
    static std::vector<int32_t> inView(const SymbolView& view, const std::vector<std::string>& names) {
        std::vector<SymbolKey> keys;
        std::vector<uint32_t> hashes;
        for (const std::string& name : names) {
            keys.push_back({bytes(name.data()), bytes(name.data()) + name.size()});
            hashes.push_back(nameHash(keys.back().start, keys.back().end));
        }
        std::vector<int32_t> numbers(names.size());
        lookupKeysInView(view, keys.data(), hashes.data(), keys.size(), numbers.data());
        return numbers;
    }
    int32_t lookupOf(const std::string& name) {
        return lookup(state, bytes(name.data()), bytes(name.data()) + name.size());
    }

    EngineState state;
    TextSink sink;
};

TEST_F(SymbolViewTest, AViewFindsWhatTheTableHeldAndPassesOverWhatCameLater) {
    const std::vector<std::string> before = enter("before-", 100);
    const SymbolView view = viewOf(state.symbols);
    const std::vector<std::string> after = enter("after-", 3000);
    ASSERT_FALSE(failed(state));
    ASSERT_NE(view.buckets.get(), state.symbols.buckets.get()) << "the table was to be rehashed after the view";
    const std::vector<int32_t> found = inView(view, before);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(found[i], lookupOf(before[i])) << before[i];
    for (int32_t n : inView(view, after)) EXPECT_EQ(n, -1);
    for (int32_t n : inView(view, {"never-entered", "", "before-100"})) EXPECT_EQ(n, -1);
    // Predefined names and placeholders as the table finds them.
    const std::vector<std::string> predefined = {"GET", "com", "/", "/?"};
    const std::vector<int32_t> numbers = inView(view, predefined);
    for (size_t i = 0; i < predefined.size(); ++i) EXPECT_EQ(numbers[i], lookupOf(predefined[i])) << predefined[i];
}

// A view reads an entry's name as it is, and making an agent or site item
// moves it past the key's prefix: keys that could meet such an item are
// left to the table (-1) while the names beside them are found.
TEST_F(SymbolViewTest, KeysThatCouldMeetAMovedNameAreLeftToTheTable) {
    const std::string agentKey = std::string{static_cast<char>(kAgentKeyMark), agentKeyLetter(kBrowser)} + "Lynx";
    const std::string nulBeforeLast("Lyn\0x", 5);
    const std::string plain = "Lynx";
    for (const std::string& name : {agentKey, nulBeforeLast, plain}) internOf(state, name);
    const SymbolView view = viewOf(state.symbols);
    EXPECT_EQ(inView(view, {agentKey}).front(), -1) << "before the item is made";
    makeKeyedItem(state.symbols, lookupOf(agentKey), kBrowser);
    ASSERT_STREQ(symbolAt(state, lookupOf(agentKey)).name, "Lynx");
    // The moved name's bytes, its NUL and the next name's first byte: a key
    // of the item key's length.
    const std::string movedBytes("Lynx\0L", 6);
    const std::vector<int32_t> numbers = inView(view, {agentKey, nulBeforeLast, movedBytes, plain});
    EXPECT_EQ(numbers[0], -1);
    EXPECT_EQ(numbers[1], -1);
    EXPECT_EQ(numbers[2], -1);
    EXPECT_EQ(numbers[3], lookupOf(plain));
    EXPECT_NE(numbers[3], -1);
}

// Another thread looks up in a view while the table's own thread enters
// names, rehashes and makes items (a data race here is what the thread
// sanitizer's runs of this test catch).
TEST_F(SymbolViewTest, AViewIsReadWhileTheTableGoesOn) {
    const std::vector<std::string> before = enter("before-", 300);
    std::vector<int32_t> expected;
    for (const std::string& name : before) expected.push_back(lookupOf(name));
    const std::string agentKey = std::string{static_cast<char>(kAgentKeyMark), agentKeyLetter(kAgent)} + "curl";
    const int32_t agent = internOf(state, agentKey);
    const SymbolView view = viewOf(state.symbols);
    std::atomic<bool> entering{true};
    std::atomic<int> wrong{0}, rounds{0};
    std::thread reader([&] {
        while (entering.load() || rounds.load() == 0) {
            if (inView(view, before) != expected) wrong.fetch_add(1);
            rounds.fetch_add(1);
        }
    });
    makeKeyedItem(state.symbols, agent, kAgent);
    enter("after-", 20000);
    entering.store(false);
    reader.join();
    EXPECT_FALSE(failed(state));
    EXPECT_GT(rounds.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace quarvex

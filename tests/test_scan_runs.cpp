#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/base/limits.h"
#include "engine/parsing/scan_runs.h"
#include "engine/parsing/scanner.h"
#include "engine/reading/text_file.h"

namespace quarvex {
namespace {

// The bytes on which the automaton stays in `state`, from its tables.
std::array<bool, 256> staysOf(int state) {
    std::array<bool, 256> stays{};
    for (int b = 0; b < 256; ++b) stays[b] = kScanTransitions[state][kScanClassOf[b]] == state;
    return stays;
}

constexpr RunSkipper kSkippers[] = {RunSkipper::Bytes, RunSkipper::Sse2, RunSkipper::Avx2};

TEST(ScanRuns, TheLongRunsHaveTheVectorForm) {
    for (int state : {scanner::sWord, scanner::sInString, scanner::sInBrackets, scanner::sQuery, scanner::sQueryText})
        EXPECT_TRUE(makeRunExits(staysOf(state)).vector) << "state " << state;
    // White space stays on a handful of bytes only: no such form.
    EXPECT_FALSE(makeRunExits(staysOf(scanner::sBlank)).vector);
}

// Every skipper stops at the first byte that leaves the state, wherever it
// falls in or across the vectors, and at the end marker when none does.
TEST(ScanRuns, EverySkipperStopsWhereTheAutomatonLeavesTheState) {
    constexpr int kRun = 100;
    for (int state = 0; state < kScanStates; ++state) {
        const std::array<bool, 256> stays = staysOf(state);
        const RunExits exits = makeRunExits(stays);
        if (!exits.vector) continue;
        for (RunSkipper skipper : kSkippers) {
            if (!runSkipperAvailable(skipper)) continue;
            for (int start = 0; start < 4; ++start) {
                std::vector<unsigned char> buffer(start + kRun + 1 + kRunReadAhead, 'a');
                unsigned char* run = buffer.data() + start;
                unsigned char* end = run + kRun;
                *end = kEndMarker;
                for (int at = 0; at < kRun; at += 7) {
                    for (int b = 0; b < 256; ++b) {
                        run[at] = static_cast<unsigned char>(b);
                        const unsigned char* expected = stays[b] ? end : run + at;
                        ASSERT_EQ(skipRunWith(skipper, exits, run, end), expected)
                            << "state " << state << " skipper " << static_cast<int>(skipper) << " byte " << b
                            << " at " << at;
                    }
                    run[at] = 'a';
                }
            }
        }
    }
}

TEST(ScanRuns, TheChosenSkipperIsOneTheProcessorHas) {
    unsigned char text[8 + kRunReadAhead] = "abc def";
    const RunExits exits = makeRunExits(staysOf(scanner::sWord));
    EXPECT_EQ(skipRun(exits, text, text + 7), text + 3);
}

}  // namespace
}  // namespace quarvex

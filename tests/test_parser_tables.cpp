// The generated parser tables, run on token sequences by a bare copy of the
// driver's stack discipline (no actions, no error recovery).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/grammar.h"
#include "engine/base/limits.h"
#include "engine/base/symbols.h"
#include "parser_tables.inc"

namespace quarvex {
namespace {

namespace tables = parser_tables;
using Tokens = std::vector<int>;

// Broken stands apart from SyntaxError so that a case expecting rejection can't pass because the
// tables are at fault.
enum class Outcome { Accepted, SyntaxError, Broken };

struct Parse {
    // Starts as Broken, so each early return in simulate reports a fault with only problem filled
    // in; just the last step of a run that ends properly overwrites it.
    Outcome outcome = Outcome::Broken;
    std::vector<int> reductions;  // in the order they were made
    size_t lookAhead = 0;         // position of the look-ahead when the run ended
    size_t maxDepth = 0;          // deepest parse stack seen
    std::string problem;          // why the run is Broken
};

// A stack underflow, a missing goto or a run that does not end is a fault of
// the tables, never a syntax error: the run is Broken then.
Parse simulate(const Tokens& tokens) {
    // The main loop shifts a token when the table has an entry for it, otherwise makes the state's
    // default reduction, and with neither ends the run. Both kinds of step hand reductions to
    // reduce, which moves stack and state together.
    Parse run;
    // Holds the states below the current one: one entry for each grammar symbol read and not yet
    // reduced, namely the state the symbol was read in. The current state is only in state, so
    // maxDepth doesn't count it.
    std::vector<int> stack;
    int state = 0;
    size_t pos = 0;

    auto push = [&](int value) {
        stack.push_back(value);
        if (stack.size() > run.maxDepth) run.maxDepth = stack.size();
    };
    // Makes one reduction and any that follow directly from it. On true, state is the goto target
    // and the stack has one entry for the new nonterminal; on false, problem is set and the caller
    // must end the run.
    auto reduce = [&](int p) {
        for (;;) {
            // Productions are numbered from 1 and p indexes kProductions directly, so the range is
            // checked before the look-up.
            if (p <= 0 || p > grammar::kProductionCount) {
                run.problem = "reduction by unknown production " + std::to_string(p);
                return false;
            }
            run.reductions.push_back(p);
            const grammar::Production& production = grammar::kProductions[p];
            // An empty production has no entry to take over, so the current state is pushed as the
            // one its nonterminal is read in. The goto look-up below then finds it on top, as for
            // any other length.
            if (production.length == 0) {
                push(state);
            } else {
                // At least one entry must be left after the cut, because stack.back() is read
                // next; a size equal to the length leaves exactly one.
                if (stack.size() < static_cast<size_t>(production.length)) {
                    run.problem = "stack underflow reducing production " + std::to_string(p);
                    return false;
                }
                // One entry fewer than the length goes, as the lowest one now serves the
                // nonterminal. With length 3 and a stack of 0, 5, 7, 9 the entries 7 and 9 go, and
                // 5, the state before the three symbols, is on top.
                stack.resize(stack.size() - (production.length - 1));
            }
            int target = tables::kGoto[stack.back()][production.lhs - grammar::kFirstNonterminal];
            if (target > 0) {
                state = target;
                return true;
            }
            if (target == 0) {
                run.problem = "no goto after reducing production " + std::to_string(p);
                return false;
            }
            // A negative goto means the nonterminal was the last symbol of production -target,
            // which is reduced at once without entering a state. Its stack entry is already in
            // place, so nothing is pushed here.
            p = -target;
        }
    };

    // The bound turns a cycle of default reductions, which consume no token, into a Broken run
    // instead of a hang.
    for (int steps = 0; steps < 100000; ++steps) {
        // Set before the step moves pos, so that every return in the loop leaves it at the token
        // this step looked at, even when a shift's own reduction fails.
        run.lookAhead = pos;
        if (state < 0 || state >= tables::kStateCount) {
            run.problem = "state " + std::to_string(state) + " out of range";
            return run;
        }
        if (pos >= tokens.size()) {
            run.problem = "read past the second <eof>";
            return run;
        }
        // A positive entry is the next state, a negative one shifts the token and reduces by
        // production -entry, and 0 means the token can't be shifted here.
        int entry = tables::kShift[state][grammar::terminalColumn(tokens[pos])];
        if (entry != 0) {
            // The push comes before either branch: a reduction that follows at once counts the
            // token just shifted among the production's symbols and needs its entry.
            push(state);
            ++pos;
            if (entry > 0) {
                state = entry;
            } else if (!reduce(-entry)) {
                return run;
            }
            continue;
        }
        // Reached only when the token can't be shifted. The token stays as look-ahead and is tried
        // again in the state the reduction leads to.
        if (int p = tables::kDefaultReduction[state]; p != 0) {
            if (!reduce(p)) return run;
            continue;
        }
        // Nothing can be shifted or reduced: in the accepting state that is the proper end, in any
        // other state the token is an error.
        run.outcome = state == tables::kAcceptState ? Outcome::Accepted : Outcome::SyntaxError;
        return run;
    }
    run.problem = "no end after 100000 steps";
    return run;
}

constexpr int W = kWord, N = kNumb, B = kBrackets, Q = kQuery, S = kString, H = kHyphen;

// One log line: its tokens and the line end.
Tokens line(Tokens tokens) {
    // The parameter is a copy, so shared lists such as kClfFields keep their length. An empty list
    // gives a lone kEol, which is an empty line.
    tokens.push_back(kEol);
    return tokens;
}

// A whole input: the lines, then the two end markers the scanner delivers.
Tokens input(const std::vector<Tokens>& lines) {
    // For example, input({kClfLine}) is seven fields, kEol and two kEof, ten tokens in all, so an
    // accepted run ends with lookAhead 9.
    Tokens tokens;
    for (const Tokens& l : lines) tokens.insert(tokens.end(), l.begin(), l.end());
    tokens.push_back(kEof);
    tokens.push_back(kEof);
    return tokens;
}

Tokens concat(Tokens a, const Tokens& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// host, identity '-', user (a bracketed token), date, request, status, size.
const Tokens kClfFields = {W, H, B, B, S, N, N};
// Must stay below kClfFields, which it copies while the globals are initialised in order of
// definition.
const Tokens kClfLine = line(kClfFields);

// Tells only whether a production occurs, not where or how often.
bool contains(const std::vector<int>& values, int value) {
    for (int v : values) {
        if (v == value) return true;
    }
    return false;
}

struct Case {
    std::string name;
    Tokens tokens;
    bool accepted;
};

TEST(ParserTablesTest, AcceptsTheRecordLanguage) {
    const Case cases[] = {
        {"CLF line", input({kClfLine}), true},
        {"referrer and agent", input({line(concat(kClfFields, {S, S}))}), true},
        {"referrer with query, then agent", input({line(concat(kClfFields, {S, Q, S}))}), true},
        {"referrer with query, no agent", input({line(concat(kClfFields, {S, Q}))}), true},
        {"only a referrer", input({line(concat(kClfFields, {S}))}), true},
        {"agent with query", input({line(concat(kClfFields, {S, S, Q}))}), true},
        {"request with query", input({line({W, H, B, B, S, Q, N, N})}), true},
        {"request split by a quote", input({line({W, H, B, B, S, W, S, N, N})}), true},
        {"request with query and a split one", input({line({W, H, B, B, S, Q, W, S, N, N})}), false},
        {"numeric client", input({line({N, H, B, B, S, N, N})}), true},
        {"date as a number", input({line({W, H, B, N, S, N, N})}), true},
        {"size as a hyphen", input({line({W, H, B, B, S, N, H})}), true},
        {"client, word, identity", input({line({W, W, H, B, B, S, N, N})}), true},
        {"client, number, identity", input({line({W, N, H, B, B, S, N, N})}), true},
        {"identity field a word", input({line({W, W, B, B, S, N, N})}), false},
        {"identity field a number", input({line({W, N, B, B, S, N, N})}), false},
        {"no identity field", input({line({W, B, B, S, N, N})}), false},
        {"broken off after the date", input({line({W, H, B, B})}), false},
        {"broken off after the status", input({line({W, H, B, B, S, N})}), false},
        {"bad line between good ones", input({kClfLine, line({W, H, B, B}), kClfLine}), false},
        {"three strings after the size", input({line(concat(kClfFields, {S, S, S}))}), false},
        {"query after the agent's query", input({line(concat(kClfFields, {S, S, Q, Q}))}), false},
        {"<error> token as the request", input({line({W, H, B, B, kError, N, N})}), false},
        {"empty line between records", input({kClfLine, line({}), kClfLine}), true},
        {"empty line first and last", input({line({}), kClfLine, line({})}), true},
        {"only a line end", input({line({})}), true},
        {"several empty lines", input({line({}), line({}), line({})}), true},
        {"no line end before <eof>", input({kClfFields}), false},
        {"second line without line end", input({kClfLine, kClfFields}), false},
        {"empty input", input({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parse run = simulate(c.tokens);
        // Checked first, since a Broken run would otherwise agree with a case that expects no
        // acceptance.
        ASSERT_NE(run.outcome, Outcome::Broken) << run.problem;
        EXPECT_EQ(run.outcome == Outcome::Accepted, c.accepted);
        if (run.outcome == Outcome::Accepted) {
            // The driver finishes with the second end marker as its look-ahead.
            EXPECT_EQ(run.lookAhead, c.tokens.size() - 1);
        }
    }
}

// With no referrer or agent, the empty alternatives 20, 22 and 24 are still reduced, so each field
// is reported in its place.
TEST(ParserTablesTest, ReducesAClfLineInFieldOrder) {
    Parse run = simulate(input({kClfLine}));
    ASSERT_EQ(run.outcome, Outcome::Accepted) << run.problem;
    // client, user, date, request text, request, status, size, referrer,
    // query, agent, line end, line, log
    EXPECT_EQ(run.reductions, (std::vector<int>{8, 10, 11, 16, 13, 17, 19, 20, 22, 24, 26, 5, 2}));
}

// The second record reduces 21, 23 and 25 where the first has 20, 22 and 24, and ends with 3
// instead of 2 because a log already stands before it.
TEST(ParserTablesTest, ReducesAnExtendedLineInFieldOrder) {
    Parse run = simulate(input({kClfLine, line(concat(kClfFields, {S, Q, S}))}));
    ASSERT_EQ(run.outcome, Outcome::Accepted) << run.problem;
    EXPECT_EQ(run.reductions, (std::vector<int>{8, 10, 11, 16, 13, 17, 19, 20, 22, 24, 26, 5, 2,  //
                                                8, 10, 11, 16, 13, 17, 19, 21, 23, 25, 26, 5, 3}));
}

TEST(ParserTablesTest, PicksTheAlternativeOfEachField) {
    struct Alternative {
        std::string name;
        Tokens line;
        std::vector<int> reduced;  // productions the line must reduce
        // The rival alternatives of the same field, which must not occur anywhere in the run.
        std::vector<int> notReduced;
    };
    const Alternative alternatives[] = {
        {"numeric client", line({N, H, B, B, S, N, N}), {9, 5}, {8}},
        {"date as a number", line({W, H, B, N, S, N, N}), {12}, {11}},
        {"request with query", line({W, H, B, B, S, Q, N, N}), {16, 14}, {13, 15}},
        {"request split by a quote", line({W, H, B, B, S, W, S, N, N}), {16, 15}, {13, 14}},
        {"size as a hyphen", line({W, H, B, B, S, N, H}), {18}, {19}},
        {"a lone string is the referrer", line(concat(kClfFields, {S})), {21, 22, 24}, {20, 25}},
        {"referrer query", line(concat(kClfFields, {S, Q})), {21, 23, 24}, {22, 27}},
        {"agent with query", line(concat(kClfFields, {S, S, Q})), {21, 22, 27}, {23, 25}},
        {"plain agent", line(concat(kClfFields, {S, S})), {21, 22, 25}, {24, 27}},
        {"client, word, identity", line({W, W, H, B, B, S, N, N}), {8, 6}, {5, 7}},
        {"client, number, identity", line({N, N, H, B, B, S, N, N}), {9, 7}, {5, 6}},
        {"empty line", line({}), {4, 2}, {26}},
    };
    for (const Alternative& a : alternatives) {
        SCOPED_TRACE(a.name);
        Parse run = simulate(input({a.line}));
        ASSERT_EQ(run.outcome, Outcome::Accepted) << run.problem;
        for (int p : a.reduced) EXPECT_TRUE(contains(run.reductions, p)) << "production " << p;
        for (int p : a.notReduced) EXPECT_FALSE(contains(run.reductions, p)) << "production " << p;
    }
}

TEST(ParserTablesTest, StackStaysShallowOverManyRecords) {
    std::vector<Tokens> lines;
    // Gives 167 empty lines and 333 full ones, starting with an empty one.
    for (int i = 0; i < 500; ++i) lines.push_back(i % 3 == 0 ? line({}) : line(concat(kClfFields, {S, Q, S})));
    Parse run = simulate(input(lines));
    ASSERT_EQ(run.outcome, Outcome::Accepted) << run.problem;
    EXPECT_LE(run.maxDepth, static_cast<size_t>(kParseStackSize));
    // Log is left-recursive: a finished record leaves only the start state
    // behind, so a long log goes no deeper than two records do.
    Parse two = simulate(input({kClfLine, line(concat(kClfFields, {S, Q, S}))}));
    ASSERT_EQ(two.outcome, Outcome::Accepted) << two.problem;
    EXPECT_EQ(run.maxDepth, two.maxDepth);
}

TEST(ParserTablesTest, EveryProductionCanBeReduced) {
    // Production 1 is reduced by the driver when it finishes in the accepting
    // state, which it reaches by shifting <eof> after Log.
    int afterLog = tables::kGoto[0][grammar::kLog - grammar::kFirstNonterminal];
    ASSERT_GT(afterLog, 0);
    EXPECT_EQ(tables::kShift[afterLog][grammar::terminalColumn(kEof)], tables::kAcceptState);

    for (int p = 2; p <= grammar::kProductionCount; ++p) {
        bool found = false;
        for (int s = 0; s < tables::kStateCount; ++s) {
            // Default reductions hold the production as a positive number, while shift and goto
            // entries hold it negated.
            found = found || tables::kDefaultReduction[s] == p;
            for (int16_t entry : tables::kShift[s]) found = found || entry == -p;
            for (int16_t entry : tables::kGoto[s]) found = found || entry == -p;
        }
        EXPECT_TRUE(found) << "production " << p << " is never reduced";
    }
}

// Follows the entries of each reached state from state 0, then checks the whole range of states.
TEST(ParserTablesTest, EveryStateIsReachableAndCanMakeProgress) {
    std::vector<bool> reached(tables::kStateCount, false);
    std::vector<int> work = {0};
    reached[0] = true;
    while (!work.empty()) {
        int s = work.back();
        work.pop_back();
        auto follow = [&](int16_t entry) {
            // A failed ASSERT leaves only this lambda, which must therefore return void; it also
            // keeps a bad entry from indexing reached.
            ASSERT_LT(entry, tables::kStateCount);
            ASSERT_GE(entry, -grammar::kProductionCount);
            // Marking a state when it is queued puts it in the list once at most, so the search
            // ends. Reductions need no step of their own, as the goto rows of all reached states
            // are followed.
            if (entry > 0 && !reached[entry]) {
                reached[entry] = true;
                work.push_back(entry);
            }
        };
        for (int16_t entry : tables::kShift[s]) follow(entry);
        for (int16_t entry : tables::kGoto[s]) follow(entry);
    }
    for (int s = 0; s < tables::kStateCount; ++s) {
        SCOPED_TRACE("state " + std::to_string(s));
        EXPECT_TRUE(reached[s]);
        // Accepting is the one state where having nothing to shift or reduce is right; elsewhere
        // it would make every token a syntax error.
        if (s == tables::kAcceptState) continue;
        bool shifts = false;
        for (int16_t entry : tables::kShift[s]) shifts = shifts || entry != 0;
        EXPECT_TRUE(shifts || tables::kDefaultReduction[s] != 0);
    }
}

}  // namespace
}  // namespace quarvex

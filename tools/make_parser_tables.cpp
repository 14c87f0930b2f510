// Builds the parser tables from the record grammar in engine/base/grammar.h.
//
// Usage: make_parser_tables <output path>
//
// The generator computes the LR(0) canonical collection of item sets, starting
// from the item Start -> . Log <eof>, and writes parser_tables.inc with the
// shift, default-reduction and goto tables in the encoding that grammar.h
// describes. A state with one complete item reduces it by default; shifts win
// over that reduction when the look-ahead has one. A state that holds two or
// more complete items would have to choose between reductions by look-ahead,
// which the driver cannot do, so the generator refuses such a grammar.
//
// Target states made of a single complete item and nothing else are folded
// into the entries that lead to them (shift-and-reduce, goto-and-reduce), except
// the state after Log <eof>, which stays as the accepting state.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/grammar.h"

namespace {

namespace grammar = quarvex::grammar;

constexpr int kTerminalColumns = grammar::kTerminalColumns;
constexpr int kNonterminalCount = grammar::kNonterminalCount;
// Transition slots: the terminal columns first, then the nonterminals.
constexpr int kSlotCount = kTerminalColumns + kNonterminalCount;

struct Item {
    int production;
    int dot;
    auto operator<=>(const Item&) const = default;
};

using ItemSet = std::vector<Item>;  // kept sorted

struct State {
    ItemSet kernel;
    ItemSet items;  // the closure of the kernel
    std::vector<int> next = std::vector<int>(kSlotCount, -1);
};

const grammar::Production& production(int p) { return grammar::kProductions[p]; }

bool isGrammarTerminal(int symbol) {
    return (symbol >= quarvex::kError && symbol <= quarvex::kString) || symbol == quarvex::kHyphen;
}

bool isGrammarNonterminal(int symbol) {
    return symbol >= grammar::kFirstNonterminal && symbol < grammar::kFirstNonterminal + kNonterminalCount;
}

int slotOf(int symbol) {
    if (isGrammarTerminal(symbol)) return grammar::terminalColumn(symbol);
    return kTerminalColumns + (symbol - grammar::kFirstNonterminal);
}

// The names the grammar gives its symbols.
std::string symbolName(int symbol) {
    if (isGrammarTerminal(symbol)) return quarvex::kGrammarSymbolNames[symbol];
    if (isGrammarNonterminal(symbol)) return grammar::kNonterminalNames[symbol - grammar::kFirstNonterminal];
    return "symbol " + std::to_string(symbol);
}

std::string slotName(int slot) {
    if (slot < kTerminalColumns) return symbolName(slot == grammar::terminalColumn(quarvex::kHyphen) ? quarvex::kHyphen : slot);
    return symbolName(grammar::kFirstNonterminal + slot - kTerminalColumns);
}

std::string itemText(const Item& item) {
    const grammar::Production& prod = production(item.production);
    std::string text = symbolName(prod.lhs) + " ->";
    for (int i = 0; i < prod.length; ++i) {
        if (i == item.dot) text += " .";
        text += " " + symbolName(prod.rhs[i]);
    }
    if (item.dot == prod.length) text += " .";
    return text;
}

bool isComplete(const Item& item) { return item.dot == production(item.production).length; }

// Checks that the grammar is well formed; returns the number of the start production, or 0.
int checkGrammar() {
    bool good = true;
    int start = 0;
    for (int p = 1; p <= grammar::kProductionCount; ++p) {
        const grammar::Production& prod = production(p);
        if (!isGrammarNonterminal(prod.lhs)) {
            std::fprintf(stderr, "error: production %d has no nonterminal on its left-hand side\n", p);
            good = false;
        }
        if (prod.length < 0 || prod.length > grammar::kMaxRightHandSide) {
            std::fprintf(stderr, "error: production %d has a bad length %d\n", p, prod.length);
            good = false;
            continue;
        }
        for (int i = 0; i < prod.length; ++i) {
            int symbol = prod.rhs[i];
            if (!isGrammarTerminal(symbol) && !isGrammarNonterminal(symbol)) {
                std::fprintf(stderr, "error: production %d uses unknown symbol %d\n", p, symbol);
                good = false;
            } else if (symbol == grammar::kStart) {
                std::fprintf(stderr, "error: production %d uses Start on its right-hand side\n", p);
                good = false;
            }
        }
        if (prod.lhs == grammar::kStart) {
            if (start != 0) {
                std::fprintf(stderr, "error: productions %d and %d both define Start\n", start, p);
                good = false;
            }
            start = p;
        }
    }
    if (start == 0) {
        std::fprintf(stderr, "error: no production defines Start\n");
        return 0;
    }
    const grammar::Production& prod = production(start);
    if (prod.length < 1 || prod.rhs[prod.length - 1] != quarvex::kEof) {
        std::fprintf(stderr, "error: production %d (Start) must end with <eof>\n", start);
        good = false;
    }
    for (int nt = grammar::kFirstNonterminal + 1; nt < grammar::kFirstNonterminal + kNonterminalCount; ++nt) {
        bool defined = false;
        for (int p = 1; p <= grammar::kProductionCount; ++p) defined = defined || production(p).lhs == nt;
        if (!defined) {
            std::fprintf(stderr, "error: nonterminal %s has no production\n", symbolName(nt).c_str());
            good = false;
        }
    }
    return good ? start : 0;
}

ItemSet closure(const ItemSet& kernel) {
    ItemSet items = kernel;
    std::vector<bool> added(kNonterminalCount, false);
    for (size_t i = 0; i < items.size(); ++i) {
        const grammar::Production& prod = production(items[i].production);
        if (items[i].dot == prod.length) continue;
        int symbol = prod.rhs[items[i].dot];
        if (!isGrammarNonterminal(symbol) || added[symbol - grammar::kFirstNonterminal]) continue;
        added[symbol - grammar::kFirstNonterminal] = true;
        for (int p = 1; p <= grammar::kProductionCount; ++p) {
            if (production(p).lhs == symbol) items.push_back({p, 0});
        }
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

// The canonical LR(0) collection, numbered in the order the states are found.
std::vector<State> buildStates(int startProduction) {
    std::vector<State> states;
    std::map<ItemSet, int> byKernel;
    auto stateOf = [&](ItemSet kernel) {
        std::sort(kernel.begin(), kernel.end());
        auto [it, added] = byKernel.try_emplace(kernel, static_cast<int>(states.size()));
        if (added) {
            State state;
            state.items = closure(kernel);
            state.kernel = std::move(kernel);
            states.push_back(std::move(state));
        }
        return it->second;
    };
    stateOf({{startProduction, 0}});
    for (size_t s = 0; s < states.size(); ++s) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            ItemSet kernel;
            for (const Item& item : states[s].items) {
                const grammar::Production& prod = production(item.production);
                if (item.dot < prod.length && slotOf(prod.rhs[item.dot]) == slot) {
                    kernel.push_back({item.production, item.dot + 1});
                }
            }
            if (kernel.empty()) continue;
            int target = stateOf(std::move(kernel));
            states[s].next[slot] = target;
        }
    }
    return states;
}

std::string row(const std::vector<int>& values, int width) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        std::string value = std::to_string(values[i]);
        if (i > 0) text += ",";
        text += std::string(width - value.size() + (i > 0 ? 1 : 0), ' ') + value;
    }
    return text + "}";
}

// No state may hold two complete items; true when one does (each is listed).
bool reportReductionConflicts(const std::vector<State>& states) {
    bool conflicts = false;
    for (size_t s = 0; s < states.size(); ++s) {
        int complete = 0;
        for (const Item& item : states[s].items) complete += isComplete(item) ? 1 : 0;
        if (complete < 2) continue;
        conflicts = true;
        std::fprintf(stderr, "error: LR(0) state %zu needs look-ahead to choose between reductions:\n", s);
        for (const Item& item : states[s].items) {
            if (isComplete(item)) std::fprintf(stderr, "    %s   (production %d)\n", itemText(item).c_str(), item.production);
        }
    }
    return conflicts;
}

// The accepting state, Start -> Log <eof> . alone; -1 when there is none.
int findAcceptState(const std::vector<State>& states, int startProduction) {
    const Item acceptItem{startProduction, production(startProduction).length};
    int accept = -1;
    for (size_t s = 0; s < states.size(); ++s) {
        if (states[s].items == ItemSet{acceptItem}) accept = static_cast<int>(s);
    }
    return accept;
}

// The numbers of the states that stay; states that only reduce are folded
// into the entries leading to them.
struct Numbering {
    std::vector<int> newNumber;  // -1 for a folded state
    std::vector<int> folded;     // production of a folded state, 0 for a kept one
    std::vector<int> kept;       // old numbers of the kept states, in new order
};

Numbering foldReduceOnlyStates(const std::vector<State>& states, int oldAccept) {
    const int oldCount = static_cast<int>(states.size());
    Numbering numbering{std::vector<int>(oldCount, -1), std::vector<int>(oldCount, 0), {}};
    for (int s = 0; s < oldCount; ++s) {
        const ItemSet& items = states[s].items;
        if (s != oldAccept && s != 0 && items.size() == 1 && isComplete(items[0])) {
            numbering.folded[s] = items[0].production;
        } else {
            numbering.newNumber[s] = static_cast<int>(numbering.kept.size());
            numbering.kept.push_back(s);
        }
    }
    return numbering;
}

struct Tables {
    int stateCount = 0;
    int acceptState = 0;
    std::vector<std::vector<int>> shift, gotoTable;
    std::vector<int> defaultReduction;
};

Tables buildTables(const std::vector<State>& states, const Numbering& numbering, int acceptState) {
    auto entry = [&](int target) {
        if (target < 0) return 0;
        return numbering.folded[target] != 0 ? -numbering.folded[target] : numbering.newNumber[target];
    };
    Tables tables;
    tables.stateCount = static_cast<int>(numbering.kept.size());
    tables.acceptState = acceptState;
    tables.shift.resize(tables.stateCount);
    tables.gotoTable.resize(tables.stateCount);
    tables.defaultReduction.assign(tables.stateCount, 0);
    for (int n = 0; n < tables.stateCount; ++n) {
        const State& state = states[numbering.kept[n]];
        for (int slot = 0; slot < kTerminalColumns; ++slot) tables.shift[n].push_back(entry(state.next[slot]));
        for (int slot = kTerminalColumns; slot < kSlotCount; ++slot) tables.gotoTable[n].push_back(entry(state.next[slot]));
        if (n == acceptState) continue;
        for (const Item& item : state.items) {
            if (isComplete(item)) tables.defaultReduction[n] = item.production;
        }
    }
    return tables;
}

// Shift/reduce overlaps: the shift wins, the default reduction covers the rest.
void noteShiftReduceOverlaps(const Tables& tables) {
    for (int n = 0; n < tables.stateCount; ++n) {
        const int reduced = tables.defaultReduction[n];
        if (reduced == 0) continue;
        std::string shifted;
        for (int slot = 0; slot < kTerminalColumns; ++slot) {
            if (tables.shift[n][slot] != 0) shifted += " " + slotName(slot);
        }
        if (shifted.empty()) continue;
        std::printf("note: state %d shifts%s, otherwise reduces production %d (%s)\n", n, shifted.c_str(), reduced,
                    itemText({reduced, production(reduced).length}).c_str());
    }
}

// The text of parser_tables.inc.
std::string tablesText(const Tables& tables, const std::vector<State>& states, const Numbering& numbering) {
    std::ostringstream out;
    out << "// Parser tables of the record grammar. Generated from engine/base/grammar.h by\n"
           "// tools/make_parser_tables; do not edit.\n"
           "//\n"
           "// kShift[state][terminal column]: 0 no shift, > 0 shift to that state,\n"
           "//   < 0 shift and reduce by production -value.\n"
           "// kDefaultReduction[state]: the production reduced when no shift applies, 0 none.\n"
           "// kGoto[state][nonterminal - kFirstNonterminal]: 0 none, > 0 state,\n"
           "//   < 0 go on directly to reduce production -value.\n"
           "//\n"
           "// States:\n";
    for (int n = 0; n < tables.stateCount; ++n) {
        out << "//   " << n << (n == tables.acceptState ? " (accept)" : "") << ":\n";
        for (const Item& item : states[numbering.kept[n]].items) out << "//       " << itemText(item) << "\n";
    }
    out << "#pragma once\n\n"
           "#include <cstdint>\n\n"
           "#include \"engine/base/grammar.h\"\n\n"
           "namespace quarvex::parser_tables {\n\n"
        << "static_assert(grammar::kProductionCount == " << grammar::kProductionCount
        << ", \"the parser tables are out of date\");\n\n"
        << "inline constexpr int kStateCount = " << tables.stateCount << ";\n"
        << "inline constexpr int16_t kAcceptState = " << tables.acceptState << ";\n\n";

    out << "// Columns:";
    for (int slot = 0; slot < kTerminalColumns; ++slot) out << " " << slotName(slot);
    out << "\ninline constexpr int16_t kShift[kStateCount][grammar::kTerminalColumns] = {\n";
    for (int n = 0; n < tables.stateCount; ++n) out << "    " << row(tables.shift[n], 3) << ",  // " << n << "\n";
    out << "};\n\n";

    out << "inline constexpr int16_t kDefaultReduction[kStateCount] = {\n";
    for (int n = 0; n < tables.stateCount; ++n) out << "    " << tables.defaultReduction[n] << ",  // " << n << "\n";
    out << "};\n\n";

    out << "// Columns:";
    for (int slot = kTerminalColumns; slot < kSlotCount; ++slot) out << " " << slotName(slot);
    out << "\ninline constexpr int16_t kGoto[kStateCount][grammar::kNonterminalCount] = {\n";
    for (int n = 0; n < tables.stateCount; ++n) out << "    " << row(tables.gotoTable[n], 3) << ",  // " << n << "\n";
    out << "};\n\n"
           "}  // namespace quarvex::parser_tables\n";
    return out.str();
}

bool writeFile(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) std::fprintf(stderr, "error: cannot write %s\n", path);
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_parser_tables <output path>\n");
        return 2;
    }
    const int startProduction = checkGrammar();
    if (startProduction == 0) return 1;

    const std::vector<State> states = buildStates(startProduction);
    if (reportReductionConflicts(states)) return 1;
    const int oldAccept = findAcceptState(states, startProduction);
    if (oldAccept < 0) {
        std::fprintf(stderr, "error: the grammar has no accepting state\n");
        return 1;
    }

    const Numbering numbering = foldReduceOnlyStates(states, oldAccept);
    const int stateCount = static_cast<int>(numbering.kept.size());
    if (stateCount > INT16_MAX || grammar::kProductionCount > INT16_MAX) {
        std::fprintf(stderr, "error: %d states do not fit the 16-bit tables\n", stateCount);
        return 1;
    }
    const Tables tables = buildTables(states, numbering, numbering.newNumber[oldAccept]);
    noteShiftReduceOverlaps(tables);
    if (!writeFile(argv[1], tablesText(tables, states, numbering))) return 1;
    std::printf("%d parser states, accept state %d\n", tables.stateCount, tables.acceptState);
    return 0;
}

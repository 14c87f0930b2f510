// Builds the parser tables from the record grammar in engine/grammar.h.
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

#include "engine/grammar.h"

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

std::string symbolName(int symbol) {
    switch (symbol) {
        case quarvex::kError: return "<error>";
        case quarvex::kEol: return "<eol>";
        case quarvex::kEof: return "<eof>";
        case quarvex::kWord: return "<word>";
        case quarvex::kNumb: return "<numb>";
        case quarvex::kBrackets: return "<brackets>";
        case quarvex::kQuery: return "<query>";
        case quarvex::kString: return "<string>";
        case quarvex::kHyphen: return "'-'";
        case grammar::kStart: return "Start";
        case grammar::kLog: return "Log";
        case grammar::kLine: return "Line";
        case grammar::kClientField: return "ClientField";
        case grammar::kUserField: return "UserField";
        case grammar::kDateField: return "DateField";
        case grammar::kRequestField: return "RequestField";
        case grammar::kRequestText: return "RequestText";
        case grammar::kStatusField: return "StatusField";
        case grammar::kSizeField: return "SizeField";
        case grammar::kReferrerField: return "ReferrerField";
        case grammar::kQueryField: return "QueryField";
        case grammar::kAgentField: return "AgentField";
        case grammar::kLineEnd: return "LineEnd";
        default: return "symbol " + std::to_string(symbol);
    }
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_parser_tables <output path>\n");
        return 2;
    }
    const int startProduction = checkGrammar();
    if (startProduction == 0) return 1;

    const std::vector<State> states = buildStates(startProduction);
    const int oldCount = static_cast<int>(states.size());

    // No state may hold two complete items.
    bool conflicts = false;
    for (int s = 0; s < oldCount; ++s) {
        int complete = 0;
        for (const Item& item : states[s].items) complete += isComplete(item) ? 1 : 0;
        if (complete < 2) continue;
        conflicts = true;
        std::fprintf(stderr, "error: LR(0) state %d needs look-ahead to choose between reductions:\n", s);
        for (const Item& item : states[s].items) {
            if (isComplete(item)) std::fprintf(stderr, "    %s   (production %d)\n", itemText(item).c_str(), item.production);
        }
    }
    if (conflicts) return 1;

    // The accepting state: Start -> Log <eof> .
    const Item acceptItem{startProduction, production(startProduction).length};
    int oldAccept = -1;
    for (int s = 0; s < oldCount; ++s) {
        if (states[s].items == ItemSet{acceptItem}) oldAccept = s;
    }
    if (oldAccept < 0) {
        std::fprintf(stderr, "error: the grammar has no accepting state\n");
        return 1;
    }

    // States that only reduce are folded into the entries leading to them.
    std::vector<int> newNumber(oldCount, -1);
    std::vector<int> folded(oldCount, 0);  // production of a folded state
    std::vector<int> kept;
    for (int s = 0; s < oldCount; ++s) {
        const ItemSet& items = states[s].items;
        if (s != oldAccept && s != 0 && items.size() == 1 && isComplete(items[0])) {
            folded[s] = items[0].production;
        } else {
            newNumber[s] = static_cast<int>(kept.size());
            kept.push_back(s);
        }
    }
    const int stateCount = static_cast<int>(kept.size());
    if (stateCount > INT16_MAX || grammar::kProductionCount > INT16_MAX) {
        std::fprintf(stderr, "error: %d states do not fit the 16-bit tables\n", stateCount);
        return 1;
    }
    const int acceptState = newNumber[oldAccept];

    auto entry = [&](int target) {
        if (target < 0) return 0;
        return folded[target] != 0 ? -folded[target] : newNumber[target];
    };

    std::vector<std::vector<int>> shift(stateCount), gotoTable(stateCount);
    std::vector<int> defaultReduction(stateCount, 0);
    for (int n = 0; n < stateCount; ++n) {
        const State& state = states[kept[n]];
        for (int slot = 0; slot < kTerminalColumns; ++slot) shift[n].push_back(entry(state.next[slot]));
        for (int slot = kTerminalColumns; slot < kSlotCount; ++slot) gotoTable[n].push_back(entry(state.next[slot]));
        if (n == acceptState) continue;
        for (const Item& item : state.items) {
            if (isComplete(item)) defaultReduction[n] = item.production;
        }
    }

    // Shift/reduce overlaps: the shift wins, the default reduction covers the rest.
    for (int n = 0; n < stateCount; ++n) {
        if (defaultReduction[n] == 0) continue;
        std::string shifted;
        for (int slot = 0; slot < kTerminalColumns; ++slot) {
            if (shift[n][slot] != 0) shifted += " " + slotName(slot);
        }
        if (shifted.empty()) continue;
        std::printf("note: state %d shifts%s, otherwise reduces production %d (%s)\n", n, shifted.c_str(),
                    defaultReduction[n], itemText({defaultReduction[n], production(defaultReduction[n]).length}).c_str());
    }

    std::ostringstream out;
    out << "// Parser tables of the record grammar. Generated from engine/grammar.h by\n"
           "// tools/make_parser_tables; do not edit.\n"
           "//\n"
           "// kShift[state][terminal column]: 0 no shift, > 0 shift to that state,\n"
           "//   < 0 shift and reduce by production -value.\n"
           "// kDefaultReduction[state]: the production reduced when no shift applies, 0 none.\n"
           "// kGoto[state][nonterminal - kFirstNonterminal]: 0 none, > 0 state,\n"
           "//   < 0 go on directly to reduce production -value.\n"
           "//\n"
           "// States:\n";
    for (int n = 0; n < stateCount; ++n) {
        out << "//   " << n << (n == acceptState ? " (accept)" : "") << ":\n";
        for (const Item& item : states[kept[n]].items) out << "//       " << itemText(item) << "\n";
    }
    out << "#pragma once\n\n"
           "#include <cstdint>\n\n"
           "#include \"engine/grammar.h\"\n\n"
           "namespace quarvex::parser_tables {\n\n"
        << "static_assert(grammar::kProductionCount == " << grammar::kProductionCount
        << ", \"the parser tables are out of date\");\n\n"
        << "inline constexpr int kStateCount = " << stateCount << ";\n"
        << "inline constexpr int16_t kAcceptState = " << acceptState << ";\n\n";

    out << "// Columns:";
    for (int slot = 0; slot < kTerminalColumns; ++slot) out << " " << slotName(slot);
    out << "\ninline constexpr int16_t kShift[kStateCount][grammar::kTerminalColumns] = {\n";
    for (int n = 0; n < stateCount; ++n) out << "    " << row(shift[n], 3) << ",  // " << n << "\n";
    out << "};\n\n";

    out << "inline constexpr int16_t kDefaultReduction[kStateCount] = {\n";
    for (int n = 0; n < stateCount; ++n) out << "    " << defaultReduction[n] << ",  // " << n << "\n";
    out << "};\n\n";

    out << "// Columns:";
    for (int slot = kTerminalColumns; slot < kSlotCount; ++slot) out << " " << slotName(slot);
    out << "\ninline constexpr int16_t kGoto[kStateCount][grammar::kNonterminalCount] = {\n";
    for (int n = 0; n < stateCount; ++n) out << "    " << row(gotoTable[n], 3) << ",  // " << n << "\n";
    out << "};\n\n"
           "}  // namespace quarvex::parser_tables\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d parser states, accept state %d\n", stateCount, acceptState);
    return 0;
}

#include "engine/tables/agent_table.h"

#include <cstring>
#include <new>

#include "engine/tables/filter_mark.h"
#include "engine/tables/load_tables.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

// The distinct agent of `text`, entered when new; 0 once the load has met
// as many distinct agents as its symbol table could ever hold.
int32_t agentNumber(LoadTables& state, std::string_view text) {
    AgentTable& agents = state.agents;
    // A visitor's records often follow each other: the last agent first.
    if (agents.previous != 0 && agents.texts[agents.previous - 1] == text) return agents.previous;
    int32_t number;
    if (auto found = agents.numbers.find(text); found != agents.numbers.end()) {
        number = found->second;
    } else {
        if (!roomForAgent(state)) return 0;
        number = enterAgentText(agents, text);
    }
    agents.previous = number;
    return number;
}

// The symbol of one text of an agent, of `kind`, counted for its records.
// 0 when the text names nothing or is already an item of another kind;
// -1 when the table has no room left for it.
int32_t enterText(LoadTables& state, const std::string& text, int16_t kind, int64_t records) {
    if (text.empty() || text.find('\0') != std::string::npos) return 0;
    const auto* start = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = start + text.size();
    int32_t s = lookup(state, start, end);
    if (s < 0) {
        if (!hasRoomFor(state.symbols, end - start)) return -1;
        s = internRange(state, start, end);
    }
    if (s < kGrammarSymbols) return 0;
    Symbol& symbol = symbolAt(state, s);
    if (symbol.kind == 0) symbol.kind = kind;
    if (symbol.kind != kind) return 0;
    const int64_t count = magnitude(symbol.count) + records;
    symbol.count = isMarked(symbol.count) ? marked(count) : count;
    return s;
}

// Enters the texts of one classified agent; false when the table is full.
bool enterEntry(LoadTables& state, AgentEntry& entry, const std::string& text, const AgentClass& classes) {
    const int32_t symbols[] = {
        entry.agent = enterText(state, text, kAgent, entry.records),
        entry.browser = enterText(state, classes.browser, kBrowser, entry.records),
        entry.system = enterText(state, classes.system, kSystem, entry.records),
        entry.robot = enterText(state, classes.robot, kRobot, entry.records),
    };
    for (int32_t s : symbols)
        if (s < 0) return false;
    return true;
}

}  // namespace

// A table that grows can hold as many agents as its largest size.
bool roomForAgent(const LoadTables& state) {
    const SymbolTable& table = state.symbols;
    return static_cast<int64_t>(state.agents.texts.size()) < (table.grows ? kLargeSymbolLimit : table.symbolLimit);
}

void startAgents(LoadTables& state) {
    AgentTable& agents = state.agents;
    agents.texts.clear();
    agents.numbers.clear();
    agents.entries.assign(1, AgentEntry{});
    agents.recordAgents.clear();
    // Room for the records the history holds at first: a load of the same
    // size as the one before allocates nothing here.
    agents.recordAgents.reserve(static_cast<size_t>(state.history.capacity));
    agents.recordCount = 0;
    agents.pending = agents.previous = 0;
    agents.logSymbols = 0;
    agents.entered = false;
    agents.robotRecords = 0;
    agents.note.clear();
}

void releaseAgents(LoadTables& state) {
    AgentTable& agents = state.agents;
    agents.numbers = {};
    agents.texts = {};
    agents.recordAgents = {};
}

void noteAgent(LoadTables& tables, std::string_view text) { tables.agents.pending = agentNumber(tables, text); }

void recordAgent(LoadTables& state) {
    AgentTable& agents = state.agents;
    agents.recordAgents.push_back(agents.pending);
    agents.recordCount += 1;
    agents.entries[agents.pending].records += 1;
    agents.pending = 0;
}

void enterAgents(LoadTables& state) {
    AgentTable& agents = state.agents;
    agents.logSymbols = state.symbols.symbolCount;
    agents.entered = true;
    // A log without agents has nothing to classify: the rules are not even read.
    if (agents.entries.size() <= 1) return;
    std::string why;
    const AgentRules* rules = agentRules(agents.rulesPath, why);
    if (!rules) {
        agents.note = why;
        return;
    }
    AgentClass classes;
    for (size_t n = 1; n < agents.entries.size(); ++n) {
        AgentEntry& entry = agents.entries[n];
        if (entry.records == 0) continue;  // met only in bad records
        classifyAgent(*rules, agents.texts[n - 1], classes);
        entry.isRobot = !classes.robot.empty();
        if (entry.isRobot) agents.robotRecords += entry.records;
        if (!enterEntry(state, entry, agents.texts[n - 1], classes)) {
            agents.note = "Not every agent is listed: the symbol table is full.";
            return;
        }
    }
}

int32_t enterAgentText(AgentTable& agents, std::string_view text) {
    agents.texts.emplace_back(text);
    const auto number = static_cast<int32_t>(agents.texts.size());
    agents.numbers.emplace(agents.texts.back(), number);
    agents.entries.emplace_back();
    return number;
}

int32_t logSymbolCount(const LoadTables& state) {
    return state.agents.entered ? state.agents.logSymbols : state.symbols.symbolCount;
}

}  // namespace quarvex

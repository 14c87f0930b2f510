#include "engine/tables/agent_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/base/limits.h"
#include "engine/tables/agent_batches.h"
#include "engine/tables/filter_mark.h"
#include "engine/tables/load_tables.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

namespace {

// The items that what finds no room in the symbol table is counted under, by kind.
constexpr const char* kUnlistedNames[] = {"Agents not listed", "Browsers not listed", "Systems not listed",
                                          "Robots not listed"};
constexpr int kAgentKinds = kRobot - kAgent + 1;
static_assert(std::size(kUnlistedNames) == kAgentKinds);

// Why the agent reports are short: some agents counted under the unlisted
// items, or some counted under no item at all.
constexpr const char* kUnlistedNote = "Not every agent is listed: the symbol table is full.";
constexpr const char* kLimitNote = "Number of symbol names exceeds the limit.";
constexpr const char* kNoMemoryNote = "Not enough memory available to classify the agents.";

// The items of the agents being entered: the key of the text at hand, and
// the room kept for the unlisted items not entered yet.
struct ItemEntry {
    std::string key;
    int32_t unlisted[kAgentKinds] = {};
    int64_t reservedEntries = 0;
    int64_t reservedBytes = 0;
    bool someUnlisted = false;
    bool someLost = false;

    ItemEntry() {
        for (const char* name : kUnlistedNames) {
            reservedEntries += 1;
            reservedBytes += kAgentKeyPrefix + static_cast<int64_t>(std::strlen(name)) + 1;
        }
    }
    void makeKey(int16_t kind, std::string_view text) {
        key.assign({static_cast<char>(kAgentKeyMark), agentKeyLetter(kind)});
        key += text;
    }
};

// The item of `kind` of the key at hand: found or entered, an item of the
// filter list file's names taking its kind; -1 when it finds no room.
int32_t keyedItem(LoadTables& state, ItemEntry& items, int16_t kind, int64_t entries, int64_t bytes) {
    const auto* start = reinterpret_cast<const unsigned char*>(items.key.data());
    const auto* end = start + items.key.size();
    int32_t s = lookup(state, start, end);
    if (s < 0) {
        if (!roomFor(state, entries, bytes)) return -1;
        s = internRange(state, start, end);
    }
    if (symbolAt(state, s).kind == 0) makeKeyedItem(state.symbols, s, kind);
    return s;
}

void count(LoadTables& state, int32_t s, int64_t records) {
    Symbol& symbol = symbolAt(state, s);
    const int64_t total = magnitude(symbol.count) + records;
    symbol.count = isMarked(symbol.count) ? marked(total) : total;
}

// The unlisted item of `kind`, entered in the room kept for it; 0 when even
// that room was never there.
int32_t unlistedItem(LoadTables& state, ItemEntry& items, int16_t kind) {
    int32_t& item = items.unlisted[kind - kAgent];
    if (item == 0) {
        const char* name = kUnlistedNames[kind - kAgent];
        items.makeKey(kind, name);
        const int64_t bytes = static_cast<int64_t>(items.key.size()) + 1;
        item = std::max(0, keyedItem(state, items, kind, 1, bytes));
        items.reservedEntries -= 1;
        items.reservedBytes -= bytes;
    }
    items.someUnlisted = true;
    if (item == 0) items.someLost = true;
    return item;
}

// The item of one text of an agent, of `kind`, counted for its records; 0
// when the text names nothing. A text without room is counted under the
// unlisted item of its kind.
int32_t enterText(LoadTables& state, ItemEntry& items, std::string_view text, int16_t kind, int64_t records) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return 0;
    items.makeKey(kind, text);
    const int64_t bytes = static_cast<int64_t>(items.key.size()) + 1;
    int32_t s = keyedItem(state, items, kind, 1 + items.reservedEntries, bytes + items.reservedBytes);
    if (s < 0) s = unlistedItem(state, items, kind);
    if (s > 0) count(state, s, records);
    return s;
}

// The items of an agent that found no room of its own: every kind but the robot unlisted.
void enterUnlisted(LoadTables& state, ItemEntry& items, AgentEntry& entry) {
    for (int16_t kind : {kAgent, kBrowser, kSystem}) {
        const int32_t s = unlistedItem(state, items, kind);
        if (s > 0) count(state, s, entry.records);
        (kind == kAgent ? entry.agent : kind == kBrowser ? entry.browser : entry.system) = s;
    }
}

void enterEntry(LoadTables& state, ItemEntry& items, AgentEntry& entry, std::string_view text,
                const AgentClass& classes) {
    entry.agent = enterText(state, items, text, kAgent, entry.records);
    entry.browser = enterText(state, items, classes.browser, kBrowser, entry.records);
    entry.system = enterText(state, items, classes.system, kSystem, entry.records);
    entry.robot = enterText(state, items, classes.robot, kRobot, entry.records);
}

// Hands the agents met since the last batch to the classifying.
void handBatch(AgentTable& agents) {
    const auto count = static_cast<int32_t>(agents.texts.size());
    std::vector<std::string_view> texts;
    try {
        texts.reserve(static_cast<size_t>(count - agents.handed));
        for (int32_t n = agents.handed + 1; n <= count; ++n) texts.emplace_back(agents.texts[static_cast<size_t>(n) - 1]);
    } catch (const std::bad_alloc&) {
        return;  // left for the end
    }
    if (agents.batches->hand(agents.handed + 1, std::move(texts))) agents.handed = count;
}

// Classifies every distinct agent once: those handed while the load went on
// and the rest in batches now, on the calling thread and the classifying's;
// the known ones are taken as they are. False when some could not be
// classified for want of memory.
bool classifyAll(AgentTable& agents, int threads, std::vector<AgentClass>& classes) {
    std::vector<char> missed;
    try {
        if (!agents.batches) agents.batches = std::make_shared<AgentBatches>(agents.rulesPath, threads - 1);
        classes.assign(agents.entries.size(), AgentClass{});
        missed.assign(agents.entries.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    agents.handed = std::max(agents.handed, static_cast<int32_t>(agents.known.size()));
    while (agents.handed < static_cast<int32_t>(agents.texts.size())) {
        const int32_t handed = agents.handed;
        const auto upTo = std::min<size_t>(agents.texts.size(), static_cast<size_t>(handed) + kAgentBatch);
        std::vector<std::string_view> texts;
        try {
            for (size_t n = static_cast<size_t>(handed) + 1; n <= upTo; ++n) texts.emplace_back(agents.texts[n - 1]);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!agents.batches->hand(handed + 1, std::move(texts))) return false;
        agents.handed = static_cast<int32_t>(upTo);
    }
    agents.batches->take(classes, missed);
    for (size_t n = 1; n <= agents.known.size(); ++n) classes[n] = std::move(agents.known[n - 1]);
    agents.known.clear();
    return std::none_of(missed.begin(), missed.end(), [](char m) { return m != 0; });
}

// Adds a distinct agent's text; its number.
int32_t addAgentText(AgentTable& agents, std::string_view text) {
    agents.texts.emplace_back(text);
    const auto number = static_cast<int32_t>(agents.texts.size());
    agents.numbers.emplace(agents.texts.back(), number);
    agents.entries.emplace_back();
    return number;
}

// The classifying goes first: its batches look at the texts.
void stopClassifying(AgentTable& agents) {
    agents.batches.reset();
    agents.handed = 0;
}

}  // namespace

// A table that grows can hold as many agents as its largest size.
bool roomForAgent(const LoadTables& state) {
    const SymbolTable& table = state.symbols;
    return static_cast<int64_t>(state.agents.texts.size()) < (table.grows ? kLargeSymbolLimit : table.symbolLimit);
}

int32_t agentNumber(LoadTables& state, std::string_view text) {
    AgentTable& agents = state.agents;
    if (auto found = agents.numbers.find(text); found != agents.numbers.end()) return found->second;
    if (text.empty() || !roomForAgent(state)) return unlistedAgent(agents);
    return enterAgentText(agents, text);
}

int32_t unlistedAgent(AgentTable& agents) {
    if (agents.unlisted == 0) {
        agents.texts.emplace_back();
        agents.entries.emplace_back();
        agents.unlisted = static_cast<int32_t>(agents.texts.size());
    }
    return agents.unlisted;
}

void startAgents(LoadTables& state) {
    AgentTable& agents = state.agents;
    stopClassifying(agents);
    agents.texts.clear();
    agents.numbers.clear();
    agents.entries.assign(1, AgentEntry{});
    agents.recordAgents.clear();
    // Room for the records the history holds at first: a load of the same
    // size as the one before allocates nothing here.
    agents.recordAgents.reserve(static_cast<size_t>(state.history.capacity));
    agents.recordCount = 0;
    agents.pending = agents.previous = 0;
    agents.unlisted = 0;
    agents.known.clear();
    agents.logSymbols = 0;
    agents.entered = false;
    agents.robotRecords = 0;
    std::fill(std::begin(agents.classRecords), std::end(agents.classRecords), 0);
    agents.note.clear();
}

void releaseAgents(LoadTables& state) {
    AgentTable& agents = state.agents;
    stopClassifying(agents);
    agents.numbers = {};
    agents.texts = {};
    agents.recordAgents = {};
    agents.known = {};
}

void noteAgent(LoadTables& tables, std::string_view text) {
    AgentTable& agents = tables.agents;
    // A visitor's records often follow each other: the last agent first.
    if (agents.previous == 0 || agents.texts[agents.previous - 1] != text) agents.previous = agentNumber(tables, text);
    agents.pending = agents.previous;
}

void recordAgent(LoadTables& state) {
    AgentTable& agents = state.agents;
    agents.recordAgents.push_back(agents.pending);
    agents.recordCount += 1;
    agents.entries[agents.pending].records += 1;
    agents.pending = 0;
}

void enterAgents(LoadTables& state, int threads) {
    AgentTable& agents = state.agents;
    agents.logSymbols = state.symbols.symbolCount;
    agents.entered = true;
    // A log without agents has nothing to classify: the rules are not even read.
    if (agents.entries.size() <= 1) return;
    std::vector<AgentClass> classes;
    if (!classifyAgents(agents, threads, classes, agents.note)) return;
    ItemEntry items;
    for (size_t n = 1; n < agents.entries.size(); ++n) {
        AgentEntry& entry = agents.entries[n];
        if (entry.records == 0) continue;  // met only in bad records
        if (static_cast<int32_t>(n) == agents.unlisted) {
            enterUnlisted(state, items, entry);
            continue;
        }
        entry.robotClass = classes[n].robotClass;
        entry.isRobot = entry.robotClass != RobotClass::None;
        if (entry.isRobot) {
            agents.robotRecords += entry.records;
            agents.classRecords[static_cast<int>(entry.robotClass)] += entry.records;
        }
        enterEntry(state, items, entry, agents.texts[n - 1], classes[n]);
    }
    if (items.someUnlisted) agents.note = items.someLost ? kLimitNote : kUnlistedNote;
}

bool classifyAgents(AgentTable& agents, int threads, std::vector<AgentClass>& classes, std::string& why) {
    if (!agentRules(agents.rulesPath, why)) return false;
    if (classifyAll(agents, threads, classes)) return true;
    why = kNoMemoryNote;
    return false;
}

int32_t enterClassifiedAgent(AgentTable& agents, std::string_view text, AgentClass classes) {
    const int32_t number = addAgentText(agents, text);
    agents.known.resize(static_cast<size_t>(number) - 1);
    agents.known.push_back(std::move(classes));
    agents.handed = std::max(agents.handed, number);
    return number;
}

int32_t enterAgentText(AgentTable& agents, std::string_view text) {
    const int32_t number = addAgentText(agents, text);
    if (agents.batches && number - agents.handed >= kAgentBatch) handBatch(agents);
    return number;
}

void classifyAgentsEarly(AgentTable& agents, int threads) {
    if (threads > 1) agents.batches = std::make_shared<AgentBatches>(agents.rulesPath, threads - 1);
}

int32_t logSymbolCount(const LoadTables& state) {
    return state.agents.entered ? state.agents.logSymbols : state.symbols.symbolCount;
}

}  // namespace quarvex

// The client agents of a load: each distinct agent text once, with its
// browser, system and robot, and the agent of every good record.
//
// Agents stay out of the symbol table and the history while the log loads,
// so that the numbers of every other symbol and item do not depend on them.
// At the end of the load each distinct agent is classified once and its
// texts enter the symbol table after the log's own symbols, under kinds of
// their own far above the grammar's, where the reports, the filter and the
// filter list file treat them like any other item.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/symbols.h"
#include "engine/classifiers/agent_classifier.h"

namespace quarvex {

struct LoadTables;
class AgentBatches;

// One distinct agent: its symbols once entered (0 for none) and its records.
struct AgentEntry {
    int32_t agent = 0, browser = 0, system = 0, robot = 0;
    bool isRobot = false;
    RobotClass robotClass = RobotClass::None;
    int64_t records = 0;
};

struct AgentTable {
    // The rules file of the next load; kept from load to load.
    std::string rulesPath = kDefaultAgentRules;

    std::deque<std::string> texts;  // text of distinct agent n at n - 1
    std::unordered_map<std::string_view, int32_t> numbers;
    std::vector<AgentEntry> entries;  // entry 0: no agent
    // The distinct agent of each good record, in history order; it grows
    // with the records as the history does.
    std::vector<int32_t> recordAgents;
    int32_t recordCount = 0;
    int32_t pending = 0;   // of the record being parsed
    int32_t previous = 0;  // of the last record that had one
    // The distinct agent of the texts beyond the room of the load (its text is
    // empty); 0 until one is met.
    int32_t unlisted = 0;

    // After the load: the symbols of the log alone, the robots' records,
    // and why the agent reports are empty or short (empty when they are not).
    int32_t logSymbols = 0;
    bool entered = false;
    int64_t robotRecords = 0;
    int64_t classRecords[kRobotClasses] = {};  // the robots' records by class
    std::string note;

    // The classifying of the agents met so far, while the load goes on
    // (null on one thread), and the agents handed to it.
    std::shared_ptr<AgentBatches> batches;
    int32_t handed = 0;
    // The classes of the first agents, known before the load (a snapshot
    // kept them): class of agent n at n - 1. They are not classified again.
    std::vector<AgentClass> known;
};

// Sizes the records' agents for the history of the load.
void startAgents(LoadTables& state);
void releaseAgents(LoadTables& state);

// The agent field of the record being parsed names `text`.
void noteAgent(LoadTables& tables, std::string_view text);
// A good record ends: it keeps the agent its field named.
void recordAgent(LoadTables& state);
// A bad record: its agent is forgotten.
inline void dropRecordAgent(AgentTable& agents) { agents.pending = 0; }

// Enters a new distinct agent text; its number.
int32_t enterAgentText(AgentTable& agents, std::string_view text);
// The distinct agent of a text: found, entered, or the unlisted agent when
// the load has no room left for a new one (an empty text is that one).
int32_t agentNumber(LoadTables& state, std::string_view text);
int32_t unlistedAgent(AgentTable& agents);
// False when the load has met as many distinct agents as its symbol table can hold.
bool roomForAgent(const LoadTables& state);

// From here on the load's new agents are classified as they come, on
// `threads` - 1 threads of their own besides the load's (none for one).
void classifyAgentsEarly(AgentTable& agents, int threads);

// Enters a distinct agent whose class is known already.
int32_t enterClassifiedAgent(AgentTable& agents, std::string_view text, AgentClass classes);

// The class of every distinct agent by number (the known ones taken as they
// are), classified on `threads` threads; false, with the reason in `why`,
// when the rules cannot be read or some agent cannot be classified.
bool classifyAgents(AgentTable& agents, int threads, std::vector<AgentClass>& classes, std::string& why);

// Classifies every distinct agent not classified yet, on `threads` threads
// (the calling one among them), and enters the agents' texts into the
// symbol table; never fails the load (the note says what is missing).
void enterAgents(LoadTables& state, int threads);

// The symbols of the log as the load made them, without the agents' texts.
int32_t logSymbolCount(const LoadTables& state);

}  // namespace quarvex

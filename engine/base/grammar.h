// The record grammar of log lines, as data. The parser tables are generated
// from it at build time (tools/make_parser_tables.cpp).
#pragma once

#include <cstdint>

#include "engine/base/symbols.h"

namespace quarvex::grammar {

// Nonterminals are numbered after the terminals' token numbers.
enum Nonterminal : int16_t {
    kStart = 100,
    kLog,
    kLine,
    kClientField,
    kUserField,
    kDateField,
    kRequestField,
    kRequestText,
    kStatusField,
    kSizeField,
    kReferrerField,
    kQueryField,
    kAgentField,
    kLineEnd,
};
inline constexpr int16_t kFirstNonterminal = kStart;
inline constexpr int kNonterminalCount = 14;
// Names of the nonterminals, in the order above: if you change the order or
// add one, change this table and kNonterminalCount with it.
inline constexpr const char* kNonterminalNames[kNonterminalCount] = {
    "Start",       "Log",         "Line",      "ClientField",   "UserField",  "DateField",  "RequestField",
    "RequestText", "StatusField", "SizeField", "ReferrerField", "QueryField", "AgentField", "LineEnd",
};
static_assert(kLineEnd == kFirstNonterminal + kNonterminalCount - 1);
static_assert(allFilled(kNonterminalNames));

// Terminals: the token numbers 0..7 and 25; column 8 of the tables is '-'.
inline constexpr int kTerminalColumns = 9;
inline constexpr int terminalColumn(int token) { return token == kHyphen ? 8 : token; }

// Record actions run when a production is reduced.
enum ProductionAction : int8_t {
    kNoProductionAction = -1,
    kClientHostAction,
    kClientAddressAction,
    kUserAction,
    kDateAction,
    kRequestAction,
    kStatusAction,
    kSizeAction,
    kReferrerAction,
    kSearchAction,
    kRecordEndAction,
    kLoadEndAction,
    kAgentAction,
    kClientBracketedAction,
    kRequestQueryAction,
};

inline constexpr int kMaxRightHandSide = 12;

struct Production {
    int16_t lhs;
    int8_t length;
    int16_t rhs[kMaxRightHandSide];
    ProductionAction action;
};

// Production 0 is unused so that the numbers read as in the grammar.
// Production 27 accepts an agent string followed by its query part
// (crawler addresses with a question mark); production 28 a client in
// brackets, as servers write an IPv6 address.
inline constexpr Production kProductions[] = {
    {0, 0, {}, kNoProductionAction},
    /* 1 */ {kStart, 2, {kLog, kEof}, kLoadEndAction},
    /* 2 */ {kLog, 1, {kLine}, kNoProductionAction},
    /* 3 */ {kLog, 2, {kLog, kLine}, kNoProductionAction},
    /* 4 */ {kLine, 1, {kEol}, kNoProductionAction},
    /* 5 */ {kLine, 11, {kClientField, kHyphen, kUserField, kDateField, kRequestField, kStatusField,
                         kSizeField, kReferrerField, kQueryField, kAgentField, kLineEnd},
             kNoProductionAction},
    /* 6 */ {kLine, 12, {kClientField, kWord, kHyphen, kUserField, kDateField, kRequestField,
                         kStatusField, kSizeField, kReferrerField, kQueryField, kAgentField, kLineEnd},
             kNoProductionAction},
    /* 7 */ {kLine, 12, {kClientField, kNumb, kHyphen, kUserField, kDateField, kRequestField,
                         kStatusField, kSizeField, kReferrerField, kQueryField, kAgentField, kLineEnd},
             kNoProductionAction},
    /* 8 */ {kClientField, 1, {kWord}, kClientHostAction},
    /* 9 */ {kClientField, 1, {kNumb}, kClientAddressAction},
    /* 10 */ {kUserField, 1, {kBrackets}, kUserAction},
    /* 11 */ {kDateField, 1, {kBrackets}, kDateAction},
    /* 12 */ {kDateField, 1, {kNumb}, kNoProductionAction},
    /* 13 */ {kRequestField, 1, {kRequestText}, kNoProductionAction},
    /* 14 */ {kRequestField, 2, {kRequestText, kQuery}, kRequestQueryAction},
    /* 15 */ {kRequestField, 3, {kRequestText, kWord, kString}, kNoProductionAction},
    /* 16 */ {kRequestText, 1, {kString}, kRequestAction},
    /* 17 */ {kStatusField, 1, {kNumb}, kStatusAction},
    /* 18 */ {kSizeField, 1, {kHyphen}, kSizeAction},
    /* 19 */ {kSizeField, 1, {kNumb}, kSizeAction},
    /* 20 */ {kReferrerField, 0, {}, kReferrerAction},
    /* 21 */ {kReferrerField, 1, {kString}, kReferrerAction},
    /* 22 */ {kQueryField, 0, {}, kSearchAction},
    /* 23 */ {kQueryField, 1, {kQuery}, kSearchAction},
    /* 24 */ {kAgentField, 0, {}, kAgentAction},
    /* 25 */ {kAgentField, 1, {kString}, kAgentAction},
    /* 26 */ {kLineEnd, 1, {kEol}, kRecordEndAction},
    /* 27 */ {kAgentField, 2, {kString, kQuery}, kAgentAction},
    /* 28 */ {kClientField, 1, {kBrackets}, kClientBracketedAction},
};
inline constexpr int kProductionCount = sizeof(kProductions) / sizeof(kProductions[0]) - 1;

// Table encoding of the generated parser_tables.inc (namespace quarvex::parser_tables):
//   kStateCount; kAcceptState (reached by shifting <eof> after Log);
//   kShift[state][terminal column]: 0 no shift, > 0 shift to that state,
//     < 0 shift and reduce by production -value;
//   kDefaultReduction[state]: the production reduced when no shift applies, 0 none;
//   kGoto[state][nonterminal - kFirstNonterminal]: 0 none, > 0 state,
//     < 0 go on directly to reduce production -value.
// State 0 is the start state.

}  // namespace quarvex::grammar

#include "engine/parsing/parser.h"

#include "engine/base/grammar.h"
#include "engine/tables/history_store.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/record_bounds.h"
#include "engine/parsing/scanner.h"
#include "engine/reading/log_format.h"
#include "parser_tables.inc"

namespace quarvex {

namespace {

using grammar::kProductions;
namespace tables = parser_tables;

enum class Step { Go, BadRecord, Stop };

int runTokenAction(ParsingState& state, int token) {
    if (token == kError) return onErrorToken(state, token);
    if (token == kEol) return onLineEnd(state, state, token);
    return token;
}

bool push(ParserState& parser, int16_t value) {
    if (parser.sp >= kParseStackSize) return false;
    parser.stack[parser.sp++] = value;
    return true;
}

// Reduces production p and every production its goto leads to directly.
Step reduce(ParsingState& state, int p) {
    ParserState& parser = state.parser;
    for (;;) {
        const grammar::Production& production = kProductions[p];
        if (production.length == 0) {
            if (!push(parser, parser.state)) return Step::BadRecord;
        } else {
            parser.sp -= production.length - 1;
            if (parser.sp <= 0) return Step::BadRecord;
        }
        if (production.action != grammar::kNoProductionAction) {
            ActionResult result = runRecordAction(state, state, production.action, p);
            if (failed(state)) return Step::Stop;
            if (result == ActionResult::BadRecord) return Step::BadRecord;
        }
        int16_t target = tables::kGoto[parser.stack[parser.sp - 1]][production.lhs - grammar::kFirstNonterminal];
        if (target > 0) {
            parser.state = target;
            return Step::Go;
        }
        if (target == 0) return Step::BadRecord;
        // A goto that names a production: the state left behind stays on the stack.
        p = -target;
    }
}

// After a syntax error: discards the record and resumes at the next line end.
// Returns the look-ahead to go on with, or kEof when the input ended.
// Keeps the first bad line as it was read, for the message of a load that
// reads no record or many bad ones.
void keepFirstBadLine(InputState& in, int token) {
    // The line end's action has run: the bad line is the one before it.
    const unsigned char* start = token == kEol && in.previousLineStart ? in.previousLineStart : in.lineStart;
    if (*start == kUnreadLineMark) ++start;
    in.firstBadLine = lineAsRead(in, start);
    in.savesLinesAsRead = false;
}

int recover(ParsingState& state, int token) {
    ScannerRegisters& scan = state.scan;
    if (state.badRecords == 0) keepFirstBadLine(state.input, token);
    state.badRecords += 1;
    if (token != kEol && token != kEof) {
        if (token == kError && scan.tokenEnd == scan.tokenStart) ++scan.tokenEnd;
        for (;;) {
            token = nextToken(state, state);
            if (failed(state)) return kEof;
            if (token == kError && scan.tokenEnd == scan.tokenStart) {
                ++scan.tokenEnd;
                continue;
            }
            if (token == kEol) {
                onLineEnd(state, state, token);
                break;
            }
            if (token == kEof) break;
        }
    }
    rollBackRecord(state);
    state.parser.state = 0;
    state.parser.sp = 0;
    return token;
}

void finish(ParsingState& state) {
    if (!state.parser.part && !state.parser.holdsEnd) runRecordAction(state, state, grammar::kLoadEndAction, 1);
}

}  // namespace

void startParser(ParserState& parser) {
    parser.state = 0;
    parser.sp = 0;
    parser.part = false;
}

void parse(ParsingState& state) {
    ParserState& parser = state.parser;
    int token = runTokenAction(state, nextToken(state, state));
    if (failed(state)) return;
    for (;;) {
        Step step = Step::Go;
        int16_t shift = tables::kShift[parser.state][grammar::terminalColumn(token)];
        if (shift != 0) {
            if (!push(parser, parser.state)) {
                step = Step::BadRecord;
            } else {
                token = nextToken(state, state);
                if (failed(state)) return;
                if (shift > 0) {
                    parser.state = shift;
                } else {
                    // Shift and reduce: the reduction comes before the new token's action.
                    step = reduce(state, -shift);
                    if (step == Step::Stop) return;
                }
                token = runTokenAction(state, token);
                if (failed(state)) return;
            }
        } else if (parser.state == tables::kAcceptState) {
            finish(state);
            return;
        } else if (int16_t p = tables::kDefaultReduction[parser.state]; p != 0) {
            step = reduce(state, p);
            if (step == Step::Stop) return;
        } else {
            step = Step::BadRecord;
        }
        if (step == Step::BadRecord) {
            token = recover(state, token);
            if (failed(state)) return;
            if (token == kEof) {
                finish(state);
                return;
            }
        }
    }
}

}  // namespace quarvex

// The record actions: each field of a record becomes a classified symbol and
// at most one history item.
#pragma once

#include <vector>

#include "engine/actions/address_country.h"
#include "engine/base/grammar.h"
#include "engine/base/limits.h"
#include "engine/base/symbols.h"
#include "engine/reading/input_buffer.h"
#include "engine/tables/load_tables.h"

namespace quarvex {

// The field registers of the record actions.
struct LastValues {
    int32_t client = 0, user = 0, date = 0, hour = 0, file = 0, status = 0,
            size = 0, referrer = 0, search = 0;
    int32_t time = 0;  // the record's time symbol
};

// The fields of a record in the order its actions run; each adds an item
// when its register changes.
enum RecordField : int8_t {
    kFieldClient, kFieldUser, kFieldDate, kFieldHour, kFieldFile,
    kFieldStatus, kFieldSize, kFieldReferrer, kFieldSearch, kRecordFields
};
inline constexpr int32_t LastValues::*kFieldRegisters[kRecordFields] = {
    &LastValues::client, &LastValues::user, &LastValues::date,     &LastValues::hour,  &LastValues::file,
    &LastValues::status, &LastValues::size, &LastValues::referrer, &LastValues::search,
};

// A part of a log loaded in parts is parsed without the registers the part
// before it left: they start unknown (0). What its records did while a
// register was unknown, so that joining the parts can do what one pass over
// the log would have done.
struct PartOpening {
    bool noted = false;
    // Per hour, the records that counted it while the hour register was unknown.
    int32_t unknownHourCounts[kHourCount] = {};
    // The first item of each field in the part.
    struct FieldItem {
        int32_t index;
        RecordField field;
    } firstItems[kRecordFields] = {};
    int32_t firstItemCount = 0;
    // The symbols the part entered for a first classification of another
    // (a visitor's domain, a file's type, ...), with that other: one pass
    // enters them only where that classification is the load's first.
    struct Derivation {
        int32_t symbol;
        int32_t parent;
    };
    std::vector<Derivation> derived;
};

// The record actions' phase: the tables they fill and the registers with
// which they fill them. The load holds one (its parts too); the parser hands
// it to each action with the reading phase's record, whose scanner registers
// hold the token just reduced and the look-ahead.
struct ActionState : LoadTables {
    LastValues last;
    // The registers as the last good record left them.
    LastValues recordLast;
    PartOpening opening;
    // Set at the load's end: the walk action of each kind of history item.
    WalkAction walkHandler[kGrammarSymbols] = {};
    // Where the record actions assemble keys that are not in the buffer.
    unsigned char keyScratch[kBlockSize + kBufferSlack] = {};
    // The search phrase of the record being parsed.
    unsigned char phrase[kPhraseBufferSize] = {};
    // Countries of numeric visitors from a geolocation database.
    AddressCountries addressCountries;
};

enum class ActionResult { Ok, BadRecord };

// Runs the action of a reduced production (its number tells the empty alternatives apart).
ActionResult runRecordAction(ActionState& state, ReadingState& reading, grammar::ProductionAction action,
                             int production);

ActionResult clientHostAction(ActionState& state, ReadingState& reading);
ActionResult clientAddressAction(ActionState& state, ReadingState& reading);
// A client in brackets: an IPv6 address, recorded as the address alone;
// any other bracketed text makes a bad record.
ActionResult clientBracketedAction(ActionState& state, ReadingState& reading);
ActionResult userAction(ActionState& state, ReadingState& reading);
ActionResult dateAction(ActionState& state, ReadingState& reading);
ActionResult requestAction(ActionState& state, ReadingState& reading);
ActionResult statusAction(ActionState& state, ReadingState& reading);
ActionResult sizeAction(ActionState& state, ReadingState& reading);
ActionResult referrerAction(ActionState& state, ReadingState& reading, bool empty);
ActionResult searchAction(ActionState& state, ReadingState& reading, bool empty);
// The agent field; production 24 has none, 27 is an agent text that a
// question mark split in two.
ActionResult agentAction(ActionState& state, ReadingState& reading, int production);

// The first classification of the host name `s` (text [host, hostEnd)) as a
// visitor: its reversed-name companion, its domain and top level. Nothing
// when `s` is classified already.
void classifyHost(ActionState& state, int32_t s, const unsigned char* host, const unsigned char* hostEnd);

// Interns [start, end), folded or not, for the first classification of
// `parent`; a part of a parallel load notes the symbol when this made it.
int32_t internFor(ActionState& state, int32_t parent, const unsigned char* start, const unsigned char* end,
                  bool folded = false);

// A good record ends: notes the first item of each field that it is the first to set.
void noteFirstItems(ActionState& state);

// How much a symbol's count grows when it is first classified as `kind`.
int firstClassificationCount(int kind);

// Day of the week of a Gregorian date, 0 = Sunday.
int weekday(int year, int month, int day);

}  // namespace quarvex

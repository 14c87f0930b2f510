// The record actions: each field of a record becomes a classified symbol and
// at most one history item.
#pragma once

#include "engine/grammar.h"

namespace quarvex {

struct LoadState;

// The field registers of the record actions.
struct LastValues {
    int32_t client = 0, user = 0, date = 0, hour = 0, file = 0, status = 0,
            size = 0, referrer = 0, search = 0;
    int32_t time = 0;  // the record's time symbol
};

enum class ActionResult { Ok, BadRecord };

// Runs the action of a reduced production (its number tells the empty alternatives apart).
ActionResult runRecordAction(LoadState& state, grammar::ProductionAction action, int production);

ActionResult clientHostAction(LoadState& state);
ActionResult clientAddressAction(LoadState& state);
// A client in brackets: an IPv6 address, recorded as the address alone;
// any other bracketed text makes a bad record.
ActionResult clientBracketedAction(LoadState& state);
ActionResult userAction(LoadState& state);
ActionResult dateAction(LoadState& state);
ActionResult requestAction(LoadState& state);
ActionResult statusAction(LoadState& state);
ActionResult sizeAction(LoadState& state);
ActionResult referrerAction(LoadState& state, bool empty);
ActionResult searchAction(LoadState& state, bool empty);

// The first classification of the host name `s` (text [host, hostEnd)) as a
// visitor: its reversed-name companion, its domain and top level. Nothing
// when `s` is classified already.
void classifyHost(LoadState& state, int32_t s, const unsigned char* host, const unsigned char* hostEnd);

// Day of the week of a Gregorian date, 0 = Sunday.
int weekday(int year, int month, int day);

}  // namespace quarvex

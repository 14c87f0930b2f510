// The names the machine-readable outputs give to the kinds of items and to
// the weekdays: stable words for scripts, unlike the report texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/report_sink.h"

namespace quarvex {

struct Symbol;

// The item kind of a symbol kind ("file", "visitor", ...), from the table of
// reports; "item" for a kind no report lists.
const char* itemKindName(int kind);
// Whether the machine outputs name the symbols of `kind` otherwise than the
// reports show them, and give the report's text beside as "display".
bool hasMachineName(int kind);
// A symbol's name as the machine outputs give it: a day as its ISO date, a
// search phrase, keyword or user name without the brackets or quotes that
// keep its texts apart from those of other kinds. Other names as they are.
std::string machineName(int kind, std::string_view name);
// The ISO date and time (2015-05-17T10:00:00) of a day's name and a second
// of that day; the name and the time as the reports show them when the name
// is no day.
std::string machineDateTime(std::string_view day, int32_t seconds);
// A search phrase, keyword or user name without its brackets or quotes; any
// other name as it is.
std::string_view undecoratedName(int kind, std::string_view name);
// Gives `sink` the item of `symbol`: its machine name, the name the report
// shows beside it where the two differ, then the fields `rest`.
void addSymbolItem(ReportSink& sink, const Symbol& symbol, std::initializer_list<ItemField> rest);
// The full name of weekday 0..6 (Sunday first); "" outside that range.
const char* weekdayName(int32_t weekday);

}  // namespace quarvex

// What the walks of the history need of each symbol, worked out once per walk
// for every symbol and packed for the walk's look-ups: an item's action and
// filter mark are one byte, and the fields an item brings along (a client's
// domain and top level, a file's type, a source's news group) are found once
// per symbol instead of once per item, without touching the symbol's entry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tables/history_store.h"

namespace quarvex {

struct EngineState;

// The fields an item brings along: the domain, file type or news group, and
// the top level of a client or numeric visitor.
struct ItemLinks {
    int32_t group = 0;
    int32_t topLevel = 0;
};

// A symbol's code: its walk action plus one in the low bits, two mark bits
// and the bits of the site settings.
inline constexpr uint8_t kCodeAction = 0x0F;
// The symbol carries the filter mark.
inline constexpr uint8_t kCodeMarked = 0x10;
// The symbol or a field it brings along carries the mark: setting its field hides the record.
inline constexpr uint8_t kCodeHides = 0x20;
// A site item among the chosen sites (see ReportState::chosenSites).
inline constexpr uint8_t kCodeChosen = 0x40;
// A referring site that is one of the site's own names (see ReportState::ownNames).
inline constexpr uint8_t kCodeOwnName = 0x80;
// An agent entry: one of its symbols carries the mark; it is a robot whose
// records the robots setting hides.
inline constexpr uint8_t kAgentMarked = 0x01;
inline constexpr uint8_t kAgentHidden = 0x02;

struct WalkTable {
    std::vector<uint8_t> codes;
    std::vector<ItemLinks> links;
    std::vector<uint8_t> agents;  // by agent entry
};

// Fills the table from the symbols, the agent entries and their marks as they are now.
void buildWalkTable(EngineState& state);

inline WalkAction actionOfCode(uint8_t code) { return static_cast<WalkAction>((code & kCodeAction) - 1); }

}  // namespace quarvex

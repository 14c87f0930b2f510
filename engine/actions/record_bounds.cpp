/*
 * Closes each record, good or bad, and then the load. A good record moves two checkpoints forward,
 * history.recordStart and recordLast; a bad one returns the item count and the field registers to
 * them, so the next record starts from the last good state. The load's end fills the walk handlers
 * and settles the symbol counts in one pass.
 */
#include "engine/actions/record_bounds.h"

#include "engine/actions/record_actions.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/filter_mark.h"
#include "engine/tables/history_store.h"
#include "engine/tables/record_notes.h"
#include "engine/tables/symbol_table.h"

namespace quarvex {

void rollBackRecord(ActionState& state) {
    dropNote(state.notes);
    state.history.itemCount = state.history.recordStart;
    // The next record compares its fields with the last good record, whose
    // items are the ones the store still holds.
    state.last = state.recordLast;
    dropRecordAgent(state.agents);
}

void recordEndAction(ActionState& state, int32_t lineCount) {
    // Skipped once firstItemCount reaches kRecordFields, when no field is left to note.
    if (state.opening.noted && state.opening.firstItemCount < kRecordFields) noteFirstItems(state);
    // Sizes count the good records that name them, the bytes transferred.
    if (state.last.size != state.symbols.placeholders[kSize]) symbolAt(state, state.last.size).count += 1;
    appendItem(state, state.last.time);
    recordAgent(state);
    const LineOrigin origin = recordOrigin(state.sites, lineCount);
    recordSite(state.sites, origin.site);
    // Moves only after the time item is in; set earlier, the next rollback would cut that item
    // off.
    state.history.recordStart = state.history.itemCount;
    state.recordLast = state.last;
    if (!keepNote(state.notes, origin.file, origin.line)) sayNoNoteMemory(state);
}

void loadEndAction(ActionState& state) {
    for (auto& handler : state.walkHandler) handler = kNoAction;
    state.walkHandler[kClient] = kActClient;
    state.walkHandler[kAddress] = kActAddress;
    state.walkHandler[kUserName] = kActUser;
    state.walkHandler[kDate] = kActDate;
    state.walkHandler[kHour] = kActHour;
    state.walkHandler[kFile] = kActFile;
    state.walkHandler[kFileCode] = kActCode;
    state.walkHandler[kSize] = kActSize;
    state.walkHandler[kSource] = kActSource;
    state.walkHandler[kSearch] = kActSearch;
    state.walkHandler[kTime] = kActTime;

    SymbolTable& table = state.symbols;
    int32_t ownSite = 0;
    int64_t largest = 0;
    for (int32_t n = kGrammarSymbols; n < table.symbolCount; ++n) {
        Symbol& symbol = table.entries[n];
        symbol.count = finalisedMark(symbol.count);
        // The comparison is strict, so a tie keeps the lower-numbered source: magnitudes 5, 9, 9
        // pick the second. A source of magnitude 0 is not picked, and ownSite stays 0 for none.
        if (symbol.kind == kSource && magnitude(symbol.count) > largest) {
            largest = magnitude(symbol.count);
            ownSite = n;
        }
    }
    if (ownSite != 0) table.entries[ownSite].count = marked(largest);
    state.ownSiteSource = ownSite;
}

}  // namespace quarvex

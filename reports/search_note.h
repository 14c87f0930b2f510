// The closing note of the searches and keywords reports for logs whose
// search-engine referrers carry no query: engines today send the referrer
// without the search words, and an empty report should say why.
#pragma once

namespace quarvex {

struct EngineState;

// True when a counted referring site is a known search engine and the log has
// no search phrase at all.
bool searchEnginesWithoutQueries(const EngineState& state);
// Writes the note line when searchEnginesWithoutQueries holds.
void writeSearchNote(EngineState& state);

}  // namespace quarvex

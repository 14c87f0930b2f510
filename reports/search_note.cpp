#include "reports/search_note.h"

#include <cstring>
#include <string_view>

#include "engine/tables/filter_mark.h"
#include "reports/engine_state.h"

namespace quarvex {

namespace {

// Host labels of the search engines users meet; a referring site whose host
// holds one of them, as a label of its own, is a search engine.
constexpr std::string_view kSearchEngineLabels[] = {
    "google", "bing", "yahoo", "duckduckgo", "yandex", "baidu", "ecosia", "startpage", "qwant", "ask", "aol",
};

bool hasLabel(std::string_view host, std::string_view label) {
    for (size_t at = host.find(label); at != std::string_view::npos; at = host.find(label, at + 1)) {
        const bool starts = at == 0 || host[at - 1] == '.';
        const size_t end = at + label.size();
        if (starts && end < host.size() && host[end] == '.') return true;
    }
    return false;
}

// The host of a referring site ("http://www.google.com" -> "www.google.com").
std::string_view hostOf(const char* name) {
    std::string_view text(name);
    const size_t scheme = text.find("://");
    return scheme == std::string_view::npos ? std::string_view{} : text.substr(scheme + 3);
}

}  // namespace

bool searchEnginesWithoutQueries(const EngineState& state) {
    if (state.statSearches != 0) return false;
    for (int32_t s = state.symbols.firstLoaded; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = symbolAt(state, s);
        if (symbol.kind != kSource || magnitude(symbol.count) == 0 || isPlaceholder(state, s)) continue;
        const std::string_view host = hostOf(symbol.name);
        for (std::string_view label : kSearchEngineLabels)
            if (hasLabel(host, label)) return true;
    }
    return false;
}

void writeSearchNote(EngineState& state) {
    if (!searchEnginesWithoutQueries(state)) return;
    addLine(state, " Search engines referred visitors, but without the search words: the engines send none.");
    state.lineBuffer[0] = 0;
}

}  // namespace quarvex

// Codes of the predefined groups with their descriptions: the domain types,
// the countries and the status codes. The symbol table enters the codes at the
// start of every load, in table order (so the row of a code is its symbol
// number less the group's first), and the summary reports print the texts
// beside them. One row per code, so that code and text cannot drift apart.
#pragma once

#include "engine/base/symbols.h"

namespace quarvex {

struct CodeRow {
    const char* code;
    const char* text;
};

extern const CodeRow kDomTypeRows[kDomTypeCount];
extern const CodeRow kCountryRows[kCountryCount];
extern const CodeRow kStatusRows[kStatusCount];

// Status codes without a symbol of their own, found by their text.
extern const CodeRow kOtherStatusRows[kOtherStatusCount];
// The text of such a code, nullptr when it is none of them.
const char* otherStatusText(const char* code);

// True when every row has its code and its text: a missing initializer would
// leave an empty row at the end of the table.
template <int N>
constexpr bool allFilled(const CodeRow (&rows)[N]) {
    for (const CodeRow& row : rows)
        if (row.code == nullptr || row.code[0] == '\0' || row.text == nullptr || row.text[0] == '\0') return false;
    return true;
}

}  // namespace quarvex

// The byte classes of the log scanner and the table that gives every byte its
// class. Header-only and free of engine state, so that a program that only
// classifies bytes (the read-and-classify floor) uses the same table.
#pragma once

#include <cstdint>

#include "engine/reading/text_file.h"

namespace quarvex::scanner {

// The columns of the transition table in engine/parsing/scanner.cpp, in this order.
// The tables are built from these names; if you change the order, grep
// kScanClassOf and kScanTransitions for code that reads the numbers.
enum ByteClass : uint8_t {
    cHyphen,        // "-": a field left empty, or a byte of a word
    cEndMarker,     // kEndMarker: the end of the data
    cLineFeed,      // line feed
    cControl,       // the other bytes below 0x20: an <error> of their own
    cDot,           // ".": cannot start a token
    cDigit,         // "0" to "9"
    cOther,         // letters, bytes from 0x80 and the punctuation not named here
    cQuestion,      // "?": starts a query
    cOpenBracket,   // "["
    cCloseBracket,  // "]": cannot start a token
    cSpace,         // " ": white space that may stand inside brackets and strings
    cQuote,         // '"'
    cBlank,         // 0x00, tab and 0xFF: white space that ends every token
    cBackslash,     // "\\": a byte of a name; inside a string it escapes the byte after it
    kClassCount,
};

struct ClassTable {
    uint8_t of[256];
};

constexpr ClassTable makeClassTable() {
    ClassTable table{};
    for (int b = 0; b < 256; ++b) {
        uint8_t& c = table.of[b];
        if (b == 0x00 || b == '\t' || b == 0xFF) c = cBlank;
        else if (b == '\n') c = cLineFeed;
        else if (b == kEndMarker) c = cEndMarker;
        else if (b < 0x20) c = cControl;
        else if (b == ' ') c = cSpace;
        else if (b == '-') c = cHyphen;
        else if (b == '.') c = cDot;
        else if (b >= '0' && b <= '9') c = cDigit;
        else if (b == '?') c = cQuestion;
        else if (b == '[') c = cOpenBracket;
        else if (b == ']') c = cCloseBracket;
        else if (b == '"') c = cQuote;
        else if (b == '\\') c = cBackslash;
        else c = cOther;
    }
    return table;
}

inline constexpr ClassTable kClassTable = makeClassTable();

}  // namespace quarvex::scanner

namespace quarvex {

inline constexpr int kScanClasses = scanner::kClassCount;
// The class of every byte value.
inline constexpr const uint8_t (&kScanClassOf)[256] = scanner::kClassTable.of;

}  // namespace quarvex

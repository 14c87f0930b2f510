// Grammar symbols, field kinds and the fixed numbers of the predefined symbols.
#pragma once

#include <cstdint>

namespace quarvex {

// Symbol numbers 0..25: the grammar symbols. Tokens are their terminal numbers,
// and 8..24 double as the field kinds of classified symbols. The numbers are
// those of every load and of the placeholders; if you change the order, grep
// kGrammarSymbolNames, grammar::terminalColumn, placeholders[ and walkHandler.
enum SymbolNumber : int32_t {
    kError = 0,     // <error>
    kEol = 1,       // <eol>
    kEof = 2,       // <eof>
    kWord = 3,      // <word>
    kNumb = 4,      // <numb>
    kBrackets = 5,  // <brackets>
    kQuery = 6,     // <query>
    kString = 7,    // <string>
    kDate = 8,
    kHour = 9,
    kFile = 10,
    kFileType = 11,
    kFileCode = 12,
    kClient = 13,
    kDomain = 14,
    kDomType = 15,
    kCountry = 16,
    kAddress = 17,  // {DNS}: a visitor known only by its numeric address
    kUserName = 18,
    kSource = 19,
    kSearch = 20,
    kKeyword = 21,
    kSize = 22,
    kTime = 23,
    kNewsGroup = 24,
    kHyphen = 25,   // '-'
    kGrammarSymbols = 26,
};

// Group boundaries of the predefined symbols; the same in every load.
inline constexpr int32_t kFirstHour = 26;
inline constexpr int32_t kHourCount = 24;
inline constexpr int32_t kFirstDomType = 50;
inline constexpr int32_t kDomTypeCount = 9;
inline constexpr int32_t kFirstCountry = 59;
inline constexpr int32_t kCountryCount = 243;
inline constexpr int32_t kFirstStatus = 302;
inline constexpr int32_t kStatusCount = 20;
// Status codes of the registry (and nginx's own) without a symbol of their own.
inline constexpr int32_t kOtherStatusCount = 50;
inline constexpr int32_t kFirstLoaded = 322;
inline constexpr int32_t kRootFileSymbol = 347;
inline constexpr int32_t kNoFileTypeSymbol = 348;
inline constexpr int32_t kFirstLogSymbol = 349;

// The first byte of the reversed-name companion that the loader enters right
// after a new visitor or domain: its labels in reverse order, for the sort by
// reversed name. The two bytes keep a visitor's and a domain's companions
// apart; no name the scanner takes from a log starts with a control byte.
inline constexpr unsigned char kReversedVisitorPrefix = 0x01;
inline constexpr unsigned char kReversedDomainPrefix = 0x02;

// The items of the agent field: kinds of their own far above the grammar's.
// Their keys in the symbol table are the text after kAgentKeyMark and the
// kind's letter, so that an agent, a browser, a system and a robot of one
// text are four items and none of them meets a name of the log; the symbol's
// name is the text after those two bytes.
enum AgentKind : int16_t {
    kAgent = 64,
    kBrowser = 65,
    kSystem = 66,
    kRobot = 67,
};
constexpr bool isAgentKind(int kind) { return kind >= kAgent && kind <= kRobot; }
// The site (virtual host) of a record, an item entered after the load under
// a key of the same form, so that a site never meets a name of the log.
inline constexpr int16_t kSite = 68;
// The kinds whose items are entered under a key of mark, letter and text.
inline constexpr int16_t kFirstKeyedKind = kAgent;
inline constexpr int16_t kLastKeyedKind = kSite;
constexpr bool isKeyedKind(int kind) { return kind >= kFirstKeyedKind && kind <= kLastKeyedKind; }
inline constexpr unsigned char kAgentKeyMark = 0x03;
inline constexpr int kAgentKeyPrefix = 2;
constexpr char agentKeyLetter(int kind) { return "ABSRV"[kind - kAgent]; }

// True when every entry of a constant text table is filled in: a missing
// initializer would leave a null text at the end of the table.
template <int N>
constexpr bool allFilled(const char* const (&table)[N]) {
    for (int i = 0; i < N; ++i)
        if (table[i] == nullptr || table[i][0] == '\0') return false;
    return true;
}

// Names of the grammar symbols, by number; the parser-table generator prints
// them too, so they are constants of this header.
inline constexpr const char* kGrammarSymbolNames[kGrammarSymbols] = {
    "<error>", "<eol>", "<eof>", "<word>", "<numb>", "<brackets>", "<query>", "<string>",
    "{Date}", "{Hour}", "{File}", "{FileType}", "{FileCode}", "{Client}", "{Domain}", "{DomType}",
    "{Country}", "{DNS}", "{UserName}", "{Source}", "{Search}", "{Keyword}", "{Size}", "{Time}",
    "{NewsGroup}", "'-'",
};
static_assert(allFilled(kGrammarSymbolNames));
// Names of the hours, the first predefined group; the codes of the other
// groups are in engine/classifiers/reference_codes.h.
extern const char* const kHourNames[kHourCount];
// The month abbreviations of log dates ("17/May/2015"), January first.
extern const char kMonthNames[12][4];

}  // namespace quarvex

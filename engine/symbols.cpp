// Constant names of the predefined symbols, in the order the symbol table
// creates them at the start of every load.
#include "engine/symbols.h"

namespace quarvex {

// Position in this list is the symbol number, from 0 for `<error>` to 25 for `'-'`, so an inserted
// name shifts each later group. `kRootFileSymbol` counts these names twice and moves by two.
constexpr const char* kGrammarSymbolNames[kGrammarSymbols] = {
    "<error>", "<eol>", "<eof>", "<word>", "<numb>", "<brackets>", "<query>", "<string>",
    "{Date}", "{Hour}", "{File}", "{FileType}", "{FileCode}", "{Client}", "{Domain}", "{DomType}",
    "{Country}", "{DNS}", "{UserName}", "{Source}", "{Search}", "{Keyword}", "{Size}", "{Time}",
    "{NewsGroup}", "'-'",
};

// Three letters and the closing NUL fill a row, so a longer name does not compile. Months have no
// place in the numbering checked below.
constexpr char kMonthNames[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Indexed by the hour from 0: hour 13 is "13:00", symbol 26 + 13 = 39.
constexpr const char* kHourNames[kHourCount] = {
    "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00",
    "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00",
    "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
};

constexpr const char* kDomTypeCodes[kDomTypeCount] = {
    "com", "edu", "gov", "int", "mil", "net", "org", "arpa", "nato",
};

// Alphabetical by code; historical codes (cs, fx, nt, su, tp, yu, zr) and
// both gb and uk are kept.
constexpr const char* kCountryCodes[kCountryCount] = {
    "ad", "ae", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "as",
    "at", "au", "aw", "az", "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi",
    "bj", "bm", "bn", "bo", "br", "bs", "bt", "bv", "bw", "by", "bz", "ca",
    "cc", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cs",
    "cu", "cv", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec",
    "ee", "eg", "eh", "er", "es", "et", "fi", "fj", "fk", "fm", "fo", "fr",
    "fx", "ga", "gb", "gd", "ge", "gf", "gh", "gi", "gl", "gm", "gn", "gp",
    "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht",
    "hu", "id", "ie", "il", "in", "io", "iq", "ir", "is", "it", "jm", "jo",
    "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz",
    "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma",
    "mc", "md", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr",
    "ms", "mt", "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf",
    "ng", "ni", "nl", "no", "np", "nr", "nt", "nu", "nz", "om", "pa", "pe",
    "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "pt", "pw", "py", "qa",
    "re", "ro", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si",
    "sj", "sk", "sl", "sm", "sn", "so", "sr", "st", "su", "sv", "sy", "sz",
    "tc", "td", "tf", "tg", "th", "tj", "tk", "tm", "tn", "to", "tp", "tr",
    "tt", "tv", "tw", "tz", "ua", "ug", "uk", "um", "us", "uy", "uz", "va",
    "vc", "ve", "vg", "vi", "vn", "vu", "wf", "ws", "ye", "yt", "yu", "za",
    "zm", "zr", "zw",
};

// Ascending but with gaps, such as 205, so a position cannot be computed from the code: "404"
// stands at 15, symbol 302 + 15 = 317.
constexpr const char* kStatusCodes[kStatusCount] = {
    "200", "201", "202", "203", "204", "206", "300", "301", "302", "303",
    "304", "400", "401", "402", "403", "404", "500", "501", "502", "503",
};

// A list shorter than its declared size compiles and ends in null pointers, the case these checks
// are for; a longer one is already an error.
static_assert(allFilled(kGrammarSymbolNames));
static_assert(allFilled(kHourNames));
static_assert(allFilled(kDomTypeCodes));
static_assert(allFilled(kCountryCodes));
static_assert(allFilled(kStatusCodes));

// The group boundaries are derived from the table sizes; keep them in step.
static_assert(kFirstHour == kGrammarSymbols);
static_assert(kFirstDomType == kFirstHour + kHourCount);
static_assert(kFirstCountry == kFirstDomType + kDomTypeCount);
// The countries start at 26 + 24 + 9 = 59, and their 243 codes put the first status at 302.
static_assert(kFirstStatus == kFirstCountry + kCountryCount);
static_assert(kFirstLoaded == kFirstStatus + kStatusCount);
// From 322, the 25 placeholders take the numbers up to 346, which puts "/" at 322 + 26 - 1 = 347.
static_assert(kRootFileSymbol == kFirstLoaded + kGrammarSymbols - 1);
static_assert(kNoFileTypeSymbol == kRootFileSymbol + 1);
// "/?" takes 348, so the log's own symbols start at 349.
static_assert(kFirstLogSymbol == kNoFileTypeSymbol + 1);

}  // namespace quarvex

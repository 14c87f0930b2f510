/*
 * Turns the fields of one log record into history items while the grammar reduces them.
 * runRecordAction picks the action for a production. The action reads the token just matched
 * (scan.prevStart to prevEnd), interns its text as a symbol, classifies the symbol the first time
 * it is seen and appends it to the history. The registers in state.last hold each field's latest
 * symbol, so a field that repeats adds no item. Client actions come first in a record: they open
 * the user field for the scanner, and the search action later reads the client and referrer they
 * and the referrer action left in state.last. A failed intern is carried in the state and still
 * returns Ok, since BadRecord speaks of the line alone.
 */
#include "engine/actions/record_actions.h"

#include <cstring>

#include "engine/actions/address_country.h"
#include "engine/actions/address_text.h"
#include "engine/actions/record_bounds.h"
#include "engine/base/field_escapes.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/history_store.h"
#include "engine/actions/query_splitter.h"
#include "engine/tables/record_notes.h"
#include "engine/tables/symbol_table.h"
#include "engine/reading/text_file.h"

namespace quarvex {

namespace {

using Bytes = unsigned char*;
using grammar::kProductions;


inline bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }
// Both bytes must already be known to be digits: "59" gives 5 * 10 + 9 = 59, other bytes give a
// meaningless number.
inline int twoDigits(const unsigned char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// Sets the kind of an unclassified symbol; true when this was its first classification.
inline bool classify(Symbol& symbol, int kind) {
    // Kind 0 means unclassified. The first kind stays, so a text that turns up later in another
    // field keeps its kind and is not counted as new again.
    if (symbol.kind != 0) return false;
    symbol.kind = static_cast<int16_t>(kind);
    return true;
}

// The common pattern: no item when the field repeats; otherwise classify
// (counting the first classification) and append.
void recordField(ActionState& state, int32_t s, int kind, int32_t& last, bool countFirst = true) {
    // `last` is one of the registers in state.last; comparing with it is what makes a run of equal
    // values a single item.
    if (s == last) return;
    Symbol& symbol = symbolAt(state, s);
    if (classify(symbol, kind) && countFirst) symbol.count += 1;
    appendItem(state, s);
    last = s;
}

// The placeholder stands for a missing value of this kind. It goes through the same repeat test,
// so a run of records without the field adds one item; nothing is classified or counted here.
void recordAbsent(ActionState& state, int kind, int32_t& last) {
    int32_t s = state.symbols.placeholders[kind];
    if (s == last) return;
    appendItem(state, s);
    last = s;
}

// Interns `prefix` followed by the dot-separated labels of [start, end) in
// reverse order, for the first classification of `parent`.
int32_t internReversed(ActionState& state, int32_t parent, unsigned char prefix, const unsigned char* start,
                       const unsigned char* end) {
    unsigned char* out = state.keyScratch;
    *out++ = prefix;
    const unsigned char* labelEnd = end;
    for (const unsigned char* p = end; p > start; --p) {
        if (p[-1] != '.') continue;
        std::memcpy(out, p, static_cast<size_t>(labelEnd - p));
        out += labelEnd - p;
        *out++ = '.';
        labelEnd = p - 1;
    }
    // The first label has no dot before it, so the loop leaves it over; a host without dots is
    // copied whole here.
    std::memcpy(out, start, static_cast<size_t>(labelEnd - start));
    out += labelEnd - start;
    return internFor(state, parent, state.keyScratch, out);
}

// Judged by length alone: "com" has three letters and is a domain type, "de" has two and is a
// country.
inline int topLevelKind(const Symbol& symbol) {
    return std::strlen(symbol.name) > 2 ? kDomType : kCountry;
}

// Opens the user field as one bracketed token: a "[" after the identity
// token, which starts at `identity` and ends at `identityEnd`. A line that
// ends right after its identity field keeps its line end.
bool openUserFieldAfter(InputState& in, const unsigned char* identity, unsigned char* identityEnd) {
    // Both bytes are read before anything is written, so a refusal leaves the line unchanged. On
    // success the overwritten byte and its place are kept in the input, since the "[" is not part
    // of the log's text.
    unsigned char next = *identityEnd;
    unsigned char first = *identity;
    if (first == '\n' || first == kEndMarker || next == '\n' || next == kEndMarker) return false;
    in.openedAt = identityEnd;
    in.openedByte = next;
    *identityEnd = '[';
    return true;
}

// When a client is reduced the scanner already holds the token after it, the identity field, so
// that token's bounds tell where the user field starts.
bool openUserField(ReadingState& reading) {
    return openUserFieldAfter(reading.input, reading.scan.tokenStart, reading.scan.tokenEnd);
}

// "[2001:db8::1]:443": the port after the bracketed address scans as a word
// of its own, which the grammar takes as the alternative before the identity
// field; the user field then opens after the "-" that follows it.
bool openUserFieldAfterPort(ReadingState& reading) {
    // In "[2001:db8::1]:443 - frank" the current token is ":443". It must touch the bracket and
    // have at least one digit; p then skips the spaces to the "-", and the space after that
    // becomes the "[". Each test comes before the write, so on false the caller can still try the
    // ordinary opening.
    Bytes port = reading.scan.tokenStart;
    Bytes p = reading.scan.tokenEnd;
    if (port != reading.scan.prevEnd || *port != ':' || p - port < 2) return false;
    for (Bytes digit = port + 1; digit < p; ++digit)
        if (!isDigit(*digit)) return false;
    while (*p == ' ') ++p;
    return *p == '-' && p[1] == ' ' && openUserFieldAfter(reading.input, p, p + 1);
}

void classifyDomain(ActionState& state, int32_t client, const unsigned char* host, const unsigned char* hostEnd) {
    // The search starts at the second byte, so a leading dot does not split the host, and the host
    // must not be empty or the length would wrap. A host without a further dot keeps link 0, no
    // domain.
    const unsigned char* dot = static_cast<const unsigned char*>(
        std::memchr(host + 1, '.', static_cast<size_t>(hostEnd - host - 1)));
    if (!dot) return;
    int32_t d = internFor(state, client, dot + 1, hostEnd);
    if (failed(state)) return;
    symbolAt(state, client).link = d;
    // This reference is used again after more symbols are interned, so the code relies on symbols
    // staying in place while the table grows.
    Symbol& domain = symbolAt(state, d);
    // A classified domain already has its reversed key and its top level, so a new host in it
    // needs no more than the link set above.
    if (domain.kind != 0) return;
    internReversed(state, d, kReversedDomainPrefix, dot + 1, hostEnd);
    if (failed(state)) return;
    domain.count += 1;
    const unsigned char* last = hostEnd;
    while (last > host && last[-1] != '.') --last;
    // The United Kingdom's other code counts under its "uk" row.
    static constexpr unsigned char kUk[] = {'u', 'k'};
    // Setting bit 0x20 makes the letters lower case, so "GB" and "gb" both match.
    const bool gb = hostEnd - last == 2 && (last[0] | 0x20) == 'g' && (last[1] | 0x20) == 'b';
    int32_t t = gb ? internFor(state, d, kUk, kUk + 2) : internFor(state, d, last, hostEnd);
    if (failed(state)) return;
    // With a single dot the domain is the top level itself: "example.com" gives "com" for both. It
    // has been counted above, and a link would point to itself, so it just takes its kind.
    if (t == d) {
        domain.kind = static_cast<int16_t>(topLevelKind(domain));
        return;
    }
    domain.kind = kDomain;
    domain.link = t;
    Symbol& top = symbolAt(state, t);
    if (top.kind == 0) {
        top.count += 1;
        top.kind = static_cast<int16_t>(topLevelKind(top));
    }
}

// Carries the phrase from word to word through splitQuery's context pointer. `length` is the
// number of bytes of state.phrase in use; `full` stays set once a word is dropped, so a shorter
// word after it cannot slip in and leave a gap.
struct SearchSplit {
    ActionState* state;
    int32_t length = 1;  // the phrase starts with "["
    bool full = false;
    bool anyWord = false;
};

// Receives each word of the query in order, counts it as a keyword and adds it with a space to the
// phrase. With "red" and "car" split.length goes 1, 4, 5, 8, 9, and the last space later becomes
// the "]". Words after a dropped one are neither added nor counted.
void onSearchWord(void* context, const unsigned char* start, const unsigned char* stop) {
    auto& split = *static_cast<SearchSplit*>(context);
    ActionState& state = *split.state;
    const int32_t length = static_cast<int32_t>(stop - start);
    // A phrase longer than its buffer ends at the last word that fits with its "]".
    if (split.full || failed(state) || split.length + length + 1 > kPhraseBufferSize) {
        split.full = true;
        return;
    }
    // The words lie in the line buffer, which searchAction unescapes in place, so the scratch
    // buffer is free for the key. The single quotes keep a keyword apart from another symbol with
    // the same letters.
    unsigned char* key = state.keyScratch;
    key[0] = '\'';
    std::memcpy(key + 1, start, static_cast<size_t>(length));
    key[length + 1] = '\'';
    int32_t k = internFolded(state, key, key + length + 2);
    if (failed(state)) return;
    Symbol& keyword = symbolAt(state, k);
    // Counts at each occurrence, unlike most symbols: classify is true the first time, the kind
    // test covers the later ones, and a symbol of another kind is left alone.
    if (classify(keyword, kKeyword) || keyword.kind == kKeyword) keyword.count += 1;
    std::memcpy(state.phrase + split.length, start, static_cast<size_t>(length));
    split.length += length;
    state.phrase[split.length++] = ' ';
    split.anyWord = true;
}

// A count of zero or less marks a filtered symbol. The check climbs from the client over its links
// to the domain and the top level, so a filter on any of them withholds the phrase; link 0 ends
// the climb. The registers must already hold this record's client and referrer.
bool searchAllowed(ActionState& state) {
    const LastValues& last = state.last;
    if (symbolAt(state, last.referrer).count <= 0) return false;
    const Symbol& client = symbolAt(state, last.client);
    if (client.count <= 0) return false;
    if (client.link != 0) {
        const Symbol& domain = symbolAt(state, client.link);
        if (domain.count <= 0) return false;
        if (domain.link != 0 && symbolAt(state, domain.link).count <= 0) return false;
    }
    return true;
}

// A numeric client: each distinct address is placed in its country once,
// before its first classification.
void recordAddress(ActionState& state, int32_t s) {
    if (symbolAt(state, s).kind == 0 && placesAddresses(state)) placeAddress(state, s);
    if (!failed(state)) recordField(state, s, kAddress, state.last.client);
}

}  // namespace

// Does its work once per host; a known host returns at once with its links in place. It appends no
// item and sets no register, which is left to the caller.
void classifyHost(ActionState& state, int32_t s, const unsigned char* host, const unsigned char* hostEnd) {
    Symbol& client = symbolAt(state, s);
    if (!classify(client, kClient)) return;
    internReversed(state, s, kReversedVisitorPrefix, host, hostEnd);
    if (failed(state)) return;
    client.count += 1;
    classifyDomain(state, s, host, hostEnd);
}

int32_t internFor(ActionState& state, int32_t parent, const unsigned char* start, const unsigned char* end,
                  bool folded) {
    // The count has to be read before interning, since its growth is the sole sign that the text
    // was new. While the opening is noted, each new symbol is listed with the symbol it was
    // derived from; a text already known is not listed.
    const int32_t before = state.symbols.symbolCount;
    const int32_t n = folded ? internFolded(state, start, end) : intern(state, start, end);
    if (state.opening.noted && state.symbols.symbolCount > before) state.opening.derived.push_back({n, parent});
    return n;
}

// Finds the items that gave a field its first value. Each register that differs from its value
// before the record stands for one appended item, so `index` steps along with the changes: if user
// and date changed and the date was 0 before, the date is noted at recordStart + 1.
// kFieldRegisters must therefore follow the order in which the actions append.
void noteFirstItems(ActionState& state) {
    PartOpening& opening = state.opening;
    int32_t index = state.history.recordStart;
    for (int f = 0; f < kRecordFields; ++f) {
        const int32_t LastValues::*field = kFieldRegisters[f];
        if (state.last.*field == state.recordLast.*field) continue;
        if (state.recordLast.*field == 0) opening.firstItems[opening.firstItemCount++] = {index, static_cast<RecordField>(f)};
        ++index;
    }
}

// Keep this in step with the actions: a kind given 1 here must add one to its symbol's count where
// it is first classified, and a kind given 0 must not.
int firstClassificationCount(int kind) {
    // Times and keywords are never counted at their classification; sizes,
    // referrers and hours by every record that names them.
    return kind == kTime || kind == kKeyword || kind == kSize || kind == kSource || kind == kHour ? 0 : 1;
}

// Takes a month from 1 to 12 and returns 0 for Sunday to 6 for Saturday. For 1 January 2000 the
// year becomes 1999, and 1999 + 499 - 19 + 4 + 0 + 1 = 2484, which leaves 6, a Saturday.
int weekday(int year, int month, int day) {
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

namespace {

// A numeric client of text [start, end): the same symbol and items however
// the log wrote the address.
ActionResult recordClientAddress(ActionState& state, ReadingState& reading, const unsigned char* start,
                                 const unsigned char* end, bool bracketed = false) {
    // Comes before the repeat test below, because the user field has to be opened in each record,
    // also when the visitor is the same as before.
    if (!(bracketed && openUserFieldAfterPort(reading)) && !openUserField(reading)) return ActionResult::BadRecord;
    int32_t s = internRepeated(state, start, end, state.last.client);
    if (failed(state) || s == state.last.client) return ActionResult::Ok;
    recordAddress(state, s);
    return ActionResult::Ok;
}

// An IPv6 client, in its canonical text; false when [start, end) is none.
bool recordIpv6Client(ActionState& state, ReadingState& reading, const unsigned char* start, const unsigned char* end,
                      ActionResult& result, bool bracketed = false) {
    unsigned char canonical[kAddressTextSize];
    // "2001:DB8:0:0:0:0:0:1" becomes "2001:db8::1", so both spellings intern as one visitor. On
    // length 0 neither the line nor `result` has been touched, and the caller is free to read the
    // text another way.
    const int length = canonicalIpv6(start, end, canonical);
    if (length == 0) return false;
    result = recordClientAddress(state, reading, canonical, canonical + length, bracketed);
    return true;
}

}  // namespace

ActionResult clientHostAction(ActionState& state, ReadingState& reading) {
    Bytes host = reading.scan.prevStart;
    Bytes hostEnd = reading.scan.prevEnd;
    // An IPv6 address scans as a word (no host name has a colon); it is an
    // address, with no domain.
    ActionResult result;
    // A text with a colon that is no IPv6 address falls through and is handled as a host name.
    if (std::memchr(host, ':', static_cast<size_t>(hostEnd - host)) &&
        recordIpv6Client(state, reading, host, hostEnd, result))
        return result;
    if (!openUserField(reading)) return ActionResult::BadRecord;
    int32_t s = internRepeated(state, host, hostEnd, state.last.client);
    if (failed(state) || s == state.last.client) return ActionResult::Ok;
    // Takes the place of recordField here, since a host also needs its reversed key and its
    // domain. The register is set last, so a failure on the way leaves the previous client in it.
    classifyHost(state, s, host, hostEnd);
    if (failed(state)) return ActionResult::Ok;
    appendItem(state, s);
    state.last.client = s;
    return ActionResult::Ok;
}

// The text is taken as the log has it; IPv6 spellings, which need a canonical form, arrive through
// the other two client actions.
ActionResult clientAddressAction(ActionState& state, ReadingState& reading) {
    return recordClientAddress(state, reading, reading.scan.prevStart, reading.scan.prevEnd);
}

ActionResult clientBracketedAction(ActionState& state, ReadingState& reading) {
    const unsigned char* open = reading.scan.prevStart;
    const unsigned char* close = reading.scan.prevEnd - 1;
    // An unclosed bracket runs on over the fields after it.
    ActionResult result = ActionResult::BadRecord;
    // The address is what stands between the brackets. For "[]" that is nothing, canonicalIpv6
    // returns 0 and the record is bad.
    if (close <= open || *close != ']' || !recordIpv6Client(state, reading, open + 1, close, result, true))
        return ActionResult::BadRecord;
    return result;
}

// The token starts with the "[" that the client action wrote over the byte after the identity, so
// the name begins at start[1]. A name that begins with "-" counts as absent.
ActionResult userAction(ActionState& state, ReadingState& reading) {
    Bytes start = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    if (end - start < 2 || start[1] == '-') {
        recordAbsent(state, kUserName, state.last.user);
        return ActionResult::Ok;
    }
    while (end > start + 1 && end[-1] == ' ') --end;
    // A field of nothing but spaces has been trimmed down to its "[" and is absent too.
    if (end == start + 1) {
        recordAbsent(state, kUserName, state.last.user);
        return ActionResult::Ok;
    }
    // The key is the field in double quotes, assembled beside the buffer so
    // that the bytes after the field stay as they are.
    unsigned char* key = state.keyScratch;
    // For "[frank" the length is 5 and the key is the 7 bytes "frank" with its quotes. The quotes
    // keep a user apart from a host or file of the same text.
    int64_t length = end - (start + 1);
    key[0] = '"';
    std::memcpy(key + 1, start + 1, static_cast<size_t>(length));
    key[length + 1] = '"';
    int32_t s = internRepeated(state, key, key + length + 2, state.last.user);
    if (!failed(state)) recordField(state, s, kUserName, state.last.user);
    return ActionResult::Ok;
}

// Checks the whole field before it interns anything, so a bad date leaves no symbol and no item
// behind. It yields a date, a time within the hour and an hour, each with its own register.
ActionResult dateAction(ActionState& state, ReadingState& reading) {
    Bytes token = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    // The "[" and the 11 bytes of "10/Oct/2000" make 12; the fixed offsets read below depend on
    // it.
    if (end - token < 12) return ActionResult::BadRecord;
    Bytes date = token + 1;
    // With a two-digit day the slash is at token[3]. In "[1/Oct/2000" it is one earlier, so the
    // bracket is overwritten with "0" and the date starts there, "01/Oct/2000", the same symbol as
    // the two-digit form. The line is saved first because its bytes change.
    if (token[3] != '/') {
        saveLineAsRead(reading.input, token);
        token[0] = '0';  // a one-digit day
        date = token;
    }
    if (!isDigit(date[0]) || !isDigit(date[1]) || date[2] != '/') return ActionResult::BadRecord;
    int month = 0;
    while (month < 12 && std::memcmp(date + 3, kMonthNames[month], 3) != 0) ++month;
    if (month == 12) return ActionResult::BadRecord;
    if (date[6] != '/') {
        // A full month name: rewrite to its first three letters and the year.
        Bytes slash = static_cast<Bytes>(std::memchr(date + 6, '/', static_cast<size_t>(end - (date + 6))));
        if (!slash || end - slash < 5) return ActionResult::BadRecord;
        saveLineAsRead(reading.input, date);
        // "10/October/2000" becomes "10/Oct/2000" by moving "/2000" up to offset 6; the two ranges
        // may overlap, hence memmove. The old bytes after it stay, which is why the colon is
        // searched for from offset 11 and not expected there.
        std::memmove(date + 6, slash, 5);
    }
    if (date + 11 > end) return ActionResult::BadRecord;
    for (int i = 7; i < 11; ++i)
        if (!isDigit(date[i])) return ActionResult::BadRecord;
    Bytes colon = static_cast<Bytes>(std::memchr(date + 11, ':', static_cast<size_t>(end - (date + 11))));
    // ":13:55:36" takes 9 bytes, with its colons at 0, 3 and 6.
    if (!colon || end - colon < 9 || colon[3] != ':' || colon[6] != ':') return ActionResult::BadRecord;
    for (int i : {1, 2, 4, 5, 7, 8})
        if (!isDigit(colon[i])) return ActionResult::BadRecord;
    const int hour = twoDigits(colon + 1);
    // The hour is used as an offset from the first hour symbol and as an index below, so it must
    // lie in 0 to 23.
    if (hour > 23) return ActionResult::BadRecord;

    int32_t s = internRepeated(state, date, date + 11, state.last.date);
    if (failed(state)) return ActionResult::Ok;
    if (s != state.last.date) {
        Symbol& symbol = symbolAt(state, s);
        if (classify(symbol, kDate)) {
            symbol.count += 1;
            int year = (date[7] - '0') * 1000 + (date[8] - '0') * 100 + twoDigits(date + 9);
            // A date's link holds its weekday, worked out once for each distinct date.
            symbol.link = weekday(year, month + 1, twoDigits(date));
        }
        appendItem(state, s);
        state.last.date = s;
        if (failed(state)) return ActionResult::Ok;
    }
    // The time is interned without its hour, as ":55:36", so the same minute and second share a
    // symbol in all hours. Its link is the second within the hour: 55 * 60 + 36 = 3336. It sets
    // its register but appends no item.
    int32_t t = internRepeated(state, colon + 3, colon + 9, state.last.time);
    if (failed(state)) return ActionResult::Ok;
    state.last.time = t;
    Symbol& time = symbolAt(state, t);
    if (classify(time, kTime)) time.link = twoDigits(colon + 4) * 60 + twoDigits(colon + 7);
    if (state.notes.keep) noteZone(state.notes, colon + 9, end);
    // The hour symbols lie one after another from firstHour, so no text is interned for them.
    int32_t h = state.symbols.firstHour + hour;
    if (h != state.last.hour) {
        // last.hour is 0 as long as no hour has been recorded; a count added in that situation is
        // also noted apart, by hour.
        if (state.opening.noted && state.last.hour == 0) state.opening.unknownHourCounts[hour] += 1;
        symbolAt(state, h).count += 1;
        appendItem(state, h);
        state.last.hour = h;
    }
    return ActionResult::Ok;
}

// Reads a token such as "GET /docs/ HTTP/1.0" with its quotes. The path follows the first space;
// without a space it is empty and stands for the root file.
ActionResult requestAction(ActionState& state, ReadingState& reading) {
    Bytes token = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    // "-", or "" as servers write the request of a connection that sent none.
    if (end - token < 2 || token[1] == '-' || (end - token == 2 && token[1] == '"')) {
        recordAbsent(state, kFile, state.last.file);
        return ActionResult::Ok;
    }
    Bytes path = static_cast<Bytes>(std::memchr(token + 1, ' ', static_cast<size_t>(end - token - 1)));
    path = path ? path + 1 : end;
    Bytes pathEnd = path;
    // The path ends at a space or at the closing quote; an escaped quote is of the path.
    while (pathEnd < end && *pathEnd != ' ' && *pathEnd != '"') pathEnd += *pathEnd == '\\' && pathEnd + 1 < end ? 2 : 1;
    // The notes get the text as it stands in the line, so this precedes the unescaping, after
    // which the path may lie in keyScratch.
    noteRequest(state.notes, token + 1, path > token + 1 ? path - 1 : path, pathEnd < end ? pathEnd + 1 : end,
                end > token && end[-1] == '"' ? end - 1 : end);
    if (hasEscape(path, pathEnd)) {
        pathEnd = unescapeField(path, pathEnd, state.keyScratch);
        path = state.keyScratch;
    }
    int32_t s;
    if (pathEnd - path <= 1) {
        s = state.symbols.rootFile;
    } else {
        // "/docs/" and "/docs" become one file. The test above leaves at least two bytes, so the
        // path cannot become empty here.
        if (pathEnd[-1] == '/') --pathEnd;
        s = internRepeated(state, path, pathEnd, state.last.file);
        if (failed(state)) return ActionResult::Ok;
    }
    if (s == state.last.file) return ActionResult::Ok;
    Symbol& file = symbolAt(state, s);
    if (classify(file, kFile)) {
        file.count += 1;
        const unsigned char* name = reinterpret_cast<const unsigned char*>(file.name);
        const unsigned char* nameEnd = name + std::strlen(file.name);
        const unsigned char* dot = nameEnd;
        while (dot > name && dot[-1] != '.') --dot;
        // For "/img/logo.gif" the search stops just after the last dot, and dot - 1 takes the dot
        // into the type, ".gif". A name without a dot shares one common type symbol.
        int32_t f = dot == name ? state.symbols.noFileType : internFor(state, s, dot - 1, nameEnd);
        if (failed(state)) return ActionResult::Ok;
        symbolAt(state, s).link = f;
        Symbol& type = symbolAt(state, f);
        if (classify(type, kFileType)) type.count += 1;
    }
    appendItem(state, s);
    state.last.file = s;
    return ActionResult::Ok;
}

ActionResult statusAction(ActionState& state, ReadingState& reading) {
    int32_t s = internRepeated(state, reading.scan.prevStart, reading.scan.prevEnd, state.last.status);
    if (!failed(state)) recordField(state, s, kFileCode, state.last.status);
    return ActionResult::Ok;
}

// The key starts one byte early, at the separator: a size of 200 is interned with a space before
// it and stays apart from the status "200". A byte before the token must therefore exist in the
// buffer.
ActionResult sizeAction(ActionState& state, ReadingState& reading) {
    Bytes token = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    if (*token == '-') {
        recordAbsent(state, kSize, state.last.size);
        return ActionResult::Ok;
    }
    // The separator before the size keeps sizes apart from other numbers.
    int32_t s = internRepeated(state, token - 1, end, state.last.size);
    if (failed(state)) return ActionResult::Ok;
    // The record's end counts its size: a bad record transfers no bytes.
    Symbol& size = symbolAt(state, s);
    // The number is worked out once, at the first sight of the text; later records find it through
    // the symbol's link.
    if (classify(size, kSize)) {
        // Sizes beyond the 64-bit range are clamped to its largest value.
        int64_t value = 0;
        bool clamped = false;
        for (Bytes p = token; p < end && isDigit(*p) && !clamped; ++p)
            clamped = __builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, *p - '0', &value);
        if (clamped) value = INT64_MAX;
        if (value <= INT32_MAX) {
            size.link = static_cast<int32_t>(value);
        } else {
            // Once per distinct size: the symbol keeps the place of its wide entry.
            state.symbols.wideSizes.push_back({value, clamped});
            // Negative links point to wide sizes and the others are the size itself. The entry is
            // added first, so the first one gets -1 and is found at index -link - 1 = 0;
            // 2147483648 is the smallest value stored this way.
            size.link = -static_cast<int32_t>(state.symbols.wideSizes.size());
        }
    }
    recordField(state, s, kSize, state.last.size, false);
    return ActionResult::Ok;
}

ActionResult referrerAction(ActionState& state, ReadingState& reading, bool empty) {
    Bytes token = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    // `empty` says that the production matched no token, so prevStart belongs to an earlier field
    // and must not be judged. A string with the line end right after it is not taken as a
    // referrer.
    if (empty || (end - token >= 2 && token[1] == '-') || *reading.scan.tokenStart == '\n') {
        recordAbsent(state, kSource, state.last.referrer);
        return ActionResult::Ok;
    }
    Bytes key = token + 1;
    Bytes keyEnd = (end - token >= 2 && end[-1] == '"') ? end - 1 : end;
    if (keyEnd <= key) {
        recordAbsent(state, kSource, state.last.referrer);
        return ActionResult::Ok;
    }
    noteReferrer(state.notes, key, keyEnd);
    if (*key == 'h' && keyEnd - key > 8) {
        // Scheme and host only.
        Bytes slash = static_cast<Bytes>(std::memchr(key + 8, '/', static_cast<size_t>(keyEnd - key - 8)));
        if (slash) keyEnd = slash;
    }
    if (hasEscape(key, keyEnd)) {
        keyEnd = unescapeField(key, keyEnd, state.keyScratch);
        key = state.keyScratch;
    }
    int32_t s = internFoldedRepeated(state, key, keyEnd, state.last.referrer);
    if (failed(state)) return ActionResult::Ok;
    // Stands before the repeat test because a referrer counts once for each record that names it,
    // while its item is appended on a change only.
    symbolAt(state, s).count += 1;
    if (s == state.last.referrer) return ActionResult::Ok;
    // The group is the text after the last "@"; without one, it starts two bytes after the last
    // "%", past the digits of an escape. "news:id@group" gives "group". If neither yields any text
    // the link stays 0.
    if (classify(symbolAt(state, s), kSource) && *key == 'n') {
        Bytes group = nullptr;
        Bytes at = keyEnd;
        while (at > key + 1 && at[-1] != '@') --at;
        if (at > key + 1) {
            group = at;
        } else {
            Bytes percent = keyEnd;
            while (percent > key && percent[-1] != '%') --percent;
            if (percent > key && keyEnd - percent > 2) group = percent + 2;
        }
        if (group && group < keyEnd) {
            int32_t g = internFor(state, s, group, keyEnd, true);
            if (failed(state)) return ActionResult::Ok;
            Symbol& newsGroup = symbolAt(state, g);
            if (classify(newsGroup, kNewsGroup)) newsGroup.count += 1;
            symbolAt(state, s).link = g;
        }
    }
    appendItem(state, s);
    state.last.referrer = s;
    return ActionResult::Ok;
}

ActionResult searchAction(ActionState& state, ReadingState& reading, bool empty) {
    Bytes token = reading.scan.prevStart;
    Bytes end = reading.scan.prevEnd;
    if (empty || *token != '?' || *reading.scan.tokenStart == '\n' || end - token < 2) {
        recordAbsent(state, kSearch, state.last.search);
        return ActionResult::Ok;
    }
    // Precedes the filter test and the rewriting below, so the notes receive the query unchanged,
    // even for a filtered visitor.
    noteReferrerQuery(state.notes, token, end);
    // A record of a filtered referrer or visitor has no phrase: it records the
    // placeholder, so that it never takes on the phrase of the record before.
    if (!searchAllowed(state)) {
        recordAbsent(state, kSearch, state.last.search);
        return ActionResult::Ok;
    }
    // The query is read here only: its escapes are read in place.
    saveLineAsRead(reading.input, token);
    end = unescapeField(token, end, token);
    // The splitter takes a "?" as an end token and would stop at once, and a parameter is
    // recognised by its leading "&". A query of ?q=red+car with its closing quote becomes
    // &q=red+car& and yields the words "red" and "car".
    token[0] = '&';
    end[-1] = '&';
    SearchSplit split{&state};
    state.phrase[0] = '[';
    splitQuery(token, end, onSearchWord, &split);
    if (failed(state)) return ActionResult::Ok;
    if (!split.anyWord) {
        recordAbsent(state, kSearch, state.last.search);
        return ActionResult::Ok;
    }
    // Overwrites the space after the last word: "[red car " becomes "[red car]". At least one word
    // must have been added, or this would hit the opening bracket.
    state.phrase[split.length - 1] = ']';
    int32_t s = internRepeated(state, state.phrase, state.phrase + split.length, state.last.search);
    if (!failed(state)) recordField(state, s, kSearch, state.last.search);
    return ActionResult::Ok;
}

ActionResult agentAction(ActionState& state, ReadingState& reading, int production) {
    // Cleared ahead of every return, so a record without an agent does not keep the one of the
    // record before.
    state.agents.pending = 0;
    const int length = kProductions[production].length;
    // The length of the production tells the form: 0 is no agent, 1 a single string, 2 a string
    // and the query after it. In the last case prevStart is at the query, so the loop below walks
    // back to the quote.
    if (length == 0) return ActionResult::Ok;
    const unsigned char* start = reading.scan.prevStart;
    const unsigned char* end = reading.scan.prevEnd;
    // An agent with a question mark is its string and the query after it:
    // the text starts at the string's opening quote.
    if (length == 2) {
        while (start > reading.input.buffer && start[-1] != '"' && start[-1] != '\n') --start;
    } else if (*start == '"') {
        ++start;
    }
    if (end > start && end[-1] == '"') --end;
    if (end <= start || (end - start == 1 && *start == '-')) return ActionResult::Ok;
    if (hasEscape(start, end)) {
        end = unescapeField(start, end, state.keyScratch);
        start = state.keyScratch;
    }
    // No item is appended here. The view may point into keyScratch, which later actions reuse, so
    // it holds for the duration of this call.
    noteAgent(state, std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start)));
    return ActionResult::Ok;
}

// BadRecord can come from the client and date actions; the others report Ok even for a field they
// record as absent. Request queries feed the notes alone.
ActionResult runRecordAction(ActionState& state, ReadingState& reading, grammar::ProductionAction action,
                             int production) {
    switch (action) {
        case grammar::kClientHostAction: return clientHostAction(state, reading);
        case grammar::kClientAddressAction: return clientAddressAction(state, reading);
        case grammar::kClientBracketedAction: return clientBracketedAction(state, reading);
        case grammar::kUserAction: return userAction(state, reading);
        case grammar::kDateAction: return dateAction(state, reading);
        case grammar::kRequestAction: return requestAction(state, reading);
        case grammar::kStatusAction: return statusAction(state, reading);
        case grammar::kSizeAction: return sizeAction(state, reading);
        // A production of length 0 matched nothing, which the action cannot tell from the scan
        // state, so it is told here.
        case grammar::kReferrerAction: return referrerAction(state, reading, kProductions[production].length == 0);
        case grammar::kSearchAction: return searchAction(state, reading, kProductions[production].length == 0);
        case grammar::kAgentAction: return agentAction(state, reading, production);
        case grammar::kRequestQueryAction:
            noteRequestQuery(state.notes, reading.scan.prevStart, reading.scan.prevEnd);
            break;
        case grammar::kRecordEndAction: recordEndAction(state, reading.lineCount); return ActionResult::Ok;
        case grammar::kLoadEndAction: loadEndAction(state); return ActionResult::Ok;
        case grammar::kNoProductionAction: break;
    }
    return ActionResult::Ok;
}

}  // namespace quarvex

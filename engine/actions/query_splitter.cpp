#include "engine/actions/query_splitter.h"

#include <string_view>

namespace quarvex {

namespace {

// The parameter names whose values hold the words a user searched for.
// Matching is case-sensitive.
constexpr std::array<std::string_view, 14> kSearchNames = {
    "MT", "QUERY", "SearchWd", "general", "key", "keyword", "oq",
    "p",  "q",     "qt",       "query",   "r",   "search",  "searchText",
};

// From this name on, any letter, digit, "." or "_" that does not continue a
// longer name makes the parameter foreign (searchType=..., search2=...,
// searchTexts=...). This holds on the nodes below it too: "searchType" has
// already matched the "T" of "searchText" when it leaves the trie.
constexpr std::string_view kOpenName = "search";

// Character classes. Every letter that occurs in a search name has a class of
// its own so that the name trie can tell them apart; "F" has one for the
// escaped slash "%2F". The remaining letters share cLetter and every byte not
// named here falls into the punctuation class, the last one.
enum : uint8_t {
    cEnd,         // space, 0x00, "?"
    cAmp,         // "&"
    cEquals,      // "="
    cPercent,     // "%"
    cPlus,        // "+"
    cMinus,       // "-"
    cDot,         // "."
    cUnderscore,  // "_"
    cSlash,       // "/"
    cTwo,         // "2"
    cDigit,       // the other digits
    cLetter,      // letters without a class of their own
    cFirstOwnLetter,
};

// Fixed states; the trie nodes of the search names follow them.
enum : int8_t {
    sStart,
    sEnd,
    sWord,
    sNumber,        // digit run: other
    sOther,         // ".", "_", "+-", "-+": other, nothing follows
    sPlus,          // "+", may become "+-"
    sMinus,         // "-", may become "-+"
    sPunct,
    sPercent,       // "%"
    sPercentOne,    // "%" and one byte, not "2"
    sPercentTwo,    // "%2"
    sEscape,
    sPath,          // "%2F" and what follows
    sAmp,           // "&"
    sForeignName,   // "&" and a name that is none of the search names
    sForeignValue,  // a foreign name, "=" and its value
    sSearchParam,   // "&", a search name and "="
    sFirstNode,
};

constexpr bool isAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

struct Tables {
    std::array<uint8_t, 256> classOf{};
    std::array<std::array<int8_t, kQueryClasses>, kQueryStates> next{};
    std::array<int8_t, kQueryStates> accept{};
    int classCount = 0;
    int stateCount = 0;
};

struct TrieNode {
    std::string_view prefix;  // the name bytes matched to reach the node
    bool complete = false;    // prefix is one of the search names
};

constexpr Tables buildTables() {
    Tables t;

    // Classes.
    constexpr uint8_t kUnassigned = 0xFF;
    for (auto& c : t.classOf) c = kUnassigned;
    t.classOf[' '] = t.classOf[0x00] = t.classOf['?'] = cEnd;
    t.classOf['&'] = cAmp;
    t.classOf['='] = cEquals;
    t.classOf['%'] = cPercent;
    t.classOf['+'] = cPlus;
    t.classOf['-'] = cMinus;
    t.classOf['.'] = cDot;
    t.classOf['_'] = cUnderscore;
    t.classOf['/'] = cSlash;
    for (int b = '0'; b <= '9'; ++b) t.classOf[b] = b == '2' ? cTwo : cDigit;
    for (int b = 0; b < 256; ++b)
        if (isAsciiLetter(static_cast<char>(b))) t.classOf[b] = cLetter;
    int nextClass = cFirstOwnLetter;
    t.classOf['F'] = static_cast<uint8_t>(nextClass++);
    for (std::string_view name : kSearchNames) {
        for (char ch : name) {
            if (!isAsciiLetter(ch)) throw "search names are made of letters";
            auto b = static_cast<unsigned char>(ch);
            if (t.classOf[b] == cLetter) t.classOf[b] = static_cast<uint8_t>(nextClass++);
        }
    }
    const int punctClass = nextClass++;
    for (auto& c : t.classOf)
        if (c == kUnassigned) c = static_cast<uint8_t>(punctClass);
    t.classCount = nextClass;
    if (t.classCount != kQueryClasses) throw "kQueryClasses does not match the search names";

    auto isLetter = [&](int c) { return c == cLetter || (c >= cFirstOwnLetter && c < punctClass); };
    auto isDigit = [](int c) { return c == cTwo || c == cDigit; };
    auto isAlnum = [&](int c) { return isLetter(c) || isDigit(c) || c == cUnderscore; };  // letters, digits, "_"
    const int classF = t.classOf['F'];

    // The trie of the search names: one node per distinct non-empty prefix.
    std::array<TrieNode, kQueryStates> nodes{};
    int nodeCount = 0;
    auto findNode = [&](std::string_view prefix) {
        for (int i = 0; i < nodeCount; ++i)
            if (nodes[i].prefix == prefix) return i;
        return -1;
    };
    for (std::string_view name : kSearchNames) {
        for (size_t len = 1; len <= name.size(); ++len) {
            if (findNode(name.substr(0, len)) >= 0) continue;
            if (sFirstNode + nodeCount >= kQueryStates) throw "kQueryStates does not match the search names";
            nodes[nodeCount++].prefix = name.substr(0, len);
        }
    }
    for (std::string_view name : kSearchNames) nodes[findNode(name)].complete = true;
    t.stateCount = sFirstNode + nodeCount;
    if (t.stateCount != kQueryStates) throw "kQueryStates does not match the search names";

    // Transitions.
    for (auto& row : t.next)
        for (auto& to : row) to = kQueryNoTransition;
    auto& start = t.next[sStart];
    for (int c = 0; c < t.classCount; ++c) {
        if (c == cEnd) start[c] = sEnd;
        else if (isLetter(c)) start[c] = sWord;
        else if (isDigit(c)) start[c] = sNumber;
        else if (c == cDot || c == cUnderscore) start[c] = sOther;
        else if (c == cPlus) start[c] = sPlus;
        else if (c == cMinus) start[c] = sMinus;
        else if (c == cPercent) start[c] = sPercent;
        else if (c == cAmp) start[c] = sAmp;
        else start[c] = sPunct;  // "=", "/" and every other byte
    }
    for (int c = 0; c < t.classCount; ++c) {
        bool pathByte = isAlnum(c) || c == cPlus || c == cMinus || c == cDot;
        bool nameByte = isAlnum(c) || c == cDot;
        // A foreign value runs to the next "&" whatever it holds, so that
        // tracking values (bvm=bv.61535280,d.d2k) never turn into words.
        bool valueByte = c != cAmp;
        if (isAlnum(c)) {
            t.next[sWord][c] = sWord;
            t.next[sNumber][c] = sNumber;
            t.next[sPercent][c] = c == cTwo ? sPercentTwo : sPercentOne;
            t.next[sPercentOne][c] = sEscape;
            t.next[sPercentTwo][c] = c == classF ? sPath : sEscape;
        }
        if (pathByte) t.next[sPath][c] = sPath;
        if (nameByte) {
            t.next[sAmp][c] = sForeignName;
            t.next[sForeignName][c] = sForeignName;
        }
        if (valueByte) t.next[sForeignValue][c] = sForeignValue;
    }
    t.next[sPlus][cMinus] = sOther;
    t.next[sMinus][cPlus] = sOther;
    t.next[sForeignName][cEquals] = sForeignValue;

    for (int i = 0; i < nodeCount; ++i) {
        const TrieNode& node = nodes[i];
        auto& row = t.next[sFirstNode + i];
        if (node.prefix.size() == 1) {
            // One letter matched: another letter or "_" makes a foreign name,
            // and so does "=" when the letter alone is not a search name.
            for (int c = 0; c < t.classCount; ++c)
                if (isLetter(c) || c == cUnderscore) row[c] = sForeignName;
            if (!node.complete) row[cEquals] = sForeignValue;
        }
        if (node.prefix.starts_with(kOpenName)) {
            for (int c = 0; c < t.classCount; ++c)
                if (isAlnum(c) || c == cDot) row[c] = sForeignName;
        }
        if (node.complete) row[cEquals] = sSearchParam;
        // Children override the foreign moves above.
        for (int j = 0; j < nodeCount; ++j) {
            std::string_view child = nodes[j].prefix;
            if (child.size() == node.prefix.size() + 1 && child.substr(0, node.prefix.size()) == node.prefix)
                row[t.classOf[static_cast<unsigned char>(child.back())]] = static_cast<int8_t>(sFirstNode + j);
        }
        // The first letters of the names leave "&".
        if (node.prefix.size() == 1)
            t.next[sAmp][t.classOf[static_cast<unsigned char>(node.prefix[0])]] = static_cast<int8_t>(sFirstNode + i);
    }

    // Accepts: trie nodes, "&", "%", "%x", "%2" and a foreign name without
    // its "=" have no token.
    for (auto& a : t.accept) a = kQueryNoToken;
    t.accept[sEnd] = kQueryEnd;
    t.accept[sWord] = kQueryWord;
    t.accept[sNumber] = t.accept[sOther] = t.accept[sPlus] = kQueryOther;
    t.accept[sMinus] = t.accept[sPunct] = kQueryPunctuation;
    t.accept[sEscape] = kQueryEscape;
    t.accept[sPath] = kQueryPath;
    t.accept[sForeignValue] = kQueryForeign;
    t.accept[sSearchParam] = kQuerySearchParam;
    return t;
}

constexpr Tables kTables = buildTables();

// The accept table is the one table that changes: prepareQuerySplitter turns
// its no-token entries into kQueryInvalid.
std::array<int8_t, kQueryStates> gAccepts = kTables.accept;

}  // namespace

const std::array<uint8_t, 256> kQueryClassOf = kTables.classOf;
const std::array<std::array<int8_t, kQueryClasses>, kQueryStates> kQueryTransitions = kTables.next;

const std::array<int8_t, kQueryStates>& queryAccepts() { return gAccepts; }

void prepareQuerySplitter() {
    for (int8_t& a : gAccepts)
        if (a == kQueryNoToken) a = kQueryInvalid;
}

QueryToken nextQueryToken(const unsigned char* pos, const unsigned char* end, const unsigned char** tokenEnd) {
    if (pos >= end) {
        *tokenEnd = pos;
        return kQueryEnd;
    }
    const unsigned char* p = pos;
    int state = sStart;
    while (p < end) {
        int next = kQueryTransitions[state][kQueryClassOf[*p]];
        if (next == kQueryNoTransition) break;
        state = next;
        ++p;
    }
    if (p == pos) {
        // No byte could start a token: an empty invalid token, stepped over
        // so that the scan moves on.
        *tokenEnd = pos + 1;
        return kQueryInvalid;
    }
    *tokenEnd = p;
    return static_cast<QueryToken>(gAccepts[state]);
}

void splitQuery(const unsigned char* begin, const unsigned char* end, QueryWordFn onWord, void* ctx) {
    const unsigned char* p = begin;
    while (p < end) {
        const unsigned char* stop;
        QueryToken token = nextQueryToken(p, end, &stop);
        if (token == kQueryEnd) return;
        if (token == kQueryWord) onWord(ctx, p, stop);
        p = stop;
    }
}

}  // namespace quarvex

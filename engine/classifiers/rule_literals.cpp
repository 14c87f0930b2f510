#include "engine/classifiers/rule_literals.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace quarvex {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Agents of today's common browsers, lowered: a literal found in one of them
// lets a rule through for most agents, so another literal of the rule is
// the better prefilter.
constexpr std::string_view kCommonAgents[] = {
    "mozilla/5.0 (windows nt 10.0; win64; x64) applewebkit/537.36 (khtml, like gecko) chrome/131.0.0.0 "
    "safari/537.36 edg/131.0.0.0",
    "mozilla/5.0 (macintosh; intel mac os x 10_15_7) applewebkit/605.1.15 (khtml, like gecko) version/18.1 "
    "safari/605.1.15",
    "mozilla/5.0 (linux; android 10; k) applewebkit/537.36 (khtml, like gecko) chrome/131.0.0.0 mobile "
    "safari/537.36",
    "mozilla/5.0 (iphone; cpu iphone os 18_1 like mac os x) applewebkit/605.1.15 (khtml, like gecko) "
    "version/18.1 mobile/15e148 safari/604.1",
    "mozilla/5.0 (windows nt 10.0; win64; x64; rv:133.0) gecko/20100101 firefox/133.0",
    "mozilla/5.0 (x11; linux x86_64) applewebkit/537.36 (khtml, like gecko) chrome/131.0.0.0 safari/537.36",
    "mozilla/5.0 (compatible; msie 9.0; windows nt 6.1; trident/5.0)",
};

bool common(const std::string& literal) {
    return std::any_of(std::begin(kCommonAgents), std::end(kCommonAgents),
                       [&](std::string_view agent) { return agent.find(literal) != std::string_view::npos; });
}

// What every match of a part of a pattern holds: one of `any`; nothing
// known when empty. Its weakest text rates it: a longer text is met by fewer
// agents, and one of the common agents' by most.
struct Need {
    std::vector<std::string> any;
    size_t rating() const {
        if (any.empty()) return 0;
        size_t weakest = SIZE_MAX;
        for (const std::string& text : any) weakest = std::min(weakest, common(text) ? 1 : text.size() + 1);
        return weakest;
    }
};

// A recursive descent over the pattern's syntax, as far as the literals
// need it; whatever it does not know only ends a literal run.
class LiteralParser {
public:
    explicit LiteralParser(std::string_view pattern) : p_(pattern) {}

    Need alternation() {
        std::vector<Need> alternatives{sequence()};
        while (more() && p_[i_] == '|') {
            ++i_;
            alternatives.push_back(sequence());
        }
        if (alternatives.size() == 1) return alternatives.front();
        Need out;
        for (Need& alternative : alternatives) {
            if (alternative.any.empty()) return {};  // an alternative that needs nothing
            out.any.insert(out.any.end(), alternative.any.begin(), alternative.any.end());
        }
        return out;
    }

private:
    bool more() const { return i_ < p_.size(); }

    Need sequence() {
        Need best;
        std::string run;
        const auto offer = [&best](Need need) {
            if (need.rating() > best.rating()) best = std::move(need);
        };
        const auto endRun = [&] {
            if (!run.empty()) offer(Need{{run}});
            run.clear();
        };
        while (more() && p_[i_] != '|' && p_[i_] != ')') {
            char literal = 0;
            Need group;
            if (!atom(literal, group)) continue;
            const Repeat repeat = quantifier();
            if (literal != 0 && repeat != Repeat::Optional) {
                run += lower(literal);
                if (repeat == Repeat::Many) endRun();
            } else {
                endRun();
                if (repeat != Repeat::Optional) offer(std::move(group));
            }
        }
        endRun();
        return best;
    }

    // One atom: a literal byte, or a group's need; false for an inline
    // flag setting, which matches nothing.
    bool atom(char& literal, Need& group) {
        const char c = p_[i_];
        if (c == '(') return groupAtom(group);
        if (c == '[') {
            literal = skipClass();
        } else if (c == '\\' && i_ + 1 < p_.size()) {
            const char e = p_[i_ + 1];
            if (!std::isalnum(static_cast<unsigned char>(e))) literal = e;
            i_ += 2;
        } else {
            if (c != '.' && c != '^' && c != '$') literal = c;
            ++i_;
        }
        return true;
    }

    bool groupAtom(Need& group) {
        ++i_;  // "("
        bool keeps = true;
        if (more() && p_[i_] == '?') {
            ++i_;
            const size_t flagsEnd = p_.find_first_not_of("imsxn-", i_);
            if (flagsEnd != std::string_view::npos && p_[flagsEnd] == ')') {  // "(?i)"
                i_ = flagsEnd + 1;
                return false;
            }
            if (flagsEnd != std::string_view::npos && p_[flagsEnd] == ':') {
                i_ = flagsEnd + 1;
            } else if (more() && (p_[i_] == 'P' || (p_[i_] == '<' && i_ + 1 < p_.size() && std::isalpha(static_cast<unsigned char>(p_[i_ + 1]))))) {
                i_ = p_.find('>', i_);  // a named group
                i_ = i_ == std::string_view::npos ? p_.size() : i_ + 1;
            } else {
                keeps = false;  // a look-around matches no text of its own
                while (more() && (p_[i_] == '=' || p_[i_] == '!' || p_[i_] == '<')) ++i_;
            }
        }
        Need inner = alternation();
        if (more()) ++i_;  // ")"
        if (keeps) group = std::move(inner);
        return true;
    }

    // Skips a class; the letter of a class of one letter in both cases ("[Ss]"), else 0.
    char skipClass() {
        const size_t start = ++i_;  // after "["
        if (more() && p_[i_] == '^') ++i_;
        if (more() && p_[i_] == ']') ++i_;
        while (more() && p_[i_] != ']') i_ += p_[i_] == '\\' ? 2 : 1;
        const std::string_view inside = p_.substr(start, std::min(i_, p_.size()) - start);
        ++i_;
        const bool bothCases = inside.size() == 2 && std::isalpha(static_cast<unsigned char>(inside[0])) &&
                               inside[0] != inside[1] && lower(inside[0]) == lower(inside[1]);
        return bothCases ? inside[0] : 0;
    }

    enum class Repeat { Once, Optional, Many };

    Repeat quantifier() {
        if (!more()) return Repeat::Once;
        Repeat repeat = Repeat::Once;
        const char c = p_[i_];
        if (c == '?' || c == '*') {
            repeat = Repeat::Optional;
            ++i_;
        } else if (c == '+') {
            repeat = Repeat::Many;
            ++i_;
        } else if (c == '{' && i_ + 1 < p_.size() && std::isdigit(static_cast<unsigned char>(p_[i_ + 1]))) {
            const size_t close = p_.find('}', i_);
            if (close == std::string_view::npos) return Repeat::Once;
            const std::string_view bounds = p_.substr(i_ + 1, close - i_ - 1);
            repeat = bounds.front() == '0' ? Repeat::Optional : bounds == "1" ? Repeat::Once : Repeat::Many;
            i_ = close + 1;
        }
        if (repeat != Repeat::Once && more() && (p_[i_] == '?' || p_[i_] == '+')) ++i_;  // lazy, possessive
        return repeat;
    }

    std::string_view p_;
    size_t i_ = 0;
};

}  // namespace

std::vector<std::string> requiredLiterals(std::string_view pattern) {
    LiteralParser parser(pattern);
    return parser.alternation().any;
}

int32_t LiteralScanner::add(std::string literal) {
    literals_.push_back(std::move(literal));
    return static_cast<int32_t>(literals_.size()) - 1;
}

namespace {

// The trie of the texts with the failure branches filled in: next[state *
// classes + class], and the texts that end at each state.
struct Automaton {
    std::vector<int32_t> next;
    std::vector<int32_t> outputStart, outputs;
};

Automaton automatonOf(const std::vector<std::string>& literals, const uint8_t* classOf, size_t C) {
    Automaton a;
    a.next.assign(C, -1);  // -1 for a missing branch
    std::vector<std::vector<int32_t>> ends(1);
    for (size_t n = 0; n < literals.size(); ++n) {
        size_t state = 0;
        for (char c : literals[n]) {
            const size_t at = state * C + classOf[static_cast<unsigned char>(c)];
            if (a.next[at] < 0) {
                a.next[at] = static_cast<int32_t>(ends.size());
                ends.emplace_back();
                a.next.resize(a.next.size() + C, -1);
            }
            state = static_cast<size_t>(a.next[at]);
        }
        ends[state].push_back(static_cast<int32_t>(n));
    }
    // Breadth first, each state's failure is a shallower state: its missing
    // branches and its outputs are complete when the state is reached.
    std::vector<int32_t> failure(ends.size(), 0), order{0};
    for (size_t k = 0; k < order.size(); ++k) {
        const auto state = static_cast<size_t>(order[k]);
        const auto fail = static_cast<size_t>(failure[state]);
        for (size_t c = 0; c < C; ++c) {
            int32_t& branch = a.next[state * C + c];
            const int32_t fallback = state == 0 ? 0 : a.next[fail * C + c];
            if (branch < 0) {
                branch = fallback;
                continue;
            }
            failure[static_cast<size_t>(branch)] = fallback;
            order.push_back(branch);
        }
        if (state != 0) ends[state].insert(ends[state].end(), ends[fail].begin(), ends[fail].end());
    }
    a.outputStart.assign(1, 0);
    for (const std::vector<int32_t>& own : ends) {
        a.outputs.insert(a.outputs.end(), own.begin(), own.end());
        a.outputStart.push_back(static_cast<int32_t>(a.outputs.size()));
    }
    return a;
}

// The tables' addresses are taken once: the stores to `hits` leave them in registers.
template <class State>
void scanWith(const ScannerTables& t, const State* next, std::string_view text, std::vector<uint64_t>& hits) {
    const auto C = static_cast<size_t>(t.classes);
    const uint8_t* classOf = t.classOf.data();
    const int32_t* outputStart = t.outputStart.data();
    const int32_t* outputs = t.outputs.data();
    uint64_t* bits = hits.data();
    size_t state = 0;
    for (char c : text) {
        state = next[state * C + classOf[static_cast<unsigned char>(c)]];
        for (int32_t k = outputStart[state]; k < outputStart[state + 1]; ++k) {
            const auto n = static_cast<size_t>(outputs[k]);
            bits[n >> 6] |= uint64_t{1} << (n & 63);
        }
    }
}

// A reduction the compiler makes wide: the tables run to a million numbers.
template <class Number>
bool allBelow(std::span<const Number> numbers, int64_t end) {
    Number lowest = 0, highest = 0;
    for (Number n : numbers) {
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    return lowest >= 0 && (numbers.empty() || highest < end);
}

// Every branch leads to a state, every state's outputs are a run of texts.
bool wellFormed(const ScannerTables& t, int32_t literals) {
    if (t.literals != literals || t.classes < 1 || t.classes > 256 || t.classOf.size() != 256) return false;
    if (!allBelow(t.classOf, t.classes)) return false;
    const bool narrow = !t.narrowNext.empty();
    if (narrow == !t.wideNext.empty()) return false;  // one of them
    const size_t branches = narrow ? t.narrowNext.size() : t.wideNext.size();
    const auto C = static_cast<size_t>(t.classes);
    if (branches % C != 0 || branches / C > static_cast<size_t>(INT32_MAX)) return false;
    const auto states = static_cast<int64_t>(branches / C);
    if (narrow ? !allBelow(t.narrowNext, states) : !allBelow(t.wideNext, states)) return false;
    if (t.outputStart.size() != static_cast<size_t>(states) + 1) return false;
    if (t.outputStart.front() != 0 || t.outputStart.back() != static_cast<int64_t>(t.outputs.size())) return false;
    return std::is_sorted(t.outputStart.begin(), t.outputStart.end()) && allBelow(t.outputs, literals);
}

}  // namespace

void LiteralScanner::build() {
    classOf_.assign(256, 0);  // 0: a byte of no text
    int32_t classes = 1;
    for (const std::string& literal : literals_)
        for (char c : literal) {
            const auto b = static_cast<unsigned char>(c);
            if (classOf_[b] != 0) continue;
            classOf_[b] = static_cast<uint8_t>(std::min(classes, 255));
            classOf_[static_cast<unsigned char>(std::toupper(b))] = classOf_[b];
            classes = std::min(classes + 1, 256);
        }
    Automaton a = automatonOf(literals_, classOf_.data(), static_cast<size_t>(classes));
    const size_t states = a.next.size() / static_cast<size_t>(classes);
    if (states <= size_t{std::numeric_limits<uint16_t>::max()} + 1) {
        narrowNext_.assign(a.next.begin(), a.next.end());
        wideNext_.clear();
    } else {
        wideNext_ = std::move(a.next);
    }
    outputStart_ = std::move(a.outputStart);
    outputs_ = std::move(a.outputs);
    tables_ = {size(), classes, classOf_, narrowNext_, wideNext_, outputStart_, outputs_};
}

void LiteralScanner::scan(std::string_view text, std::vector<uint64_t>& hits) const {
    std::fill(hits.begin(), hits.end(), 0);
    if (!tables_.narrowNext.empty()) scanWith(tables_, tables_.narrowNext.data(), text, hits);
    else if (!tables_.wideNext.empty()) scanWith(tables_, tables_.wideNext.data(), text, hits);
}

bool LiteralScanner::adopt(const ScannerTables& tables) {
    if (!wellFormed(tables, size())) return false;
    tables_ = tables;
    return true;
}

}  // namespace quarvex

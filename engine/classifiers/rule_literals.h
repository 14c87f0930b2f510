// The prefilter of the agent rules: the literal texts a pattern cannot match
// without, and one pass over an agent that finds which of them it holds, so
// that an agent is tried only against the rules that can match it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvex {

// Raised whenever requiredLiterals gives other texts for a pattern: the
// compiled rules cache keeps them.
inline constexpr int kRuleLiteralsVersion = 1;

// Texts one of which every match of `pattern` holds, in lower case (matches
// are sought in the lowered agent, so case-blind rules are covered too);
// empty when the pattern names none (a rule then is always tried).
std::vector<std::string> requiredLiterals(std::string_view pattern);

// The automaton of a LiteralScanner as numbers, for the compiled rules cache.
struct ScannerTables {
    int32_t literals = 0;
    int32_t classes = 0;
    std::vector<uint8_t> classOf;  // 256 entries
    std::vector<int32_t> next, outputStart, outputs;
};

// Finds every one of a set of lower-case texts in a text at once (Aho and
// Corasick's automaton over the bytes the texts hold).
class LiteralScanner {
public:
    // Adds a text, its number the count of texts added before it.
    int32_t add(std::string_view literal);
    // Builds the automaton; add nothing after it.
    void build();
    // The automaton built, or takes one built before for the very texts
    // added: false, and nothing taken, when `tables` cannot be such an
    // automaton (a damaged cache is never trusted).
    ScannerTables tables() const;
    bool adopt(ScannerTables tables);
    int32_t size() const { return static_cast<int32_t>(literals_.size()); }
    // Sets bit n of `hits` for every text n that the lowered `text` holds;
    // `hits` holds (size() + 63) / 64 words and is cleared first.
    void scan(std::string_view text, std::vector<uint64_t>& hits) const;

private:
    std::vector<std::string> literals_;
    uint8_t classOf_[256] = {};  // 0: a byte of no text
    int32_t classes_ = 1;
    std::vector<int32_t> next_;  // state * classes_ + class
    std::vector<int32_t> outputStart_;  // texts ending at each state, in outputs_
    std::vector<int32_t> outputs_;
};

inline bool holdsHit(const std::vector<uint64_t>& hits, int32_t n) { return (hits[n >> 6] >> (n & 63)) & 1; }

}  // namespace quarvex

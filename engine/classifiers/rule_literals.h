// The prefilter of the agent rules: the literal texts a pattern cannot match
// without, and one pass over an agent that finds which of them it holds, so
// that an agent is tried only against the rules that can match it.
#pragma once

#include <cstdint>
#include <span>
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

// The automaton of a LiteralScanner as numbers, wherever they are kept: in
// the scanner that built it, or in place in the bytes of a compiled rules
// cache. A branch is a state number of 16 bits when every state's fits
// (half the bytes to read and to scan through), else of 32.
struct ScannerTables {
    int32_t literals = 0;
    int32_t classes = 0;
    std::span<const uint8_t> classOf;       // 256 entries
    std::span<const uint16_t> narrowNext;   // state * classes + class, when the states fit 16 bits
    std::span<const int32_t> wideNext;      // the same otherwise
    std::span<const int32_t> outputStart;   // texts ending at each state, in outputs
    std::span<const int32_t> outputs;
};

// Finds every one of a set of lower-case texts in a text at once (Aho and
// Corasick's automaton over the bytes the texts hold).
class LiteralScanner {
public:
    LiteralScanner() = default;
    LiteralScanner(const LiteralScanner&) = delete;
    LiteralScanner& operator=(const LiteralScanner&) = delete;
    LiteralScanner(LiteralScanner&&) = default;
    LiteralScanner& operator=(LiteralScanner&&) = default;

    // Adds a text, its number the count of texts added before it.
    int32_t add(std::string literal);
    // Builds the automaton; add nothing after it.
    void build();
    // The automaton built or adopted.
    const ScannerTables& tables() const { return tables_; }
    // Takes an automaton built before for the very texts added, used where
    // it lies (its owner keeps it as long as this scanner): false, and
    // nothing taken, when `tables` cannot be such an automaton (a damaged
    // cache is never trusted).
    bool adopt(const ScannerTables& tables);
    int32_t size() const { return static_cast<int32_t>(literals_.size()); }
    // Sets bit n of `hits` for every text n that the lowered `text` holds;
    // `hits` holds (size() + 63) / 64 words and is cleared first.
    void scan(std::string_view text, std::vector<uint64_t>& hits) const;

private:
    std::vector<std::string> literals_;
    ScannerTables tables_;
    // What build() made, which tables_ then looks at.
    std::vector<uint8_t> classOf_;
    std::vector<uint16_t> narrowNext_;
    std::vector<int32_t> wideNext_, outputStart_, outputs_;
};

inline bool holdsHit(const std::vector<uint64_t>& hits, int32_t n) { return (hits[n >> 6] >> (n & 63)) & 1; }

}  // namespace quarvex

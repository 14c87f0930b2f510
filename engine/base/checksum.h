// A fast 64-bit checksum of a byte stream, added to in pieces of any size:
// four independent lanes of eight-byte words, so that it runs at the speed
// of memory, and the same value whatever the pieces were.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quarvex {

class Checksum {
public:
    explicit Checksum(uint64_t seed = 0);
    void add(const void* data, size_t length);
    // The checksum of everything added so far.
    uint64_t value() const;

private:
    static constexpr size_t kStripe = 32;
    void addStripe(const unsigned char* stripe);

    uint64_t lanes_[4];
    unsigned char held_[kStripe] = {};
    size_t heldLength_ = 0;
    uint64_t total_ = 0;
};

// The checksum of one piece of bytes.
uint64_t checksumOf(const void* data, size_t length, uint64_t seed = 0);

}  // namespace quarvex

/*
 * Cuts the incoming bytes into 32-byte stripes, one eight-byte word for each lane, and holds back
 * an incomplete stripe until later bytes fill it. Reading the value folds lanes, total length and
 * held bytes into a local hash, so more can be added afterwards.
 */
#include "engine/base/checksum.h"

#include <algorithm>
#include <cstring>

namespace quarvex {

namespace {

// Odd constants with well-spread bits: each multiplication mixes every
// input bit into the high half of the lane.
constexpr uint64_t kMix1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kMix2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kMix3 = 0x165667B19E3779F9ull;

// r must be 1 to 63, since a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t word(const unsigned char* p) {
    // Copying allows any alignment; the word takes the machine's byte order.
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

uint64_t round(uint64_t lane, uint64_t input) { return rotl(lane + input * kMix2, 31) * kMix1; }

uint64_t avalanche(uint64_t h) {
    h ^= h >> 33;
    h *= kMix2;
    h ^= h >> 29;
    h *= kMix3;
    return h ^ (h >> 32);
}

}  // namespace

Checksum::Checksum(uint64_t seed) : lanes_{seed + kMix1 + kMix2, seed + kMix2, seed, seed - kMix1} {}

void Checksum::addStripe(const unsigned char* stripe) {
    for (int i = 0; i < 4; ++i) lanes_[i] = round(lanes_[i], word(stripe + 8 * i));
}

void Checksum::add(const void* data, size_t length) {
    // An empty table's data may be null, which memcpy may not be given.
    if (length == 0) return;
    const auto* p = static_cast<const unsigned char*>(data);
    total_ += length;
    // After 20 bytes, adding 50 takes 12 to complete the held stripe, runs one more from the
    // remaining 38 and holds 6.
    if (heldLength_ > 0) {
        const size_t taken = std::min(length, kStripe - heldLength_);
        std::memcpy(held_ + heldLength_, p, taken);
        heldLength_ += taken;
        p += taken;
        length -= taken;
        if (heldLength_ < kStripe) return;
        addStripe(held_);
        heldLength_ = 0;
    }
    for (; length >= kStripe; p += kStripe, length -= kStripe) addStripe(p);
    std::memcpy(held_, p, length);
    heldLength_ = length;
}

uint64_t Checksum::value() const {
    // A different rotation for each lane makes the result depend on which lane holds which value.
    uint64_t h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
    h = (h ^ total_) * kMix1;
    for (size_t i = 0; i < heldLength_; ++i) h = rotl(h ^ (held_[i] * kMix3), 11) * kMix1;
    return avalanche(h);
}

uint64_t checksumOf(const void* data, size_t length, uint64_t seed) {
    Checksum sum(seed);
    sum.add(data, length);
    return sum.value();
}

}  // namespace quarvex

// Memory for a table that grows with the log: address space for its largest
// size is reserved once, and its front is made usable as the table fills, by
// doubling. What the table holds never moves, so references to its entries
// stay valid while it grows, and untouched pages cost nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quarvex {

class GrowingRegion {
public:
    GrowingRegion() = default;
    ~GrowingRegion();
    GrowingRegion(const GrowingRegion&) = delete;
    GrowingRegion& operator=(const GrowingRegion&) = delete;

    // Reserves `largest` bytes and makes the first `first` usable; false
    // (and nothing held) when the system refuses either.
    bool reserve(size_t largest, size_t first);
    // `reserve`, keeping the reservation and its usable part (and what the
    // pages hold) when it already has `largest`: a table started again and
    // again then maps and faults in no memory anew.
    bool restart(size_t largest, size_t first);
    // Makes at least `bytes` usable, doubling the usable part; false when
    // that passes the reserved size or the system refuses the memory.
    bool growTo(size_t bytes);
    // Puts the whole pages of the first `bytes` of file `fd` from `offset`
    // (a multiple of the page size) at the front of the usable part, mapped
    // privately: only the pages written to become memory of the region's
    // own. The bytes mapped (0: none, the region as it was); -1 when the
    // system took the front away and gave nothing back (the region is then
    // released). The file must not be cut short while it is mapped.
    int64_t mapFront(int fd, int64_t offset, size_t bytes);
    void release();

    void* data() const { return base_; }
    size_t usable() const { return usable_; }
    size_t reserved() const { return reserved_; }

private:
    void* base_ = nullptr;
    size_t reserved_ = 0;
    size_t usable_ = 0;
};

}  // namespace quarvex

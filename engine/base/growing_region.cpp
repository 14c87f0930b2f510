#include "engine/base/growing_region.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace quarvex {

namespace {

size_t pageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t wholePages(size_t bytes) {
    const size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

}  // namespace

GrowingRegion::~GrowingRegion() { release(); }

namespace {

void* reserveSpace(size_t size) {
    void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

// The size to reserve: `largest`, or where the address space is limited a
// quarter of the largest part that is free, leaving room for the other
// tables; 0 when not even `least` is free.
size_t sizeToReserve(size_t largest, size_t least) {
    for (size_t size = largest;; size = std::max(least, wholePages(size / 2))) {
        if (void* probe = reserveSpace(size)) {
            munmap(probe, size);
            return size == largest ? size : std::max(least, wholePages(size / 4));
        }
        if (size == least) return 0;
    }
}

}  // namespace

bool GrowingRegion::reserve(size_t largest, size_t first) {
    release();
    // Reserved address space without access is not counted against the
    // system's memory; the usable part is, as it is made usable.
    const size_t least = wholePages(std::max<size_t>(first, 1));
    const size_t size = sizeToReserve(std::max(wholePages(largest), least), least);
    void* base = size ? reserveSpace(size) : nullptr;
    if (!base) return false;
    base_ = base;
    reserved_ = size;
    if (growTo(first)) return true;
    release();
    return false;
}

bool GrowingRegion::restart(size_t largest, size_t first) {
    if (base_ && reserved_ >= wholePages(largest)) return growTo(first);
    return reserve(largest, first);
}

bool GrowingRegion::growTo(size_t bytes) {
    if (bytes <= usable_) return true;
    if (bytes > reserved_) return false;
    const size_t target = wholePages(std::min(reserved_, std::max(bytes, 2 * usable_)));
    if (mprotect(base_, target, PROT_READ | PROT_WRITE) != 0) return false;
    usable_ = target;
    return true;
}

int64_t GrowingRegion::mapFront(int fd, int64_t offset, size_t bytes) {
    const size_t whole = std::min(bytes, usable_) / pageSize() * pageSize();
    if (!base_ || whole == 0 || offset < 0 || static_cast<size_t>(offset) % pageSize() != 0) return 0;
    if (mmap(base_, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, static_cast<off_t>(offset)) != MAP_FAILED)
        return static_cast<int64_t>(whole);
    // A failed fixed mapping may have unmapped the range: it gets fresh zero pages again.
    if (mmap(base_, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0) !=
        MAP_FAILED)
        return 0;
    release();
    return -1;
}

void GrowingRegion::release() {
    if (base_) munmap(base_, reserved_);
    base_ = nullptr;
    reserved_ = usable_ = 0;
}

}  // namespace quarvex

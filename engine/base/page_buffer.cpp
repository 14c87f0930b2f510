#include "engine/base/page_buffer.h"

#include <cstring>

namespace quarvex {

namespace {
constexpr size_t kPageSize = 4096;
}

PageBuffer allocatePageBuffer(size_t n) {
    // aligned_alloc wants a whole number of pages.
    const size_t size = (n + kPageSize - 1) / kPageSize * kPageSize;
    auto* p = static_cast<unsigned char*>(std::aligned_alloc(kPageSize, size ? size : kPageSize));
    if (p) std::memset(p, 0, size);
    return PageBuffer(p);
}

}  // namespace quarvex

// Byte buffers that start at a page boundary: the kernel copies a read into
// such a buffer several times faster than into one at 16 mod 32.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace quarvex {

struct PageBufferFree {
    void operator()(unsigned char* p) const { std::free(p); }
};
using PageBuffer = std::unique_ptr<unsigned char[], PageBufferFree>;

// A zero-filled buffer of at least n bytes at a page boundary; empty when
// the memory is not there.
PageBuffer allocatePageBuffer(size_t n);

}  // namespace quarvex

#include "engine/parsing/scan_runs.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUARVEX_VECTOR_RUNS 1
#endif

namespace quarvex {

namespace {

using SkipFunction = const unsigned char* (*)(const RunExits&, const unsigned char*, const unsigned char*);

inline bool endsRun(const RunExits& exits, unsigned char b) {
    if (b < exits.below) return true;
    for (uint8_t exit : exits.bytes)
        if (b == exit) return true;
    return false;
}

const unsigned char* skipBytes(const RunExits& exits, const unsigned char* p, const unsigned char* end) {
    while (p < end && !endsRun(exits, *p)) ++p;
    return p;
}

#ifdef QUARVEX_VECTOR_RUNS

// The unsigned compare "v < below" is "min(v, below - 1) == v".
const unsigned char* skipSse2(const RunExits& exits, const unsigned char* p, const unsigned char* end) {
    const __m128i last = _mm_set1_epi8(static_cast<char>(exits.below - 1));
    const __m128i e0 = _mm_set1_epi8(static_cast<char>(exits.bytes[0]));
    const __m128i e1 = _mm_set1_epi8(static_cast<char>(exits.bytes[1]));
    const __m128i e2 = _mm_set1_epi8(static_cast<char>(exits.bytes[2]));
    const __m128i e3 = _mm_set1_epi8(static_cast<char>(exits.bytes[3]));
    for (; p <= end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(v, last), v);
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, e0), _mm_cmpeq_epi8(v, e1)));
        hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, e2), _mm_cmpeq_epi8(v, e3)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) {
            p += __builtin_ctz(mask);
            break;
        }
    }
    return p < end ? p : end;
}

__attribute__((target("avx2"))) const unsigned char* skipAvx2(const RunExits& exits, const unsigned char* p,
                                                                const unsigned char* end) {
    const __m256i last = _mm256_set1_epi8(static_cast<char>(exits.below - 1));
    const __m256i e0 = _mm256_set1_epi8(static_cast<char>(exits.bytes[0]));
    const __m256i e1 = _mm256_set1_epi8(static_cast<char>(exits.bytes[1]));
    const __m256i e2 = _mm256_set1_epi8(static_cast<char>(exits.bytes[2]));
    const __m256i e3 = _mm256_set1_epi8(static_cast<char>(exits.bytes[3]));
    for (; p <= end; p += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i hit = _mm256_cmpeq_epi8(_mm256_min_epu8(v, last), v);
        hit = _mm256_or_si256(hit, _mm256_or_si256(_mm256_cmpeq_epi8(v, e0), _mm256_cmpeq_epi8(v, e1)));
        hit = _mm256_or_si256(hit, _mm256_or_si256(_mm256_cmpeq_epi8(v, e2), _mm256_cmpeq_epi8(v, e3)));
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hit));
        if (mask != 0) {
            p += __builtin_ctz(mask);
            break;
        }
    }
    return p < end ? p : end;
}

bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

SkipFunction functionOf(RunSkipper skipper) {
#ifdef QUARVEX_VECTOR_RUNS
    if (skipper == RunSkipper::Avx2) return skipAvx2;
    if (skipper == RunSkipper::Sse2) return skipSse2;
#else
    (void)skipper;
#endif
    return skipBytes;
}

RunSkipper bestSkipper() {
#ifdef QUARVEX_VECTOR_RUNS
    return hasAvx2() ? RunSkipper::Avx2 : RunSkipper::Sse2;
#else
    return RunSkipper::Bytes;
#endif
}

const SkipFunction kBestSkip = functionOf(bestSkipper());

}  // namespace

bool runSkipperAvailable(RunSkipper skipper) {
    if (skipper == RunSkipper::Bytes) return true;
#ifdef QUARVEX_VECTOR_RUNS
    return skipper == RunSkipper::Sse2 || hasAvx2();
#else
    return false;
#endif
}

const unsigned char* skipRun(const RunExits& exits, const unsigned char* p, const unsigned char* end) {
    return kBestSkip(exits, p, end);
}

const unsigned char* skipRunWith(RunSkipper skipper, const RunExits& exits, const unsigned char* p,
                                 const unsigned char* end) {
    return functionOf(skipper)(exits, p, end);
}

}  // namespace quarvex

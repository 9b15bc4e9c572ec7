#pragma once

// Inner loops shared by the drawing and compositing code of the platform.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// Writes n copies of p from dst on. Kept explicit with 16-byte stores because
// the compiler leaves a plain loop scalar at -O2, which makes a full-screen
// fill about five times slower than the memory allows.
inline void fill_span(std::uint32_t* dst, std::ptrdiff_t n, std::uint32_t p) {
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(p));
        std::ptrdiff_t i = 0;
        for (; i + 8 <= n; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), v);
        }
        for (; i < n; ++i) dst[i] = p;
        return;
    }
#endif
    std::fill_n(dst, n, p);
}

}  // namespace platform

#pragma once

// Inner loops shared by the drawing and compositing code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixels {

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

// Copies n pixels from src to dst (not overlapping). Short rows, such as a
// tile's, are copied inline: a library call per row costs more than the copy.
inline void copy_span(std::uint32_t* dst, const std::uint32_t* src, std::ptrdiff_t n) {
#if defined(__SSE2__)
    if (n <= 256) {
        std::ptrdiff_t i = 0;
        for (; i + 4 <= n; i += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        }
        for (; i < n; ++i) dst[i] = src[i];
        return;
    }
#endif
    std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
}

}  // namespace pixels

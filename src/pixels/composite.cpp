// Compositing of layers onto canvases: normal alpha blending and additive.
//
// Both work per row over the clipped overlap. The SSE2 bodies handle four
// pixels at a time and give exactly the results of the scalar code, which
// finishes each row and serves where SSE2 is missing.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pixels/canvas.h"
#include "pixels/pixel_span.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pixels {

namespace {

// x / 255 for every x below 65535, as (x + 1 + x / 256) / 256, on the two
// 16-bit lanes (bits 0-15 and 16-31) at once.
inline std::uint32_t div255_lanes(std::uint32_t x) {
    return ((x + ((x >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
}

// Normal blending, each channel (s·a + d·(255 − a) + 127) / 255. The alpha
// byte takes the same formula with s = 255, which is a + d_a·(255 − a)/255
// rounded: the alpha of the source painted over the destination's.
inline std::uint32_t blend_pixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, ia = 255 - a;
    const std::uint32_t rb = div255_lanes((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x007F007Fu);
    const std::uint32_t ag =
        div255_lanes((0x00FF0000u | ((s >> 8) & 0xFFu)) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x007F007Fu);
    return rb | (ag << 8);
}

// The per-channel amount an additive source pixel brings: round(s·a / 255),
// with nothing for the alpha byte.
inline std::uint32_t add_amount(std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t rb = div255_lanes((s & 0x00FF00FFu) * a + 0x007F007Fu);
    const std::uint32_t g = div255_lanes(((s >> 8) & 0xFFu) * a + 0x7Fu);
    return rb | (g << 8);
}

// Additive compositing, each color channel min(255, d + t); alpha is kept.
inline std::uint32_t add_saturated(std::uint32_t d, std::uint32_t t) {
    const std::uint32_t r = std::min<std::uint32_t>(255, ((d >> 16) & 0xFFu) + ((t >> 16) & 0xFFu));
    const std::uint32_t g = std::min<std::uint32_t>(255, ((d >> 8) & 0xFFu) + ((t >> 8) & 0xFFu));
    const std::uint32_t b = std::min<std::uint32_t>(255, (d & 0xFFu) + (t & 0xFFu));
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// x / 255 for x + 1 below 65536 as (x + 1)·257 / 65536; callers fold the + 1
// into their rounding term, adding 128 where the scalar code adds 127.
inline __m128i div255_plus1_epi16(__m128i x_plus_1) { return _mm_mulhi_epu16(x_plus_1, _mm_set1_epi16(257)); }

// Each pixel's alpha copied into all four of its 16-bit channels.
inline __m128i alpha_lanes(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }

// blend_pixel on two pixels widened to 16-bit channels.
inline __m128i blend_two(__m128i s16, __m128i d16) {
    const __m128i a = alpha_lanes(s16);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i s_opaque = _mm_or_si128(s16, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s_opaque, a), _mm_mullo_epi16(d16, ia)), _mm_set1_epi16(128));
    return div255_plus1_epi16(sum);
}

// add_amount on two pixels widened to 16-bit channels.
inline __m128i add_amount_two(__m128i s16) {
    const __m128i a = alpha_lanes(s16);
    const __m128i t = div255_plus1_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_set1_epi16(128)));
    return _mm_and_si128(t, _mm_set_epi16(0, 255, 255, 255, 0, 255, 255, 255));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PLUMTIDE_AVX2 1
// Eight pixels at a time where the processor has AVX2, chosen at run time so
// the build needs no special flags. Same arithmetic as the SSE2 code.
__attribute__((target("avx2"))) int blend_uniform_avx2(std::uint32_t* d, int n, __m128i weight128, __m128i bias128) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_broadcastsi128_si256(weight128);
    const __m256i bias = _mm256_broadcastsi128_si256(bias128);
    const __m256i k257 = _mm256_set1_epi16(257);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), weight), bias);
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), weight), bias);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_packus_epi16(_mm256_mulhi_epu16(lo, k257), _mm256_mulhi_epu16(hi, k257)));
    }
    return i;
}

__attribute__((target("avx2"))) __m256i blend_two_avx2(__m256i s16, __m256i d16) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i s_opaque =
        _mm256_or_si256(s16, _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0));
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s_opaque, a), _mm256_mullo_epi16(d16, ia)),
                                         _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(sum, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int blend_avx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mask) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i sa = _mm256_and_si256(sv, alpha);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
        __m256i out;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha)) == -1) {
            out = sv;
        } else {
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i lo = blend_two_avx2(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
            const __m256i hi = blend_two_avx2(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
            out = _mm256_packus_epi16(lo, hi);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(out, m));
    }
    return i;
}

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

void blend_uniform_row(std::uint32_t* d, int n, std::uint32_t s, bool keep_alpha) {
    const std::uint32_t mask = keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    // The whole blend is d·ia + bias per channel. On a canvas without alpha the
    // alpha lanes get zero weights, so the top byte comes out 0 without a mask.
    const __m128i zero = _mm_setzero_si128();
    const auto a = static_cast<short>(s >> 24);
    const auto ia = static_cast<short>(255 - a);
    const short alpha_bias = keep_alpha ? static_cast<short>(255 * a + 128) : 0;
    const short alpha_weight = keep_alpha ? ia : 0;
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s)), zero);
    const __m128i rgb_bias = _mm_add_epi16(_mm_mullo_epi16(s16, _mm_set1_epi16(a)), _mm_set1_epi16(128));
    const __m128i alpha_lane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i bias =
        _mm_or_si128(_mm_andnot_si128(alpha_lane, rgb_bias), _mm_and_si128(alpha_lane, _mm_set1_epi16(alpha_bias)));
    const __m128i weight = _mm_set_epi16(alpha_weight, ia, ia, ia, alpha_weight, ia, ia, ia);
#if defined(PLUMTIDE_AVX2)
    if (has_avx2) i = blend_uniform_avx2(d, n, weight, bias);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), weight), bias);
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), weight), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(div255_plus1_epi16(lo), div255_plus1_epi16(hi)));
    }
#endif
    for (; i < n; ++i) d[i] = blend_pixel(s, d[i]) & mask;
}

void blend_row(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
#if defined(PLUMTIDE_AVX2)
    if (has_avx2) i = blend_avx2(d, s, n, mask);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i sa = _mm_and_si128(sv, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
        __m128i out;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xFFFF) {
            out = sv;
        } else {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = blend_two(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = blend_two(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            out = _mm_packus_epi16(lo, hi);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(out, m));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t a = s[i] >> 24;
        if (a == 0) continue;
        d[i] = (a == 255 ? s[i] : blend_pixel(s[i], d[i])) & mask;
    }
}

void add_uniform_row(std::uint32_t* d, int n, std::uint32_t t, std::uint32_t mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tv = _mm_set1_epi32(static_cast<int>(t));
    const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_adds_epu8(dv, tv), m));
    }
#endif
    for (; i < n; ++i) d[i] = add_saturated(d[i], t) & mask;
}

void add_row(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), zero)) == 0xFFFF) continue;
        const __m128i t =
            _mm_packus_epi16(add_amount_two(_mm_unpacklo_epi8(sv, zero)), add_amount_two(_mm_unpackhi_epi8(sv, zero)));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_adds_epu8(dv, t), m));
    }
#endif
    for (; i < n; ++i) {
        if ((s[i] >> 24) == 0) continue;
        d[i] = add_saturated(d[i], add_amount(s[i])) & mask;
    }
}

// The part of the canvas the layer covers when its top-left corner is at the
// rounded point, and the layer pixel that lands on its top-left corner.
struct Overlap {
    int x0, y0, x1, y1;
    int sx, sy;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Overlap overlap(const Canvas& canvas, const Layer& src, double x, double y) {
    const int px = to_px(x), py = to_px(y);
    const int x0 = std::max(px, canvas.left()), y0 = std::max(py, canvas.top());
    return {x0,      y0,     std::min(px + src.width(), canvas.right()), std::min(py + src.height(), canvas.bottom()),
            x0 - px, y0 - py};
}

const std::uint32_t* source_row(const Layer& src, const Overlap& o, int y) {
    return src.data() + static_cast<std::size_t>(o.sy + y - o.y0) * src.width() + o.sx;
}

}  // namespace

void blend(Canvas& canvas, const Layer& src, double x, double y) {
    const Overlap o = overlap(canvas, src, x, y);
    if (o.empty()) return;
    const std::uint32_t mask = canvas.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const int n = o.x1 - o.x0;
    if (src.uniform()) {
        const std::uint32_t s = pack(src.uniform_color());
        const std::uint32_t a = s >> 24;
        if (a == 0) return;
        for (int yy = o.y0; yy < o.y1; ++yy) {
            if (a == 255) {
                fill_span(canvas.row(yy) + o.x0, n, s & mask);
            } else {
                blend_uniform_row(canvas.row(yy) + o.x0, n, s, canvas.alpha);
            }
        }
        return;
    }
    for (int yy = o.y0; yy < o.y1; ++yy) blend_row(canvas.row(yy) + o.x0, source_row(src, o, yy), n, mask);
}

void add(Canvas& canvas, const Layer& src, double x, double y) {
    const Overlap o = overlap(canvas, src, x, y);
    if (o.empty()) return;
    const std::uint32_t mask = canvas.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const int n = o.x1 - o.x0;
    if (src.uniform()) {
        const std::uint32_t s = pack(src.uniform_color());
        if ((s >> 24) == 0) return;
        const std::uint32_t t = add_amount(s);
        for (int yy = o.y0; yy < o.y1; ++yy) add_uniform_row(canvas.row(yy) + o.x0, n, t, mask);
        return;
    }
    for (int yy = o.y0; yy < o.y1; ++yy) add_row(canvas.row(yy) + o.x0, source_row(src, o, yy), n, mask);
}

}  // namespace pixels

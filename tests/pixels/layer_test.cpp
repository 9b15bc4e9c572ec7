/*
 * Tests the two states of a Layer, one uniform color or a pixel buffer of its own, and the two
 * ways of compositing a layer onto a canvas, blend and add. Asking a layer for its canvas turns
 * the first state into the second, and filling it turns it back. The compositing tests compute the
 * expected pixels with plain integer formulas and require exact equality, since uniform layers and
 * differing row lengths may take different routes to the same result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "pixels/canvas.h"
#include "support/pixel_grid.h"

using namespace pixels;

namespace {

// Shifts 16, 8 and 0 select red, green and blue; the top byte, at 24, holds alpha.
std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

TEST(Layer, FreshLayerIsTransparentAndKeepsNoBuffer) {
    Layer layer(4, 3);
    EXPECT_TRUE(layer.uniform());
    EXPECT_EQ(layer.at(3, 2), (Rgba{0, 0, 0, 0}));
    // Asking for the canvas gives the layer a buffer, which must start out as transparent as the
    // layer was. The pitch equals the width, so layer rows carry no padding.
    Canvas c = layer.canvas();
    EXPECT_TRUE(c.alpha);
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.pitch, 4);
    EXPECT_EQ(c.at(1, 1), (Rgba{0, 0, 0, 0}));
}

TEST(Layer, UniformFillMaterialisesOnlyWhenPixelsAreAsked) {
    Layer layer(5, 2);
    const Rgba dim{0, 0, 0, 160};
    layer.fill(dim);
    EXPECT_TRUE(layer.uniform());
    EXPECT_EQ(layer.uniform_color(), dim);
    // From here on the layer holds pixels, filled with the former uniform color so that nothing
    // visible changes.
    Canvas c = layer.canvas();
    EXPECT_FALSE(layer.uniform());
    EXPECT_EQ(layer.at(4, 1), dim);
    // Writing through the canvas changes the layer itself. The color replaces what was there,
    // alpha 6 included, without blending.
    fill_rect(c, Rgba{9, 8, 7, 6}, 0, 0, 1, 1);
    EXPECT_EQ(layer.at(0, 0), (Rgba{9, 8, 7, 6}));
    EXPECT_EQ(layer.at(1, 0), dim);
    // A fill covers everything, so the layer can go back to a single color, and the pixel written
    // above no longer counts.
    layer.fill(Rgba{1, 1, 1, 1});
    EXPECT_TRUE(layer.uniform());
    EXPECT_EQ(layer.at(0, 0), (Rgba{1, 1, 1, 1}));
}

// Adding 127 before dividing by 255 rounds to nearest, and an odd divisor leaves no ties. Source
// 200 at alpha 128 over 10 gives 25600 + 1270 + 127 = 26997, and 26997 / 255 is 105, where the
// exact value is about 105.4.
std::uint32_t blend_reference(std::uint32_t s, std::uint32_t a, std::uint32_t d) {
    return (s * a + d * (255 - a) + 127) / 255;
}

// Every source value and alpha over every destination value, one channel at
// a time (the other two channels carry the same value shifted, to catch
// carries between channels).
TEST(Blend, RoundsToNearestForEveryValue) {
    // The layer is a lookup table: the column is the red source value and the row is the alpha, so
    // one blend covers all 65536 pairs against a single background.
    Layer layer(256, 256);
    Canvas lc = layer.canvas();
    for (int a = 0; a < 256; ++a) {
        for (int s = 0; s < 256; ++s) {
            lc.row(a)[s] = pack(Rgba{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(255 - s),
                                     static_cast<std::uint8_t>(s ^ 0x5A), static_cast<std::uint8_t>(a)});
        }
    }
    // Steps of 3 take 86 background values and include both ends, 0 and 255.
    for (int d = 0; d < 256; d += 3) {
        PixelGrid g(256, 256);
        const auto dv = static_cast<std::uint8_t>(d);
        fill(g.canvas, Rgba{dv, static_cast<std::uint8_t>(255 - d), static_cast<std::uint8_t>(d ^ 0xA5), 255});
        blend(g.canvas, layer, 0, 0);
        for (std::uint32_t a = 0; a < 256; ++a) {
            for (std::uint32_t s = 0; s < 256; ++s) {
                const std::uint32_t p = g.raw(static_cast<int>(s), static_cast<int>(a));
                ASSERT_EQ(channel(p, 16), blend_reference(s, a, d)) << s << " " << a << " " << d;
                ASSERT_EQ(channel(p, 8), blend_reference(255 - s, a, 255 - d)) << s << " " << a << " " << d;
                ASSERT_EQ(channel(p, 0), blend_reference(s ^ 0x5A, a, d ^ 0xA5)) << s << " " << a << " " << d;
                // The layer's alpha must not leak into a canvas that stores none.
                ASSERT_EQ(p >> 24, 0u) << "the screen's top byte stays 0";
            }
        }
    }
}

TEST(Blend, OntoAlphaCanvasCombinesAlpha) {
    // The result is src + (dst * (255 - src) + 127) / 255. For 100 over 100 that is 100 + 15627 /
    // 255 = 100 + 61 = 161, and for 1 over 254 it is 1 + 253 = 254. An opaque value on either side
    // gives 255.
    const struct {
        std::uint8_t src_a, dst_a, out_a;
    } cases[] = {{0, 77, 77}, {255, 0, 255}, {128, 0, 128}, {128, 255, 255}, {100, 100, 161}, {1, 254, 254}};
    for (const auto& c : cases) {
        Layer src(1, 1);
        src.fill(Rgba{200, 100, 50, c.src_a});
        PixelGrid g(1, 1, true);
        fill(g.canvas, Rgba{10, 20, 30, c.dst_a});
        blend(g.canvas, src, 0, 0);
        EXPECT_EQ(g.raw(0, 0) >> 24, c.out_a) << int{c.src_a} << " over " << int{c.dst_a};
    }
}

TEST(Blend, TransparentSourcePixelsLeaveTheDestination) {
    Layer src(3, 1);
    Canvas sc = src.canvas();
    // Only the middle pixel is set; its neighbors keep the alpha 0 of a fresh layer and must leave
    // color and alpha below them as they were, while the opaque one replaces both.
    fill_rect(sc, Rgba{255, 255, 255, 255}, 1, 0, 1, 1);
    PixelGrid g(3, 1, true);
    fill(g.canvas, Rgba{1, 2, 3, 4});
    blend(g.canvas, src, 0, 0);
    EXPECT_EQ(g.raw(0, 0), 0x04010203u);
    EXPECT_EQ(g.raw(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(g.raw(2, 0), 0x04010203u);
}

TEST(Add, AddsScaledSourceAndSaturates) {
    Layer layer(256, 256);
    Canvas lc = layer.canvas();
    // The same table layout as in the blend test: source value by column, alpha by row.
    for (int a = 0; a < 256; ++a) {
        for (int s = 0; s < 256; ++s) {
            lc.row(a)[s] = pack(Rgba{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(255 - s),
                                     static_cast<std::uint8_t>(s / 2), static_cast<std::uint8_t>(a)});
        }
    }
    // Steps of 5 again include 0 and 255, the backgrounds with the most and the least room before
    // saturation.
    for (int d = 0; d < 256; d += 5) {
        PixelGrid g(256, 256);
        fill(g.canvas, Rgba{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(255 - d),
                            static_cast<std::uint8_t>(d / 3), 255});
        add(g.canvas, layer, 0, 0);
        for (std::uint32_t a = 0; a < 256; ++a) {
            for (std::uint32_t s = 0; s < 256; ++s) {
                const std::uint32_t p = g.raw(static_cast<int>(s), static_cast<int>(a));
                const std::uint32_t sv[3] = {s, 255 - s, s / 2};
                const std::uint32_t dv[3] = {static_cast<std::uint32_t>(d), 255u - d, d / 3u};
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t out = channel(p, 16 - 8 * k);
                    // The source is scaled by its alpha, rounded, and then added with a cap.
                    // Source 100 at alpha 128 adds 50, so a background of 250 must stop at 255; an
                    // 8-bit sum would wrap to 44, which the next check would report as a lowered
                    // channel.
                    ASSERT_EQ(out, std::min(255u, dv[k] + (sv[k] * a + 127) / 255)) << s << " " << a << " " << d;
                    ASSERT_GE(out, dv[k]) << "add lowered a channel";
                }
                ASSERT_EQ(p >> 24, 0u);
            }
        }
    }
}

TEST(Add, KeepsTheDestinationAlpha) {
    Layer src(1, 1);
    src.fill(Rgba{255, 255, 255, 255});
    PixelGrid g(1, 1, true);
    fill(g.canvas, Rgba{250, 0, 100, 90});
    add(g.canvas, src, 0, 0);
    // 5A is the destination's own 90, although the source is fully opaque. The three color
    // channels all reach the cap.
    EXPECT_EQ(g.raw(0, 0), 0x5AFFFFFFu);
}

// A uniform layer is composited by a separate constant path; it must give
// exactly what the same layer gives once it has a pixel buffer.
TEST(Composite, UniformLayerEqualsMaterializedLayer) {
    // The cases cover a layer of the canvas's size, layers cut off at different sides, one wholly
    // outside, fractional positions, and the alphas 0, 1 and 255 at which a constant path might
    // take a shortcut.
    const struct {
        double x, y;
        int w, h;
        Rgba color;
    } cases[] = {
        {0, 0, 7, 5, {0, 0, 0, 160}},   {-2, -1, 4, 4, {255, 170, 70, 90}}, {4.5, 2.4, 6, 6, {80, 210, 230, 255}},
        {-10, 0, 3, 3, {1, 2, 3, 200}}, {2, 1, 3, 2, {9, 9, 9, 0}},         {-1, -1, 9, 7, {245, 245, 245, 1}},
    };
    for (const auto& c : cases) {
        for (const bool additive : {false, true}) {
            for (const bool alpha : {false, true}) {
                Layer uniform(c.w, c.h);
                uniform.fill(c.color);
                Layer materialized(c.w, c.h);
                materialized.fill(c.color);
                // Called only for its effect: it gives the layer a buffer without changing its
                // color.
                materialized.canvas();
                ASSERT_TRUE(uniform.uniform());
                ASSERT_FALSE(materialized.uniform());

                PixelGrid a(7, 5, alpha, 1), b(7, 5, alpha, 1);
                // Gives both canvases the same background, different in each of the 35 pixels, so
                // that a shifted or skipped pixel would show. On alpha canvases the alpha varies
                // too, from 0 to 238.
                for (int i = 0; i < 35; ++i) {
                    const auto v = static_cast<std::uint8_t>(i * 7);
                    fill_rect(a.canvas, Rgba{v, static_cast<std::uint8_t>(255 - v), 40, v}, i % 7, i / 7, 1, 1);
                    fill_rect(b.canvas, Rgba{v, static_cast<std::uint8_t>(255 - v), 40, v}, i % 7, i / 7, 1, 1);
                }
                if (additive) {
                    add(a.canvas, uniform, c.x, c.y);
                    add(b.canvas, materialized, c.x, c.y);
                } else {
                    blend(a.canvas, uniform, c.x, c.y);
                    blend(b.canvas, materialized, c.x, c.y);
                }
                // Compares the whole buffers, padding column included.
                EXPECT_EQ(a.pixels, b.pixels) << c.x << "," << c.y << " add " << additive << " alpha " << alpha;
            }
        }
    }
}

// Rows are handled in wide chunks with a narrow tail; every row length from 1
// to 40 must give the per-pixel formulas exactly, for mixed, transparent and
// opaque source pixels and for uniform layers.
TEST(Composite, EveryRowLengthMatchesTheFormulas) {
    // A fixed seed makes a failure repeat with the same pixels.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after short cycles, so
        // they are dropped.
        return seed >> 8;
    };
    for (int n = 1; n <= 40; ++n) {
        for (const bool uniform : {false, true}) {
            for (const bool additive : {false, true}) {
                for (const bool alpha : {false, true}) {
                    Layer src(n, 1);
                    if (uniform) {
                        src.fill(unpack(next() | 0x01000000u));
                    } else {
                        Canvas sc = src.canvas();
                        // Runs of transparent and of opaque pixels among mixed ones.
                        for (int x = 0; x < n; ++x) {
                            // Runs of eight: pixels 0 to 7 are transparent, 8 to 15 opaque, 16 to
                            // 23 mixed, and then it starts over. Rows of 17 pixels or more thus
                            // meet all three kinds.
                            const std::uint32_t kind = (x / 8) % 3;
                            const std::uint32_t rgb = next() & 0x00FFFFFFu;
                            // Transparent pixels keep a random color, so a route that forgets to
                            // ignore it would be caught. Mixed pixels take their alpha from the
                            // low byte of a fresh draw.
                            sc.row(0)[x] = kind == 0 ? rgb : kind == 1 ? (rgb | 0xFF000000u) : (rgb | (next() << 24));
                        }
                    }
                    PixelGrid g(n, 1, alpha);
                    for (int x = 0; x < n; ++x) g.canvas.row(0)[x] = alpha ? next() : (next() & 0x00FFFFFFu);
                    // Compositing overwrites the destination, and the formulas below need its old
                    // values.
                    const std::vector<std::uint32_t> before = g.pixels;
                    if (additive) {
                        add(g.canvas, src, 0, 0);
                    } else {
                        blend(g.canvas, src, 0, 0);
                    }
                    for (int x = 0; x < n; ++x) {
                        // at() answers for uniform and buffered layers alike, so one check serves
                        // both.
                        const Rgba s = src.at(x, 0);
                        const std::uint32_t d = before[static_cast<std::size_t>(x)];
                        std::uint32_t want = 0;
                        for (int shift : {16, 8, 0}) {
                            const std::uint32_t sc = channel(pack(s), shift), dc = channel(d, shift);
                            const std::uint32_t out =
                                additive ? std::min(255u, dc + (sc * s.a + 127) / 255) : blend_reference(sc, s.a, dc);
                            want |= out << shift;
                        }
                        if (alpha) {
                            const std::uint32_t da = d >> 24;
                            // Adding keeps the destination's alpha; blending combines the two as
                            // in the alpha test above.
                            want |= (additive ? da : s.a + (da * (255u - s.a) + 127) / 255) << 24;
                        }
                        // Alpha 0 must leave the whole word alone. The formulas agree, since (d *
                        // 255 + 127) / 255 is d again.
                        if (s.a == 0) want = d;
                        ASSERT_EQ(g.raw(x, 0), want) << "n " << n << " x " << x << " uniform " << uniform << " add "
                                                     << additive << " alpha " << alpha;
                    }
                }
            }
        }
    }
}

TEST(Composite, PlacedAtTheRoundedPointAndClipped) {
    Layer src(3, 2);
    src.fill(Rgba{255, 255, 255, 255});
    // Positions round half up: 0.5, -0.5 becomes 1, 0, and -1.6, 2.5 becomes -2, 3, where only the
    // layer's last column and first row still meet the canvas, at 0, 3. At x 5 the layer starts
    // right on the padding column, which must stay 0.
    const struct {
        double x, y;
        std::string expected;
    } cases[] = {
        {0.5, -0.5, rows({".###.", ".###.", ".....", "....."})},
        {-1.6, 2.5, rows({".....", ".....", ".....", "#...."})},
        {3, 1, rows({".....", "...##", "...##", "....."})},
        {5, 0, rows({".....", ".....", ".....", "....."})},
    };
    for (const auto& c : cases) {
        PixelGrid g(5, 4, false, 1);
        blend(g.canvas, src, c.x, c.y);
        EXPECT_EQ(g.picture(0x00FFFFFFu), c.expected) << c.x << "," << c.y;
        for (int y = 0; y < 4; ++y) EXPECT_EQ(g.raw(5, y), 0u);
    }
}

}  // namespace

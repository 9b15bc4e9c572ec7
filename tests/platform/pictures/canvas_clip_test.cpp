/*
 * Checks that a clipped view cuts a drawing without shifting or changing it. Each operation is
 * drawn on one screen through its whole canvas and on a second through the view, both starting
 * from the same background. Pixels inside the clip must match the first screen, and pixels outside
 * it must still be background.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "pixels/canvas.h"
#include "platform/pictures/image.h"
#include "support/screen_buffer.h"

using namespace pixels;
using platform::Image;

namespace {

// Every operation drawn into a clipped view gives, inside the clip, exactly
// the pixels it gives on the whole canvas, and touches nothing outside.
TEST(CanvasClip, ShapesInAViewMatchTheWholeCanvasInsideAndLeaveTheRest) {
    constexpr int W = 64, H = 48;
    Layer layer(9, 7);
    {
        Canvas lc = layer.canvas();
        // Alpha 140 makes the layer partly see-through, so blend must mix with what lies under it.
        fill_circle(lc, Rgba{200, 100, 50, 140}, 4, 3, 3.5);
    }
    const Image picture =
        Image::from_pixels(3, 2, {0x00112233u, 0x00445566u, 0x00778899u, 0x00AABBCCu, 0x00DDEEFFu, 0x00102030u});
    const std::array<Point, 3> triangle{{{3.3, 40.2}, {30.7, 2.6}, {50.1, 44.9}}};
    using Draw = void (*)(Canvas&, const Layer&, const Image&, std::span<const Point>);
    // Lambdas without captures turn into plain function pointers of one type; each takes every
    // input and uses what it needs.
    const Draw draws[] = {
        [](Canvas& c, const Layer&, const Image&, std::span<const Point>) {
            fill(c, Rgba{9, 8, 7, 255});
        },
        [](Canvas& c, const Layer&, const Image&, std::span<const Point>) {
            fill_rect(c, Rgba{1, 200, 3, 255}, 5.4, 6.6, 40.5, 30.2);
        },
        [](Canvas& c, const Layer&, const Image&, std::span<const Point>) {
            outline_rect(c, Rgba{250, 2, 3, 255}, 7, 9, 43, 31);
        },
        [](Canvas& c, const Layer&, const Image&, std::span<const Point>) {
            fill_circle(c, Rgba{5, 5, 250, 255}, 30.4, 22.6, 17.5);
        },
        [](Canvas& c, const Layer&, const Image&, std::span<const Point>) {
            fill_ellipse(c, Rgba{5, 250, 250, 255}, 3.5, 10.4, 55.2, 25.7);
        },
        [](Canvas& c, const Layer&, const Image&, std::span<const Point> t) {
            fill_polygon(c, Rgba{250, 250, 5, 255}, t);
        },
        [](Canvas& c, const Layer& l, const Image&, std::span<const Point>) { blend(c, l, 20.6, 18.2); },
        [](Canvas& c, const Layer& l, const Image&, std::span<const Point>) { add(c, l, 23.4, 20.5); },
        [](Canvas& c, const Layer&, const Image& p, std::span<const Point>) { copy(c, p, 24, 21); },
    };
    // Some clips hang over the canvas: {-5, -5, 30, 30} covers 0 to 24 of it on each axis, and
    // {50, 40, 40, 40} runs past the right and bottom. The last is a single pixel.
    const PixelRect clips[] = {{10, 12, 20, 15}, {0, 0, 64, 48}, {-5, -5, 30, 30}, {50, 40, 40, 40}, {25, 20, 1, 1}};
    int index = 0;
    for (const Draw draw : draws) {
        for (const PixelRect& clip : clips) {
            SCOPED_TRACE("operation " + std::to_string(index) + ", clip at " + std::to_string(clip.x) + "," +
                         std::to_string(clip.y));
            // Fresh screens for each pair, or an earlier drawing would still stand outside the
            // clip.
            Screen whole(W, H, {40, 41, 42});
            Screen part(W, H, {40, 41, 42});
            draw(whole.canvas, layer, picture, triangle);
            Canvas view = part.canvas.clipped_to(clip);
            draw(view, layer, picture, triangle);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    // Right and bottom are exclusive: {10, 12, 20, 15} holds x 10 to 29 and y 12
                    // to 26.
                    const bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    const Rgb expected = inside ? whole.at(x, y) : Rgb{40, 41, 42};
                    ASSERT_EQ(str(part.at(x, y)), str(expected)) << "at " << x << "," << y;
                }
            }
        }
        ++index;
    }
}

}  // namespace

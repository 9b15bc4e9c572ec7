/*
 * Checks how sizes and offsets follow the screen height and how a line that is too wide gets a
 * smaller font.
 */
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <optional>

using namespace render;
using namespace pixels;
using namespace platform;

namespace {

TEST(TextLayout, SizesAndOffsetsScaleWithTheHeightBelow1080Only) {
    struct Case {
        int v, height, expected;
    };
    // Negative values round to the nearest too: -80 × 768 / 1080 = -56.89 gives -57, where
    // truncation would give -56.
    const Case cases[] = {
        {70, 1080, 70},  {70, 2160, 70},  {-80, 1920, -80}, {70, 720, 47},   // 46.67
        {-80, 768, -57}, {-20, 720, -13}, {22, 480, 10},    {64, 1079, 64},  // 63.94
        {40, 540, 20},   {60, 1000, 56},  {0, 480, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaled_to_height(c.v, c.height), c.expected) << c.v << " at height " << c.height;
    }
}

TEST(TextLayout, ALineTooWideShrinksToTheLargestSizeThatFits) {
    const Font huge("verdana", 64, true);
    const char* text = "Happy Birthday Wenlie!";
    // Measured rather than written down, since the width depends on the font; the cases below are
    // set relative to it.
    const int natural = render_text(huge, text, {}).width();
    struct Case {
        int width;
        bool shrinks;
    };
    const Case cases[] = {{natural * 2, false},
                          {natural + 2 * side_margin(natural + 200), false},
                          {natural, true},
                          {natural * 3 / 4, true},
                          {320, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        const std::optional<Font> fitted = fitted_font(huge, text, c.width);
        // No font in the result means that the given one already fits.
        ASSERT_EQ(fitted.has_value(), c.shrinks);
        if (!fitted) continue;
        const int room = c.width - 2 * side_margin(c.width);
        EXPECT_LT(fitted->pixel_size(), 64);
        EXPECT_LE(render_text(*fitted, text, {}).width(), room);
        // One pixel size more must overflow the room, which proves that the search did not stop at
        // a size smaller than needed.
        EXPECT_GT(render_text(huge.resized(fitted->pixel_size() + 1), text, {}).width(), room) << "not the largest";
    }
}

}  // namespace

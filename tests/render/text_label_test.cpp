// A text image kept from frame to frame.
#include "render/text_label.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "vocab/palette.h"

using namespace render;
using namespace pixels;
using namespace platform;

namespace {

// Sizes are compared first so that the loop reads both layers within their bounds; two images
// without pixels count as equal.
bool same_image(const Layer& a, const Layer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    }
    return true;
}

TEST(TextLabel, RendersAgainOnlyWhenFontTextOrColorChanges) {
    const Font regular("verdana", 22, false);
    const Font bold("verdana", 40, true);
    struct Step {
        const Font* font;
        const char* text;
        Rgb color;
        int renders_after;
    };
    // The counts are running totals over one label, so the order of the steps matters. Text, color
    // and font first change one at a time, and the repeated steps must leave the count alone. The
    // last two show that an empty text is remembered like any other instead of being taken for a
    // label not yet rendered.
    const Step steps[] = {
        {&regular, "Score: 0", palette::WHITE, 1},  {&regular, "Score: 0", palette::WHITE, 1},
        {&regular, "Score: 10", palette::WHITE, 2}, {&regular, "Score: 10", palette::YELLOW, 3},
        {&bold, "Score: 10", palette::YELLOW, 4},   {&bold, "Score: 10", palette::YELLOW, 4},
        {&regular, "", palette::WHITE, 5},          {&regular, "", palette::WHITE, 5},
    };
    TextLabel label;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        const Layer& image = label.render(*s.font, s.text, s.color);
        EXPECT_EQ(label.renders(), s.renders_after);
        // Kept or new, the image is what rendering anew gives.
        EXPECT_TRUE(same_image(image, render_text(*s.font, s.text, s.color)));
    }
}

}  // namespace

// A font the game made keeps working after the platform it was made under
// has shut down: the text library holds its own reference on SDL_ttf.
#include <gtest/gtest.h>

#include <memory>

#include "pixels/canvas.h"
#include "platform/text/text.h"
#include "platform/window/platform.h"

using namespace pixels;
using namespace platform;

namespace {

constexpr Rgb INK{255, 220, 110};

TEST(Font, OutlivesThePlatform) {
    auto platform = std::make_unique<Platform>(Size{64, 48});
    const Font font("verdana", 22, false);
    platform->shut_down();
    platform.reset();
    const Layer text = render_text(font, "still here", INK);
    EXPECT_GT(text.width(), 0);
}

}  // namespace

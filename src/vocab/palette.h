#pragma once

#include "vocab/color.h"

namespace palette {
constexpr Rgb BG{18, 20, 24};
constexpr Rgb WALL{40, 44, 60};
constexpr Rgb WALL_HIGHLIGHT{70, 76, 98};
constexpr Rgb PINK{235, 128, 172};
constexpr Rgb HOT_PINK{255, 84, 160};
constexpr Rgb LILAC{180, 160, 230};
constexpr Rgb YELLOW{255, 220, 110};
constexpr Rgb ORANGE{255, 170, 70};
constexpr Rgb RED{230, 74, 74};
constexpr Rgb CYAN{80, 210, 230};
constexpr Rgb WHITE{245, 245, 245};
constexpr Rgb MINT{170, 240, 209};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb FLOOR{24, 26, 32};
// The heroine's powered look: hot colors, so she reads as the danger now.
constexpr Rgb POWERED_HEAD{255, 50, 50};
constexpr Rgb POWERED_EARS{255, 140, 0};
constexpr Rgb POWERED_PUPILS{255, 0, 0};
constexpr Rgb POWERED_NOSE{255, 69, 0};
}  // namespace palette

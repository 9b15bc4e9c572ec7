// The status line composed from glyphs rendered once is, for every text the
// line can show, the very image SDL_ttf renders for the whole line.
#include "platform/text/glyph_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/text.h"

using namespace pixels;
using namespace platform;

namespace {

constexpr Rgb WHITE{255, 255, 255};
// The characters of "Score: N  Lives: N  Pellets left: N".
constexpr const char* STATUS_CHARACTERS = "Score: Lives: Pellets left: 0123456789-";

std::string status(long long score, long long lives, long long left) {
    char line[128];
    std::snprintf(line, sizeof line, "Score: %lld  Lives: %lld  Pellets left: %lld", score, lives, left);
    return line;
}

// Every ordered pair of digits once, then a minus before each digit.
std::string digit_pairs() {
    std::string out = "0";
    for (char a = '0'; a <= '9'; ++a) {
        for (char b = a; b <= '9'; ++b) {
            if (b != a) out += {a, b};
            out += a;
        }
    }
    return out;
}

// The status line's font at 1080 pixels and at the sizes lower screens give.
class GlyphLineSizes : public ::testing::TestWithParam<int> {};

TEST_P(GlyphLineSizes, StatusLinesMatchTheWholeRendering) {
    const Font font("verdana", GetParam(), false);
    const GlyphLine glyphs(font, STATUS_CHARACTERS, WHITE);
    ASSERT_TRUE(glyphs.ready()) << "the setup's proof should hold for " << font.file();

    const long long scores[] = {0, 10, 90, 100, 110, 470, 1000, 3340, 5890, 10000, 67890, 123450, 2147483640};
    const long long lives[] = {3, 2, 1, 0, -1, -2, -9, -10, -47, -2147483647};
    const long long lefts[] = {334, 333, 300, 211, 100, 99, 47, 11, 10, 1, 0};
    std::vector<std::string> texts;
    for (const long long s : scores) {
        for (const long long l : lives) {
            for (const long long p : lefts) texts.push_back(status(s, l, p));
        }
    }
    // Every pair of digits, in pieces that overlap by one so no pair is cut.
    const std::string pairs = digit_pairs();
    for (std::size_t at = 0; at + 1 < pairs.size(); at += 24) {
        const std::string piece = pairs.substr(at, 25);
        texts.push_back("Score: " + piece + "  Lives: -" + piece + "  Pellets left: " + piece);
    }
    for (const std::string& t : texts) {
        ASSERT_TRUE(glyphs.composes(font, t, WHITE)) << t;
        EXPECT_TRUE(glyphs.proves(t)) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphLineSizes, ::testing::Values(22, 21, 17, 10, 5));

TEST(GlyphLine, OtherTextsFontsAndColorsAreLeftToTheWholeRendering) {
    const Font font("verdana", 22, false);
    const Font other("verdana", 22, false);
    const GlyphLine glyphs(font, STATUS_CHARACTERS, WHITE);
    EXPECT_TRUE(glyphs.composes(font, "Score: 10", WHITE));
    EXPECT_FALSE(glyphs.composes(font, "Score: 10!", WHITE)) << "a character it lacks";
    EXPECT_FALSE(glyphs.composes(font, "", WHITE));
    EXPECT_FALSE(glyphs.composes(font, std::string(GlyphLine::MAX_TEXT + 1, '0'), WHITE)) << "too long";
    EXPECT_FALSE(glyphs.composes(other, "Score: 10", WHITE));
    EXPECT_FALSE(glyphs.composes(font, "Score: 10", Rgb{255, 0, 0}));
    EXPECT_FALSE(GlyphLine().composes(font, "Score: 10", WHITE));
}

}  // namespace

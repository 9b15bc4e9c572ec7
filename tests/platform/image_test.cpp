/*
 * Checks pictures from raw pixels to files: scaling, shrinking to a bound, copying onto a canvas,
 * and loading JPEG and PNG. The tests in memory build their source with from_pixels, often through
 * numbered, and compare the result with pixels worked out here or with SDL's own scaler. The
 * ImageFiles tests give Image::load a prepared JPEG or files written into a directory that lives
 * for one test; a refused file must end in a StartupError whose text begins with the path that
 * failed to load.
 */
#include "platform/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pixel_grid.h"
#include "platform/startup_error.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Every pixel a different value, so a wrong source index shows.
Image numbered(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    // Multiplying by an odd number never maps two indexes below 2^24 to the same low 24 bits, so
    // the values differ for pictures of up to 16777216 pixels.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    return Image::from_pixels(w, h, std::move(px));
}

struct StretchCase {
    int sw, sh, dw, dh;
};
constexpr StretchCase STRETCHES[] = {{4, 3, 8, 6}, {8, 6, 4, 3}, {5, 7, 13, 4}, {13, 4, 5, 7},
                                     {1, 1, 6, 3}, {7, 5, 7, 5}, {3, 9, 1, 1},  {640, 480, 1920, 1080}};

TEST(ImageStretched, TakesTheNearestSourcePixel) {
    for (const auto& c : STRETCHES) {
        const Image src = numbered(c.sw, c.sh);
        const Image out = src.stretched(c.dw, c.dh);
        ASSERT_EQ(out.width(), c.dw);
        ASSERT_EQ(out.height(), c.dh);
        for (int y = 0; y < c.dh; ++y) {
            // The center of the result pixel is mapped back into the source: shrinking 6 rows to
            // 3, row 1 gives 1.5 * 6 / 3 = 3. The last center stays below c.sh, so the index needs
            // no clamp.
            const int sy = static_cast<int>(std::floor((y + 0.5) * c.sh / c.dh));
            for (int x = 0; x < c.dw; ++x) {
                const int sx = static_cast<int>(std::floor((x + 0.5) * c.sw / c.dw));
                ASSERT_EQ(out.at(x, y), src.at(sx, sy))
                    << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
        }
    }
}

// SDL steps through the source in 16.16 fixed point, which truncates: where a
// destination center maps exactly onto a source pixel edge it picks the pixel
// before. Everywhere else the two agree.
bool on_source_edge(int i, int from, int to) { return (2LL * i + 1) * from % (2LL * to) == 0; }

TEST(ImageStretched, MatchesSdlBlitScaledAwayFromExactEdges) {
    for (const auto& c : STRETCHES) {
        Image src = numbered(c.sw, c.sh);
        // The surface borrows the pixels of src instead of copying them, so src must outlive it;
        // c.sw * 4 is the length of a row in bytes, since the pixels lie without gaps.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.data()), c.sw, c.sh, 32,
                                                               c.sw * 4, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(from && to);
        ASSERT_EQ(SDL_BlitScaled(from, nullptr, to, nullptr), 0);
        const Image out = src.stretched(c.dw, c.dh);
        for (int y = 0; y < c.dh; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < c.dw; ++x) {
                // From 8 columns to 4, (2 * 0 + 1) * 8 % 8 is 0, and the same holds for the other
                // columns, so that case is skipped whole. From 4 to 8 the remainder is 4 or 12,
                // and no column is skipped.
                if (on_source_edge(x, c.sw, c.dw) || on_source_edge(y, c.sh, c.dh)) continue;
                ASSERT_EQ(out.at(x, y), rgb_of(row[x]))
                    << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
        }
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
    }
}

TEST(ImageStretched, SizeWithoutAreaGivesTheEmptyImage) {
    const Image src = numbered(3, 3);
    EXPECT_TRUE(src.stretched(0, 5).empty());
    EXPECT_TRUE(src.stretched(5, -1).empty());
    EXPECT_TRUE(Image().stretched(4, 4).empty());
}

TEST(ImageFromPixels, DropsTheTopByteAndChecksTheCount) {
    // Pixels are 0x00RRGGBB: 0x7F405060 loses its 0x7F and reads as red 0x40, green 0x50, blue
    // 0x60.
    const Image img = Image::from_pixels(2, 1, {0xFF102030u, 0x7F405060u});
    EXPECT_EQ(img.data()[0], 0x00102030u);
    EXPECT_EQ(img.at(1, 0), (Rgb{0x40, 0x50, 0x60}));
    EXPECT_THROW(Image::from_pixels(2, 2, {1, 2, 3}), std::invalid_argument);
}

TEST(ImageCopy, ClipsAtEveryEdge) {
    const Image img = Image::from_pixels(3, 2, std::vector<std::uint32_t>(6, 0x00ABCDEFu));
    // At -2,-1 only the picture's last column and last row remain, one pixel in the corner; 5,0
    // and 0,-2 lie just outside the 5 x 4 canvas.
    const struct {
        int x, y;
        std::string expected;
    } cases[] = {
        {1, 1, rows({".....", ".###.", ".###.", "....."})},  {-2, -1, rows({"#....", ".....", ".....", "....."})},
        {3, 3, rows({".....", ".....", ".....", "...##"})},  {5, 0, rows({".....", ".....", ".....", "....."})},
        {0, -2, rows({".....", ".....", ".....", "....."})},
    };
    for (const auto& c : cases) {
        PixelGrid g(5, 4, false, 1);
        copy(g.canvas, img, c.x, c.y);
        EXPECT_EQ(g.picture(0x00ABCDEFu), c.expected) << c.x << "," << c.y;
        // Column 5 is one past the right edge, where a copy that clips a row too late would leave
        // its pixels.
        for (int y = 0; y < 4; ++y) EXPECT_EQ(g.raw(5, y), 0u);
    }
}

TEST(ImageCopy, OpaqueOnALayer) {
    const Image img = Image::from_pixels(1, 1, {0x00123456u});
    Layer layer(2, 1);
    Canvas c = layer.canvas();
    copy(c, img, 0, 0);
    // The picture's pixel has a top byte of 0, yet the layer must get full alpha; the pixel beside
    // it stays untouched.
    EXPECT_EQ(layer.at(0, 0), (Rgba{0x12, 0x34, 0x56, 255}));
    EXPECT_EQ(layer.at(1, 0).a, 0);
}

class ImageFiles : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("plumtide_image_test_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ImageFiles, JpegRoundTripKeepsColors) {
    // Four flat 16 × 16 blocks, aligned with the JPEG's 8 × 8 cells.
    const Rgb blocks[4] = {{230, 74, 74}, {80, 210, 230}, {255, 220, 110}, {18, 20, 24}};
    // Made by the build with ImageMagick at quality 100 without chroma
    // subsampling (tests/CMakeLists.txt), so that a test run under Wine
    // needs no program of the host.
    const fs::path jpg = fs::path(FIXTURES_DIR) / "blocks.jpg";
    const Image img = Image::load(jpg.string());
    ASSERT_EQ(img.width(), 32);
    ASSERT_EQ(img.height(), 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The blocks are listed row by row: x 5, y 20 gives 1 * 2 + 0, the third color.
            const Rgb want = blocks[(y / 16) * 2 + x / 16];
            const Rgb got = img.at(x, y);
            // JPEG rounds in its color conversion and its transform, so a channel may be off by up
            // to 2.
            EXPECT_NEAR(got.r, want.r, 2) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 2) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 2) << x << "," << y;
            EXPECT_EQ(img.data()[y * 32 + x] >> 24, 0u);
        }
    }
}

TEST_F(ImageFiles, FailureNamesTheFile) {
    const std::string missing = (dir / "missing.jpg").string();
    const std::string garbage = (dir / "garbage.jpg").string();
    std::ofstream(garbage) << "not a picture";
    for (const std::string& file : {missing, garbage}) {
        try {
            Image::load(file);
            FAIL() << "loaded " << file;
        } catch (const StartupError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot load " + file + ": ", 0), 0u) << e.what();
        }
    }
}

TEST_F(ImageFiles, PngLoadsWhateverItsName) {
    const fs::path png = dir / "really_a_png.jpg";
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 230, 74, 74));
        // The result is kept so that the surface is freed before ASSERT_EQ can leave the test.
        const int saved = IMG_SavePNG(s, png.string().c_str());
        SDL_FreeSurface(s);
        ASSERT_EQ(saved, 0) << IMG_GetError();
    }
    const Image img = Image::load(png.string());
    ASSERT_EQ(img.width(), 3);
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(img.at(2, 1), (Rgb{230, 74, 74}));
}

// The header alone decides: none of these is decoded.
TEST_F(ImageFiles, RefusesPicturesTooLargeByTheirHeader) {
    // SOI, an APP0 segment to step over, then a baseline frame header.
    auto jpeg = [](int w, int h) {
        // The length is given because the literal holds zero bytes, which would otherwise end it.
        // Height comes before width, high byte first: 20000 is 0x4E20, written 4E 20.
        return std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08", 13) + static_cast<char>(h >> 8) +
               static_cast<char>(h & 255) + static_cast<char>(w >> 8) + static_cast<char>(w & 255) +
               std::string("\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 10);
    };
    auto png = [](unsigned long w, unsigned long h) {
        std::string s("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
        // PNG has the width first, each value in four bytes from the highest: 100000 becomes 00 01
        // 86 A0.
        for (unsigned long v : {w, h}) {
            for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 255);
        }
        return s + std::string("\x08\x02\x00\x00\x00", 5);
    };
    // 4097 x 4096 is a single column over 4096 x 4096. headless.jpg reaches a scan marker before a
    // frame header, so it has no size to judge.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"wide.jpg", jpeg(20000, 20000), "20000 x 20000 pixels"},
        {"just_over.jpg", jpeg(4097, 4096), "4097 x 4096 pixels"},
        {"no_height.jpg", jpeg(64, 0), "64 x 0 pixels"},
        {"huge.png", png(100000, 100000), "100000 x 100000 pixels"},
        {"headless.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), "not a JPEG or PNG"},
        {"bitmap.jpg", std::string("BM\x00\x00\x00\x00", 6), "not a JPEG or PNG"},
    };
    for (const auto& c : cases) {
        const std::string file = (dir / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            Image::load(file);
            ADD_FAILURE() << "loaded " << file;
        } catch (const StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
}

TEST(ImageFitted, ShrinksTheLongerSideToTheBoundKeepingTheShape) {
    // The shorter side is rounded to the nearest and kept at 1 or more: 100 * 256 / 4000 = 6.4
    // gives 6, 200 * 256 / 300 = 170.7 gives 171, and 5000 x 1 keeps its one row. Pictures within
    // the bound keep their size.
    const struct {
        int w, h, max_edge, fw, fh;
    } cases[] = {{2048, 2048, 256, 256, 256}, {4000, 100, 256, 256, 6},  {100, 4000, 256, 6, 256},
                 {5000, 1, 256, 256, 1},      {300, 200, 256, 256, 171}, {256, 10, 256, 256, 10},
                 {10, 10, 256, 10, 10}};
    for (const auto& c : cases) {
        const Image src = numbered(c.w, c.h);
        const Image out = src.fitted(c.max_edge);
        EXPECT_EQ(out.width(), c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(out.height(), c.fh) << c.w << "x" << c.h;
        const Image nearest = src.stretched(c.fw, c.fh);
        EXPECT_TRUE(std::equal(out.data(), out.data() + c.fw * c.fh, nearest.data())) << c.w << "x" << c.h;
    }
}

}  // namespace

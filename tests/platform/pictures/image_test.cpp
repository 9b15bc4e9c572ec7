/*
 * Checks pictures from raw pixels to files: scaling, copying onto a canvas, and loading JPEG and
 * PNG, sound or damaged. The helpers in the middle build files from the inside out: bit writers
 * and checksums feed segments and chunks, and these feed gray_jpeg and png_of. The loading tests
 * write such files, whole, cut or altered, to a directory that lives for one test and hand the
 * path to Image::load. A good file must give the expected size and color; a bad one must end in a
 * StartupError that names the path.
 */
#include "platform/pictures/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/pictures/picture_structure.h"
#include "platform/system/startup_error.h"
#include "support/pixel_grid.h"
#include "support/temp_dir.h"

using namespace pixels;
using namespace platform;

namespace {

namespace fs = std::filesystem;

// Every pixel a different value, so a wrong source index shows.
Image numbered(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    // An odd factor permutes the values modulo 2^24, so indexes below 16777216 keep distinct low
    // 24 bits; the largest picture made here, 2048 x 2048, has 4194304 pixels.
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
            const int sy = static_cast<int>(std::floor((y + 0.5) * c.sh / c.dh));
            for (int x = 0; x < c.dw; ++x) {
                // Result column x is sampled at its center: from 5 columns to 13, column 3 gives
                // 3.5 * 5 / 13 = 1.35, source column 1.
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
        // SDL reads straight from src here, without a copy, so src has to live until the surface
        // is freed.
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
                // Going from 8 x 6 to 4 x 3, each center falls on an edge and the whole case is
                // skipped; from 4 x 3 to 8 x 6 none does, and every pixel is compared.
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
    const Image img = Image::from_pixels(2, 1, {0xFF102030u, 0x7F405060u});
    EXPECT_EQ(img.data()[0], 0x00102030u);
    EXPECT_EQ(img.at(1, 0), (Rgb{0x40, 0x50, 0x60}));
    EXPECT_THROW(Image::from_pixels(2, 2, {1, 2, 3}), std::invalid_argument);
}

TEST(ImageCopy, ClipsAtEveryEdge) {
    const Image img = Image::from_pixels(3, 2, std::vector<std::uint32_t>(6, 0x00ABCDEFu));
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
        for (int y = 0; y < 4; ++y) EXPECT_EQ(g.raw(5, y), 0u);
    }
}

TEST(ImageCopy, OpaqueOnALayer) {
    const Image img = Image::from_pixels(1, 1, {0x00123456u});
    Layer layer(2, 1);
    Canvas c = layer.canvas();
    copy(c, img, 0, 0);
    // The picture carries no alpha, so copy has to write 255 itself; a layer pixel it does not
    // reach keeps 0.
    EXPECT_EQ(layer.at(0, 0), (Rgba{0x12, 0x34, 0x56, 255}));
    EXPECT_EQ(layer.at(1, 0).a, 0);
}

class ImageFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = test_support::make_temp_dir("plumtide_image_test"); }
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
            const Rgb want = blocks[(y / 16) * 2 + x / 16];
            const Rgb got = img.at(x, y);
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
        // Kept in a variable so that the surface is freed before a failed check leaves the test.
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
        // The given lengths keep the zero bytes, at which a plain C string would end. The frame
        // header holds the height first, then the width, high byte first.
        return std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08", 13) + static_cast<char>(h >> 8) +
               static_cast<char>(h & 255) + static_cast<char>(w >> 8) + static_cast<char>(w & 255) +
               std::string("\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 10);
    };
    auto png = [](unsigned long w, unsigned long h) {
        std::string s("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
        for (unsigned long v : {w, h}) {
            for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 255);
        }
        return s + std::string("\x08\x02\x00\x00\x00", 5);
    };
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

// Picture files made here byte by byte, so that they are the same wherever
// the tests run.
using Bytes = std::string;

// High byte first, as both JPEG and PNG store numbers: 0x1234 gives 12 34. The braces list the two
// characters of the string.
Bytes be16(unsigned v) { return {static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)}; }

Bytes be32(unsigned long v) { return be16((v >> 16) & 0xFFFF) + be16(v & 0xFFFF); }

// The length counts its own two bytes but not the marker: the quantization table's body of 65
// bytes is stored with 67.
Bytes jpeg_segment(unsigned marker, const Bytes& body) {
    return Bytes{'\xFF', static_cast<char>(marker)} + be16(static_cast<unsigned>(body.size()) + 2) + body;
}

// Entropy-coded bits, first bit highest, a zero stuffed after every 0xFF.
struct JpegBits {
    // Bits not yet written out, the newest lowest; put empties it at 8, so between calls n is 0 to
    // 7.
    unsigned acc = 0;
    int n = 0;
    Bytes out;
    void put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++n == 8) {
                out += static_cast<char>(acc);
                // In scan data 0xFF starts a marker, unless a zero byte follows.
                if (acc == 0xFF) out += '\0';
                acc = 0;
                n = 0;
            }
        }
    }
    Bytes done() {
        // JPEG fills the last byte with ones: with 5 bits waiting, three are added. Going through
        // put also stuffs the byte if it comes out as 0xFF. This belongs after the last put, or
        // the filling lands in the middle of the data.
        if (n) put((1u << (8 - n)) - 1, 8 - n);
        return out;
    }
};

// A grayscale JPEG of mid gray: baseline in one scan when scans is 1, else
// progressive with a DC scan and scans - 1 AC scans of end-of-band runs.
Bytes gray_jpeg(int width, int height, int scans) {
    // Sides are rounded up to full 8 x 8 blocks: 24 x 16 has 3 * 2 = 6.
    const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
    const Bytes quant = jpeg_segment(0xDB, Bytes(1, '\0') + Bytes(64, '\x01'));
    const Bytes frame = jpeg_segment(scans == 1 ? 0xC0 : 0xC2,
                                     Bytes("\x08", 1) + be16(height) + be16(width) + Bytes("\x01\x01\x11\x00", 4));
    // After the table's id come the counts of codes for each length from 1 to 16 bits, then the
    // symbols: one code of 1 bit, fifteen counts of zero, and symbol 0, a DC difference of no
    // bits.
    Bytes dc_table("\x00\x01", 2);
    dc_table += Bytes(15, '\0') + Bytes(1, '\0');
    Bytes ac_table("\x10\x00\x00\x00\x0F", 5);
    ac_table += Bytes(12, '\0');
    // The fifteen 4-bit codes are handed out in order, so the code for run class r is r itself.
    // The sixteenth, all ones, may not be used in JPEG.
    for (int r = 0; r < 15; ++r) ac_table += static_cast<char>(r << 4);  // EOB runs, 4 bits each
    // A DC of 0 becomes gray 128, since JPEG adds 128 to each 8-bit sample after the transform.
    JpegBits dc;
    // Baseline: a DC difference of 0 ('0') and an end of block ('0000', the
    // first 4-bit code of the AC table).
    for (int b = 0; b < blocks; ++b) dc.put(0, scans == 1 ? 5 : 1);
    Bytes out = Bytes("\xFF\xD8", 2) + quant + frame + jpeg_segment(0xC4, dc_table) + jpeg_segment(0xC4, ac_table);
    // Baseline covers coefficients 0 to 63 in its one scan; a progressive DC scan may cover
    // coefficient 0 only.
    out += jpeg_segment(0xDA, scans == 1 ? Bytes("\x01\x01\x00\x00\x3F\x00", 6) : Bytes("\x01\x01\x00\x00\x00\x00", 6));
    out += dc.done();
    JpegBits ac;
    for (int left = blocks; left > 0;) {
        // 32767 is the longest run that the largest class, 14, can express: 16384 + 16383.
        const int run = std::min(left, 32767);
        // 2^r is the largest power of two not above the run: for 6 blocks r is 2, and the scan
        // holds 2 in 4 bits, then 6 - 4 = 2 in 2 bits.
        int r = 0;
        while ((2 << r) <= run) ++r;
        ac.put(static_cast<unsigned>(r), 4);
        ac.put(static_cast<unsigned>(run - (1 << r)), r);
        left -= run;
    }
    const Bytes ac_scan = jpeg_segment(0xDA, Bytes("\x01\x01\x00\x01\x3F\x00", 6)) + ac.done();
    // The same empty scan is appended again and again: it adds few bytes, yet for a decoder it
    // means another pass over the blocks.
    for (int k = 1; k < scans; ++k) out += ac_scan;
    return out + "\xFF\xD9";
}

std::uint32_t crc32_of(const Bytes& s) {
    // The CRC-32 that PNG uses, bit by bit from the lowest: the register starts as all ones and is
    // inverted at the end. The text 123456789 gives 0xCBF43926.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : s) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum also covers the type. A chunk is 12 bytes
// longer than its data, which the tests below use to cut off the empty IEND.
Bytes png_chunk(const Bytes& type, const Bytes& data) {
    return be32(data.size()) + type + data + be32(crc32_of(type + data));
}

// A zlib stream of stored blocks: no compression at all.
Bytes zlib_stored(const Bytes& raw) {
    Bytes out("\x78\x01", 2);
    std::size_t i = 0;
    // The body runs at least once, so that empty input still gets its one final block.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - i, 65535);
        // The low bit marks the last block and the two above it, 00, mean stored; the rest of the
        // byte is padding.
        out += static_cast<char>(i + n == raw.size() ? 1 : 0);
        // Length, low byte first, then its complement: 110 bytes give 6E 00 91 FF.
        out += {static_cast<char>(n & 255), static_cast<char>(n >> 8), static_cast<char>(~n & 255),
                static_cast<char>((~n >> 8) & 255)};
        out += raw.substr(i, n);
        i += n;
    } while (i < raw.size());
    // Adler-32 of the raw bytes; unlike the block lengths it is written high byte first.
    unsigned long a = 1, b = 0;
    for (const char ch : raw) {
        a = (a + static_cast<unsigned char>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    return out + be32((b << 16) | a);
}

// Bits as deflate packs them, first bit lowest; Huffman codes from their top bit.
struct DeflateBits {
    unsigned long acc = 0;
    int n = 0;
    Bytes out;
    // New bits go above those waiting, and whole bytes leave from the bottom; up to 7 bits remain
    // in acc.
    void put(unsigned long value, int count) {
        acc |= value << n;
        for (n += count; n >= 8; n -= 8, acc >>= 8) out += static_cast<char>(acc & 255);
    }
    // code(2, 2) writes 1 then 0, where put(2, 2) would write 0 then 1.
    void code(unsigned value, int length) {
        for (int i = length - 1; i >= 0; --i) put((value >> i) & 1, 1);
    }
};

// A zlib stream of about size bytes that inflates to 1032 times as many
// zeros: one block whose codes make every 2 bits a copy of 258 zeros.
Bytes zero_bomb(std::size_t size) {
    DeflateBits b;
    // The final block, then type 2: the block brings its own Huffman codes.
    b.put(1, 1);
    b.put(2, 2);
    // Counts are stored as offsets: 286 literal and length codes, 1 distance code (0 + 1) and 19
    // code-length codes.
    b.put(286 - 257, 5);
    b.put(0, 5);
    b.put(19 - 4, 4);
    // Code-length codes: 18 (a run of zeros) '0', 1 '10', 2 '11'.
    for (const int s : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15}) {
        b.put(s == 18 ? 1 : (s == 1 || s == 2) ? 2 : 0, 3);
    }
    // Symbol 18 repeats a zero length 11 to 138 times: 255 is written as 138 + 117. It cannot
    // express 1 to 10, so n must not leave such a remainder.
    const auto zeros = [&b](int n) {
        for (; n > 0; n -= 138) {
            b.code(0, 1);
            b.put(static_cast<unsigned long>(std::min(n, 138) - 11), 7);
        }
    };
    // Literal 0 and end of block 2 bits, length 258 and the one distance 1 bit.
    b.code(3, 2);
    zeros(255);
    b.code(3, 2);
    // Symbols 257 to 284 are unused; 285, the copy of 258, and the one distance, 1 byte back, get
    // 1 bit each.
    zeros(28);
    b.code(2, 2);
    b.code(2, 2);
    b.code(2, 2);  // literal 0, then copies of 258 ('0' '0') to the end
    while (b.n) b.put(0, 2);
    // The bits written so far fill whole bytes, so each zero byte added is four copies, 4 * 258 =
    // 1032 zeros. For size 100000 that comes to about 103 million. The comparison keeps the
    // subtraction from wrapping below zero for a small size.
    Bytes out = Bytes("\x78\x01", 2) + b.out + Bytes(size > b.out.size() + 8 ? size - b.out.size() - 8 : 0, '\0');
    out += '\x03';         // end of block
    return out + be32(1);  // the check is not what this tests
}

Bytes png_of(unsigned long width, unsigned long height, unsigned depth, unsigned color, bool interlaced,
             const std::vector<Bytes>& idat) {
    Bytes out("\x89PNG\r\n\x1A\n", 8);
    // The 13 header bytes end with compression 0, filter 0 and the interlace flag. The values are
    // not checked, so that a test can ask for a depth PNG does not have.
    out += png_chunk("IHDR", be32(width) + be32(height) + static_cast<char>(depth) + static_cast<char>(color) +
                                 Bytes(2, '\0') + static_cast<char>(interlaced ? 1 : 0));
    for (const Bytes& data : idat) out += png_chunk("IDAT", data);
    return out + png_chunk("IEND", "");
}

// The filtered rows of an RGB picture of one color, over Adam7's seven
// passes when interlaced.
Bytes solid_rows(int width, int height, Rgb color, bool interlaced) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes = interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes rows;
    for (const Pass& p : passes) {
        // Rounded up, as a started step still holds a pixel: 9 columns in the pass that starts at
        // 4 and steps by 8 give (9 - 4 + 7) / 8 = 1.
        const int w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const int h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        // A pass without columns has no rows at all, not even their filter bytes.
        if (w == 0) continue;
        for (int y = 0; y < h; ++y) {
            // Filter type 0: the bytes follow as they are. A row 7 pixels wide takes 1 + 21 = 22
            // bytes.
            rows += '\0';
            for (int x = 0; x < w; ++x) {
                rows += {static_cast<char>(color.r), static_cast<char>(color.g), static_cast<char>(color.b)};
            }
        }
    }
    return rows;
}

constexpr Rgb TEAL{40, 160, 90};

Bytes solid_png(int width, int height, bool interlaced) {
    return png_of(width, height, 8, 2, interlaced, {zlib_stored(solid_rows(width, height, TEAL, interlaced))});
}

Bytes cut_at(const Bytes& b, double fraction) { return b.substr(0, static_cast<std::size_t>(b.size() * fraction)); }

std::size_t after_scan_header(const Bytes& b) {
    // The search starts at the first marker after the two bytes of SOI, and each step skips a
    // marker and its segment. The file must hold a scan header, since nothing else ends the loop.
    std::size_t i = 2;
    while (static_cast<unsigned char>(b[i + 1]) != 0xDA)
        i += 2 + (static_cast<unsigned char>(b[i + 2]) << 8 | static_cast<unsigned char>(b[i + 3]));
    return i + 2 + (static_cast<unsigned char>(b[i + 2]) << 8 | static_cast<unsigned char>(b[i + 3]));
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loaded, with the one color every pixel has.
struct Loads {
    int width, height;
    Rgb color;
};

TEST_F(ImageFiles, LoadsSoundPicturesOfEveryShape) {
    // Ten pixels of 1 bit fill 0xFF and the top two bits of 0xC0; the zero before each pair is the
    // filter type.
    const Bytes one_bit_gray =
        png_of(10, 3, 1, 0, false, {zlib_stored(Bytes("\x00\xFF\xC0\x00\xFF\xC0\x00\xFF\xC0", 9))});
    const Rgb gray{128, 128, 128};
    const Bytes rows = solid_rows(7, 5, TEAL, false);
    // scan_limit.jpg has exactly MAX_JPEG_SCANS scans, so the limit itself must pass.
    const struct {
        const char* name;
        Bytes bytes;
        Loads want;
    } cases[] = {
        {"baseline.jpg", gray_jpeg(24, 16, 1), {24, 16, gray}},
        {"progressive.jpg", gray_jpeg(24, 16, 3), {24, 16, gray}},
        {"scan_limit.jpg", gray_jpeg(24, 16, static_cast<int>(MAX_JPEG_SCANS)), {24, 16, gray}},
        {"solid.png", solid_png(7, 5, false), {7, 5, TEAL}},
        {"interlaced.png", solid_png(9, 11, true), {9, 11, TEAL}},
        {"one_bit.png", one_bit_gray, {10, 3, {255, 255, 255}}},
        {"split.png",
         png_of(7, 5, 8, 2, false,
                [&] {
                    const Bytes z = zlib_stored(rows);
                    // The cuts ignore the stream's own structure: the first falls inside the
                    // header of the stored block, and the second chunk is empty. Loading must
                    // treat the chunks as one stream.
                    return std::vector<Bytes>{z.substr(0, 3), "", z.substr(3, 40), z.substr(43)};
                }()),
         {7, 5, TEAL}},
    };
    for (const auto& c : cases) {
        const std::string file = (dir / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            const Image img = Image::load(file);
            ASSERT_EQ(img.width(), c.want.width) << c.name;
            ASSERT_EQ(img.height(), c.want.height) << c.name;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_EQ(img.at(x, y), c.want.color) << c.name << " " << x << "," << y;
            }
        } catch (const StartupError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST(ImageAssets, TheShippedPicturesPassEveryCheck) {
    for (const char* name : {"bg.jpg", "ico.jpg"}) {
        const Bytes b = file_bytes(std::string(ASSETS_DIR) + "/" + name);
        const std::vector<unsigned char> bytes(b.begin(), b.end());
        // Asked directly first, so that a failure shows what damage was found; Image::load then
        // goes the whole way to pixels.
        EXPECT_EQ(jpeg_damage(bytes), std::nullopt) << name;
        EXPECT_FALSE(Image::load(std::string(ASSETS_DIR) + "/" + name).empty()) << name;
    }
}

// Refused from their markers and chunks, each within a moment and whatever
// the decoder would have made of it.
TEST_F(ImageFiles, RefusesDamagedOrRuinousPictures) {
    // 184 bytes: 152 up to the end of the scan header, 30 of scan data and 2 of the end marker.
    // That is why a cut at 99 percent, 182 bytes, loses just the end marker.
    const Bytes jpeg = gray_jpeg(64, 48, 1);
    const Bytes png = solid_png(7, 5, false);
    const Bytes rows = solid_rows(7, 5, TEAL, false);
    Bytes bad_crc = png;
    // The IEND chunk takes the last 12 bytes and the IDAT checksum 4 more, so 20 from the end is
    // still data.
    bad_crc[bad_crc.size() - 20] ^= 1;  // inside the IDAT data
    Bytes noise(4000, '\0');
    unsigned long seed = 17;
    // A fixed seed makes the same noise on each run; bits 16 to 23 come out the same for a 32-bit
    // and a 64-bit unsigned long.
    for (char& ch : noise) ch = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    noise[0] = 'B';
    const Bytes frame_only = jpeg.substr(0, after_scan_header(jpeg));
    // For the bombs, 16 x 16 pixels of 4 bytes need 16 * 65 = 1040 raw bytes, so 100000 compressed
    // ones are already too many; 512 x 512 need 1049088, which the inflated zeros exceed.
    // too_few_rows.png has 44 bytes, two rows of 22, out of 110. no_pixels.png keeps the first 33
    // bytes, the signature and the header chunk.
    const struct {
        const char* name;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"scans.jpg", gray_jpeg(64, 48, static_cast<int>(MAX_JPEG_SCANS) + 1), "501 scans, more than the 500"},
        {"scans_20000.jpg", gray_jpeg(64, 48, 20000), "20000 scans"},
        // 97 passes over 4096 × 4096 gray blocks: three more than 32 of color.
        {"scanned_blocks.jpg", gray_jpeg(4096, 4096, 97), "97 scans pass over 25427968 blocks, more than the 25165824"},
        {"cut10.jpg", cut_at(jpeg, 0.10), "cut short inside a marker segment"},
        {"cut_in_header.png", png.substr(0, 20), "cut short inside its IHDR chunk"},
        {"cut50.jpg", cut_at(jpeg, 0.50), "cut short"},
        {"cut99.jpg", cut_at(jpeg, 0.99), "cut short before its end marker"},
        {"cut_after_scan_header.jpg", frame_only, "cut short before its end marker"},
        {"no_scan.jpg", jpeg.substr(0, frame_only.size() - 10) + "\xFF\xD9", "no scan"},
        {"stray_bytes.jpg", jpeg.substr(0, 20) + "xx" + jpeg.substr(20), "where a marker belongs"},
        {"noise.jpg", noise, "not a JPEG or PNG"},
        {"bomb.png", png_of(16, 16, 8, 6, false, {zero_bomb(100000)}), "more compressed pixel data than the"},
        {"wide_bomb.png", png_of(512, 512, 8, 6, false, {zero_bomb(100000)}), "inflate to more than the"},
        {"cut_before_iend.png", png.substr(0, png.size() - 12), "cut short before its IEND chunk"},
        {"cut_in_idat.png", cut_at(png, 0.5), "cut short inside its IDAT chunk"},
        {"bad_crc.png", bad_crc, "checksum of its IDAT chunk"},
        {"stream_cut.png", png_of(7, 5, 8, 2, false, {zlib_stored(rows).substr(0, 30)}), "compressed pixels are cut"},
        {"too_few_rows.png", png_of(7, 5, 8, 2, false, {zlib_stored(rows.substr(0, 44))}), "short of the 110"},
        {"apart.png",
         [&] {
             const Bytes z = zlib_stored(rows);
             Bytes p = png_of(7, 5, 8, 2, false, {z.substr(0, 20)});
             // The 12 bytes of IEND come off so that another chunk can stand between the two parts
             // of the pixel data.
             return p.substr(0, p.size() - 12) + png_chunk("tEXt", "a\0b") + png_chunk("IDAT", z.substr(20)) +
                    png_chunk("IEND", "");
         }(),
         "not together"},
        {"no_pixels.png", png.substr(0, 33) + png_chunk("IEND", ""), "no pixel data"},
        {"bad_depth.png", png_of(7, 5, 3, 2, false, {zlib_stored(rows)}), "header chunk is malformed"},
    };
    for (const auto& c : cases) {
        const std::string file = (dir / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            Image::load(file);
            ADD_FAILURE() << "loaded " << c.name;
        } catch (const StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(ImageFitted, ShrinksTheLongerSideToTheBoundKeepingTheShape) {
    // No side falls below 1 and none grows: 1 * 256 / 5000 would round to 0 yet gives 1, and 10 x
    // 10 stays as it is. Otherwise the shorter side is rounded: 170.7 gives 171.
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

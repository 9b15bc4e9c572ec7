// The status line: rendered whole by SDL_ttf against composed from glyphs
// rendered once, and what setting the glyphs up costs.

#include <benchmark/benchmark.h>

#include "platform/text/glyph_line.h"
#include "platform/text/text.h"
#include "platform/window/platform.h"

using namespace pixels;
using namespace platform;

namespace {

constexpr Rgb WHITE{255, 255, 255};
// Has to hold each character of LINE, the space included, since BM_StatusComposed builds that line
// from these glyphs alone.
constexpr const char* CHARACTERS = "Score: Lives: Pellets left: 0123456789-";
constexpr const char* LINE = "Score: 1230  Lives: 2  Pellets left: 211";

void BM_StatusRendered(benchmark::State& st) {
    // Declared before the font, so it is destroyed after it.
    Platform p(Size{640, 480});
    const Font font("verdana", 22, false);
    for (auto _ : st) benchmark::DoNotOptimize(render_text(font, LINE, WHITE));
}
BENCHMARK(BM_StatusRendered)->Unit(benchmark::kMicrosecond);

void BM_StatusComposed(benchmark::State& st) {
    Platform p(Size{640, 480});
    const Font font("verdana", 22, false);
    const GlyphLine glyphs(font, CHARACTERS, WHITE);
    // Kept outside the loop, so passes compose into the same layer instead of constructing one
    // each time.
    Layer line;
    for (auto _ : st) {
        glyphs.compose(LINE, line);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_StatusComposed)->Unit(benchmark::kMicrosecond);

void BM_GlyphSetup(benchmark::State& st) {
    Platform p(Size{640, 480});
    const Font font("verdana", 22, false);
    // Builds and destroys a whole glyph set each pass, with the font already open; ready() only
    // supplies a value to keep.
    for (auto _ : st) benchmark::DoNotOptimize(GlyphLine(font, CHARACTERS, WHITE).ready());
}
BENCHMARK(BM_GlyphSetup)->Unit(benchmark::kMillisecond);

}  // namespace

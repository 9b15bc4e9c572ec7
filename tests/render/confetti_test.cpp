/*
 * Follows a confetti burst from spawning through stepping to drawing, all on a plain vector of
 * particles that spawning fills, stepping moves and thins out, and drawing only reads. Whole
 * bursts come from seeded generators, and a copy of the generator replays the draws to give exact
 * expected values. Motion, expiry and pixel coverage use hand-made pieces instead, so the numbers
 * can be worked out on paper. The index is a second route to the same picture: it is built from
 * the vector first, then must agree with the plain route square by square and pixel by pixel.
 */
#include "render/confetti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/allocation_counter.h"
#include "support/screen_buffer.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

using namespace render;
using namespace world;
using namespace pixels;

namespace {

// One step in seconds. Life runs down by this much a step, but velocities are in pixels per step:
// after k steps x has moved by k * vx, with no DT in it.
constexpr double DT = 1.0 / 60.0;

ConfettiParticle piece(double x, double y, double vx, double vy, double life, Rgb color = palette::PINK) {
    ConfettiParticle p;
    p.x = x;
    p.y = y;
    p.vx = vx;
    p.vy = vy;
    p.life = life;
    p.color = color;
    return p;
}

TEST(Confetti, SpawnThrowsTwoHundredPiecesOverTheUpperHalfOfTheMaze) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Random rng(42);
    std::vector<ConfettiParticle> parts;
    spawn_confetti(parts, layout, rng);
    ASSERT_EQ(parts.size(), 200u);
    const Rgb colors[] = {palette::PINK,   palette::LILAC,  palette::MINT,
                          palette::YELLOW, palette::ORANGE, palette::WHITE};
    for (const ConfettiParticle& p : parts) {
        EXPECT_GE(p.x, layout.offset_x);
        EXPECT_LT(p.x, layout.offset_x + layout.maze_w);
        EXPECT_GE(p.y, layout.offset_y);
        EXPECT_LT(p.y, layout.offset_y + layout.maze_h / 2.0);
        EXPECT_GE(p.vx, -3.0);
        EXPECT_LT(p.vx, 3.0);
        EXPECT_GE(p.vy, -1.0);
        EXPECT_LT(p.vy, 4.0);
        EXPECT_GE(p.life, 1.0);
        EXPECT_LT(p.life, 3.0);
        EXPECT_NE(std::find(std::begin(colors), std::end(colors), p.color), std::end(colors));
    }
}

// The range checks on a burst would still pass if two draws changed places; this replay would not.
// The order is x, y, vx, vy, life, colour, and the colour table must keep its order too, since the
// last draw is an index into it.
TEST(Confetti, EachPieceTakesItsSixDrawsInOrder) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Random rng(9);
    // Copied before the spawn, so both generators start from the same state.
    Random replay = rng;
    std::vector<ConfettiParticle> parts;
    spawn_confetti(parts, layout, rng);
    const Rgb colors[] = {palette::PINK,   palette::LILAC,  palette::MINT,
                          palette::YELLOW, palette::ORANGE, palette::WHITE};
    for (const ConfettiParticle& p : parts) {
        EXPECT_EQ(p.x, replay.real(layout.offset_x, layout.offset_x + layout.maze_w));
        EXPECT_EQ(p.y, replay.real(layout.offset_y, layout.offset_y + layout.maze_h / 2.0));
        EXPECT_EQ(p.vx, replay.real(-3, 3));
        EXPECT_EQ(p.vy, replay.real(-1, 4));
        EXPECT_EQ(p.life, replay.real(1.0, 3.0));
        EXPECT_EQ(p.color, colors[replay.index(6)]);
    }
    // Equal next values show that the spawn took no draws beyond the replayed ones, which would
    // shift everything drawn later from the same generator.
    EXPECT_EQ(rng.integer(0, 1 << 30), replay.integer(0, 1 << 30));
}

TEST(Confetti, SecondSpawnReplacesTheRunningBurst) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Random rng(5);
    std::vector<ConfettiParticle> parts;
    spawn_confetti(parts, layout, rng);
    // 70 steps are about 1.17 s and lives start between 1 and 3 s, so roughly one piece in twelve
    // has expired and the burst is visibly partway through.
    for (int i = 0; i < 70; ++i) update_confetti(parts, DT);
    ASSERT_LT(parts.size(), 200u);

    // Taken after the stepping and just before the respawn, so a spawn into an empty vector and
    // one into a used vector see the same draws.
    Random replay = rng;
    std::vector<ConfettiParticle> fresh;
    spawn_confetti(fresh, layout, replay);
    spawn_confetti(parts, layout, rng);
    ASSERT_EQ(parts.size(), 200u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].x, fresh[i].x);
        EXPECT_EQ(parts[i].y, fresh[i].y);
        EXPECT_EQ(parts[i].life, fresh[i].life);
    }
}

TEST(Confetti, StepsFollowTheClosedForm) {
    // The life of 100 s outlasts the longest run, 150 steps or 2.5 s, so the piece is never
    // dropped.
    const ConfettiParticle start = piece(500.25, 120.5, -2.5, -0.75, 100.0);
    for (int k : {1, 2, 10, 59, 150}) {
        std::vector<ConfettiParticle> parts{start};
        for (int i = 0; i < k; ++i) update_confetti(parts, DT);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_NEAR(parts[0].x, start.x + k * start.vx, 1e-9) << k;
        // A step moves the piece first and then adds 4/3 to vy, so the extra fall is 4/3 * (0 + 1
        // + ... + (k - 1)). For k = 2 that is 4/3, giving y = 120.5 - 1.5 + 1.333 = 120.333.
        // Adding to vy first would give k * (k + 1) instead.
        EXPECT_NEAR(parts[0].y, start.y + k * start.vy + (2.0 / 3.0) * k * (k - 1), 1e-9) << k;
        EXPECT_NEAR(parts[0].vy, start.vy + k * (4.0 / 3.0), 1e-9) << k;
        EXPECT_NEAR(parts[0].life, start.life - k * DT, 1e-9) << k;
    }
}

// The repeated subtraction of 1/60 decides the exact step at whole seconds.
struct LifeCase {
    double life;
    int last_step_alive;
};

// A life of 1.0 is gone at step 60, but 2.0 still has a rounding remainder above zero after 120
// steps and goes at step 121. 1.51 s is 90.6 steps, so it goes at step 91.
constexpr LifeCase LIFE_TABLE[] = {{1.0, 59}, {2.0, 120}, {1.51, 90}};

TEST(Confetti, PieceIsDroppedOnceItsLifeIsNoLongerAboveZero) {
    for (const LifeCase& c : LIFE_TABLE) {
        std::vector<ConfettiParticle> parts{piece(0, 0, 0, 0, c.life)};
        for (int i = 0; i < c.last_step_alive; ++i) update_confetti(parts, DT);
        EXPECT_EQ(parts.size(), 1u) << "life " << c.life << " after " << c.last_step_alive << " steps";
        update_confetti(parts, DT);
        EXPECT_TRUE(parts.empty()) << "life " << c.life << " after " << c.last_step_alive + 1 << " steps";
    }
}

TEST(Confetti, SurvivorsKeepTheirOrder) {
    // With no sideways speed x never changes, so it serves as a label for each piece.
    std::vector<ConfettiParticle> parts{piece(1, 0, 0, 0, 2.0), piece(2, 0, 0, 0, 1.0), piece(3, 0, 0, 0, 2.5),
                                        piece(4, 0, 0, 0, 0.5), piece(5, 0, 0, 0, 3.0)};
    // By step 60 the lives of 1.0 and 0.5 have run out, which removes pieces from the middle of
    // the list as well as near its end.
    for (int i = 0; i < 60; ++i) update_confetti(parts, DT);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].x, 1);
    EXPECT_EQ(parts[1].x, 3);
    EXPECT_EQ(parts[2].x, 5);
}

TEST(Confetti, NothingLeftMeansNothingToStepOrDraw) {
    std::vector<ConfettiParticle> parts;
    update_confetti(parts, DT);
    EXPECT_TRUE(parts.empty());
    Screen s(20, 20);
    fill(s.canvas, palette::BG);
    draw_confetti(s.canvas, parts);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(s.at(x, y), palette::BG);
}

// The corner is int(x), int(y): truncation toward zero, not the floor and
// not the canvas's rounding.
struct DrawCase {
    double x, y;
    // May lie off the canvas: with left at -1 only columns 0 to 4 of the six show.
    int left, top;  // first column and row covered
};

constexpr DrawCase DRAW_TABLE[] = {
    {-0.7, 10.0, 0, 10},  // truncates to 0, though the floor would be -1
    {-1.2, 10.0, -1, 10},
    {3.9, 10.9, 3, 10},  // rounding would give 4 and 11
    {5.0, -0.5, 5, 0},
};

TEST(Confetti, PiecesAreSixByEightAtTheTruncatedPosition) {
    for (const DrawCase& c : DRAW_TABLE) {
        SCOPED_TRACE(testing::Message() << "piece at " << c.x << ", " << c.y);
        Screen s(40, 40);
        fill(s.canvas, palette::BG);
        draw_confetti(s.canvas, {piece(c.x, c.y, 0, 0, 1.0, palette::MINT)});
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Every pixel is compared, so a square that is too large or spills elsewhere fails
                // as surely as one that is misplaced.
                const bool covered = x >= c.left && x < c.left + 6 && y >= c.top && y < c.top + 8;
                ASSERT_EQ(s.at(x, y), covered ? palette::MINT : palette::BG) << x << "," << y;
            }
        }
    }
}

TEST(Confetti, LaterPiecesLieOverEarlierOnes) {
    Screen s(20, 20);
    fill(s.canvas, palette::BG);
    // Pink covers columns 2 to 7 and rows 2 to 9, yellow columns 4 to 9 and rows 4 to 11. So 5,5
    // lies in both, and 9,11 is yellow's last corner.
    draw_confetti(s.canvas, {piece(2, 2, 0, 0, 1, palette::PINK), piece(4, 4, 0, 0, 1, palette::YELLOW)});
    EXPECT_EQ(s.at(3, 3), palette::PINK);
    EXPECT_EQ(s.at(5, 5), palette::YELLOW);
    EXPECT_EQ(s.at(9, 11), palette::YELLOW);
}

TEST(Confetti, TheIndexListsTheSquaresAndDrawsAsThePlainWay) {
    // Pieces inside, across each edge and wholly off a 90 × 70 screen, in
    // bands of 8 rows; later pieces overlap earlier ones.
    const std::vector<ConfettiParticle> parts = {
        piece(10, 10, 0, 0, 1, palette::PINK),      piece(13, 14, 0, 0, 1, palette::YELLOW),
        piece(-3, 20, 0, 0, 1, palette::MINT),      piece(86.7, 66.2, 0, 0, 1, palette::LILAC),
        piece(40, -5, 0, 0, 1, palette::RED),       piece(200, 20, 0, 0, 1, palette::PINK),
        piece(45.9, 31.1, 0, 0, 1, palette::WHITE),
    };
    // The white piece covers rows 31 to 38 and so straddles two bands, rows 24 to 31 and 32 to 39.
    ConfettiIndex index;
    index.build(parts, 90, 70, 8);
    ConfettiSquares plain;
    confetti_squares(parts, {0, 0, 90, 70}, plain);
    ASSERT_TRUE(index.complete());
    ASSERT_EQ(index.squares().count, plain.count);
    EXPECT_EQ(plain.count, 6u) << "one piece lies wholly off the screen";
    // Compared position by position, so the index must also keep the list's order, which decides
    // what lies on top where pieces overlap.
    for (std::size_t i = 0; i < plain.count; ++i) {
        const PixelRect a = index.squares().rects[i], b = plain.rects[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << "square " << i;
    }
    Screen by_index(90, 70, palette::BG), by_list(90, 70, palette::BG);
    index.draw(by_index.canvas);
    draw_confetti(by_list.canvas, parts);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 90; ++x) ASSERT_EQ(by_index.at(x, y), by_list.at(x, y)) << x << "," << y;
    }
}

TEST(Confetti, BurstFallsBelowAFullHdScreenWithinFortySteps) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Random rng(77);
    std::vector<ConfettiParticle> parts;
    spawn_confetti(parts, layout, rng);
    // The growing speed alone adds 2/3 * 40 * 39 = 1040 pixels, and the starting vy between -40
    // and 160 more; the starting height makes up the rest. 40 steps are 0.67 s, short of the
    // shortest life of 1 s.
    for (int i = 0; i < 40; ++i) update_confetti(parts, DT);
    ASSERT_EQ(parts.size(), 200u) << "no life ends this early";
    for (const ConfettiParticle& p : parts) EXPECT_GE(p.y, 1080.0);
}

TEST(Confetti, SteppingDrawingAndRespawningAllocateNothing) {
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Random rng(3);
    std::vector<ConfettiParticle> parts;
    spawn_confetti(parts, layout, rng);
    Screen s(1920, 1080);
    // The first spawn and the screen stay outside the count, as they may allocate. The 100 steps
    // last about 1.67 s, so pieces expire during them; the vector keeps its capacity as it
    // shrinks, which leaves room for the respawn's 200.
    EXPECT_EQ(allocations_in([&] {
                  for (int i = 0; i < 100; ++i) {
                      update_confetti(parts, DT);
                      draw_confetti(s.canvas, parts);
                  }
                  spawn_confetti(parts, layout, rng);
              }),
              0);
    EXPECT_EQ(parts.size(), 200u);
}

}  // namespace

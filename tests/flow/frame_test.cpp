// One pass of the loop: held keys after the events, and the order in which
// a frame is composed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "flow/flow_constants.h"
#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/system/tick_clock.h"
#include "platform/window/headless.h"
#include "render/maze_view.h"
#include "render/screens.h"
#include "render/sprites.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// A clock whose every wait ends exactly at its moment: a loaded machine's
// late wake-up would otherwise make a tick catch up with no time passed.
class ExactClock final : public TickClock {
public:
    std::uint64_t rate() const override { return 1'000'000'000; }
    // Time stands still between waits: reading the clock does not advance it, so the time a test
    // spends computing is not seen by the game.
    std::uint64_t now() override { return now_; }
    std::uint64_t wait_until(std::uint64_t due) override {
        // Taking the larger value keeps the clock from running backwards when the due moment has
        // already passed; the wait then ends at the current time.
        now_ = std::max(now_, due);
        return now_;
    }

private:
    std::uint64_t now_ = 0;
};

class Frame : public GameTest {
protected:
    // Members are built before the constructor body runs, so clock_ is ready here although it is
    // declared further down. Passing it from the base class's initializer would be too early.
    Frame() { platform_of(game).set_clock(clock_); }
    // A pass whose dt is one short tick, whatever ran before it.
    void frame() {
        platform_of(game).tick(FPS);
        game.frame();
    }
    ExactClock clock_;
    // Sets all eight steering keys, not just the listed ones, so keys from an earlier call are
    // released. An empty list lets go of everything.
    void hold(std::initializer_list<Key> keys) {
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S}) {
            Headless::set_held(platform_of(game), k, std::find(keys.begin(), keys.end(), k) != keys.end());
        }
    }
    // Returns a copy, which later drawing cannot change. Rows are joined without gaps, so pixel
    // (x, y) is at y * width + x; the row comparisons in the composition tests depend on that.
    std::vector<std::uint32_t> pixels() const {
        const Canvas& s = view_of(game).screen;
        std::vector<std::uint32_t> out;
        for (int y = 0; y < s.height; ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width);
        return out;
    }
};

TEST_F(Frame, HeldKeysSteerByTheirPriority) {
    struct Case {
        std::vector<Key> held;
        Vec wanted;
    };
    // The order is left, right, up, down, and an arrow counts the same as its letter. S with W
    // gives up, and D with Left gives left although D is named first, so the order of pressing or
    // listing plays no part.
    const Case cases[] = {
        {{Key::Left}, {-1, 0}},
        {{Key::A}, {-1, 0}},
        {{Key::Right}, {1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::Up}, {0, -1}},
        {{Key::W}, {0, -1}},
        {{Key::Down}, {0, 1}},
        {{Key::S}, {0, 1}},
        {{Key::Left, Key::Up}, {-1, 0}},
        {{Key::A, Key::W}, {-1, 0}},
        {{Key::Right, Key::Down}, {1, 0}},
        {{Key::D, Key::S}, {1, 0}},
        {{Key::Left, Key::Right}, {-1, 0}},
        {{Key::Right, Key::Up}, {1, 0}},
        {{Key::Up, Key::Down}, {0, -1}},
        {{Key::S, Key::W}, {0, -1}},
        {{Key::Left, Key::Right, Key::Up, Key::Down}, {-1, 0}},
        {{Key::D, Key::Left}, {-1, 0}},
    };
    game.handle_event(Event::key_down(Key::Return));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first held key " << int(c.held[0]) << " of " << c.held.size());
        rules_of(game).state = ScreenState::Play;
        // No key produces this direction, so if the keys were not polled, the value would stay and
        // fail the check instead of matching a result left by the previous case.
        rules_of(game).player.next_dir = {9, 9};
        hold({});
        for (Key k : c.held) Headless::set_held(platform_of(game), k, true);
        frame();
        EXPECT_EQ(rules_of(game).player.next_dir, c.wanted);
    }
}

TEST_F(Frame, ReleasingEveryKeyKeepsTheWantedDirection) {
    game.handle_event(Event::key_down(Key::Return));
    hold({Key::Up});
    // Polls directly first, without events or an update, to show that the poll itself keeps the
    // last direction when no key is held. The full pass at the end then shows that the rest of the
    // frame does not clear it either.
    game.poll_held_keys();
    ASSERT_EQ(rules_of(game).player.next_dir, (Vec{0, -1}));
    hold({});
    game.poll_held_keys();
    EXPECT_EQ(rules_of(game).player.next_dir, (Vec{0, -1}));
    frame();
    EXPECT_EQ(rules_of(game).player.next_dir, (Vec{0, -1}));
}

TEST_F(Frame, KeysAreNotPolledOutsidePlay) {
    for (ScreenState s : {ScreenState::Menu, ScreenState::Pause, ScreenState::GameOver, ScreenState::Victory}) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        // The wanted direction differs from what the held keys would give, (-1, 0), so one poll in
        // the wrong state would be noticed.
        rules_of(game).player.next_dir = {0, 1};
        hold({Key::Left, Key::A});
        frame();
        EXPECT_STREQ(name(rules_of(game).state), name(s));
        EXPECT_EQ(rules_of(game).player.next_dir, (Vec{0, 1}));
    }
}

TEST_F(Frame, EnterOnTheMenuWithAnArrowHeldTurnsInTheSamePass) {
    hold({Key::Left});
    // The event waits in the queue until frame() takes it. The held key can count in this pass
    // only if events are handled first, then the keys are polled in the new state, and the update
    // comes last.
    Headless::push_event(platform_of(game), Event::key_down(Key::Return));
    frame();
    ASSERT_STREQ(name(rules_of(game).state), "PLAY");
    EXPECT_EQ(rules_of(game).player.next_dir, (Vec{-1, 0}));
    // The first update already saw the wanted direction: she turned and moved.
    EXPECT_EQ(rules_of(game).player.dir, (Vec{-1, 0}));
    // She starts at (14.5, 18.5), so a smaller x with the same y means that one update already
    // moved her left. Polling after the update would leave her at 14.5 in this pass.
    EXPECT_LT(rules_of(game).player.pos.x, 14.5);
    EXPECT_EQ(rules_of(game).player.pos.y, 18.5);
}

TEST_F(Frame, PInPlayPausesBeforeKeysArePolledOrAnythingMoves) {
    game.handle_event(Event::key_down(Key::Return));
    // With Left held, polling would change the wanted direction from (0, 0) to (-1, 0), and an
    // update would then move her. Both traces are checked below, along with the timers and the
    // ghosts' positions.
    hold({Key::Left});
    Headless::push_event(platform_of(game), Event::key_down(Key::P, "p"));
    const std::vector<Vec> ghosts_before = {rules_of(game).ghosts[0].pos, rules_of(game).ghosts[1].pos,
                                            rules_of(game).ghosts[2].pos, rules_of(game).ghosts[3].pos};
    frame();
    EXPECT_STREQ(name(rules_of(game).state), "PAUSE");
    EXPECT_EQ(rules_of(game).player.next_dir, (Vec{0, 0}));
    EXPECT_EQ(rules_of(game).player.pos, (Vec{14.5, 18.5}));
    EXPECT_EQ(rules_of(game).player.anim_timer, 0.0);
    EXPECT_EQ(rules_of(game).mode_timer, 0.0);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rules_of(game).ghosts[i].pos, ghosts_before[i]) << i;
}

TEST_F(Frame, EventsOfOnePassAreTakenOldestFirst) {
    // P then Enter on the menu: P does nothing there and Enter starts. Enter
    // then P: play starts and is paused at once.
    Headless::push_event(platform_of(game), Event::key_down(Key::P, "p"));
    Headless::push_event(platform_of(game), Event::key_down(Key::Return));
    frame();
    EXPECT_STREQ(name(rules_of(game).state), "PLAY");
    // Puts the second half back on the menu, where the first half began, so that the order of the
    // two events is what makes the results differ.
    game.go_to_menu();
    Headless::push_event(platform_of(game), Event::key_down(Key::Return));
    Headless::push_event(platform_of(game), Event::key_down(Key::P, "p"));
    frame();
    EXPECT_STREQ(name(rules_of(game).state), "PAUSE");
}

// Each test lets the game draw a frame, copies it, then paints the expected frame on the same
// canvas with the separate drawing functions and compares pixels. The first layer painted has to
// cover the screen, or remains of the game's own frame would show through and falsify the
// comparison.
class Composition : public Frame {
protected:
    // Everything in one spot, so that each layer hides part of the one before.
    void crowd() {
        game.handle_event(Event::key_down(Key::Return));
        for (Ghost& g : rules_of(game).ghosts) {
            g.tile = rules_of(game).player.tile;
            g.pos = rules_of(game).player.pos;
        }
        // Ghosts 0 and 3 stay exactly on the player, while 1 moves 0.3 to the right and 2 moves
        // 0.3 up. They still overlap, but the visible parts now depend on who is painted last.
        rules_of(game).ghosts[1].pos.x += 0.3;
        rules_of(game).ghosts[2].pos.y -= 0.3;
        rules_of(game).player.lives = -2;
    }
    // The defaults repeat the game's order; each flag swaps one pair of layers. The generator is
    // taken by reference and used by draw_maze, so the caller must pass one in the same state as
    // the game's before its draw, or the random sprinkles will differ.
    void play_view(Random& rng, bool ghosts_reversed = false, bool heroine_first = false) {
        Canvas& s = view_of(game).screen;
        SpriteLayers layers;
        render::draw_maze(s, rules_of(game).grid, rules_of(game).pellets, rules_of(game).power_pellets,
                          view_of(game).layout, rng);
        if (heroine_first) draw_player(s, rules_of(game).player, view_of(game).layout, layers);
        if (ghosts_reversed) {
            for (auto g = rules_of(game).ghosts.rbegin(); g != rules_of(game).ghosts.rend(); ++g)
                draw_ghost(s, *g, view_of(game).layout);
        } else {
            for (const Ghost& g : rules_of(game).ghosts) draw_ghost(s, g, view_of(game).layout);
        }
        if (!heroine_first) draw_player(s, rules_of(game).player, view_of(game).layout, layers);
        render::draw_hud(s, view_of(game).font, rules_of(game).player.score, rules_of(game).player.lives,
                         int(rules_of(game).pellets.size() + rules_of(game).power_pellets.size()),
                         view_of(game).layout);
    }
    // The mouse is passed in rather than read from the platform, so the caller must give the same
    // point it set with Headless::set_mouse, or the hover colors will not match.
    void buttons(const std::vector<Button>& set, Point mouse) {
        for (const Button& b : set) b.draw(view_of(game).screen, mouse);
    }
};

TEST_F(Composition, PlayIsMazeThenGhostsInOrderThenHeroineThenStatusLine) {
    crowd();
    // Copied before the draw, because drawing uses up random numbers. This copy stays untouched
    // and each repaint starts from a fresh copy of it, so any difference between pictures comes
    // from the layer order and not from the sprinkles.
    Random rng = rules_of(game).rng;
    game.draw();
    const std::vector<std::uint32_t> drawn = pixels();

    Random again = rng;
    play_view(again);
    EXPECT_TRUE(pixels() == drawn);

    // The crowd makes the order visible.
    again = rng;
    // If nothing overlapped, every order would give the same picture and the match above would
    // prove little. Reversing the ghosts, and then painting the player before them, must each
    // change the result.
    play_view(again, true, false);
    EXPECT_FALSE(pixels() == drawn);
    again = rng;
    play_view(again, false, true);
    EXPECT_FALSE(pixels() == drawn);
}

TEST_F(Composition, PauseAndGameOverDimTheWholePlayViewThenTitleThenButtons) {
    struct Case {
        ScreenState state;
        int alpha;
        const char* title;
        Rgb color;
    };
    const Case cases[] = {
        {ScreenState::Pause, 150, "Paused", palette::WHITE},
        {ScreenState::GameOver, 170, "Game Over", palette::RED},
    };
    crowd();
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.state));
        rules_of(game).state = c.state;
        const std::vector<Button>& set = c.state == ScreenState::Pause ? buttons_of(game, ScreenState::Pause)
                                                                       : buttons_of(game, ScreenState::GameOver);
        // The last pixel inside, so a mouse reading that differs by one shows.
        const PixelRect r = set[1].rect;
        const Point mouse{double(r.x + r.w - 1), double(r.y + r.h - 1)};
        Headless::set_mouse(platform_of(game), mouse);
        Random rng = rules_of(game).rng;
        game.draw();
        const std::vector<std::uint32_t> drawn = pixels();

        play_view(rng);
        // Dimming comes after the status line and before the title and buttons, so the score
        // darkens along with the maze while the title and labels keep their full color.
        dim(view_of(game).screen, c.alpha);
        draw_text_centered(view_of(game).screen, view_of(game).huge, c.title, c.color, 960, 540 - 80);
        buttons(set, mouse);
        EXPECT_TRUE(pixels() == drawn);
    }
}

TEST_F(Composition, VictoryStepsAndDrawsTheConfettiThenTextsThenButtons) {
    crowd();
    rules_of(game).state = ScreenState::Victory;
    game.spawn_confetti();
    // Copied before the draw, which moves the game's own pieces. The copy is stepped once by hand
    // below, so it ends where the game painted its pieces.
    std::vector<ConfettiParticle> parts = view_of(game).confetti_parts;
    const Point mouse{double(buttons_of(game, ScreenState::Victory)[1].rect.x + 5),
                      double(buttons_of(game, ScreenState::Victory)[1].rect.y + 5)};
    Headless::set_mouse(platform_of(game), mouse);
    Random rng = rules_of(game).rng;
    game.draw();
    const std::vector<std::uint32_t> drawn = pixels();

    play_view(rng);
    // The step comes before the painting, so even the first victory frame shows pieces already
    // moved. Its length is the fixed frame time, not a measured one; swapping these two calls
    // would paint them at their old places.
    update_confetti(parts, 1.0 / FPS);
    draw_confetti(view_of(game).screen, parts);
    draw_text_centered(view_of(game).screen, view_of(game).huge, "Happy Birthday Wenlie!", palette::YELLOW, 960, 360);
    draw_text_centered(view_of(game).screen, view_of(game).big, "Mavrin collected all the cheesecakes \U0001F382",
                       palette::WHITE, 960, 430);
    buttons(buttons_of(game, ScreenState::Victory), mouse);
    // The signature's wording is free; every row away from it must match.
    const Layer line = render_text(view_of(game).font, "Xg", palette::PINK);
    const int top = 480 - line.height(), bottom = 480 + line.height();
    const std::vector<std::uint32_t> composed = pixels();
    for (int y = 0; y < 1080; ++y) {
        if (y >= top && y < bottom) continue;
        const auto row = composed.begin() + std::ptrdiff_t(y) * 1920;
        ASSERT_TRUE(std::equal(row, row + 1920, drawn.begin() + std::ptrdiff_t(y) * 1920)) << "row " << y;
    }
}

TEST_F(Composition, MenuIsItsPictureTextsAndButtonsOnly) {
    // The mouse is placed inside the first button, so the comparison also covers one label in its
    // hover color next to one in white.
    const Point mouse{double(buttons_of(game, ScreenState::Menu)[0].rect.x + 4),
                      double(buttons_of(game, ScreenState::Menu)[0].rect.y + 4)};
    Headless::set_mouse(platform_of(game), mouse);
    game.draw();
    const std::vector<std::uint32_t> drawn = pixels();

    // The picture replaces the whole frame the game has just drawn, so what follows is built from
    // these calls alone and not on top of the game's own texts.
    copy(view_of(game).screen, view_of(game).menu_bg, 0, 0);
    draw_text_centered(view_of(game).screen, view_of(game).huge, "Plumtide", palette::WHITE, 960, 360);
    draw_text_centered(view_of(game).screen, view_of(game).big, "Maze Edition - Fullscreen", palette::LILAC, 960, 430);
    buttons(buttons_of(game, ScreenState::Menu), mouse);
    // The credit's wording is free; every row away from it must match.
    const Layer line = render_text(view_of(game).font, "Xg", palette::PINK);
    const int top = 1020 - line.height(), bottom = 1020 + line.height();
    const std::vector<std::uint32_t> composed = pixels();
    for (int y = 0; y < 1080; ++y) {
        if (y >= top && y < bottom) continue;
        const auto row = composed.begin() + std::ptrdiff_t(y) * 1920;
        // Comparing row by row lets a failure name the first wrong row. Something extra on the
        // menu, such as a status line at row 72, would be caught here because only the band around
        // row 1020 is skipped.
        ASSERT_TRUE(std::equal(row, row + 1920, drawn.begin() + std::ptrdiff_t(y) * 1920)) << "row " << y;
    }
}

}  // namespace

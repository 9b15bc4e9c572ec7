#pragma once

// A headless game for tests that drive the rules, the resets and the events
// directly, helpers to arrange scenes and to compare whole game states, and
// the namespaces every flow test uses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game.h"
#include "platform/window/headless.h"
#include "support/environment.h"
#include "support/game_probe.h"

// Prepared before the game is built: the game opens its data files by bare
// name, and there is no sound card, so it works in the assets folder with a
// silent audio driver (the effects then load).
struct HeadlessSetting {
    HeadlessSetting() {
        test_support::set_env("SDL_AUDIODRIVER", TEST_AUDIO_DRIVER);
        test_support::set_env("SDL_VIDEODRIVER", "dummy", false);
        if (chdir(ASSETS_DIR) != 0) ADD_FAILURE() << "cannot enter " << ASSETS_DIR;
    }
};

// How often each of the six effects has been played.
struct Cues {
    int eat = 0, power = 0, ghost = 0, hit = 0, win = 0, click = 0;
    friend bool operator==(const Cues&, const Cues&) = default;
    // The plays between two readings.
    friend Cues operator-(const Cues& a, const Cues& b) {
        return {a.eat - b.eat, a.power - b.power, a.ghost - b.ghost, a.hit - b.hit, a.win - b.win, a.click - b.click};
    }
};

inline void PrintTo(const Cues& c, std::ostream* os) {
    *os << "{eat " << c.eat << ", power " << c.power << ", ghost " << c.ghost << ", hit " << c.hit << ", win " << c.win
        << ", click " << c.click << "}";
}

// The cues a game played, counted from what its update and handle_event
// returned.
struct CueTally {
    std::array<int, flow::CUE_COUNT> counts{};
    void add(flow::Cue cue) { ++counts[static_cast<std::size_t>(cue)]; }
    void add(std::span<const flow::Cue> played) {
        for (flow::Cue cue : played) add(cue);
    }
    void add(std::optional<flow::Cue> played) {
        if (played) add(*played);
    }
};

// The tally by effect; -1 for an effect that is not loaded.
inline Cues cues(const flow::Game& g, const CueTally& tally) {
    auto n = [&](flow::Cue cue) {
        return flow::GameProbe::loaded(g, cue) ? tally.counts[static_cast<std::size_t>(cue)] : -1;
    };
    return {n(flow::Cue::Eat), n(flow::Cue::Power), n(flow::Cue::Ghost),
            n(flow::Cue::Hit), n(flow::Cue::Win),   n(flow::Cue::Click)};
}

inline std::string show(Vec v) {
    std::ostringstream os;
    os.precision(17);
    os << "(" << v.x << ", " << v.y << ")";
    return os.str();
}

inline std::string show(Tile t) { return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")"; }

// Stands the heroine at a position going dir, wanting dir, in a game or in
// rules alone.
inline void park_heroine(const flow::GameProbe::RulesFields& r, Vec pos, Vec dir = {0, 0}) {
    r.player.pos = pos;
    r.player.tile = tile_of(pos);
    r.player.dir = dir;
    r.player.next_dir = dir;
}
inline void park_heroine(flow::Game& g, Vec pos, Vec dir = {0, 0}) { park_heroine(rules_of(g), pos, dir); }
inline void park_heroine(flow::Rules& rules, Vec pos, Vec dir = {0, 0}) {
    park_heroine(flow::GameProbe::rules(rules), pos, dir);
}

inline void park_ghost(ghosts::Ghost& ghost, Vec pos, Vec dir, ghosts::GhostMode state) {
    ghost.pos = pos;
    ghost.tile = tile_of(pos);
    ghost.dir = dir;
    ghost.state = state;
}

// A typed character as its key down, carrying its text; the letters the
// game reacts to come with their own key codes.
inline platform::Event key_down_for(char c) {
    platform::Key key = platform::Key::Other;
    switch (c) {
        case 'w': key = platform::Key::W; break;
        case 'a': key = platform::Key::A; break;
        case 's': key = platform::Key::S; break;
        case 'd': key = platform::Key::D; break;
        case 'p': key = platform::Key::P; break;
        case 'r': key = platform::Key::R; break;
        case ' ': key = platform::Key::Space; break;
        default: break;
    }
    return platform::Event::key_down(key, std::string(1, c));
}

// Types text as key downs, one per character.
inline void type(flow::Game& g, std::string_view text) {
    for (char c : text) g.handle_event(key_down_for(c));
}

// Everything the rules and the resets may touch, copied out for comparison.
struct HeroineView {
    Vec pos, dir, next_dir;
    Tile tile;
    int score = 0, lives = 0;
    bool powered = false;
    double power_timer = 0, anim_timer = 0;
};

struct GhostView {
    Vec pos, dir;
    Tile tile;
    ghosts::GhostMode state = ghosts::GhostMode::Scatter;
    double frightened_timer = 0, state_timer = 0;
};

struct Scene {
    HeroineView heroine;
    std::array<GhostView, 4> ghosts;
    world::Grid grid;
    world::TileSet pellets, power_pellets;
    std::optional<world::TileSet> initial_pellets, initial_power_pellets;
    double mode_timer = 0;
    ghosts::GhostMode ghost_mode = ghosts::GhostMode::Scatter;
    flow::ScreenState state = flow::ScreenState::Menu;
    std::vector<render::ConfettiParticle> confetti;
    std::u32string cheat_buffer;
};

inline Scene scene_of(const flow::Game& g) {
    Scene s;
    const world::Player& p = rules_of(g).player;
    s.heroine = {p.pos, p.dir, p.next_dir, p.tile, p.score, p.lives, p.powered, p.power_timer, p.anim_timer};
    for (std::size_t i = 0; i < s.ghosts.size(); ++i) {
        const ghosts::Ghost& gh = rules_of(g).ghosts.at(i);
        s.ghosts[i] = {gh.pos, gh.dir, gh.tile, gh.state, gh.frightened_timer, gh.state_timer};
    }
    s.grid = rules_of(g).grid;
    s.pellets = rules_of(g).pellets;
    s.power_pellets = rules_of(g).power_pellets;
    s.initial_pellets = rules_of(g).initial_pellets;
    s.initial_power_pellets = rules_of(g).initial_power_pellets;
    s.mode_timer = rules_of(g).mode_timer;
    s.ghost_mode = rules_of(g).ghost_mode;
    s.state = rules_of(g).state;
    s.confetti = view_of(g).confetti_parts;
    s.cheat_buffer = rules_of(g).cheat_buffer;
    return s;
}

inline std::string show_set(const std::optional<world::TileSet>& s) {
    return s ? std::to_string(s->size()) + " tiles" : std::string("absent");
}

// Field by field, so a failure names the field that differs.
inline void expect_scene(const Scene& actual, const Scene& expected) {
    const HeroineView& a = actual.heroine;
    const HeroineView& e = expected.heroine;
    EXPECT_EQ(show(a.pos), show(e.pos)) << "heroine pos";
    EXPECT_EQ(show(a.tile), show(e.tile)) << "heroine tile";
    EXPECT_EQ(show(a.dir), show(e.dir)) << "heroine dir";
    EXPECT_EQ(show(a.next_dir), show(e.next_dir)) << "heroine next_dir";
    EXPECT_EQ(a.score, e.score) << "heroine score";
    EXPECT_EQ(a.lives, e.lives) << "heroine lives";
    EXPECT_EQ(a.powered, e.powered) << "heroine powered";
    EXPECT_EQ(a.power_timer, e.power_timer) << "heroine power_timer";
    EXPECT_EQ(a.anim_timer, e.anim_timer) << "heroine anim_timer";
    for (std::size_t i = 0; i < actual.ghosts.size(); ++i) {
        const GhostView& ag = actual.ghosts[i];
        const GhostView& eg = expected.ghosts[i];
        SCOPED_TRACE("ghost " + std::to_string(i));
        EXPECT_EQ(show(ag.pos), show(eg.pos)) << "ghost pos";
        EXPECT_EQ(show(ag.tile), show(eg.tile)) << "ghost tile";
        EXPECT_EQ(show(ag.dir), show(eg.dir)) << "ghost dir";
        EXPECT_STREQ(name(ag.state), name(eg.state)) << "ghost state";
        EXPECT_EQ(ag.frightened_timer, eg.frightened_timer) << "ghost frightened_timer";
        EXPECT_EQ(ag.state_timer, eg.state_timer) << "ghost state_timer";
    }
    EXPECT_TRUE(actual.grid == expected.grid) << "grid";
    EXPECT_TRUE(actual.pellets == expected.pellets)
        << "pellets: " << actual.pellets.size() << " tiles, expected " << expected.pellets.size();
    EXPECT_TRUE(actual.power_pellets == expected.power_pellets)
        << "power_pellets: " << actual.power_pellets.size() << " tiles, expected " << expected.power_pellets.size();
    EXPECT_TRUE(actual.initial_pellets == expected.initial_pellets)
        << "initial_pellets: " << show_set(actual.initial_pellets) << ", expected "
        << show_set(expected.initial_pellets);
    EXPECT_TRUE(actual.initial_power_pellets == expected.initial_power_pellets)
        << "initial_power_pellets: " << show_set(actual.initial_power_pellets) << ", expected "
        << show_set(expected.initial_power_pellets);
    EXPECT_EQ(actual.mode_timer, expected.mode_timer) << "mode_timer";
    EXPECT_STREQ(name(actual.ghost_mode), name(expected.ghost_mode)) << "ghost_mode";
    EXPECT_STREQ(name(actual.state), name(expected.state)) << "state";
    ASSERT_EQ(actual.confetti.size(), expected.confetti.size()) << "confetti_parts";
    for (std::size_t i = 0; i < actual.confetti.size(); ++i) {
        const render::ConfettiParticle& ap = actual.confetti[i];
        const render::ConfettiParticle& ep = expected.confetti[i];
        EXPECT_TRUE(ap.x == ep.x && ap.y == ep.y && ap.vx == ep.vx && ap.vy == ep.vy && ap.life == ep.life)
            << "confetti piece " << i;
    }
    EXPECT_TRUE(actual.cheat_buffer == expected.cheat_buffer) << "cheat_buffer";
}

// A game on a headless 1920 × 1080 desktop, for tests that need several in
// turn; only one may exist at a time.
struct HeadlessGame {
    HeadlessSetting setting;
    flow::Game game{pixels::Size{1920, 1080}};
};

// A game on a headless 1920 × 1080 desktop with every effect loaded.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < flow::CUE_COUNT; ++i) {
            ASSERT_TRUE(flow::GameProbe::loaded(game, static_cast<flow::Cue>(i)))
                << flow::CUE_FILES[i] << " did not load with a silent audio driver";
        }
    }

    // The game's operations that play cues, each counting what it played.
    void update(double dt) { tally_.add(game.update(dt)); }
    void handle(const platform::Event& event) { tally_.add(game.handle_event(event)); }
    void type(std::string_view text) {
        for (char c : text) handle(key_down_for(c));
    }
    // Cue counts since the start of the test.
    Cues played() const { return cues(game, tally_); }

    HeadlessSetting setting;
    flow::Game game{pixels::Size{1920, 1080}};
    CueTally tally_;
};

// Every piece of the confetti lies where a fresh burst starts: across the
// maze's width and over its upper half.
inline void expect_fresh_burst_place(const flow::Game& game) {
    const render::Layout& l = view_of(game).layout;
    for (const render::ConfettiParticle& p : view_of(game).confetti_parts) {
        EXPECT_GE(p.x, l.offset_x);
        EXPECT_LE(p.x, l.offset_x + l.maze_w);
        EXPECT_GE(p.y, l.offset_y);
        EXPECT_LE(p.y, l.offset_y + l.maze_h / 2.0);
    }
}

// The first pixel where two screens of one size differ, or nothing.
inline std::optional<pixels::Point> first_difference(const pixels::Canvas& a, const pixels::Canvas& b) {
    for (int y = 0; y < a.height; ++y) {
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width) * 4) == 0) continue;
        int x = 0;
        while (a.row(y)[x] == b.row(y)[x]) ++x;
        return pixels::Point{double(x), double(y)};
    }
    return std::nullopt;
}

// Two games given the same input in lockstep, for tests that compare their
// pictures frame by frame.
struct GamePair {
    flow::Game& first;
    flow::Game& second;

    void each(const auto& f) {
        f(first);
        f(second);
    }
    void key(platform::Key k, const char* text) {
        each([&](flow::Game& g) { g.handle_event(platform::Event::key_down(k, text)); });
    }
    void type(std::string_view text) {
        for (const char c : text) {
            each([&](flow::Game& g) {
                g.handle_event(platform::Event::key_down(platform::Key::Other, std::string(1, c)));
            });
        }
    }
    void click(pixels::Point p) {
        each([&](flow::Game& g) {
            g.handle_event(platform::Event::mouse_down(1, static_cast<int>(p.x), static_cast<int>(p.y)));
        });
    }
    void mouse(pixels::Point p) {
        each([&](flow::Game& g) { platform::Headless::set_mouse(platform_of(g), p); });
    }
    // Holds one of left, up, right and down (0 to 3) and lets go of the others.
    void steer(int turn) {
        const platform::Key keys[] = {platform::Key::Left, platform::Key::Up, platform::Key::Right,
                                      platform::Key::Down};
        each([&](flow::Game& g) {
            for (int i = 0; i < 4; ++i) platform::Headless::set_held(platform_of(g), keys[i], i == turn);
        });
    }
};

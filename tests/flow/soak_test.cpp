// A long run of seeded random input through the headless game, checking
// after every update what the game promises whatever the player does.
//
// PLUMTIDE_SOAK_UPDATES sets the number of updates (200,000 by default) and
// PLUMTIDE_SOAK_SEED the seed (random by default; printed either way, so a
// failure can be run again).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "flow/game_fixture.h"
#include "platform/window/headless.h"
#include "world/world_constants.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

constexpr long DEFAULT_UPDATES = 200000;
// A small screen keeps the drawn frames cheap under the sanitizers.
constexpr Size SCREEN{640, 480};

unsigned long long setting(const char* name, unsigned long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// The keys a player may press; Escape would end the process.
constexpr std::array<Key, 8> STEERING = {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S};
constexpr std::array<Key, 14> PRESSABLE = {Key::Other, Key::Return, Key::KeypadEnter, Key::Space, Key::P,
                                           Key::R,     Key::Left,   Key::Right,       Key::Up,    Key::Down,
                                           Key::A,     Key::D,      Key::W,           Key::S};

class Input {
public:
    explicit Input(std::uint64_t seed) : engine_(seed) {}

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(engine_) < p; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine_); }

    // Text as a key down may carry it: mostly short, sometimes invalid or
    // long, sometimes the cheat phrase or a piece of it.
    std::string text() {
        static constexpr const char* PIECES[] = {"we_", "adore", "_moth",  "é",     "\U0001F382",
                                                 " ",   "\t",    "\u200B", "\u2028"};
        const int kind = between(0, 9);
        if (kind <= 3) return {};
        if (kind <= 5) return std::string(1, static_cast<char>(between(0x20, 0x7E)));
        if (kind == 6) return PIECES[between(0, std::size(PIECES) - 1)];
        std::string s(static_cast<std::size_t>(chance(0.01) ? between(100, 4096) : between(1, 8)), '\0');
        for (char& c : s) c = static_cast<char>(between(0, 255));  // mostly invalid UTF-8
        return s;
    }

    // Mostly the steering keys, which change no screen.
    Event key() {
        const Key k = chance(0.6) ? STEERING[static_cast<std::size_t>(between(0, STEERING.size() - 1))]
                                  : PRESSABLE[static_cast<std::size_t>(between(0, PRESSABLE.size() - 1))];
        return Event::key_down(k, text());
    }

    // A click on a label of any screen, or anywhere, in and a little
    // outside the window; mostly with the left button.
    Event click(const Game& game) {
        const int button = chance(0.7) ? 1 : between(2, 9);
        const std::vector<Button>* sets[] = {
            &buttons_of(game, ScreenState::Menu), &buttons_of(game, ScreenState::Pause),
            &buttons_of(game, ScreenState::GameOver), &buttons_of(game, ScreenState::Victory)};
        if (chance(0.6)) {
            const std::vector<Button>& set = *sets[between(0, 3)];
            const PixelRect r = set[static_cast<std::size_t>(between(0, static_cast<int>(set.size()) - 1))].rect;
            return Event::mouse_down(button, between(r.x - 2, r.x + r.w + 1), between(r.y - 2, r.y + r.h + 1));
        }
        return Event::mouse_down(button, between(-50, SCREEN.width + 50), between(-50, SCREEN.height + 50));
    }

    // Frame times as the clock gives them: mostly a 60th of a second, at
    // times nothing, at times a stall of seconds, rarely of hours or a year.
    double dt() {
        const int kind = between(0, 9999);
        if (kind < 300) return 0.0;
        if (kind < 310) return between(100, 5000) / 1000.0;
        if (kind == 310) return between(1, 3600);
        if (kind == 311 && chance(0.01)) return 365.0 * 24 * 3600;
        return between(15, 34) / 1000.0;
    }

private:
    std::mt19937_64 engine_;
};

// Whether the event is a left click that a Quit button of the current screen takes.
bool chooses_quit(const Game& game, const Event& e) {
    if (e.kind != Event::Kind::MouseDown || e.button != 1) return false;
    for (const Button& b : buttons_of(game, rules_of(game).state)) {
        if (b.action == Action::QuitGame && b.rect.contains({double(e.x), double(e.y)})) return true;
    }
    return false;
}

bool unit_or_zero(Vec d) {
    const double ax = d.x < 0 ? -d.x : d.x, ay = d.y < 0 ? -d.y : d.y;
    return (ax == 0 && ay == 0) || (ax == 1 && ay == 0) || (ax == 0 && ay == 1);
}

// The members counted one by one, against the count the set keeps (which
// the status line shows).
int members(const TileSet& set) {
    int n = 0;
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) n += set.contains({x, y});
    }
    return n;
}

bool subset(const TileSet& small, const TileSet& large) {
    if (small == large) return true;
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            if (small.contains({x, y}) && !large.contains({x, y})) return false;
        }
    }
    return true;
}

struct Board {
    TileSet pellets, power_pellets;
    int score = 0;
    int lives = 0;
    ScreenState state = ScreenState::Menu;
};

Board board_of(const Game& g) {
    return {rules_of(g).pellets, rules_of(g).power_pellets, rules_of(g).player.score, rules_of(g).player.lives,
            rules_of(g).state};
}

// Whether an event went from before's screen to g's by starting a new game:
// into play from the menu, a game over or a victory, or back to the menu
// from a game. Resuming from the pause is no new game.
bool new_game(const Game& g, const Board& before) {
    const ScreenState from = before.state, to = rules_of(g).state;
    if (to == ScreenState::Play)
        return from == ScreenState::Menu || from == ScreenState::GameOver || from == ScreenState::Victory;
    if (to == ScreenState::Menu)
        return from == ScreenState::Pause || from == ScreenState::GameOver || from == ScreenState::Victory;
    return false;
}

// What holds after every step, whatever came before; empty when all holds.
// The members are counted only when a set changed since the last count,
// which keeps the run fast under the sanitizers.
std::string broken_always(const Game& g, Board& counted) {
    const int s = static_cast<int>(rules_of(g).state);
    if (s < static_cast<int>(ScreenState::Menu) || s > static_cast<int>(ScreenState::Victory)) {
        return "state out of range: " + std::to_string(s);
    }
    for (std::size_t i = 0; i < rules_of(g).ghosts.size(); ++i) {
        const Ghost& gh = rules_of(g).ghosts[i];
        if (!(gh.tile == tile_of(gh.pos)))
            return "ghost " + std::to_string(i) + " tile " + show(gh.tile) + " at " + show(gh.pos);
        if (!unit_or_zero(gh.dir)) return "ghost " + std::to_string(i) + " dir " + show(gh.dir);
    }
    if (!(rules_of(g).player.tile == tile_of(rules_of(g).player.pos)))
        return "heroine tile " + show(rules_of(g).player.tile) + " at " + show(rules_of(g).player.pos);
    if (!(rules_of(g).pellets == counted.pellets) && members(rules_of(g).pellets) != rules_of(g).pellets.size()) {
        return "the small cheesecakes' count differs from their members";
    }
    if (!(rules_of(g).power_pellets == counted.power_pellets) &&
        members(rules_of(g).power_pellets) != rules_of(g).power_pellets.size()) {
        return "the mega cheesecakes' count differs from their members";
    }
    counted.pellets = rules_of(g).pellets;
    counted.power_pellets = rules_of(g).power_pellets;
    if (rules_of(g).player.score % 10 != 0) return "score " + std::to_string(rules_of(g).player.score);
    return {};
}

// One event may refill the board (a reset restores the snapshot, a restart
// the full board) and zero the score, but never eat; and only a new game
// zeroes the score and gives back every life.
std::string broken_by_event(const Game& g, const Board& before, const Board& full) {
    const bool same = rules_of(g).pellets == before.pellets && rules_of(g).power_pellets == before.power_pellets;
    const bool fresh = rules_of(g).pellets == full.pellets && rules_of(g).power_pellets == full.power_pellets;
    const bool restored = rules_of(g).initial_pellets && rules_of(g).initial_power_pellets &&
                          rules_of(g).pellets == *rules_of(g).initial_pellets &&
                          rules_of(g).power_pellets == *rules_of(g).initial_power_pellets;
    if (!same && !fresh && !restored) return "the events changed the board other than by a reset";
    if (rules_of(g).player.score != before.score && rules_of(g).player.score != 0) {
        return "the events changed the score from " + std::to_string(before.score) + " to " +
               std::to_string(rules_of(g).player.score);
    }
    const std::string road = std::string(name(before.state)) + " to " + name(rules_of(g).state);
    if (new_game(g, before)) {
        if (rules_of(g).player.score != 0 || rules_of(g).player.lives != LIVES) {
            return "a new game from " + road + " left score " + std::to_string(rules_of(g).player.score) +
                   " and lives " + std::to_string(rules_of(g).player.lives);
        }
        return {};
    }
    if (!same) return "the board changed from " + road + ", which is no new game";
    if (rules_of(g).player.score != before.score || rules_of(g).player.lives != before.lives) {
        return "score " + std::to_string(before.score) + " and lives " + std::to_string(before.lives) + " became " +
               std::to_string(rules_of(g).player.score) + " and " + std::to_string(rules_of(g).player.lives) +
               " from " + road + ", which is no new game";
    }
    return {};
}

// An update eats at most the cheesecakes under her, only in play, and the
// score never falls.
std::string broken_by_update(const Game& g, const Board& before, bool in_play) {
    if (!subset(rules_of(g).pellets, before.pellets) || !subset(rules_of(g).power_pellets, before.power_pellets)) {
        return "the update added cheesecakes";
    }
    if (before.pellets.size() - rules_of(g).pellets.size() > 1 ||
        before.power_pellets.size() - rules_of(g).power_pellets.size() > 1) {
        return "one update ate more than one cheesecake of a kind";
    }
    if (!in_play && !(rules_of(g).pellets == before.pellets && rules_of(g).power_pellets == before.power_pellets)) {
        return "cheesecakes eaten outside play";
    }
    if (rules_of(g).player.score < before.score) {
        return "the score fell from " + std::to_string(before.score) + " to " +
               std::to_string(rules_of(g).player.score);
    }
    if (!in_play && rules_of(g).player.score != before.score) return "the score changed outside play";
    return {};
}

TEST(Soak, RandomInputKeepsEveryPromise) {
    const unsigned long long updates = setting("PLUMTIDE_SOAK_UPDATES", DEFAULT_UPDATES);
    const std::uint64_t seed = setting("PLUMTIDE_SOAK_SEED", std::random_device{}());
    std::printf("soak: %llu updates, seed %llu (PLUMTIDE_SOAK_UPDATES, PLUMTIDE_SOAK_SEED)\n", updates,
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    HeadlessSetting setting_up;
    Game game{SCREEN};
    rules_of(game).rng = Random(static_cast<std::uint32_t>(seed));
    // The menu's Quit ends the process; here it only counts.
    ASSERT_EQ(buttons_of(game, ScreenState::Menu).at(1).action, Action::QuitGame);
    long quits = 0;

    Board full;
    {
        Grid grid = make_maze(COLS, ROWS);
        fill_pellets(grid, full.pellets, full.power_pellets);
    }
    Input input(seed);
    Board counted;  // empty, so that the first check counts
    std::array<long, 5> steps_in{};
    long drawn = 0, events = 0;

    for (unsigned long long step = 0; step < updates; ++step) {
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << what << " after update " << step << " in " << name(rules_of(game).state) << " (seed "
                          << seed << ")";
        };

        // The loop's order, less the clock's wait and the present.
        const int count = input.chance(0.95) ? 0 : input.between(1, 3);
        for (int i = 0; i < count; ++i) {
            Headless::push_event(platform_of(game), input.chance(0.6) ? input.key() : input.click(game));
            ++events;
        }
        if (input.chance(0.0002)) {
            for (char c : std::string("we_adore_moth"))
                Headless::push_event(platform_of(game), Event::key_down(Key::Other, {c}));
        }
        for (Key k : STEERING) {
            if (input.chance(0.03)) Headless::set_held(platform_of(game), k, input.chance(0.5));
        }
        if (input.chance(0.1)) Headless::set_mouse(platform_of(game), {input.real(-50, 700), input.real(-50, 530)});

        // The events one at a time, as handle_events takes them, so that
        // each is checked on its own.
        for (const Event& event : platform_of(game).events()) {
            const Board before_event = board_of(game);
            if (chooses_quit(game, event)) {
                // Counted, and handed on as a click that chooses nothing.
                ++quits;
                game.handle_event(Event::mouse_down(2, event.x, event.y));
            } else {
                game.handle_event(event);
            }
            if (std::string e = broken_by_event(game, before_event, full); !e.empty()) return fail(e);
        }
        if (rules_of(game).state == ScreenState::Play) game.poll_held_keys();

        const Board before_update = board_of(game);
        const bool in_play = rules_of(game).state == ScreenState::Play;
        game.update(input.dt());
        if (std::string e = broken_always(game, counted); !e.empty()) return fail(e);
        if (std::string e = broken_by_update(game, before_update, in_play); !e.empty()) return fail(e);
        ++steps_in[static_cast<std::size_t>(rules_of(game).state)];

        if (step % 10 == 0) {
            game.draw();
            ++drawn;
            if (std::string e = broken_always(game, counted); !e.empty()) return fail("drawing: " + e);
        }
    }

    std::printf(
        "soak: %ld frames drawn, %ld events, %ld Quit clicks; updates in MENU %ld, PLAY %ld, PAUSE %ld, "
        "GAMEOVER %ld, VICTORY %ld\n",
        drawn, events, quits, steps_in[0], steps_in[1], steps_in[2], steps_in[3], steps_in[4]);
    if (updates >= DEFAULT_UPDATES) {
        for (std::size_t s = 0; s < steps_in.size(); ++s) {
            EXPECT_GT(steps_in[s], 0) << "no update ended in " << name(static_cast<ScreenState>(s)) << " (seed " << seed
                                      << ")";
        }
    }
}

}  // namespace

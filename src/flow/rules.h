#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ghosts/ghost.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"
#include "world/tile_set.h"
#include "world/world_constants.h"

namespace flow {

enum class ScreenState { Menu, Play, Pause, GameOver, Victory };
// How many screen states there are, for tables indexed by ScreenState;
// Victory must stay the last.
constexpr std::size_t SCREEN_COUNT = static_cast<std::size_t>(ScreenState::Victory) + 1;

// "MENU", "PLAY", "PAUSE", "GAMEOVER" or "VICTORY".
const char* name(ScreenState state);

// What a step of the rules set off, for the loop to play and show.
enum class Happening { AteSmall, AteMega, CaughtGhost, LostLife, Won };

// The rules and what they play on: the board, the heroine with her score
// and lives, the ghosts and their mode timer, the screen state and the typed
// phrase. It holds no platform and no fonts, so a test drives it without a
// window and the loop alone turns what happened into sound and pictures.
class Rules {
public:
    // A fresh maze and board, the heroine at the start, the ghosts at home,
    // the menu showing.
    Rules();

    // One frame of play; does nothing outside play. Returns what happened,
    // in order, valid until the next call.
    std::span<const Happening> update(double dt);
    // Heroine, ghosts, board and mode timer back to the start of a level;
    // the first call fixes the board every later one restores.
    void reset_level(bool to_menu = true, bool full_reset = true);
    // A level reset into play with score 0 and three lives.
    void start_game();
    // A level reset into the menu.
    void go_to_menu();
    // A fresh board and a new heroine, into play; the ghosts' timers carry over.
    void restart();
    // From the pause screen back into play, nothing else changed.
    void resume_game();
    // P: play pauses, the pause screen plays on.
    void toggle_pause();
    // The direction she takes at the next tile center that allows it.
    void steer(double dx, double dy) { player_.set_next_dir(dx, dy); }
    // Adds typed text to the last 20 characters typed; true when they now hold
    // the phrase, which wins at once and starts the phrase over.
    bool type(std::string_view text);

    ScreenState state() const { return state_; }
    const world::Grid& grid() const { return grid_; }
    const world::TileSet& pellets() const { return pellets_; }
    const world::TileSet& power_pellets() const { return power_pellets_; }
    // Small and mega cheesecakes still on the board.
    std::size_t cheesecakes_left() const { return pellets_.size() + power_pellets_.size(); }
    const world::Player& player() const { return player_; }
    const std::vector<ghosts::Ghost>& ghosts() const { return ghosts_; }
    int cols() const { return grid_.width(); }
    int rows() const { return grid_.height(); }
    // The one random source: the ghosts' frightened steps, and the sprinkles
    // of the cheesecakes as they are drawn.
    world::Random& rng() { return rng_; }

private:
    // The test interface reaches the fields to arrange scenes.
    friend struct GameProbe;

    world::Grid grid_;
    world::TileSet pellets_;
    world::TileSet power_pellets_;
    // The board as the first level reset fixed it, for every later one.
    std::optional<world::TileSet> initial_pellets_, initial_power_pellets_;
    world::Player player_{world::START_TILE.x, world::START_TILE.y};
    std::vector<ghosts::Ghost> ghosts_;
    ScreenState state_ = ScreenState::Menu;
    double mode_timer_ = 0;
    ghosts::GhostMode ghost_mode_ = ghosts::GhostMode::Scatter;
    // Code points, so the cut to the last 20 never splits a character.
    std::u32string cheat_buffer_;
    world::Random rng_;
    // What the last update set off; its room is kept from frame to frame.
    std::vector<Happening> happened_;
};

}  // namespace flow

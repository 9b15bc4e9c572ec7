#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/button.h"
#include "ghosts/ghost.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "render/confetti.h"
#include "render/layout.h"
#include "render/sprites.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"
#include "world/tile_set.h"

enum class ScreenState { Menu, Play, Pause, GameOver, Victory };

// "MENU", "PLAY", "PAUSE", "GAMEOVER" or "VICTORY".
const char* name(ScreenState state);

// The running game: owns the window, the board, the heroine, the ghosts,
// the sounds, the buttons and the confetti for the life of the process.
class Game {
public:
    // Starts the platform and everything else, in order; throws StartupError.
    Game();
    // The same game on a headless platform of the given desktop size, for tests.
    explicit Game(Size headless_desktop);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The frame loop; never returns.
    [[noreturn]] void run();
    // One pass of the loop: tick, events, held keys, update, draw, present.
    void frame();

    void handle_events();
    void handle_event(const Event& event);
    void poll_held_keys();
    void update(double dt);
    void draw();
    void draw_maze();
    void draw_hud();

    void reset_level(bool to_menu = true, bool full_reset = true);
    void start_game();
    void go_to_menu();
    void restart();
    void resume_game();
    [[noreturn]] void quit_game();
    void spawn_confetti();
    void update_confetti(double dt);

    // Plays an effect when it is loaded.
    static void cue(std::optional<Sound>& sound);

    std::pair<int, int> tile_to_pix(double tx, double ty) const { return layout.tile_to_pix(tx, ty); }

    Platform platform;
    int WIDTH = 0;
    int HEIGHT = 0;
    Canvas screen;
    Font font;
    Font big;
    Font huge;
    int cols;
    int rows;
    Layout layout;
    Grid grid;
    TileSet pellets;
    TileSet power_pellets;
    Player player;
    std::vector<Ghost> ghosts;
    Image menu_bg;
    ScreenState state = ScreenState::Menu;
    std::vector<ConfettiParticle> confetti_parts;
    double mode_timer = 0;
    GhostMode ghost_mode = GhostMode::Scatter;
    std::optional<Sound> s_eat, s_power, s_ghost, s_hit, s_win, s_click;
    std::vector<Button> menu_buttons, pause_buttons, gameover_buttons, victory_buttons;
    // Code points, so the cut to the last 20 never splits a character.
    std::u32string cheat_buffer;
    std::optional<TileSet> initial_pellets, initial_power_pellets;
    Random rng;
    // Scratch for drawing the heroine, kept from frame to frame.
    SpriteLayers sprite_layers;

private:
    explicit Game(std::optional<Size> headless);
    void load_sounds();
    void make_buttons();
    void cheat_step(const std::string& text);
    const std::vector<Button>* buttons_of(ScreenState s) const;
};

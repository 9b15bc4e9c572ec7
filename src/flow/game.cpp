#include "flow/game.h"

#include <cstdlib>
#include <new>

#include "flow/flow_constants.h"
#include "platform/startup_error.h"
#include "render/render_constants.h"
#include "render/screens.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

namespace flow {

using render::GAME_OVER_DIM_ALPHA;
using render::PAUSE_DIM_ALPHA;

using ghosts::make_ghosts;
using pixels::Point;
using pixels::Size;
using platform::cannot_load;
using platform::Font;
using platform::Image;
using platform::Key;
using platform::open_audio;
using platform::Platform;
using platform::Sound;
using platform::start_music;
using render::Layout;
using render::scaled_to_height;
using world::fill_pellets;
using world::make_maze;

const char* name(ScreenState state) {
    switch (state) {
        case ScreenState::Menu: return "MENU";
        case ScreenState::Play: return "PLAY";
        case ScreenState::Pause: return "PAUSE";
        case ScreenState::GameOver: return "GAMEOVER";
        case ScreenState::Victory: return "VICTORY";
    }
    return "?";
}

Game::Game() : Game(std::nullopt) {}

Game::Game(Size headless_desktop) : Game(std::optional<Size>(headless_desktop)) {}

Game::Game(std::optional<Size> headless) : platform(headless) {
    platform.set_caption(TITLE);
    screen = platform.open_window(platform.desktop_size());
    grid = make_maze(cols, rows);
    fill_pellets(grid, pellets, power_pellets);
    sprinkles = MazeSprinkles(grid);
    ghosts = make_ghosts();
    menu_picture = Image::load("bg.jpg");
    fit_to_screen();
    // The rules' state and confetti_parts start as declared.
    load_sounds();
    // Tests draw any screen at once; the game shows its menu first.
    if (headless) prepare_later();
}

void Game::fit_to_screen() {
    const Layout before = layout;
    // The screen's pixels: on a scaled desktop more than its size in points.
    WIDTH = screen.width;
    HEIGHT = screen.height;
    font = Font(FONT_FAMILY, scaled_to_height(FONT_SIZE, HEIGHT), false);
    big = Font(FONT_FAMILY, scaled_to_height(BIG_FONT_SIZE, HEIGHT), true);
    huge = Font(FONT_FAMILY, scaled_to_height(HUGE_FONT_SIZE, HEIGHT), true);
    layout = Layout::fit(WIDTH, HEIGHT, cols, rows);
    tile_pictures.prepare(layout);
    dimmed_pictures[0].prepare(layout, PAUSE_DIM_ALPHA);
    dimmed_pictures[1].prepare(layout, GAME_OVER_DIM_ALPHA);
    try {
        menu_bg = menu_picture.stretched(WIDTH, HEIGHT);
    } catch (const std::bad_alloc&) {
        throw cannot_load("bg.jpg", "out of memory");
    }
    // The status line's image, its glyphs and the screens' lines belong to
    // the old fonts.
    labels = {};
    prepared_later = false;
    make_buttons();
    make_texts();
    // Confetti in flight keeps its place over the maze.
    if (before.tile_size > 0) {
        const double scale = static_cast<double>(layout.tile_size) / before.tile_size;
        for (ConfettiParticle& p : confetti_parts) {
            p.x = layout.offset_x + (p.x - before.offset_x) * scale;
            p.y = layout.offset_y + (p.y - before.offset_y) * scale;
        }
    }
    redraw_everything();
}

void Game::prepare_later() {
    if (prepared_later) return;
    prepared_later = true;
    labels.hud_glyphs = platform::GlyphLine(font, render::HUD_CHARACTERS, palette::WHITE);
    labels.hud.compose_with(labels.hud_glyphs);
}

void Game::take_screen() {
    const Canvas now = platform.screen();
    const bool resized = now.width != screen.width || now.height != screen.height;
    screen = now;
    if (resized) {
        fit_to_screen();
    } else {
        redraw_everything();
    }
}

void Game::load_sounds() {
    open_audio();
    // All six effects and the music, or none of them: a game that cannot
    // play one sound stays wholly silent.
    try {
        s_eat.emplace("eat.wav");
        s_power.emplace("power.wav");
        s_ghost.emplace("ghost.wav");
        s_hit.emplace("damage.wav");
        s_win.emplace("win.wav");
        s_click.emplace("beep.wav");
        start_music("background.mp3", MUSIC_VOLUME);
    } catch (const std::exception&) {
        for (auto* s : {&s_eat, &s_power, &s_ghost, &s_hit, &s_win, &s_click}) s->reset();
    }
}

void Game::make_buttons() {
    for (auto* set : {&menu_buttons, &pause_buttons, &gameover_buttons, &victory_buttons}) set->clear();
    auto center = [this](int dy) {
        return Point{double(WIDTH / 2), double(HEIGHT / 2 + scaled_to_height(dy, HEIGHT))};
    };
    auto button = [&](const char* label, int dy, Rgb hover, void (Game::*action)()) {
        return Button(label, big, center(dy), palette::WHITE, hover, [this, action] { (this->*action)(); });
    };
    menu_buttons.push_back(button("Start Game", -20, palette::YELLOW, &Game::start_game));
    menu_buttons.push_back(button("Quit", 60, palette::RED, &Game::quit_game));
    pause_buttons.push_back(button("Resume", 0, palette::YELLOW, &Game::resume_game));
    pause_buttons.push_back(button("Quit to Menu", 80, palette::RED, &Game::go_to_menu));
    gameover_buttons.push_back(button("Retry", 40, palette::YELLOW, &Game::start_game));
    gameover_buttons.push_back(button("Quit to Menu", 100, palette::RED, &Game::go_to_menu));
    victory_buttons.push_back(button("Play Again", 100, palette::YELLOW, &Game::start_game));
    victory_buttons.push_back(button("Quit to Menu", 160, palette::RED, &Game::go_to_menu));
}

void Game::cue(std::optional<Sound>& sound) {
    if (sound) sound->play();
}

void Game::run() {
    for (;;) frame();
}

void Game::frame() {
    const std::int64_t ms = platform.tick(FPS);
    const double dt = static_cast<double>(ms) / 1000.0;
    if (ms >= STALL_MS) redraw_everything(Damage::Reason::Stall);
    handle_events();
    if (state == ScreenState::Play) poll_held_keys();
    update(dt);
    draw();
    if (damage.whole()) {
        platform.present();
    } else {
        platform.present(damage.rects());
    }
    // What the menu does not show waits until its first frame is out.
    prepare_later();
}

void Game::poll_held_keys() {
    if (platform.held(Key::Left) || platform.held(Key::A)) {
        player.set_next_dir(-1, 0);
    } else if (platform.held(Key::Right) || platform.held(Key::D)) {
        player.set_next_dir(1, 0);
    } else if (platform.held(Key::Up) || platform.held(Key::W)) {
        player.set_next_dir(0, -1);
    } else if (platform.held(Key::Down) || platform.held(Key::S)) {
        player.set_next_dir(0, 1);
    }
}

void Game::quit_game() {
    platform.shut_down();
    std::exit(0);
}

}  // namespace flow

#include "flow/game.h"

#include <exception>

#include "flow/flow_constants.h"
#include "platform/pictures/image.h"
#include "platform/system/process.h"

namespace flow {

using platform::Image;
using platform::Key;
using platform::start_music;
using render::Damage;

Game::Game() : Game(std::nullopt) {}

Game::Game(pixels::Size headless_desktop) : Game(std::optional<pixels::Size>(headless_desktop)) {}

Game::Game(std::optional<pixels::Size> headless)
    : platform_(headless),
      view_(rules_, rules_.rng(),
            {[this] { start_game(); }, [this] { quit_game(); }, [this] { resume_game(); }, [this] { go_to_menu(); }}) {
    platform_.set_caption(TITLE);
    const pixels::Canvas screen = platform_.open_window(platform_.desktop_size());
    view_.set_menu_picture(Image::load("bg.jpg"));
    view_.fit_to_screen(screen);
    load_sounds();
    // Tests draw any screen at once; the game shows its menu first.
    if (headless) view_.prepare_later();
}

void Game::load_sounds() {
    audio_.emplace();
    // All six effects and the music, or none of them: a game that cannot
    // play one sound stays wholly silent.
    Sounds& s = sounds_;
    try {
        s.eat.emplace("eat.wav");
        s.power.emplace("power.wav");
        s.ghost.emplace("ghost.wav");
        s.hit.emplace("damage.wav");
        s.win.emplace("win.wav");
        s.click.emplace("beep.wav");
        start_music("background.mp3", MUSIC_VOLUME);
    } catch (const std::exception&) {
        s = {};
    }
}

void Game::cue(std::optional<platform::Sound>& sound) {
    if (sound) sound->play();
}

void Game::run() {
    for (;;) frame();
}

void Game::frame() {
    const std::int64_t ms = platform_.tick(FPS);
    const double dt = static_cast<double>(ms) / 1000.0;
    if (ms >= STALL_MS) redraw_everything(Damage::Reason::Stall);
    handle_events();
    if (rules_.state() == ScreenState::Play) poll_held_keys();
    update(dt);
    draw();
    platform_.present(view_.damage().rects());
    // What the menu does not show waits until its first frame is out.
    view_.prepare_later();
}

void Game::update(double dt) {
    for (Happening h : rules_.update(dt)) {
        switch (h) {
            case Happening::AteSmall: cue(sounds_.eat); break;
            case Happening::AteMega: cue(sounds_.power); break;
            case Happening::CaughtGhost: cue(sounds_.ghost); break;
            case Happening::LostLife: cue(sounds_.hit); break;
            case Happening::Won:
                view_.spawn_confetti();
                cue(sounds_.win);
                break;
        }
    }
}

void Game::poll_held_keys() {
    if (platform_.held(Key::Left) || platform_.held(Key::A)) {
        rules_.steer(-1, 0);
    } else if (platform_.held(Key::Right) || platform_.held(Key::D)) {
        rules_.steer(1, 0);
    } else if (platform_.held(Key::Up) || platform_.held(Key::W)) {
        rules_.steer(0, -1);
    } else if (platform_.held(Key::Down) || platform_.held(Key::S)) {
        rules_.steer(0, 1);
    }
}

void Game::quit_game() {
    sounds_ = {};
    audio_.reset();
    platform_.shut_down();
    platform::end_process(0);
}

}  // namespace flow

/*
 * Runs the game frame by frame, carrying input through the rules to sound and picture. A pass
 * waits for its tick, takes events and held keys, updates the rules, then draws and presents only
 * the damaged rectangles. What the rules report comes back as happenings, which become cues and
 * confetti. Quitting and a RunError both end through the same shutdown, before the process stops.
 */
#include "flow/game.h"

#include <exception>

#include "flow/flow_constants.h"
#include "platform/pictures/image.h"
#include "platform/system/process.h"
#include "platform/system/run_error.h"

namespace flow {

using platform::Image;
using platform::Key;
using platform::start_music;
using render::Damage;

Game::Game() : Game(std::nullopt) {}

Game::Game(pixels::Size headless_desktop) : Game(std::optional<pixels::Size>(headless_desktop)) {}

// The view is built from the rules and their random source, so rules_ must stay declared before
// view_.
Game::Game(std::optional<pixels::Size> headless) : platform_(headless), view_(rules_, rules_.rng()) {
    played_.reserve(HAPPENINGS_KEPT);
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
    try {
        for (std::size_t i = 0; i < CUE_COUNT; ++i) effects_[i].emplace(CUE_FILES[i]);
        // Started last, so a failing effect means no music, and failing music drops the effects
        // already loaded.
        start_music("background.mp3", MUSIC_VOLUME);
    } catch (const std::exception&) {
        for (std::optional<platform::Sound>& effect : effects_) effect.reset();
    }
}

void Game::cue(Cue cue) {
    std::optional<platform::Sound>& effect = effects_[static_cast<std::size_t>(cue)];
    if (effect) effect->play();
}

void Game::run() {
    for (;;) frame();
}

void Game::frame() {
    try {
        pass();
    } catch (const platform::RunError& e) {
        stop_on_failure(e.what());
    }
}

void Game::pass() {
    const std::int64_t ms = platform_.tick(FPS);
    const double dt = static_cast<double>(ms) / 1000.0;
    // Asked for before draw, so this same pass repaints everything; 100 ms already counts, 99 does
    // not.
    if (ms >= STALL_MS) redraw_everything(Damage::Reason::Stall);
    handle_events();
    // Checked after the events, so a key that leaves play in this pass also stops the steering.
    if (rules_.state() == ScreenState::Play) poll_held_keys();
    update(dt);
    draw();
    platform_.present(view_.damage().rects());
    // What the menu does not show waits until its first frame is out.
    view_.prepare_later();
}

std::span<const Cue> Game::update(double dt) {
    played_.clear();
    for (Happening h : rules_.update(dt)) {
        switch (h) {
            case Happening::AteSmall: played_.push_back(Cue::Eat); break;
            case Happening::AteMega: played_.push_back(Cue::Power); break;
            case Happening::CaughtGhost: played_.push_back(Cue::Ghost); break;
            case Happening::LostLife: played_.push_back(Cue::Hit); break;
            case Happening::Won:
                view_.spawn_confetti();
                played_.push_back(Cue::Win);
                break;
        }
        // Relies on each case above pushing exactly one cue. A case that pushed none would repeat
        // the previous cue, or read from an empty vector.
        cue(played_.back());
    }
    return played_;
}

void Game::act(Action action) {
    switch (action) {
        case Action::StartGame: start_game(); break;
        // Needs no break, since quit_game never returns.
        case Action::QuitGame: quit_game();
        case Action::ResumeGame: resume_game(); break;
        case Action::GoToMenu: go_to_menu(); break;
    }
}

void Game::poll_held_keys() {
    // One direction wins: Left held with Up steers (-1, 0). With nothing held, steer is not called
    // and her wanted direction stands.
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

void Game::shut_down() {
    // Effects go before the device they play on, and the platform last. Resetting an empty
    // optional does nothing, so this also works when no sound was loaded.
    for (std::optional<platform::Sound>& effect : effects_) effect.reset();
    audio_.reset();
    platform_.shut_down();
}

void Game::quit_game() {
    shut_down();
    platform::end_process(0);
}

void Game::stop_on_failure(const std::string& why) {
    shut_down();
    platform::report_run_failure(why);
    platform::end_process(1);
}

}  // namespace flow

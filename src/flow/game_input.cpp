// Event processing.

#include "flow/game.h"
#include "platform/system/process.h"

namespace flow {

using pixels::Point;
using platform::Event;
using platform::Key;

void Game::handle_events() {
    // SIGINT or SIGTERM quits as a close request does; a cheat line standard
    // output could not take at once gets another try.
    if (platform::quit_signalled()) quit_game();
    platform::standard_output().flush();
    for (const Event& event : platform_.events()) handle_event(event);
}

std::optional<Cue> Game::handle_event(const Event& event) {
    if (event.kind == Event::Kind::Quit) quit_game();
    if (event.kind == Event::Kind::ScreenChanged) {
        take_screen();
        return std::nullopt;
    }
    if (event.kind == Event::Kind::Exposed) {
        redraw_everything(render::Damage::Reason::Window);
        return std::nullopt;
    }
    if (event.kind == Event::Kind::KeyDown && event.key == Key::Escape) quit_game();

    if (event.kind == Event::Kind::KeyDown) {
        // Each test sees the state the earlier ones left.
        const auto state = [this] { return rules_.state(); };
        if (state() == ScreenState::Menu && (event.key == Key::Return || event.key == Key::Space)) start_game();
        if (event.key == Key::P) rules_.toggle_pause();
        if (event.key == Key::R && (state() == ScreenState::GameOver || state() == ScreenState::Victory)) restart();
    }

    if (event.kind == Event::Kind::MouseDown && event.button == 1) {
        // The button is chosen on the screen the click came to, before its
        // action changes the screen.
        if (const std::optional<Action> action = view_.click(Point{double(event.x), double(event.y)})) act(*action);
    }

    if (event.kind == Event::Kind::MouseDown) {
        cue(Cue::Click);
        return Cue::Click;
    }
    if (event.kind == Event::Kind::KeyDown && rules_.type(event.text)) {
        celebrate_phrase();
        return Cue::Win;
    }
    return std::nullopt;
}

void Game::celebrate_phrase() {
    // Never waits: a full pipe or a paused terminal must not stop the frames.
    platform::standard_output().write_line("CHEAT ACTIVATED: Instant Victory!");
    view_.spawn_confetti();
    cue(Cue::Win);
}

}  // namespace flow

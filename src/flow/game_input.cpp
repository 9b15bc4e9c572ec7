// Event processing and the typed cheat phrase.

#include <utf8proc.h>

#include <string_view>

#include "flow/game.h"
#include "platform/process.h"

namespace flow {

using pixels::Point;
using platform::Event;
using platform::Key;
using render::spawn_confetti;

namespace {
constexpr std::size_t CHEAT_BUFFER_SIZE = 20;
constexpr std::u32string_view CHEAT_PHRASE = U"we_adore_moth";

bool printable(char32_t c) {
    if (c == U' ') return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return false;
        default: return true;
    }
}

// The text as code points when it is valid UTF-8 and every character is
// printable; nullopt otherwise.
std::optional<std::u32string> printable_text(const std::string& text) {
    std::u32string out;
    auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes, left, &c);
        if (n <= 0 || !printable(static_cast<char32_t>(c))) return std::nullopt;
        out.push_back(static_cast<char32_t>(c));
        bytes += n;
        left -= n;
    }
    return out;
}

}  // namespace

void Game::handle_events() {
    // SIGINT or SIGTERM quits as a close request does; a cheat line standard
    // output could not take at once gets another try.
    if (platform::quit_signalled()) quit_game();
    platform::standard_output().flush();
    for (const Event& event : platform.events()) handle_event(event);
}

const std::vector<Button>* Game::buttons_of(ScreenState s) const {
    switch (s) {
        case ScreenState::Menu: return &menu_buttons;
        case ScreenState::Pause: return &pause_buttons;
        case ScreenState::GameOver: return &gameover_buttons;
        case ScreenState::Victory: return &victory_buttons;
        case ScreenState::Play: return nullptr;
    }
    return nullptr;
}

void Game::handle_event(const Event& event) {
    if (event.kind == Event::Kind::Quit) quit_game();
    if (event.kind == Event::Kind::ScreenChanged) {
        take_screen();
        return;
    }
    if (event.kind == Event::Kind::Exposed) {
        redraw_everything(Damage::Reason::Window);
        return;
    }
    if (event.kind == Event::Kind::KeyDown && event.key == Key::Escape) quit_game();

    if (event.kind == Event::Kind::KeyDown) {
        // Each test sees the state the earlier ones left.
        if (state == ScreenState::Menu && (event.key == Key::Return || event.key == Key::Space)) start_game();
        if (state == ScreenState::Play && event.key == Key::P) {
            state = ScreenState::Pause;
        } else if (state == ScreenState::Pause && event.key == Key::P) {
            state = ScreenState::Play;
        }
        if (event.key == Key::R && (state == ScreenState::GameOver || state == ScreenState::Victory)) restart();
    }

    if (event.kind == Event::Kind::MouseDown && event.button == 1) {
        // The set is chosen once: an action that changes the state does not
        // hand the click on to the next screen's buttons.
        if (const std::vector<Button>* set = buttons_of(state)) {
            Point at{double(event.x), double(event.y)};
            for (const Button& b : *set) b.check_click(at);
        }
    }

    if (event.kind == Event::Kind::MouseDown) {
        cue(s_click);
    } else if (event.kind == Event::Kind::KeyDown) {
        cheat_step(event.text);
    }
}

void Game::cheat_step(const std::string& text) {
    std::optional<std::u32string> typed = printable_text(text);
    if (!typed) return;
    cheat_buffer += *typed;
    if (cheat_buffer.size() > CHEAT_BUFFER_SIZE) cheat_buffer.erase(0, cheat_buffer.size() - CHEAT_BUFFER_SIZE);
    if (cheat_buffer.find(CHEAT_PHRASE) == std::u32string::npos) return;
    // Never waits: a full pipe or a paused terminal must not stop the frames.
    platform::standard_output().write_line("CHEAT ACTIVATED: Instant Victory!");
    state = ScreenState::Victory;
    spawn_confetti();
    cue(s_win);
    cheat_buffer.clear();
}

}  // namespace flow

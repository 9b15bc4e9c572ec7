// The rules of play, the three kinds of reset and the typed phrase.

#include "flow/rules.h"

#include <utf8proc.h>

#include <cmath>
#include <optional>
#include <string>

#include "flow/flow_constants.h"
#include "ghosts/ghost_constants.h"

namespace flow {

using ghosts::advance_mode_timer;
using ghosts::FRIGHTENED_TIME;
using ghosts::Ghost;
using ghosts::GhostMode;
using ghosts::make_ghosts;
using world::fill_pellets;
using world::LIVES;
using world::make_maze;
using world::Player;
using world::START_TILE;

namespace {
// Holds the game's rules apart from sound and drawing: update plays a frame and reports what
// happened as a list, and the other methods move between screens or reset the board. Everything
// turns on state_, since update does nothing outside Play and the pause methods check it before
// changing it. Typed text takes a separate path: type validates it through printable_text, keeps a
// short tail in cheat_buffer_ and can set Victory from any screen.
constexpr std::size_t CHEAT_BUFFER_SIZE = 20;
// Its 13 characters must fit in CHEAT_BUFFER_SIZE, or the search in type could never succeed.
constexpr std::u32string_view CHEAT_PHRASE = U"we_adore_moth";

void send_to_start(Player& p) {
    p.pos = center_of(START_TILE);
    p.tile = START_TILE;
}

bool printable(char32_t c) {
    // The space is let through first because its category, ZS, is among those refused below.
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
std::optional<std::u32string> printable_text(std::string_view text) {
    std::u32string out;
    auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes, left, &c);
        // utf8proc_iterate returns a negative number for invalid UTF-8. Stopping at zero as well
        // guarantees that every further pass consumes bytes and the loop ends.
        if (n <= 0 || !printable(static_cast<char32_t>(c))) return std::nullopt;
        out.push_back(static_cast<char32_t>(c));
        bytes += n;
        left -= n;
    }
    return out;
}
}  // namespace

const char* name(ScreenState state) {
    switch (state) {
        case ScreenState::Menu: return "MENU";
        case ScreenState::Play: return "PLAY";
        case ScreenState::Pause: return "PAUSE";
        case ScreenState::GameOver: return "GAMEOVER";
        case ScreenState::Victory: return "VICTORY";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

Rules::Rules() : grid_(make_maze(world::COLS, world::ROWS)), ghosts_(make_ghosts()) {
    fill_pellets(grid_, pellets_, power_pellets_);
    // Makes room up front, so a frame with up to HAPPENINGS_KEPT entries does not allocate.
    happened_.reserve(HAPPENINGS_KEPT);
}

std::span<const Happening> Rules::update(double dt) {
    // Cleared before the state test, so a call outside Play returns an empty list instead of the
    // last frame's events. The returned span points into this vector.
    happened_.clear();
    if (state_ != ScreenState::Play) return happened_;

    player_.update(dt, grid_);
    Tile t = player_.tile;

    if (pellets_.erase(t)) {
        player_.score += SMALL_CHEESECAKE_POINTS;
        happened_.push_back(Happening::AteSmall);
    }
    if (power_pellets_.erase(t)) {
        player_.score += MEGA_CHEESECAKE_POINTS;
        happened_.push_back(Happening::AteMega);
        for (Ghost& g : ghosts_) g.set_frightened(FRIGHTENED_TIME);
        player_.powered = true;
        // Her power and the ghosts' fright start from the same duration; a second mega cheesecake
        // sets it again and does not add to it.
        player_.power_timer = FRIGHTENED_TIME;
    }

    advance_mode_timer(mode_timer_, ghost_mode_, ghosts_, dt);

    for (Ghost& g : ghosts_) g.update(dt, player_, grid_, ghosts_, rng_);

    // Distances are taken as they stand now: an earlier ghost of this pass
    // may already have sent her or the ghosts back.
    for (Ghost& g : ghosts_) {
        if (!(std::hypot(g.pos.x - player_.pos.x, g.pos.y - player_.pos.y) < CONTACT_DISTANCE)) continue;
        if (g.state == GhostMode::Frightened) {
            // Only the caught ghost goes back, while a lost life below sends all of them and her.
            g.send_to_center();
            player_.score += GHOST_POINTS;
            happened_.push_back(Happening::CaughtGhost);
            continue;
        }
        player_.lives -= 1;
        happened_.push_back(Happening::LostLife);
        // On the last life nobody is sent back, so the final positions stay as they were at the
        // contact.
        if (player_.lives <= 0) {
            state_ = ScreenState::GameOver;
            continue;
        }
        send_to_start(player_);
        for (Ghost& other : ghosts_) other.send_to_center();
    }

    // Tested after the contacts, so clearing the board in the frame that takes the last life ends
    // in Victory, with LostLife listed before Won.
    if (pellets_.empty() && power_pellets_.empty()) {
        state_ = ScreenState::Victory;
        happened_.push_back(Happening::Won);
    }
    return happened_;
}

void Rules::reset_level(bool to_menu, bool full_reset) {
    send_to_start(player_);
    player_.dir = {0, 0};
    player_.next_dir = {0, 0};
    if (full_reset) {
        player_.score = 0;
        player_.lives = LIVES;
    }
    for (Ghost& g : ghosts_) g.reset();
    // The first level reset fixes the board that every later one restores.
    if (!initial_pellets_) {
        initial_pellets_ = pellets_;
        initial_power_pellets_ = power_pellets_;
    }
    pellets_ = *initial_pellets_;
    power_pellets_ = *initial_power_pellets_;
    mode_timer_ = 0;
    ghost_mode_ = GhostMode::Scatter;
    state_ = to_menu ? ScreenState::Menu : ScreenState::Play;
}

void Rules::start_game() { reset_level(false, true); }

void Rules::go_to_menu() { reset_level(true, true); }

void Rules::restart() {
    // The new maze takes its size from the old grid, which is still intact while the arguments are
    // evaluated.
    grid_ = make_maze(grid_.width(), grid_.height());
    fill_pellets(grid_, pellets_, power_pellets_);  // empties both sets first
    player_ = Player(START_TILE.x, START_TILE.y);
    for (Ghost& g : ghosts_) g.send_to_center();
    state_ = ScreenState::Play;
}

void Rules::resume_game() {
    if (state_ == ScreenState::Pause) state_ = ScreenState::Play;
}

void Rules::toggle_pause() {
    // The else matters: two separate tests would pause and resume in the same call. On other
    // screens nothing changes.
    if (state_ == ScreenState::Play) {
        state_ = ScreenState::Pause;
    } else if (state_ == ScreenState::Pause) {
        state_ = ScreenState::Play;
    }
}

bool Rules::type(std::string_view text) {
    std::optional<std::u32string> typed = printable_text(text);
    if (!typed) return false;
    cheat_buffer_ += *typed;
    // Drops the oldest characters: 18 kept plus 5 typed makes 23, so the first 3 go. The search
    // follows the cut, so a phrase with 8 or more characters after it in one text is no longer
    // whole and does not match.
    if (cheat_buffer_.size() > CHEAT_BUFFER_SIZE) cheat_buffer_.erase(0, cheat_buffer_.size() - CHEAT_BUFFER_SIZE);
    if (cheat_buffer_.find(CHEAT_PHRASE) == std::u32string::npos) return false;
    state_ = ScreenState::Victory;
    // Without this the phrase would still be in the buffer and the next key typed would match
    // again.
    cheat_buffer_.clear();
    return true;
}

}  // namespace flow

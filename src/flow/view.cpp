// Fitting the view to its screen: fonts, layout, pictures, buttons and the
// screens' lines of text.

#include "flow/view.h"

#include <new>
#include <optional>
#include <string>

#include "flow/flow_constants.h"
#include "platform/pictures/image.h"
#include "platform/system/startup_error.h"
#include "render/render_constants.h"
#include "render/screens.h"
#include "vocab/palette.h"

namespace flow {

using pixels::Canvas;
using pixels::Point;
using platform::cannot_load;
using platform::Font;
using render::ConfettiParticle;
using render::fitted_font;
using render::GAME_OVER_DIM_ALPHA;
using render::Layout;
using render::PAUSE_DIM_ALPHA;
using render::scaled_to_height;
using render::TextLine;

namespace {
constexpr const char* CREDIT = "Made with love, cheesecake and far too many ghosts";
constexpr const char* SIGNATURE = "Every last crumb is yours. With love, the Plumtide crew";
}  // namespace

View::View(const Rules& rules, world::Random& rng, Actions actions)
    : rules_(rules), rng_(rng), actions_(std::move(actions)), sprinkles_(rules.grid()) {}

void View::fit_to_screen(const Canvas& screen) {
    const Layout before = layout_;
    screen_ = screen;
    width_ = screen.width;
    height_ = screen.height;
    font_ = Font(FONT_FAMILY, scaled_to_height(FONT_SIZE, height_), false);
    big_ = Font(FONT_FAMILY, scaled_to_height(BIG_FONT_SIZE, height_), true);
    huge_ = Font(FONT_FAMILY, scaled_to_height(HUGE_FONT_SIZE, height_), true);
    layout_ = Layout::fit(width_, height_, rules_.cols(), rules_.rows());
    tile_pictures_.prepare(layout_);
    dimmed_pictures_[0].prepare(layout_, PAUSE_DIM_ALPHA);
    dimmed_pictures_[1].prepare(layout_, GAME_OVER_DIM_ALPHA);
    try {
        menu_bg_ = menu_picture_.stretched(width_, height_);
    } catch (const std::bad_alloc&) {
        throw cannot_load("bg.jpg", "out of memory");
    }
    // The status line's image, its glyphs and the screens' lines belong to
    // the old fonts.
    labels_ = {};
    prepared_later_ = false;
    make_buttons();
    make_texts();
    // Confetti in flight keeps its place over the maze.
    if (before.tile_size > 0) {
        const double scale = static_cast<double>(layout_.tile_size) / before.tile_size;
        for (ConfettiParticle& p : confetti_parts_) {
            p.x = layout_.offset_x + (p.x - before.offset_x) * scale;
            p.y = layout_.offset_y + (p.y - before.offset_y) * scale;
        }
    }
    redraw_everything();
}

void View::take_screen(const Canvas& now) {
    if (now.width != screen_.width || now.height != screen_.height) {
        fit_to_screen(now);
        return;
    }
    screen_ = now;
    redraw_everything();
}

void View::prepare_later() {
    if (prepared_later_) return;
    prepared_later_ = true;
    labels_.hud_glyphs = platform::GlyphLine(font_, render::HUD_CHARACTERS, palette::WHITE);
    labels_.hud.compose_with(labels_.hud_glyphs);
}

void View::make_buttons() {
    for (auto* set : {&menu_buttons_, &pause_buttons_, &gameover_buttons_, &victory_buttons_}) set->clear();
    auto center = [this](int dy) {
        return Point{double(width_ / 2), double(height_ / 2 + scaled_to_height(dy, height_))};
    };
    auto button = [&](const char* label, int dy, Rgb hover, const std::function<void()>& action) {
        return Button(label, big_, center(dy), palette::WHITE, hover, action);
    };
    menu_buttons_.push_back(button("Start Game", -20, palette::YELLOW, actions_.start_game));
    menu_buttons_.push_back(button("Quit", 60, palette::RED, actions_.quit_game));
    pause_buttons_.push_back(button("Resume", 0, palette::YELLOW, actions_.resume_game));
    pause_buttons_.push_back(button("Quit to Menu", 80, palette::RED, actions_.go_to_menu));
    gameover_buttons_.push_back(button("Retry", 40, palette::YELLOW, actions_.start_game));
    gameover_buttons_.push_back(button("Quit to Menu", 100, palette::RED, actions_.go_to_menu));
    victory_buttons_.push_back(button("Play Again", 100, palette::YELLOW, actions_.start_game));
    victory_buttons_.push_back(button("Quit to Menu", 160, palette::RED, actions_.go_to_menu));
}

void View::make_texts() {
    for (auto* set : {&menu_texts_, &pause_texts_, &gameover_texts_, &victory_texts_}) set->clear();
    fitted_fonts_.clear();
    const int cx = width_ / 2;
    auto line = [&](std::vector<TextLine>& set, std::string text, const Font& f, Rgb color, int y) {
        const Font* chosen = &f;
        if (std::optional<Font> smaller = fitted_font(f, text, width_)) {
            fitted_fonts_.push_back(std::move(*smaller));
            chosen = &fitted_fonts_.back();
        }
        set.push_back({std::move(text), chosen, color, cx, y, {}});
    };
    auto s = [this](int offset) { return scaled_to_height(offset, height_); };
    line(menu_texts_, "Plumtide", huge_, palette::WHITE, height_ / 3);
    line(menu_texts_, "Maze Edition - Fullscreen", big_, palette::LILAC, height_ / 3 + s(70));
    line(menu_texts_, CREDIT, font_, palette::PINK, height_ - s(60));
    line(pause_texts_, "Paused", huge_, palette::WHITE, height_ / 2 - s(80));
    line(gameover_texts_, "Game Over", huge_, palette::RED, height_ / 2 - s(80));
    line(victory_texts_, "Happy Birthday Wenlie!", huge_, palette::YELLOW, height_ / 3);
    line(victory_texts_, "Mavrin collected all the cheesecakes \U0001F382", big_, palette::WHITE, height_ / 3 + s(70));
    line(victory_texts_, SIGNATURE, font_, palette::PINK, height_ / 3 + s(120));
}

const std::vector<Button>* View::buttons_of(ScreenState s) const {
    switch (s) {
        case ScreenState::Menu: return &menu_buttons_;
        case ScreenState::Pause: return &pause_buttons_;
        case ScreenState::GameOver: return &gameover_buttons_;
        case ScreenState::Victory: return &victory_buttons_;
        case ScreenState::Play: return nullptr;
    }
    return nullptr;
}

void View::click(Point at) const {
    if (const std::vector<Button>* set = buttons_of(rules_.state())) {
        for (const Button& b : *set) b.check_click(at);
    }
}

void View::spawn_confetti() { render::spawn_confetti(confetti_parts_, layout_, rng_); }

void View::update_confetti(double dt) { render::update_confetti(confetti_parts_, dt); }

}  // namespace flow

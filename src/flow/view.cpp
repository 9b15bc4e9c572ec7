// Fitting the view to its screen: fonts, layout, pictures, buttons and the
// screens' lines of text.

#include "flow/view.h"

#include <new>
#include <optional>
#include <string>

#include "flow/flow_constants.h"
#include "platform/pictures/image.h"
#include "platform/system/run_error.h"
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

// The screens' buttons, each a row: its screen, its label, its center below
// the screen's middle (in pixels of a 1080-pixel screen, scaled to others),
// its hover color and its action. They are drawn in the big font, white.
struct ButtonRow {
    ScreenState screen = ScreenState::Menu;
    const char* label = "";
    int below_middle = 0;
    Rgb hover{};
    Action action = Action::StartGame;
};
constexpr ButtonRow BUTTON_ROWS[] = {
    {ScreenState::Menu, "Start Game", -20, palette::YELLOW, Action::StartGame},
    {ScreenState::Menu, "Quit", 60, palette::RED, Action::QuitGame},
    {ScreenState::Pause, "Resume", 0, palette::YELLOW, Action::ResumeGame},
    {ScreenState::Pause, "Quit to Menu", 80, palette::RED, Action::GoToMenu},
    {ScreenState::GameOver, "Retry", 40, palette::YELLOW, Action::StartGame},
    {ScreenState::GameOver, "Quit to Menu", 100, palette::RED, Action::GoToMenu},
    {ScreenState::Victory, "Play Again", 100, palette::YELLOW, Action::StartGame},
    {ScreenState::Victory, "Quit to Menu", 160, palette::RED, Action::GoToMenu},
};

// The screens' lines of text, each a row in drawing order: its screen, its
// text, its font, its color and its center line: a third of the way down,
// half way or the bottom, moved by offset (scaled as a button's).
enum class TextFont { Regular, Big, Huge };
enum class From { Third, Half, Bottom };
struct TextRow {
    ScreenState screen = ScreenState::Menu;
    const char* text = "";
    TextFont font = TextFont::Regular;
    Rgb color{};
    From from = From::Third;
    int offset = 0;
};
constexpr TextRow TEXT_ROWS[] = {
    {ScreenState::Menu, "Plumtide", TextFont::Huge, palette::WHITE, From::Third, 0},
    {ScreenState::Menu, "Maze Edition - Fullscreen", TextFont::Big, palette::LILAC, From::Third, 70},
    {ScreenState::Menu, "Made with love, cheesecake and far too many ghosts", TextFont::Regular, palette::PINK,
     From::Bottom, -60},
    {ScreenState::Pause, "Paused", TextFont::Huge, palette::WHITE, From::Half, -80},
    {ScreenState::GameOver, "Game Over", TextFont::Huge, palette::RED, From::Half, -80},
    {ScreenState::Victory, "Happy Birthday Wenlie!", TextFont::Huge, palette::YELLOW, From::Third, 0},
    {ScreenState::Victory, "Mavrin collected all the cheesecakes \U0001F382", TextFont::Big, palette::WHITE,
     From::Third, 70},
    {ScreenState::Victory, "Every last crumb is yours. With love, the Plumtide crew", TextFont::Regular, palette::PINK,
     From::Third, 120},
};

}  // namespace

View::View(const Rules& rules, world::Random& rng) : rules_(rules), rng_(rng), sprinkles_(rules.grid()) {}

void View::fit_to_screen(const Canvas& screen) {
    const Layout before = layout_;
    screen_ = screen;
    const int height = screen.height;
    font_ = Font(FONT_FAMILY, scaled_to_height(FONT_SIZE, height), false);
    big_ = Font(FONT_FAMILY, scaled_to_height(BIG_FONT_SIZE, height), true);
    huge_ = Font(FONT_FAMILY, scaled_to_height(HUGE_FONT_SIZE, height), true);
    layout_ = Layout::fit(screen.width, height, rules_.cols(), rules_.rows());
    tile_pictures_.prepare(layout_);
    dimmed_pictures_[0].prepare(layout_, PAUSE_DIM_ALPHA);
    dimmed_pictures_[1].prepare(layout_, GAME_OVER_DIM_ALPHA);
    try {
        menu_bg_ = menu_picture_.stretched(screen.width, height);
    } catch (const std::bad_alloc&) {
        throw cannot_load("bg.jpg", "out of memory");
    }
    // The status line's image, its glyphs and the screens' lines belong to
    // the old fonts.
    labels_ = {};
    prepared_later_ = false;
    make_screens();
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
        // Fitted while the game runs: what start-up would have refused ends
        // the running game instead.
        try {
            fit_to_screen(now);
        } catch (const platform::StartupError& e) {
            throw platform::RunError(std::string("cannot fit the game to the new screen: ") + e.what());
        } catch (const std::bad_alloc&) {
            throw platform::RunError("cannot fit the game to the new screen: out of memory");
        }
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

void View::make_screens() {
    for (Screen& screen : screens_) screen = {};
    fitted_fonts_.clear();
    const int width = screen_.width, height = screen_.height;
    auto s = [height](int offset) { return scaled_to_height(offset, height); };
    for (const TextRow& row : TEXT_ROWS) {
        const Font& font = row.font == TextFont::Huge ? huge_ : row.font == TextFont::Big ? big_ : font_;
        const int y = row.from == From::Third ? height / 3 : row.from == From::Half ? height / 2 : height;
        // A line that would run wider than the screen gets a smaller font.
        const Font* chosen = &font;
        if (std::optional<Font> smaller = fitted_font(font, row.text, width)) {
            fitted_fonts_.push_back(std::move(*smaller));
            chosen = &fitted_fonts_.back();
        }
        screens_[static_cast<std::size_t>(row.screen)].texts.push_back(
            {row.text, chosen, row.color, width / 2, y + s(row.offset), {}});
    }
    for (const ButtonRow& row : BUTTON_ROWS) {
        const Point center{double(width / 2), double(height / 2 + s(row.below_middle))};
        screens_[static_cast<std::size_t>(row.screen)].buttons.emplace_back(row.label, big_, center, palette::WHITE,
                                                                            row.hover, row.action);
    }
}

std::optional<Action> View::click(Point at) const {
    for (const Button& b : screen_of(rules_.state()).buttons) {
        if (std::optional<Action> chosen = b.click(at)) return chosen;
    }
    return std::nullopt;
}

void View::spawn_confetti() { render::spawn_confetti(confetti_parts_, layout_, rng_); }

void View::update_confetti(double dt) { render::update_confetti(confetti_parts_, dt); }

}  // namespace flow

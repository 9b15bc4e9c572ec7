// Composing one frame, and the screens' lines of text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flow/flow_constants.h"
#include "flow/game.h"
#include "render/maze_view.h"
#include "render/render_constants.h"
#include "vocab/palette.h"
#include "render/screens.h"
#include "render/sprites.h"

namespace flow {

using render::GAME_OVER_DIM_ALPHA;
using render::PAUSE_DIM_ALPHA;
using render::TextLine;
using render::dim;
using render::draw_confetti;
using render::draw_ghost;
using render::draw_player;
using render::draw_text_centered;
using render::fitted_font;
using render::scaled_to_height;
using ghosts::Ghost;
using platform::Font;
using platform::Point;
using platform::copy;

namespace {
constexpr const char* CREDIT = "Made with love, cheesecake and far too many ghosts";
constexpr const char* SIGNATURE = "Every last crumb is yours. With love, the Plumtide crew";
}  // namespace

void Game::make_texts() {
    const int cx = WIDTH / 2;
    auto line = [&](std::vector<TextLine>& set, std::string text, const Font& f, Rgb color, int y) {
        const Font* chosen = &f;
        if (std::optional<Font> smaller = fitted_font(f, text, WIDTH)) {
            fitted_fonts.push_back(std::move(*smaller));
            chosen = &fitted_fonts.back();
        }
        set.push_back({std::move(text), chosen, color, cx, y});
    };
    auto s = [this](int offset) { return scaled_to_height(offset, HEIGHT); };
    line(menu_texts, "Plumtide", huge, palette::WHITE, HEIGHT / 3);
    line(menu_texts, "Maze Edition - Fullscreen", big, palette::LILAC, HEIGHT / 3 + s(70));
    line(menu_texts, CREDIT, font, palette::PINK, HEIGHT - s(60));
    line(pause_texts, "Paused", huge, palette::WHITE, HEIGHT / 2 - s(80));
    line(gameover_texts, "Game Over", huge, palette::RED, HEIGHT / 2 - s(80));
    line(victory_texts, "Happy Birthday Wenlie!", huge, palette::YELLOW, HEIGHT / 3);
    line(victory_texts, "Mavrin collected all the cheesecakes \U0001F382", big, palette::WHITE, HEIGHT / 3 + s(70));
    line(victory_texts, SIGNATURE, font, palette::PINK, HEIGHT / 3 + s(120));
}

void Game::draw_maze() { render::draw_maze(screen, grid, pellets, power_pellets, layout, rng); }

void Game::draw_hud() {
    render::draw_hud(screen, font, player.score, player.lives, pellets.size() + power_pellets.size(), layout);
}

void Game::draw() {
    Point mouse = platform.mouse();
    auto draw_buttons = [&](const std::vector<Button>& set) {
        for (const Button& b : set) b.draw(screen, mouse);
    };
    auto draw_texts = [&](const std::vector<TextLine>& set) {
        for (const TextLine& t : set) draw_text_centered(screen, *t.font, t.text, t.color, t.x, t.y);
    };

    if (state == ScreenState::Menu) {
        copy(screen, menu_bg, 0, 0);
        draw_texts(menu_texts);
        draw_buttons(menu_buttons);
        return;
    }

    draw_maze();
    for (const Ghost& g : ghosts) draw_ghost(screen, g, layout);
    draw_player(screen, player, layout, sprite_layers);
    draw_hud();

    switch (state) {
        case ScreenState::Pause:
            dim(screen, PAUSE_DIM_ALPHA);
            draw_texts(pause_texts);
            draw_buttons(pause_buttons);
            break;
        case ScreenState::GameOver:
            dim(screen, GAME_OVER_DIM_ALPHA);
            draw_texts(gameover_texts);
            draw_buttons(gameover_buttons);
            break;
        case ScreenState::Victory:
            update_confetti(1.0 / FPS);
            draw_confetti(screen, confetti_parts);
            draw_texts(victory_texts);
            draw_buttons(victory_buttons);
            break;
        case ScreenState::Menu:
        case ScreenState::Play: break;
    }
}

}  // namespace flow

// Composing one frame.

#include "flow/flow_constants.h"
#include "flow/game.h"
#include "render/maze_view.h"
#include "render/palette.h"
#include "render/screens.h"
#include "render/sprites.h"

namespace {
constexpr const char* CREDIT = "Made with love, cheesecake and far too many ghosts";
constexpr const char* SIGNATURE = "Every last crumb is yours. With love, the Plumtide crew";
}  // namespace

void Game::draw_maze() { ::draw_maze(screen, grid, pellets, power_pellets, layout, rng); }

void Game::draw_hud() {
    ::draw_hud(screen, labels.hud, font, player.score, player.lives, pellets.size() + power_pellets.size(), layout);
}

void Game::draw() {
    Point mouse = platform.mouse();
    int cx = WIDTH / 2;
    auto draw_buttons = [&](const std::vector<Button>& set) {
        for (const Button& b : set) b.draw(screen, mouse);
    };

    if (state == ScreenState::Menu) {
        copy(screen, menu_bg, 0, 0);
        draw_text_centred(screen, labels.title, huge, "Plumtide", palette::WHITE, cx, HEIGHT / 3);
        draw_text_centred(screen, labels.subtitle, big, "Maze Edition - Fullscreen", palette::LILAC, cx,
                          HEIGHT / 3 + 70);
        draw_text_centred(screen, labels.credit, font, CREDIT, palette::PINK, cx, HEIGHT - 60);
        draw_buttons(menu_buttons);
        return;
    }

    draw_maze();
    for (const Ghost& g : ghosts) draw_ghost(screen, g, layout);
    draw_player(screen, player, layout, sprite_layers);
    draw_hud();

    switch (state) {
        case ScreenState::Pause:
            dim(screen, 150);
            draw_text_centred(screen, labels.paused, huge, "Paused", palette::WHITE, cx, HEIGHT / 2 - 80);
            draw_buttons(pause_buttons);
            break;
        case ScreenState::GameOver:
            dim(screen, 170);
            draw_text_centred(screen, labels.game_over, huge, "Game Over", palette::RED, cx, HEIGHT / 2 - 80);
            draw_buttons(gameover_buttons);
            break;
        case ScreenState::Victory:
            update_confetti(1.0 / FPS);
            draw_confetti(screen, confetti_parts);
            draw_text_centred(screen, labels.victory, huge, "Happy Birthday Wenlie!", palette::YELLOW, cx, HEIGHT / 3);
            draw_text_centred(screen, labels.victory_line, big, "Mavrin collected all the cheesecakes \U0001F382",
                              palette::WHITE, cx, HEIGHT / 3 + 70);
            draw_text_centred(screen, labels.signature, font, SIGNATURE, palette::PINK, cx, HEIGHT / 3 + 120);
            draw_buttons(victory_buttons);
            break;
        case ScreenState::Menu:
        case ScreenState::Play: break;
    }
}

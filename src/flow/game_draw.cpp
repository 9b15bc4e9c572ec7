// Composing one frame, and the screens' lines of text.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flow/flow_constants.h"
#include "flow/game.h"
#include "render/maze_view.h"
#include "render/render_constants.h"
#include "render/screens.h"
#include "render/sprites.h"
#include "vocab/palette.h"

namespace flow {

using render::GAME_OVER_DIM_ALPHA;
using render::PAUSE_DIM_ALPHA;

using ghosts::Ghost;
using pixels::Canvas;
using pixels::Layer;
using pixels::PixelRect;
using pixels::Point;
using platform::copy;
using platform::Font;
using render::confetti_bounds;
using render::confetti_squares;
using render::ConfettiSquares;
using render::Damage;
using render::dim;
using render::draw_confetti;
using render::draw_ghost;
using render::draw_maze_part;
using render::draw_player;
using render::draw_text_centered;
using render::fitted_font;
using render::ghost_bounds;
using render::hud_area;
using render::hud_text;
using render::MazeSprinkles;
using render::player_bounds;
using render::scaled_to_height;
using render::TextLine;
using render::update_confetti;

namespace {
// Paints a frame of the screen that state selects, either whole or just in the rectangles that
// changed. draw moves the confetti, settles how much to repaint and sends the work through
// compose, and remember then stores the footprints, board, status line and hover flags as painted.
// The next frame's collect_damage compares those records with the present, so they must describe
// exactly what is on the screen. The sprinkles are rolled once before painting in parts, so
// neighbouring parts agree on them. make_texts prepares the lines of text that compose draws.
constexpr const char* CREDIT = "Made with love, cheesecake and far too many ghosts";
constexpr const char* SIGNATURE = "Every last crumb is yours. With love, the Plumtide crew";
}  // namespace

void Game::make_texts() {
    // The lines hold pointers into fitted_fonts, so both are emptied and rebuilt together;
    // clearing the fonts alone would leave the lines pointing at destroyed ones.
    for (auto* set : {&menu_texts, &pause_texts, &gameover_texts, &victory_texts}) set->clear();
    fitted_fonts.clear();
    const int cx = WIDTH / 2;
    auto line = [&](std::vector<TextLine>& set, std::string text, const Font& f, Rgb color, int y) {
        const Font* chosen = &f;
        if (std::optional<Font> smaller = fitted_font(f, text, WIDTH)) {
            fitted_fonts.push_back(std::move(*smaller));
            // The pointer is kept in the line, so fitted_fonts has to leave its earlier elements
            // in place when later ones are added.
            chosen = &fitted_fonts.back();
        }
        set.push_back({std::move(text), chosen, color, cx, y, {}});
    };
    // Scales an offset with the screen height, so spacing follows the font sizes. At a height of
    // 1080 the victory lines are centered at 360, 360 + 70 = 430 and 360 + 120 = 480.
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

void Game::draw_maze() { render::draw_maze(screen, grid, pellets, power_pellets, layout, rng, tile_pictures); }

void Game::draw_hud() {
    render::draw_hud(screen, labels.hud, font, player.score, player.lives, pellets.size() + power_pellets.size(),
                     layout);
}

// Brings the status line up to date through labels.hud. collect_damage relies on this call coming
// before it reads renders(), and draw_dimmed_whole on it for the area to repaint.
const Layer& Game::hud_image() {
    std::array<char, 96> buffer{};
    return labels.hud.render(font, hud_text(buffer, player.score, player.lives, pellets.size() + power_pellets.size()),
                             palette::WHITE);
}

void Game::draw() {
    if (state != ScreenState::Menu) prepare_later();
    const Point mouse = platform.mouse();
    // The confetti moves once per drawn frame; nothing drawn before it reads it.
    if (state == ScreenState::Victory) update_confetti(1.0 / FPS);
    // With partial redraw off, the whole frame is painted each time and collect_damage is not
    // reached.
    if (!partial_redraw) damage.mark_whole(Damage::Reason::Reference);
    damage.begin(screen.width, screen.height);
    // The records in drawn belong to the previous screen, so comparing against them would miss
    // nearly everything that differs.
    if (drawn.state != state) damage.mark_whole(Damage::Reason::ScreenState);
    // collect_damage indexes drawn.ghosts by ghost without a bounds check; forcing a whole frame
    // here keeps that index in range when there are more ghosts than slots.
    if (ghosts.size() > drawn.ghosts.size()) damage.mark_whole(Damage::Reason::Overflow);
    if (state == ScreenState::Victory) {
        // Built after the confetti has moved and before any compose call, because each repainted
        // part draws its pieces from this index.
        confetti_index.build(confetti_parts, screen.width, screen.height, damage.cell_height());
    }
    if (damage.whole()) {
        // These two screens darken the entire play view, so a whole repaint takes the route that
        // draws it already dark. The reference mode keeps to the plain route through compose.
        if (partial_redraw && (state == ScreenState::Pause || state == ScreenState::GameOver)) {
            draw_dimmed_whole(mouse);
        } else {
            compose(screen, mouse, false);
        }
    } else {
        collect_damage(mouse);
        // Each rectangle gets the full stack of layers through a clipped canvas, so compose need
        // not know which object caused the damage.
        for (const PixelRect& r : damage.rects()) {
            Canvas part = screen.clipped_to(r);
            compose(part, mouse, true);
        }
    }
    damage.end();
    // Has to come last: until here drawn still describes the previous frame, which collect_damage
    // needs for the old positions.
    remember(mouse);
}

void Game::draw_dimmed_whole(Point mouse) {
    const bool paused = state == ScreenState::Pause;
    // Rolled before any drawing, so the darkened maze and the two regions composed again below
    // show the same sprinkles.
    sprinkles.roll(pellets, power_pellets, layout, rng);
    // The play view drawn already darkened, in one pass instead of two; the
    // heroine and the status line blend onto what lies below them, so their
    // regions are drawn plainly and dimmed afterwards.
    Canvas darkened = screen;
    // The shade is set on the copy alone; the later passes go through screen and stay unshaded.
    darkened.shade = paused ? PAUSE_DIM_ALPHA : GAME_OVER_DIM_ALPHA;
    // Slot 0 holds the pictures for the pause screen and slot 1 those for game over; the slot must
    // match the shade chosen above, or tiles and ghosts would differ in darkness.
    draw_maze_part(darkened, grid, pellets, power_pellets, layout, sprinkles, &dimmed_pictures[paused ? 0 : 1]);
    for (const Ghost& g : ghosts) draw_ghost(darkened, g, layout);
    const PixelRect blended[] = {player_bounds(player, layout), hud_area(hud_image(), layout)};
    for (const PixelRect& r : blended) {
        Canvas part = screen.clipped_to(r);
        // Layers::Below redraws the view inside the region and dims it there, leaving out the text
        // and buttons, which must not be darkened.
        compose(part, mouse, true, Layers::Below);
    }
    // Text and buttons go on last, over the finished dark view and at full brightness.
    compose(screen, mouse, true, Layers::Above);
}

// Paints the layers of the current screen from back to front. With rolled set, the maze uses the
// sprinkles already stored; otherwise drawing it takes new ones from rng. The layers argument
// splits the work at the dimming: Below is the view and its dimming, Above what lies over them.
// The menu ignores both arguments.
void Game::compose(Canvas& canvas, Point mouse, bool rolled, Layers layers) {
    auto draw_buttons = [&](const std::vector<Button>& set) {
        for (const Button& b : set) b.draw(canvas, mouse);
    };
    auto draw_texts = [&](std::vector<TextLine>& set) {
        for (TextLine& t : set) draw_text_centered(canvas, t.label, *t.font, t.text, t.color, t.x, t.y);
    };

    if (state == ScreenState::Menu) {
        copy(canvas, menu_bg, 0, 0);
        draw_texts(menu_texts);
        draw_buttons(menu_buttons);
        return;
    }

    // Any value other than Below or Above turns both halves on.
    const bool below = layers != Layers::Above, above = layers != Layers::Below;
    if (below) compose_view(canvas, rolled);
    if (state == ScreenState::Pause || state == ScreenState::GameOver) {
        // Dimming darkens what is already on the canvas, so it must follow compose_view and happen
        // once per painted area.
        if (below) dim(canvas, state == ScreenState::Pause ? PAUSE_DIM_ALPHA : GAME_OVER_DIM_ALPHA);
        if (!above) return;
        if (state == ScreenState::Pause) {
            draw_texts(pause_texts);
            draw_buttons(pause_buttons);
        } else {
            draw_texts(gameover_texts);
            draw_buttons(gameover_buttons);
        }
        return;
    }
    if (state == ScreenState::Victory && above) {
        // An index that could not take all the pieces would leave gaps, so the full list is drawn
        // instead.
        if (confetti_index.complete()) {
            confetti_index.draw(canvas);
        } else {
            draw_confetti(canvas, confetti_parts);
        }
        draw_texts(victory_texts);
        draw_buttons(victory_buttons);
    }
}

void Game::compose_view(Canvas& canvas, bool rolled) {
    if (rolled) {
        draw_maze_part(canvas, grid, pellets, power_pellets, layout, sprinkles, &tile_pictures);
    } else {
        // This path draws from rng itself, so it must not follow a roll in the same frame, which
        // would advance the generator twice.
        render::draw_maze(canvas, grid, pellets, power_pellets, layout, rng, tile_pictures);
    }
    // A part skips the sprites whose footprints miss it.
    for (const Ghost& g : ghosts) draw_ghost(canvas, g, layout);
    // Drawn after the ghosts, so she covers them where they overlap; the status line then covers
    // both.
    draw_player(canvas, player, layout, sprite_layers);
    render::draw_hud(canvas, labels.hud, font, player.score, player.lives, pellets.size() + power_pellets.size(),
                     layout);
}

void Game::collect_damage(Point mouse) {
    if (state != ScreenState::Menu) {
        // The one draw from rng this frame, in the order the whole maze takes it.
        sprinkles.roll(pellets, power_pellets, layout, rng);
        const int ts = layout.tile_size;
        // Eaten since the last frame, or put back by a reset.
        for (int y = 0; y < grid.height() && !(pellets == drawn.pellets && power_pellets == drawn.power_pellets); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                const Tile t{x, y};
                if (pellets.contains(t) != drawn.pellets.contains(t) ||
                    power_pellets.contains(t) != drawn.power_pellets.contains(t)) {
                    damage.mark({layout.offset_x + x * ts, layout.offset_y + y * ts, ts, ts});
                }
            }
        }
        for (std::size_t i = 0; i < ghosts.size(); ++i) {
            // The old footprint is marked to wipe the ghost from where it was, the new one to show
            // it where it is now.
            damage.mark(drawn.ghosts[i]);
            damage.mark(ghost_bounds(ghosts[i], layout));
        }
        // Her look changes even where she stands still.
        damage.mark(drawn.heroine);
        damage.mark(player_bounds(player, layout));
        const Layer& hud = hud_image();
        // A raised count means the image was made anew. Both areas are marked, since a shorter
        // text would otherwise leave the end of the longer one standing.
        if (labels.hud.renders() != drawn.hud_renders) {
            damage.mark(drawn.hud);
            damage.mark(hud_area(hud, layout));
        }
        if (state == ScreenState::Victory) {
            // Each piece's old and new square: a few pixels each, where the
            // box around them all is a good part of the screen.
            ConfettiSquares now;
            confetti_squares(confetti_parts, {0, 0, screen.width, screen.height}, now);
            // An overflowed list lacks some squares, so if either frame's list overflowed, the old
            // and new boxes are marked instead.
            if (now.overflow || drawn.confetti.overflow) {
                damage.mark(drawn.confetti_box);
                damage.mark(confetti_bounds(confetti_parts, {0, 0, screen.width, screen.height}));
            } else {
                damage.scatter(drawn.confetti.view());
                damage.scatter(now.view());
            }
        }
    }
    if (const std::vector<Button>* set = buttons_of(state)) {
        for (std::size_t i = 0; i < set->size(); ++i) {
            const Button& b = (*set)[i];
            // A button is repainted when the mouse has entered or left it. One beyond the slots of
            // drawn.hover has no record to compare with, so it is marked every time.
            if (i >= drawn.hover.size() || b.rect.contains(mouse) != drawn.hover[i]) damage.mark(b.rect);
        }
    }
    damage.merge();
    damage.mark_scattered();
    // The sprinkles change in every frame; their areas never overlap.
    if (state != ScreenState::Menu) {
        for (const MazeSprinkles::Sprinkled& s : sprinkles.sprinkled()) {
            damage.mark_apart(MazeSprinkles::area(s.tile, layout, s.mega));
        }
    }
}

void Game::remember(Point mouse) {
    drawn.state = state;
    // Stops at the shorter of the two lists; ghosts beyond the slots go unrecorded, and draw
    // answers that case with a whole frame.
    for (std::size_t i = 0; i < ghosts.size() && i < drawn.ghosts.size(); ++i) {
        drawn.ghosts[i] = ghost_bounds(ghosts[i], layout);
    }
    drawn.heroine = player_bounds(player, layout);
    drawn.pellets = pellets;
    drawn.power_pellets = power_pellets;
    // Reads the image as last rendered instead of calling hud_image, so the area and the count
    // below belong to what was painted.
    drawn.hud = hud_area(labels.hud.image(), layout);
    drawn.hud_renders = labels.hud.renders();
    // Cleared first, so a screen with fewer buttons keeps no flags from the one before.
    drawn.hover.fill(false);
    if (const std::vector<Button>* set = buttons_of(state)) {
        for (std::size_t i = 0; i < set->size() && i < drawn.hover.size(); ++i) {
            drawn.hover[i] = (*set)[i].rect.contains(mouse);
        }
    }
    confetti_squares(confetti_parts, {0, 0, screen.width, screen.height}, drawn.confetti);
    drawn.confetti_box = confetti_bounds(confetti_parts, {0, 0, screen.width, screen.height});
}

}  // namespace flow

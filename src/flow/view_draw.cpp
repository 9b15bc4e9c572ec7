// Composing one frame, and what it must paint again.

#include <array>
#include <vector>

#include "flow/flow_constants.h"
#include "flow/view.h"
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
using render::confetti_bounds;
using render::ConfettiSquares;
using render::Damage;
using render::dim;
using render::draw_confetti;
using render::draw_ghost;
using render::draw_maze_part;
using render::draw_player;
using render::draw_text_centered;
using render::ghost_bounds;
using render::hud_area;
using render::MazeSprinkles;
using render::player_bounds;
using render::TextLine;
using world::TileSet;

void View::draw_maze() {
    render::draw_maze(screen_, rules_.grid(), rules_.pellets(), rules_.power_pellets(), layout_, rng_, tile_pictures_);
}

void View::draw_hud() {
    render::draw_hud(screen_, labels_.hud, font_, rules_.player().score, rules_.player().lives,
                     rules_.cheesecakes_left(), layout_);
}

const Layer& View::hud_image() {
    return render::hud_image(labels_.hud, font_, rules_.player().score, rules_.player().lives,
                             rules_.cheesecakes_left());
}

void View::draw(Point mouse) {
    const ScreenState state = rules_.state();
    if (state != ScreenState::Menu) prepare_later();
    // The confetti moves once per drawn frame; nothing drawn before it reads it.
    if (state == ScreenState::Victory) update_confetti(1.0 / FPS);
    if (!partial_redraw_) damage_.mark_whole(Damage::Reason::Reference);
    damage_.begin(screen_.width, screen_.height);
    if (drawn_.state != state) damage_.mark_whole(Damage::Reason::ScreenState);
    if (rules_.ghosts().size() > drawn_.ghosts.size()) damage_.mark_whole(Damage::Reason::Overflow);
    if (state == ScreenState::Victory) {
        confetti_index_.build(confetti_parts_, screen_.width, screen_.height, damage_.cell_height());
    }
    // Where the sprites and the status line are this frame, for every part
    // of it and for the next frame; the menu shows neither.
    if (state != ScreenState::Menu) take_footprints();
    if (damage_.whole()) {
        if (partial_redraw_ && (state == ScreenState::Pause || state == ScreenState::GameOver)) {
            draw_dimmed_whole(mouse);
        } else {
            compose(screen_, mouse, false);
        }
    } else {
        collect_damage(mouse);
        for (const PixelRect& r : damage_.rects()) {
            Canvas part = screen_.clipped_to(r);
            compose(part, mouse, true);
        }
    }
    damage_.end();
    remember(mouse);
}

void View::draw_dimmed_whole(Point mouse) {
    const bool paused = rules_.state() == ScreenState::Pause;
    sprinkles_.roll(rules_.pellets(), rules_.power_pellets(), layout_, rng_);
    // The play view drawn already darkened, in one pass instead of two; the
    // heroine and the status line blend onto what lies below them, so their
    // regions are drawn plainly and dimmed afterwards.
    Canvas darkened = screen_;
    darkened.shade = paused ? PAUSE_DIM_ALPHA : GAME_OVER_DIM_ALPHA;
    draw_maze_part(darkened, rules_.grid(), rules_.pellets(), rules_.power_pellets(), layout_, sprinkles_,
                   &dimmed_pictures_[paused ? 0 : 1]);
    for (const Ghost& g : rules_.ghosts()) draw_ghost(darkened, g, layout_);
    const PixelRect blended[] = {now_.heroine, now_.hud};
    for (const PixelRect& r : blended) {
        Canvas part = screen_.clipped_to(r);
        compose(part, mouse, true, Layers::Below);
    }
    compose(screen_, mouse, true, Layers::Above);
}

void View::compose(Canvas& canvas, Point mouse, bool rolled, Layers layers) {
    const ScreenState state = rules_.state();
    const bool below = layers != Layers::Above, above = layers != Layers::Below;
    // Each screen's own picture below its lines and buttons.
    switch (state) {
        case ScreenState::Menu: copy(canvas, menu_bg_, 0, 0); break;
        case ScreenState::Play:
            if (below) compose_view(canvas, rolled);
            break;
        case ScreenState::Pause:
        case ScreenState::GameOver:
            if (below) {
                compose_view(canvas, rolled);
                dim(canvas, state == ScreenState::Pause ? PAUSE_DIM_ALPHA : GAME_OVER_DIM_ALPHA);
            }
            break;
        case ScreenState::Victory:
            if (below) compose_view(canvas, rolled);
            if (!above) break;
            if (confetti_index_.complete()) {
                confetti_index_.draw(canvas);
            } else {
                draw_confetti(canvas, confetti_parts_);
            }
            break;
    }
    if (state != ScreenState::Menu && !above) return;
    Screen& screen = screens_[static_cast<std::size_t>(state)];
    for (TextLine& t : screen.texts) draw_text_centered(canvas, t.label, *t.font, t.text, t.color, t.x, t.y);
    for (const Button& b : screen.buttons) b.draw(canvas, mouse);
}

void View::compose_view(Canvas& canvas, bool rolled) {
    if (rolled) {
        draw_maze_part(canvas, rules_.grid(), rules_.pellets(), rules_.power_pellets(), layout_, sprinkles_,
                       &tile_pictures_);
    } else {
        render::draw_maze(canvas, rules_.grid(), rules_.pellets(), rules_.power_pellets(), layout_, rng_,
                          tile_pictures_);
    }
    // A part skips the sprites and the status line whose footprints miss
    // it; a part's footprints were taken for its frame, a whole frame's
    // drawers test their own.
    const PixelRect clip = canvas.clip();
    const std::vector<Ghost>& ghosts = rules_.ghosts();
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        if (rolled && i < now_.ghosts.size() && !now_.ghosts[i].overlaps(clip)) continue;
        draw_ghost(canvas, ghosts[i], layout_);
    }
    if (!rolled || now_.heroine.overlaps(clip)) draw_player(canvas, rules_.player(), layout_, sprite_layers_);
    if (!rolled || now_.hud.overlaps(clip)) {
        render::draw_hud(canvas, labels_.hud, font_, rules_.player().score, rules_.player().lives,
                         rules_.cheesecakes_left(), layout_);
    }
}

void View::take_footprints() {
    const std::vector<Ghost>& ghosts = rules_.ghosts();
    for (std::size_t i = 0; i < ghosts.size() && i < now_.ghosts.size(); ++i) {
        now_.ghosts[i] = ghost_bounds(ghosts[i], layout_);
    }
    now_.heroine = player_bounds(rules_.player(), layout_);
    now_.hud = hud_area(hud_image(), layout_);
}

void View::collect_damage(Point mouse) {
    const ScreenState state = rules_.state();
    if (state != ScreenState::Menu) {
        // The one draw from rng this frame, in the order the whole maze takes it.
        sprinkles_.roll(rules_.pellets(), rules_.power_pellets(), layout_, rng_);
        const int ts = layout_.tile_size;
        // Eaten since the last frame, or put back by a reset.
        const TileSet& small = rules_.pellets();
        const TileSet& mega = rules_.power_pellets();
        if (!(small == drawn_.pellets && mega == drawn_.power_pellets)) {
            for (int y = 0; y < rules_.grid().height(); ++y) {
                for (int x = 0; x < rules_.grid().width(); ++x) {
                    const Tile t{x, y};
                    if (small.contains(t) != drawn_.pellets.contains(t) ||
                        mega.contains(t) != drawn_.power_pellets.contains(t)) {
                        damage_.mark({layout_.offset_x + x * ts, layout_.offset_y + y * ts, ts, ts});
                    }
                }
            }
        }
        for (std::size_t i = 0; i < rules_.ghosts().size(); ++i) {
            damage_.mark(drawn_.ghosts[i]);
            damage_.mark(now_.ghosts[i]);
        }
        // Her look changes even where she stands still.
        damage_.mark(drawn_.heroine);
        damage_.mark(now_.heroine);
        if (labels_.hud.renders() != drawn_.hud_renders) {
            damage_.mark(drawn_.hud);
            damage_.mark(now_.hud);
        }
        if (state == ScreenState::Victory) {
            // Each piece's old and new square: a few pixels each, where the
            // box around them all is a good part of the screen.
            const ConfettiSquares& now = confetti_index_.squares();
            if (now.overflow || drawn_.confetti.overflow) {
                damage_.mark(drawn_.confetti_box);
                damage_.mark(confetti_bounds(confetti_parts_, {0, 0, screen_.width, screen_.height}));
            } else {
                damage_.scatter(drawn_.confetti.view());
                damage_.scatter(now.view());
            }
        }
    }
    const std::vector<Button>& buttons = screen_of(state).buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (i >= drawn_.hover.size() || b.rect.contains(mouse) != drawn_.hover[i]) damage_.mark(b.rect);
    }
    damage_.merge();
    damage_.mark_scattered();
    // The sprinkles change in every frame; their areas never overlap.
    if (state != ScreenState::Menu) {
        for (const MazeSprinkles::Sprinkled& s : sprinkles_.sprinkled()) {
            damage_.mark_apart(MazeSprinkles::area(s.tile, layout_, s.mega));
        }
    }
}

void View::remember(Point mouse) {
    const ScreenState state = rules_.state();
    drawn_.state = state;
    // A menu frame's are never read: the frame after it, of another screen,
    // is painted whole.
    if (state != ScreenState::Menu) {
        drawn_.ghosts = now_.ghosts;
        drawn_.heroine = now_.heroine;
        drawn_.hud = now_.hud;
    }
    drawn_.pellets = rules_.pellets();
    drawn_.power_pellets = rules_.power_pellets();
    drawn_.hud_renders = labels_.hud.renders();
    drawn_.hover.fill(false);
    const std::vector<Button>& buttons = screen_of(state).buttons;
    for (std::size_t i = 0; i < buttons.size() && i < drawn_.hover.size(); ++i) {
        drawn_.hover[i] = buttons[i].rect.contains(mouse);
    }
    // Only a victory frame draws the confetti, and a frame of another
    // screen before it is painted whole, so only a victory frame's is kept.
    if (state == ScreenState::Victory) {
        drawn_.confetti = confetti_index_.squares();
        drawn_.confetti_box = confetti_bounds(confetti_parts_, {0, 0, screen_.width, screen_.height});
    }
}

}  // namespace flow

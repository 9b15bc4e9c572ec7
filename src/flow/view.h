#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "flow/button.h"
#include "flow/flow_constants.h"
#include "flow/rules.h"
#include "pixels/canvas.h"
#include "platform/pictures/image.h"
#include "platform/text/glyph_line.h"
#include "platform/text/text.h"
#include "render/confetti.h"
#include "render/damage.h"
#include "render/layout.h"
#include "render/maze_view.h"
#include "render/sprites.h"
#include "render/text_label.h"
#include "render/text_layout.h"
#include "world/random.h"
#include "world/tile_set.h"

namespace flow {

// What the player sees of the rules: the fonts, the screens' lines and
// buttons, the maze's pictures, the confetti, and what the last frame drew,
// so that a frame paints only what can differ from it. It reads the rules
// and never changes them; only the sprinkles draw from their random source.
class View {
public:
    // What one screen shows over its picture: its lines of text, in drawing
    // order, and its buttons.
    struct Screen {
        std::vector<render::TextLine> texts;
        std::vector<Button> buttons;
    };

    // Shows rules; the screen arrives with fit_to_screen.
    View(const Rules& rules, world::Random& rng);
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Keeps the menu picture as loaded, for every size it is stretched to.
    void set_menu_picture(platform::Image picture) { menu_picture_ = std::move(picture); }
    // Draws into screen from now on, with everything that depends on its
    // size made for it: fonts, the maze's layout and tile pictures, the menu
    // picture, buttons and texts. Confetti in flight keeps its place over
    // the maze, and the next draw paints everything. Start-up and every
    // resize go through it, so both fit alike.
    void fit_to_screen(const pixels::Canvas& screen);
    // After a screen change: draws into now from then on, fitted again where
    // its size changed. Throws RunError when that fit cannot be made.
    void take_screen(const pixels::Canvas& now);
    // What the first frame (the menu's) does not need, set up once after it:
    // the status line's glyphs. Drawing another screen first sets it up then.
    void prepare_later();

    // The whole picture of the current screen. On victory the confetti takes
    // a step, and the sprinkles of the cheesecakes draw from the random
    // source. Paints only the regions that can differ from the last drawn
    // frame (listed in damage) unless damage says the whole screen; the
    // picture is the same either way.
    void draw(pixels::Point mouse);
    // The background, the tiles and every cheesecake still on the board.
    void draw_maze();
    // "Score: N  Lives: N  Pellets left: N" above the maze.
    void draw_hud();
    // The next draw paints the whole screen: for a stall, a window change,
    // or anything else that leaves the shown picture in doubt.
    void redraw_everything(render::Damage::Reason why = render::Damage::Reason::Window) { damage_.mark_whole(why); }
    // What the last draw painted, for the present.
    const render::Damage& damage() const { return damage_; }

    // A left click: the action of the button under it on the current
    // screen, or nothing; the loop carries it out.
    std::optional<Action> click(pixels::Point at) const;

    // A new burst of 200 pieces over the maze's upper half.
    void spawn_confetti();
    // One step of the confetti: moves, gravity, ageing, the dead dropped.
    void update_confetti(double dt);

    // The screen pixel under a point in tile units.
    std::pair<int, int> tile_to_pix(double tx, double ty) const { return layout_.tile_to_pix(tx, ty); }

private:
    // The test interface reaches the fields to look and to arrange.
    friend struct GameProbe;

    // Which layers compose draws: all, the play view with its dimming, or
    // what lies above the dimming.
    enum class Layers { All, Below, Above };

    // Every screen's lines and buttons from their tables, for this size.
    void make_screens();
    const Screen& screen_of(ScreenState s) const { return screens_[static_cast<std::size_t>(s)]; }
    // The layers of the current screen inside canvas's clip; the maze from
    // this frame's rolled sprinkles, or drawing from rng as a whole frame does.
    void compose(pixels::Canvas& canvas, pixels::Point mouse, bool rolled, Layers layers = Layers::All);
    // The maze, ghosts, heroine and status line inside canvas's clip.
    void compose_view(pixels::Canvas& canvas, bool rolled);
    // A whole pause or game-over frame with the dimming folded into the drawing.
    void draw_dimmed_whole(pixels::Point mouse);
    // Rolls the sprinkles and lists what can differ from the last frame.
    void collect_damage(pixels::Point mouse);
    // Keeps what this frame showed, its footprints among it, for the next.
    void remember(pixels::Point mouse);
    // Where this frame's ghosts, heroine and status line are drawn, worked
    // out once for the whole frame; renders the status line if it changed.
    void take_footprints();
    const pixels::Layer& hud_image();

    const Rules& rules_;
    world::Random& rng_;
    // The screen's pixels: on a scaled desktop more than its size in points.
    pixels::Canvas screen_;
    platform::Font font_;
    platform::Font big_;
    platform::Font huge_;
    render::Layout layout_;
    // The menu picture as loaded, and stretched to the screen.
    platform::Image menu_picture_;
    platform::Image menu_bg_;
    std::vector<render::ConfettiParticle> confetti_parts_;
    // What each screen shows over its picture, by screen state; placed at
    // setup, each line rendered again only when it changes.
    std::array<Screen, SCREEN_COUNT> screens_;
    // Smaller fonts for the lines that would run wider than the screen.
    std::deque<platform::Font> fitted_fonts_;
    // Scratch for drawing the heroine, kept from frame to frame.
    render::SpriteLayers sprite_layers_;
    // The status line, rendered again only when it changes, composed from
    // glyphs rendered once so that a change allocates nothing.
    struct Labels {
        platform::GlyphLine hud_glyphs;
        render::TextLabel hud;
    } labels_;

    // Whether prepare_later has run.
    bool prepared_later_ = false;
    // Off, every frame is drawn whole: the reference the partial frames match.
    bool partial_redraw_ = true;
    // What the last draw painted, for the present to hand to the window,
    // and whether the next one paints everything.
    render::Damage damage_;
    // What the last drawn frame showed where it can change from frame to frame.
    struct DrawnFrame {
        ScreenState state = ScreenState::Menu;
        std::array<pixels::PixelRect, MAX_GHOSTS> ghosts{};
        pixels::PixelRect heroine{};
        world::TileSet pellets, power_pellets;
        pixels::PixelRect hud{};
        int hud_renders = 0;
        std::array<bool, MAX_SCREEN_BUTTONS> hover{};
        // Each piece's square, and the box around them all for a burst
        // with more pieces than the list has room for.
        render::ConfettiSquares confetti;
        pixels::PixelRect confetti_box{};
    } drawn_;
    // This frame's footprints, for a frame painted in parts.
    struct Footprints {
        std::array<pixels::PixelRect, MAX_GHOSTS> ghosts{};
        pixels::PixelRect heroine{};
        pixels::PixelRect hud{};
    } now_;
    // This frame's confetti as drawn, by bands of rows.
    render::ConfettiIndex confetti_index_;
    // This frame's sprinkles, drawn from rng once for every partial repaint.
    render::MazeSprinkles sprinkles_;
    // The recurring squares of the maze, drawn once for the tile size.
    render::TilePictures tile_pictures_;
    // The same darkened as the pause and the game-over screens dim them.
    std::array<render::TilePictures, 2> dimmed_pictures_;
};

}  // namespace flow

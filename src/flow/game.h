#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flow/button.h"
#include "flow/rules.h"
#include "ghosts/ghost.h"
#include "pixels/canvas.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "render/confetti.h"
#include "render/damage.h"
#include "render/layout.h"
#include "render/maze_view.h"
#include "render/sprites.h"
#include "render/text_label.h"
#include "render/text_layout.h"
#include "world/grid.h"
#include "world/player.h"
#include "world/random.h"
#include "world/tile_set.h"

namespace flow {

using pixels::Point;
using render::Damage;
using render::MazeSprinkles;
using render::TextLabel;
using render::TilePictures;

using pixels::Layer;

using pixels::PixelRect;

using ghosts::Ghost;
using ghosts::GhostMode;
using pixels::Canvas;
using pixels::Size;
using platform::Event;
using platform::Font;
using platform::Image;
using platform::Platform;
using platform::Sound;
using render::ConfettiParticle;
using render::Layout;
using render::SpriteLayers;
using render::TextLine;
using world::Grid;
using world::Player;
using world::Random;
using world::TileSet;

// The running game: owns the window, the board, the heroine, the ghosts,
// the sounds, the buttons and the confetti for the life of the process.
class Game {
public:
    // Starts the platform and everything else, in order; throws StartupError.
    Game();
    // The same game on a headless platform of the given desktop size, for tests.
    explicit Game(Size headless_desktop);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The frame loop; never returns.
    [[noreturn]] void run();
    // One pass of the loop: tick, events, held keys, update, draw, present.
    void frame();

    // Puts every pending event through handle_event, oldest first.
    void handle_events();
    // Quit and Escape end the process; then the key tests, the left-click
    // buttons of the current screen, and last the click cue or the cheat step.
    void handle_event(const Event& event);
    // In play: the first held direction (left, right, up, down) becomes her wanted one.
    void poll_held_keys();
    // One frame of the rules; does nothing outside play.
    void update(double dt);
    // The whole picture of the current screen. The rules' state stays as it
    // was, but on victory the confetti takes a step, and the sprinkles of the
    // cheesecakes draw from rng, the source the frightened ghosts also use.
    // Paints only the regions that can differ from the last drawn frame
    // (listed in damage) unless damage says the whole screen; the picture
    // is the same either way.
    void draw();
    // Everything that depends on the screen's size, from screen: fonts,
    // the maze's layout and tile pictures, the menu picture, buttons and
    // texts; the game's state stays, and the next draw paints everything.
    // Start-up and every resize go through it, so both fit alike.
    void fit_to_screen();
    // After a screen change: draws into the platform's new screen from now
    // on, fitted to it again where its size changed.
    void take_screen();
    // The next draw paints and presents the whole screen: for a stall, a
    // window change, or anything else that leaves the shown picture in doubt.
    void redraw_everything(Damage::Reason why = Damage::Reason::Window) { damage.mark_whole(why); }
    // The background, the tiles and every cheesecake still on the board.
    void draw_maze();
    // "Score: N  Lives: N  Pellets left: N" above the maze.
    void draw_hud();

    // Heroine, ghosts, board and mode timer back to the start of a level;
    // the first call fixes the board every later one restores.
    void reset_level(bool to_menu = true, bool full_reset = true);
    // A level reset into play with score 0 and three lives.
    void start_game();
    // A level reset into the menu.
    void go_to_menu();
    // A fresh board and a new heroine, into play; the ghosts' timers carry over.
    void restart();
    // From the pause screen back into play, nothing else changed.
    void resume_game();
    // Shuts the platform down and exits with status 0.
    [[noreturn]] void quit_game();
    // A new burst of 200 pieces over the maze's upper half.
    void spawn_confetti();
    // One step of the confetti: moves, gravity, ageing, the dead dropped.
    void update_confetti(double dt);

    // What the first frame (the menu's) does not need, set up once after it:
    // the status line's glyphs. Drawing another screen first sets it up then.
    void prepare_later();

    // Plays an effect when it is loaded.
    static void cue(std::optional<Sound>& sound);

    // The screen pixel under a point in tile units.
    std::pair<int, int> tile_to_pix(double tx, double ty) const { return layout.tile_to_pix(tx, ty); }

    Platform platform;
    // The rules' state; the names below are its fields under their old
    // names, until every caller reaches it through rules.
    Rules rules;
    int& cols = rules.cols;
    int& rows = rules.rows;
    Grid& grid = rules.grid;
    TileSet& pellets = rules.pellets;
    TileSet& power_pellets = rules.power_pellets;
    Player& player = rules.player;
    std::vector<Ghost>& ghosts = rules.ghosts;
    ScreenState& state = rules.state;
    double& mode_timer = rules.mode_timer;
    GhostMode& ghost_mode = rules.ghost_mode;
    std::u32string& cheat_buffer = rules.cheat_buffer;
    std::optional<TileSet>& initial_pellets = rules.initial_pellets;
    std::optional<TileSet>& initial_power_pellets = rules.initial_power_pellets;
    Random& rng = rules.rng;
    int WIDTH = 0;
    int HEIGHT = 0;
    Canvas screen;
    Font font;
    Font big;
    Font huge;
    Layout layout;
    // The menu picture as loaded, and stretched to the screen.
    Image menu_picture;
    Image menu_bg;
    std::vector<ConfettiParticle> confetti_parts;
    std::optional<Sound> s_eat, s_power, s_ghost, s_hit, s_win, s_click;
    std::vector<Button> menu_buttons, pause_buttons, gameover_buttons, victory_buttons;
    // The lines of text each screen shows, in drawing order; placed at setup,
    // each rendered again only when it changes.
    std::vector<TextLine> menu_texts, pause_texts, gameover_texts, victory_texts;
    // Smaller fonts for the lines that would run wider than the screen.
    std::deque<Font> fitted_fonts;
    // Scratch for drawing the heroine, kept from frame to frame.
    SpriteLayers sprite_layers;
    // The status line, rendered again only when it changes, composed from
    // glyphs rendered once so that a change allocates nothing.
    struct Labels {
        platform::GlyphLine hud_glyphs;
        TextLabel hud;
    } labels;

    // Whether prepare_later has run.
    bool prepared_later = false;
    // Off, every frame is drawn whole: the reference the partial frames match.
    bool partial_redraw = true;
    // What the last draw painted, for present to hand to the window, and
    // whether the next one paints everything.
    Damage damage;
    // What the last drawn frame showed where it can change from frame to frame.
    struct DrawnFrame {
        ScreenState state = ScreenState::Menu;
        std::array<PixelRect, 8> ghosts{};
        PixelRect heroine{};
        TileSet pellets, power_pellets;
        PixelRect hud{};
        int hud_renders = 0;
        std::array<bool, 8> hover{};
        // Each piece's square, and the box around them all for a burst
        // with more pieces than the list has room for.
        render::ConfettiSquares confetti;
        PixelRect confetti_box{};
    } drawn;
    // This frame's confetti as drawn, by bands of rows.
    render::ConfettiIndex confetti_index;
    // This frame's sprinkles, drawn from rng once for every partial repaint.
    MazeSprinkles sprinkles;
    // The recurring squares of the maze, drawn once for the tile size.
    TilePictures tile_pictures;
    // The same darkened as the pause and the game-over screens dim them.
    std::array<TilePictures, 2> dimmed_pictures;

private:
    explicit Game(std::optional<Size> headless);
    void load_sounds();
    void make_buttons();
    void make_texts();
    void cheat_step(const std::string& text);
    const std::vector<Button>* buttons_of(ScreenState s) const;
    // Which layers compose draws: all, the play view with its dimming, or
    // what lies above the dimming.
    enum class Layers { All, Below, Above };
    // The layers of the current screen inside canvas's clip; the maze from
    // this frame's rolled sprinkles, or drawing from rng as a whole frame does.
    void compose(Canvas& canvas, Point mouse, bool rolled, Layers layers = Layers::All);
    // The maze, ghosts, heroine and status line inside canvas's clip.
    void compose_view(Canvas& canvas, bool rolled);
    // A whole pause or game-over frame with the dimming folded into the drawing.
    void draw_dimmed_whole(Point mouse);
    // Rolls the sprinkles and lists what can differ from the last frame.
    void collect_damage(Point mouse);
    void remember(Point mouse);
    const Layer& hud_image();
};

}  // namespace flow

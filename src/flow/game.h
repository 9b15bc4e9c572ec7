#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "flow/button.h"
#include "flow/cue.h"
#include "flow/flow_constants.h"
#include "flow/rules.h"
#include "flow/view.h"
#include "pixels/canvas.h"
#include "platform/audio/audio.h"
#include "platform/window/events.h"
#include "platform/window/platform.h"

namespace flow {

// The running game: the platform, the rules, the view of them and the
// sounds, for the life of the process, and the loop that runs them in a
// fixed order. Each operation hands on to the one that owns the job.
class Game {
public:
    // Starts the platform and everything else, in order; throws StartupError.
    Game();
    // The same game on a headless platform of the given desktop size, for tests.
    explicit Game(pixels::Size headless_desktop);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The frame loop; never returns.
    [[noreturn]] void run();
    // One pass of the loop: tick, events, held keys, update, draw, present.
    // A failure while running (RunError) ends the game with status 1.
    void frame();
    // One pass where one is due: the loop as the browser runs it, called at
    // the rate of the player's screen, which need not be the game's.
    void frame_when_due() {
        if (platform_.tick_due(FPS)) frame();
    }

    // Puts every pending event through handle_event, oldest first.
    void handle_events();
    // Quit and Escape end the process; then the key tests, the left-click
    // buttons of the current screen, and last the click cue or the typed
    // phrase. Returns the cue it played, if any.
    std::optional<Cue> handle_event(const platform::Event& event);
    // In play: the first held direction (left, right, up, down) becomes her wanted one.
    void poll_held_keys();
    // One frame of the rules, with the sounds and the confetti they set
    // off; does nothing outside play. Returns the cues it played, in order,
    // valid until the next update.
    std::span<const Cue> update(double dt);
    // The whole picture of the current screen (see View::draw).
    void draw() { view_.draw(platform_.mouse()); }
    // After a screen change: draws into the platform's new screen from now
    // on, fitted to it again where its size changed.
    void take_screen() { view_.take_screen(platform_.screen()); }
    // The next draw paints and presents the whole screen.
    void redraw_everything(render::Damage::Reason why = render::Damage::Reason::Window) {
        view_.redraw_everything(why);
    }
    // The background, the tiles and every cheesecake still on the board.
    void draw_maze() { view_.draw_maze(); }
    // "Score: N  Lives: N  Pellets left: N" above the maze.
    void draw_hud() { view_.draw_hud(); }

    // Heroine, ghosts, board and mode timer back to the start of a level;
    // the first call fixes the board every later one restores.
    void reset_level(bool to_menu = true, bool full_reset = true) { rules_.reset_level(to_menu, full_reset); }
    // A level reset into play with score 0 and three lives.
    void start_game() { rules_.start_game(); }
    // A level reset into the menu.
    void go_to_menu() { rules_.go_to_menu(); }
    // A fresh board and a new heroine, into play; the ghosts' timers carry over.
    void restart() { rules_.restart(); }
    // From the pause screen back into play, nothing else changed.
    void resume_game() { rules_.resume_game(); }
    // Shuts the sound and the platform down and ends the game with status 0.
    [[noreturn]] void quit_game();
    // Shuts down as quit_game does, says why the game stopped, and ends it
    // with status 1.
    [[noreturn]] void stop_on_failure(const std::string& why);
    // A new burst of 200 pieces over the maze's upper half.
    void spawn_confetti() { view_.spawn_confetti(); }
    // One step of the confetti: moves, gravity, ageing, the dead dropped.
    void update_confetti(double dt) { view_.update_confetti(dt); }
    // The screen pixel under a point in tile units.
    std::pair<int, int> tile_to_pix(double tx, double ty) const { return view_.tile_to_pix(tx, ty); }

private:
    // The test interface reaches the parts to look and to arrange.
    friend struct GameProbe;

    explicit Game(std::optional<pixels::Size> headless);
    // The pass itself, which frame runs.
    void pass();
    // The sound and the platform let go, before the game ends.
    void shut_down();
    // The audio device, the effects by cue and the music: all or none.
    void load_sounds();
    // Plays the cue's effect when it is loaded.
    void cue(Cue cue);
    // Carries out a button's action.
    void act(Action action);
    // The typed phrase won: the line on standard output, confetti, the cue.
    void celebrate_phrase();

    platform::Platform platform_;
    Rules rules_;
    View view_;
    // Opened with the sounds and closed after them, before the platform stops.
    std::optional<platform::AudioDevice> audio_;
    // The effects by cue; none is loaded when any one cannot be.
    std::array<std::optional<platform::Sound>, CUE_COUNT> effects_;
    // What the last update played; its room is kept from frame to frame.
    std::vector<Cue> played_;
};

}  // namespace flow

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pixels/canvas.h"
#include "platform/events.h"
#include "platform/frame_schedule.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/sdl_ptr.h"
#include "platform/tick_clock.h"

namespace platform {

// The environment variable that chooses how frames reach the window.
constexpr const char* PRESENT_SETTING = "PLUMTIDE_PRESENT";

// How frames reach the window, by the PRESENT_SETTING's value: unset or
// empty, the window's own framebuffer where the video driver has a usable
// one and else a renderer; "framebuffer" or "0" (also "false", "software"),
// that framebuffer alone; "renderer" or "1" (also "true"), a renderer alone;
// any other value, the SDL renderer of that name ("opengl", "opengles2", ...).
struct PresentChoice {
    bool direct = true;
    bool renderer = true;
    std::string renderer_name;
};
PresentChoice present_choice(const char* setting);

// A window position in points as a pixel of a picture that covers the
// window: scaled by pixels over points, rounded down; unchanged while either
// size is unknown (zero).
pixels::Point points_to_pixels(int x, int y, pixels::Size points, pixels::Size pixels);

// Sets the picture the window will show as its icon, shrunk to at most
// 256 pixels a side; may be called before the platform starts, and applies
// when the window opens.
void set_window_icon(const Image& icon);

// The window, input and clock. Only one exists at a time.
//
// Started headless (for tests) it opens no display: the desktop has the
// given size, present does nothing, held keys are the ones a test sets, and
// the screen, events and mouse are a Headless's (headless.h).
class Platform {
public:
    // Starts video, events and timing; throws StartupError on failure.
    Platform();
    // Starts headless, with a desktop of the given size and no video;
    // throws StartupError when SDL or font rendering cannot start.
    explicit Platform(pixels::Size headless);
    // Shuts down as shut_down does.
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Closes audio, window and SDL. Safe to call more than once.
    void shut_down();

    // The monitor's current resolution, read before any window exists.
    pixels::Size desktop_size() const;
    // The window title; may be set before the window opens, which then takes it.
    void set_caption(std::string_view caption);
    // Opens the full-screen window; its screen image is RGB without alpha.
    // A full-screen window only shows right at the desktop's size, so the
    // window always takes that size and the canvas reports the real one, in
    // pixels (on a scaled screen, more than the desktop's size in points);
    // headless, the canvas is a buffer of the given size.
    // Throws StartupError on failure.
    pixels::Canvas open_window(pixels::Size size);
    // The canvas to draw into: the one open_window gave until an event of
    // events() says the screen changed, then the new one. Empty before the
    // window opens.
    pixels::Canvas screen() const { return screen_; }
    // Shows what was drawn into the canvas since the last present. Does
    // nothing headless or before the window is open.
    void present();
    // Shows only these parts of the canvas, the rest as last presented;
    // which parts, and when all of it, the game's damage list decides.
    void present(std::span<const pixels::PixelRect> rects);

    // Takes every pending event, oldest first. A key down and the text it
    // typed come as one event; auto-repeated key downs and their text are
    // dropped. Mouse positions are in the screen image's pixels. When the
    // window was resized, minimized and restored, or remapped, the screen
    // image follows it, and a screen change comes at that place in the list.
    // Until the caller takes screen() again it must not draw.
    std::vector<Event> events();
    // True while the key is down, as the key events taken by events() left it.
    bool held(Key key) const;
    // The mouse position in the screen image's pixels.
    pixels::Point mouse() const;

    // Waits for the next tick of a steady fps-a-second schedule (never more
    // than fps in any second; after a stall the schedule starts again from
    // now); returns the whole milliseconds since the previous tick.
    std::int64_t tick(int fps);

    // For tests: what the next calls report. Events and the mouse are
    // ignored with a display, whose own come from SDL; its key events
    // overwrite what set_held set. The game itself never calls these.
    // Queues an event for the next call of events.
    void push_event(Event event) {
        if (headless_) headless_->push_event(std::move(event));
    }
    // Presses or releases a key for held, until set otherwise.
    void set_held(Key key, bool down) { held_[static_cast<std::size_t>(key)] = down; }
    // Moves the mouse for mouse.
    void set_mouse(pixels::Point p) {
        if (headless_) headless_->set_mouse(p);
    }
    // Ticks on this clock from now on, which must outlive the platform (or
    // the next set_clock); the schedule starts again from its reading.
    void set_clock(TickClock& clock);
    // Headless, gives the window a new size: a fresh buffer becomes the
    // screen and a screen change is queued, as a resized window does.
    void resize_headless(pixels::Size size);

private:
    SDL_Surface* open_direct();
    SDL_Surface* open_renderer();
    // Takes the window's framebuffer, or a shadow to convert into it, at the
    // window's present size; nullptr when neither can be had.
    SDL_Surface* take_framebuffer();
    // After the window changed: the target made again where its size or
    // pixels moved. True when the canvas changed.
    bool follow_window();
    // The canvas over a target surface.
    static pixels::Canvas canvas_of(const SDL_Surface* target);
    // A window position, which SDL gives in points, in the screen image's pixels.
    pixels::Point to_pixels(int x, int y) const;

    std::optional<Headless> headless_;  // present when started headless
    bool started_ = false;
    pixels::Size desktop_{};
    // Freed in reverse order: the surface, texture and renderer before the
    // window they belong to.
    SdlPtr<SDL_Window> window_;
    std::array<bool, KEY_COUNT> held_{};
    TickClock* clock_ = &performance_clock();
    std::uint64_t last_tick_ = 0;  // clock_ at the previous tick
    std::optional<FrameSchedule> schedule_;
    std::string caption_;
    SdlPtr<SDL_Renderer> renderer_;  // only where the window's own framebuffer is missing or unusable
    SdlPtr<SDL_Texture> texture_;
    SdlPtr<SDL_Surface> shadow_;  // drawn into when the window's pixels are not 0x00RRGGBB, or for a renderer
    pixels::Canvas screen_;       // what the game draws into, over the target below
    bool lost_ = false;           // the last present failed: the window's pixels are to be taken again
    bool drop_text_ = false;      // the text that follows a repeated key down is dropped too
};

}  // namespace platform

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pixels/canvas.h"
#include "platform/pictures/image.h"
#include "platform/system/frame_schedule.h"
#include "platform/system/tick_clock.h"
#include "platform/window/events.h"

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
// Two libraries implement it: platform_window_sdl, the real window the game
// links (on the desktop or in the browser's page), and platform_window_null,
// for tests, which opens no display: its desktop has the size it was
// started with, its screen is a plain buffer, present does nothing, and its
// events, held keys and mouse are the ones a test puts in through Headless
// (headless.h).
class Platform {
public:
    // Starts video, events and timing; throws StartupError on failure. The
    // real platform reads the desktop's size and refuses one given; the null
    // platform needs one, and starts only SDL's timer and font rendering.
    explicit Platform(std::optional<pixels::Size> desktop = std::nullopt);
    // Shuts down as shut_down does.
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Closes the window and SDL. Safe to call more than once.
    void shut_down();

    // The monitor's current resolution (in the browser, the page's size), read
    // before any window exists.
    pixels::Size desktop_size() const { return desktop_; }
    // The window title; may be set before the window opens, which then takes it.
    void set_caption(std::string_view caption);
    // Opens the full-screen window; its screen image is RGB without alpha.
    // A full-screen window only shows right at the desktop's size, so the
    // window always takes that size and the canvas reports the real one, in
    // pixels (on a scaled screen, more than the desktop's size in points);
    // the null platform's canvas is a zeroed buffer of the given size.
    // Throws StartupError on failure.
    pixels::Canvas open_window(pixels::Size size);
    // The canvas to draw into: the one open_window gave until an event of
    // events() says the screen changed, then the new one. Empty before the
    // window opens.
    pixels::Canvas screen() const { return screen_; }
    // Shows these parts of the canvas, the rest as last presented, the
    // whole screen being one part; which parts the game's damage list
    // decides. Does nothing on the null platform or before the window opens.
    void present(std::span<const pixels::PixelRect> rects);

    // Takes every pending event, oldest first. A key down and the text it
    // typed come as one event; auto-repeated key downs and their text are
    // dropped. Mouse positions are in the screen image's pixels. When the
    // window was resized, minimized and restored, or remapped, the screen
    // image follows it, and a screen change comes at that place in the list.
    // Until the caller takes screen() again it must not draw. Throws
    // RunError when the window's pixels cannot be had again.
    std::vector<Event> events();
    // True while the key is down, as the key events taken by events() left it.
    bool held(Key key) const { return held_[static_cast<std::size_t>(key)]; }
    // The mouse position in the screen image's pixels.
    pixels::Point mouse() const;

    // Waits for the next tick of a steady fps-a-second schedule (never more
    // than fps in any second; after a stall the schedule starts again from
    // now); returns the whole milliseconds since the previous tick.
    std::int64_t tick(int fps);
    // Whether a tick now would come at most a quarter of its period early.
    // The browser calls the frame loop at its screen's rate, which need not
    // be the game's: a pass runs on the first call that is this close.
    bool tick_due(int fps);
    // Ticks on this clock from now on, which must outlive the platform (or
    // the next set_clock); the schedule starts again from its reading.
    void set_clock(TickClock& clock);

private:
    friend class Headless;
    // SDL started with these subsystems; where that fails and retry_unhinted,
    // once more with SDL's own choice of video driver. Throws StartupError.
    static void start_sdl(std::uint32_t subsystems, bool retry_unhinted);
    // Font rendering started, or SDL stopped again and StartupError thrown.
    static void start_fonts();
    // Marks the platform started, its clock running from now.
    void start_clock();
    // Each implementation's own state: the SDL window and the way its frames
    // reach the screen, or the null platform's buffer and queued events.
    struct Backend;
    // The shut-down both share, once after a start: fonts and the screen
    // let go, then what close_window (where given) lets go of the
    // backend, then SDL. Through a pointer, so that the shared library
    // needs nothing from either implementation.
    void stop(void (*close_window)(Backend&));
    // The schedule of ticks at fps a second, begun anew when fps changed.
    FrameSchedule& schedule(int fps);

    std::unique_ptr<Backend> backend_;
    bool started_ = false;
    pixels::Size desktop_{};
    std::array<bool, KEY_COUNT> held_{};
    TickClock* clock_ = &performance_clock();
    std::uint64_t last_tick_ = 0;  // clock_ at the previous tick
    std::optional<FrameSchedule> schedule_;
    pixels::Canvas screen_;  // what the game draws into
};

}  // namespace platform

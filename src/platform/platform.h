#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/events.h"
#include "platform/frame_schedule.h"
#include "platform/image.h"

struct SDL_Window;
struct SDL_Surface;

// A width and height in pixels.
struct Size {
    int width = 0;
    int height = 0;
};

// Sets the picture the window will show as its icon; may be called before
// the platform starts, and applies when the window opens.
void set_window_icon(Image icon);

// The window, input and clock. Only one exists at a time.
//
// Started headless (for tests) it opens no display: the desktop has the
// given size, the screen is a plain buffer, present does nothing, and events,
// held keys and the mouse position are the ones a test puts in.
class Platform {
public:
    // Starts video, events and timing; throws StartupError on failure.
    Platform();
    // Starts headless, with a desktop of the given size and no video;
    // throws StartupError when SDL or font rendering cannot start.
    explicit Platform(Size headless);
    // Shuts down as shut_down does.
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Closes audio, window and SDL. Safe to call more than once.
    void shut_down();

    // The monitor's current resolution, read before any window exists.
    Size desktop_size() const;
    // The window title; may be set before the window opens, which then takes it.
    void set_caption(std::string_view caption);
    // Opens the full-screen window; its screen image is RGB without alpha.
    // A full-screen window only shows right at the desktop's size, so the
    // window always takes that size and the canvas reports the real one;
    // headless, the canvas is a buffer of the given size.
    // Throws StartupError on failure.
    Canvas open_window(Size size);
    // Shows what was drawn into the canvas since the last present. Does
    // nothing headless or before the window is open.
    void present();
    // Shows only these parts of the canvas, the rest as last presented.
    void present(std::span<const PixelRect> rects);

    // Takes every pending event, oldest first. A key down and the text it
    // typed come as one event; auto-repeated key downs and their text are dropped.
    std::vector<Event> events();
    // True while the key is down.
    bool held(Key key) const;
    // The mouse position in window pixels.
    Point mouse() const;

    // Waits for the next tick of a steady fps-a-second schedule (never more
    // than fps in any second; after a stall the schedule starts again from
    // now); returns the whole milliseconds since the previous tick.
    std::int64_t tick(int fps);

    // Headless only: what the next calls report. Ignored with a display.
    // Queues an event for the next call of events.
    void push_event(Event event) { injected_.push_back(std::move(event)); }
    // Presses or releases a key for held, until set otherwise.
    void set_held(Key key, bool down) { held_[static_cast<std::size_t>(key)] = down; }
    // Moves the mouse for mouse.
    void set_mouse(Point p) { mouse_ = p; }

private:
    bool headless_ = false;
    bool started_ = false;
    Size desktop_{};
    SDL_Window* window_ = nullptr;
    std::vector<std::uint32_t> headless_screen_;
    std::deque<Event> injected_;
    std::array<bool, KEY_COUNT> held_{};
    Point mouse_{};
    std::uint64_t last_tick_ = 0;  // performance counter at the previous tick
    std::optional<FrameSchedule> schedule_;
    std::string caption_;
    SDL_Surface* shadow_ = nullptr;  // drawn into when the window's pixels are not 0x00RRGGBB
    bool drop_text_ = false;         // the text that follows a repeated key down is dropped too
};

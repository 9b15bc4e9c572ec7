#include "platform/window/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/system/process.h"
#include "platform/system/run_error.h"
#include "platform/system/sdl_ptr.h"
#include "platform/system/startup_error.h"
#include "platform/window/video_driver.h"
#include "platform/window/window_system.h"
#include "platform/window/window_title.h"

namespace platform {

using pixels::Canvas;
using pixels::PixelRect;
using pixels::Point;
using pixels::Size;

namespace {

// The largest icon side handed to the window. Window managers show icons far
// smaller, and the X server takes an icon in one request of w × h + 2 words,
// at most 4,194,303: a 2048 × 2048 icon is refused and SDL then waits for ever.
constexpr int MAX_ICON_EDGE = 256;

// The icon may be chosen before any window exists; it waits here.
std::optional<Image> window_icon;
SDL_Window* open_window_handle = nullptr;

Key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_p: return Key::P;
        case SDLK_r: return Key::R;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_w: return Key::W;
        case SDLK_s: return Key::S;
        default: return Key::Other;
    }
}

int button_of(std::uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_X1: return 8;
        case SDL_BUTTON_X2: return 9;
        default: return sdl_button;
    }
}

// Wheel motion as the buttons 4 (up), 5 (down), 6 (left) and 7 (right), one
// per step, at pixel (mx, my).
void push_wheel(std::vector<Event>& out, const SDL_MouseWheelEvent& w, int mx, int my) {
    int dx = w.x, dy = w.y;
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    for (int i = 0; i < dy; ++i) out.push_back(Event::mouse_down(4, mx, my));
    for (int i = 0; i < -dy; ++i) out.push_back(Event::mouse_down(5, mx, my));
    for (int i = 0; i < -dx; ++i) out.push_back(Event::mouse_down(6, mx, my));
    for (int i = 0; i < dx; ++i) out.push_back(Event::mouse_down(7, mx, my));
}

}  // namespace

// The SDL window and the way its frames reach the screen.
struct Platform::Backend {
    explicit Backend(Platform& owner) : platform(owner) {}

    // After the window changed: its pixels taken again where its size or
    // its framebuffer moved. True when the canvas changed.
    bool follow_window();
    // A window position, which SDL gives in points, in the screen image's pixels.
    Point to_pixels(int x, int y) const;

    Platform& platform;
    std::string caption;
    // Freed in reverse order: the way frames reach the window before the window.
    SdlPtr<SDL_Window> window;
    std::unique_ptr<Presenter> presenter;
    bool lost = false;       // the last present failed: the window's pixels are to be taken again
    bool drop_text = false;  // the text that follows a repeated key down is dropped too
    // The parts of a present handed to SDL, kept between frames, so that
    // presenting allocates only when a list is longer than any before it.
    std::vector<SDL_Rect> parts;
};

PresentChoice present_choice(const char* setting) {
    const std::string value = setting ? setting : "";
    if (value.empty()) return {true, true, {}};
    auto is = [&](const char* word) { return SDL_strcasecmp(value.c_str(), word) == 0; };
    if (value == "0" || is("framebuffer") || is("false") || is("software")) return {true, false, {}};
    if (value == "1" || is("renderer") || is("true")) return {false, true, {}};
    return {false, true, value};
}

Point points_to_pixels(int x, int y, Size points, Size pixels) {
    if (points.width <= 0 || points.height <= 0 || pixels.width <= 0 || pixels.height <= 0) {
        return {static_cast<double>(x), static_cast<double>(y)};
    }
    auto scaled = [](int v, int from, int to) {
        const long long product = static_cast<long long>(v) * to;
        // Rounded down for positions left of or above the window too.
        return static_cast<double>(product >= 0 ? product / from : -((-product + from - 1) / from));
    };
    return {scaled(x, points.width, pixels.width), scaled(y, points.height, pixels.height)};
}

void set_window_icon(const Image& icon) {
    window_icon = icon.fitted(MAX_ICON_EDGE);
    if (open_window_handle) apply_window_icon(open_window_handle, *window_icon);
}

Platform::Platform(std::optional<Size> desktop) : backend_(std::make_unique<Backend>(*this)) {
    if (desktop) throw StartupError("the real platform reads the desktop's size itself");
    constexpr std::uint32_t subsystems = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;
    const char* player_choice = SDL_getenv("SDL_VIDEODRIVER");
    // The compositor is asked only where the player has left the choice open.
    const bool wayland_live =
        !(player_choice && *player_choice) &&
        wayland_compositor_answers(wayland_socket_path(SDL_getenv("WAYLAND_DISPLAY"), SDL_getenv("XDG_RUNTIME_DIR")),
                                   WAYLAND_ANSWER_MS);
    const std::string drivers = preferred_video_drivers(player_choice, wayland_live);
    // Overriding, since an empty SDL_VIDEODRIVER would otherwise keep it out.
    if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    // Where the compositor answered, yet SDL's Wayland could not start: SDL's
    // own order then, as if Wayland had never been offered.
    start_sdl(subsystems, !drivers.empty());
    // Without a display SDL falls back to a video driver that shows nothing;
    // the game would then run unseen. Only an explicit choice may pick one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw StartupError("cannot open a display: no screen to show the game on");
    }
    start_fonts();
    try {
        desktop_ = screen_points();
    } catch (const StartupError&) {
        TTF_Quit();
        SDL_Quit();
        throw;
    }
    start_clock();
}

Platform::~Platform() { shut_down(); }

void Platform::shut_down() {
    stop([](Backend& b) {
        b.presenter.reset();
        b.window.reset();
        open_window_handle = nullptr;
    });
}

void Platform::set_caption(std::string_view caption) {
    Backend& b = *backend_;
    b.caption = caption;
    if (!b.window) return;
    SDL_SetWindowTitle(b.window.get(), b.caption.c_str());
    set_native_caption(b.window.get(), b.caption);
}

Canvas Platform::open_window(Size) {
    Backend& b = *backend_;
    if (b.window) throw StartupError("the window is already open");
    // The direct framebuffer is SDL_GetWindowSurface with SDL's own texture
    // path ruled out: left to itself SDL may route the frame through a GL
    // texture, which on a software GL driver costs a whole core. Whether the
    // frame goes that way or through a renderer is the presenter's choice,
    // by the game's own setting. At normal priority, so that a player's
    // SDL_FRAMEBUFFER_ACCELERATION still means what SDL says it means.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    // From the moment the window may show, a quit signal ends the game as
    // closing the window does.
    take_quit_signals();
    b.window.reset(SDL_CreateWindow(b.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop_.width,
                                    desktop_.height, window_flags()));
    if (!b.window) throw StartupError(std::string("cannot open the window: ") + SDL_GetError());
    open_window_handle = b.window.get();
    set_native_caption(b.window.get(), b.caption);
    if (window_icon) apply_window_icon(b.window.get(), *window_icon);
    b.presenter = choose_presenter(b.window.get());
    SDL_StartTextInput();
    screen_ = b.presenter->canvas();
    return screen_;
}

bool Platform::Backend::follow_window() {
    lost = false;
    if (!presenter->follow()) {
        presenter = choose_presenter_again(window.get());
        if (!presenter) throw RunError(std::string("cannot get the window's pixels again: ") + SDL_GetError());
    }
    const Canvas now = presenter->canvas();
    const bool changed = now.pixels != platform.screen_.pixels || now.width != platform.screen_.width ||
                         now.height != platform.screen_.height || now.pitch != platform.screen_.pitch;
    platform.screen_ = now;
    return changed;
}

void Platform::present(std::span<const PixelRect> rects) {
    Backend& b = *backend_;
    if (!b.window) return;  // not yet open
    if (rects.empty()) return;
    std::vector<SDL_Rect>& parts = b.parts;
    if (parts.size() < rects.size()) parts.resize(rects.size());
    // Inside the canvas: the X server refuses a part beyond the window.
    std::size_t count = 0;
    const SDL_Rect bounds{0, 0, screen_.width, screen_.height};
    for (const PixelRect& r : rects) {
        const SDL_Rect part{r.x, r.y, r.w, r.h};
        if (SDL_IntersectRect(&part, &bounds, &parts[count])) ++count;
    }
    if (count == 0) return;
    if (!b.presenter->show(std::span<const SDL_Rect>(parts.data(), count))) b.lost = true;
}

std::vector<Event> Platform::events() {
    Backend& b = *backend_;
    std::vector<Event> out;
    SDL_PumpEvents();
    // A key down waits for the text input that follows it in the same batch.
    Event pending;
    bool has_pending = false;
    auto flush = [&] {
        if (has_pending) out.push_back(std::move(pending));
        has_pending = false;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                flush();
                b.drop_text = false;
                out.push_back(Event::quit());
                break;
            case SDL_KEYDOWN:
                flush();
                // By key code, not scancode: a virtual keyboard's keymap may put
                // the keys the game means on any scancode.
                held_[static_cast<std::size_t>(key_of(e.key.keysym.sym))] = true;
                b.drop_text = e.key.repeat != 0;
                if (!b.drop_text) {
                    pending = Event::key_down(key_of(e.key.keysym.sym));
                    has_pending = true;
                }
                break;
            case SDL_TEXTINPUT:
                if (b.drop_text) {
                    b.drop_text = false;
                } else if (has_pending) {
                    pending.text = e.text.text;
                    flush();
                } else {
                    out.push_back(Event::key_down(Key::Other, e.text.text));
                }
                break;
            case SDL_KEYUP: held_[static_cast<std::size_t>(key_of(e.key.keysym.sym))] = false; break;
            case SDL_WINDOWEVENT:
                // The key ups of a keyboard that goes away may never come.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_.fill(false);
                // What the desktop showed of the window may be gone, and after a
                // resize or a restore SDL's framebuffer is void until taken
                // again: the target follows the window, and the game is told
                // to present all of it.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.push_back(Event::exposed());
                    if (b.follow_window()) {
                        flush();
                        out.push_back(Event::screen_changed());
                    }
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
                if (b.presenter) b.presenter->device_reset();
                out.push_back(Event::exposed());
                break;
            case SDL_RENDER_TARGETS_RESET: out.push_back(Event::exposed()); break;
            case SDL_MOUSEBUTTONDOWN: {
                flush();
                b.drop_text = false;
                const Point at = b.to_pixels(e.button.x, e.button.y);
                out.push_back(
                    Event::mouse_down(button_of(e.button.button), static_cast<int>(at.x), static_cast<int>(at.y)));
                break;
            }
            case SDL_MOUSEWHEEL: {
                flush();
                b.drop_text = false;
                int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
                mx = e.wheel.mouseX;
                my = e.wheel.mouseY;
#else
                SDL_GetMouseState(&mx, &my);
#endif
                const Point at = b.to_pixels(mx, my);
                push_wheel(out, e.wheel, static_cast<int>(at.x), static_cast<int>(at.y));
                break;
            }
            default: break;
        }
    }
    flush();
    // A present failed without a window event saying why, or the window's
    // size moved on after its event was taken: follow it all the same.
    if (!b.lost && b.presenter) {
        const Size now = b.presenter->pixel_size();
        b.lost = now.width != screen_.width || now.height != screen_.height;
    }
    if (b.lost && b.presenter) {
        out.push_back(Event::exposed());
        if (b.follow_window()) out.push_back(Event::screen_changed());
    }
    return out;
}

Point Platform::Backend::to_pixels(int x, int y) const {
    Size points{};
    if (window) SDL_GetWindowSize(window.get(), &points.width, &points.height);
    return points_to_pixels(x, y, points, presenter ? presenter->pixel_size() : Size{});
}

Point Platform::mouse() const {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return backend_->to_pixels(x, y);
}

}  // namespace platform

/*
 * Runs the game's window, input and frame timing on SDL, or imitates them in memory when started
 * headless. A constructor brings SDL and font rendering up, open_window then yields the canvas to
 * draw into, and from there a frame takes events, draws, presents and waits in tick. Where the
 * window's pixel format doesn't suit the game, drawing goes to a shadow surface that present
 * converts. The icon and the open window's handle live outside the class, so the icon can be set
 * before or after the window opens. Shutting down releases everything in one place and ends with
 * SDL itself.
 */
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/startup_error.h"

namespace {

// The icon may be chosen before any window exists; it waits here.
std::optional<Image> window_icon;
// Lets set_window_icon, a free function, reach the window. open_window sets it and shut_down
// clears it together with window_, so it must not outlive the window.
SDL_Window* open_window_handle = nullptr;

void apply_icon(SDL_Window* window, const Image& icon) {
    if (!window || icon.empty()) return;
    // The surface borrows the icon's pixels instead of copying them, and the const_cast is there
    // just because SDL takes a plain pointer. SDL_SetWindowIcon keeps its own copy, so the surface
    // can be freed right after, and freeing it leaves the icon's pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.data()), icon.width(), icon.height(), 32,
                                           icon.width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return;  // a missing icon is cosmetic
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The reverse of scancode_of: a key added to one switch belongs in the other too, or it would
// arrive as an event but not be seen by held, or the other way round.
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

// The key the game means, as the keyboard layout maps it: W is the key
// that types "w", wherever it sits.
SDL_Scancode scancode_of(Key key) {
    SDL_Keycode code = SDLK_UNKNOWN;
    switch (key) {
        case Key::Escape: code = SDLK_ESCAPE; break;
        case Key::Return: code = SDLK_RETURN; break;
        case Key::KeypadEnter: code = SDLK_KP_ENTER; break;
        case Key::Space: code = SDLK_SPACE; break;
        case Key::P: code = SDLK_p; break;
        case Key::R: code = SDLK_r; break;
        case Key::Left: code = SDLK_LEFT; break;
        case Key::Right: code = SDLK_RIGHT; break;
        case Key::Up: code = SDLK_UP; break;
        case Key::Down: code = SDLK_DOWN; break;
        case Key::A: code = SDLK_a; break;
        case Key::D: code = SDLK_d; break;
        case Key::W: code = SDLK_w; break;
        case Key::S: code = SDLK_s; break;
        case Key::Other: return SDL_SCANCODE_UNKNOWN;
    }
    // Goes through the current layout at each call, so a layout switched during play is followed.
    // A keycode the layout has no key for gives SDL_SCANCODE_UNKNOWN, which held reports as not
    // down.
    return SDL_GetScancodeFromKey(code);
}

// SDL numbers the side buttons 4 and 5, which here mean wheel up and down, so they move to 8 and
// 9. Left, middle and right keep SDL's 1, 2 and 3.
int button_of(std::uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_X1: return 8;
        case SDL_BUTTON_X2: return 9;
        default: return sdl_button;
    }
}

// Wheel motion as the buttons 4 (up), 5 (down), 6 (left) and 7 (right), one
// per step.
void push_wheel(std::vector<Event>& out, const SDL_MouseWheelEvent& w) {
    int dx = w.x, dy = w.y;
    // A flipped ("natural") wheel reports its motion with the signs reversed; negating brings it
    // back to positive y for up and positive x for right.
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    mx = w.mouseX;
    my = w.mouseY;
#else
    // Before SDL 2.26 the wheel event carries no position, so the mouse's current one stands in.
    SDL_GetMouseState(&mx, &my);
#endif
    // A count of zero or less runs no loop, so at most one loop per axis adds events: y = -2 skips
    // the first and pushes button 5 twice.
    for (int i = 0; i < dy; ++i) out.push_back(Event::mouse_down(4, mx, my));
    for (int i = 0; i < -dy; ++i) out.push_back(Event::mouse_down(5, mx, my));
    for (int i = 0; i < -dx; ++i) out.push_back(Event::mouse_down(6, mx, my));
    for (int i = 0; i < dx; ++i) out.push_back(Event::mouse_down(7, mx, my));
}

}  // namespace

void set_window_icon(Image icon) {
    // Stored even when a window is open, replacing any earlier icon; without a window, open_window
    // applies it later.
    window_icon = std::move(icon);
    if (open_window_handle) apply_icon(open_window_handle, *window_icon);
}

Platform::Platform() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        throw StartupError(std::string("cannot start SDL: ") + SDL_GetError());
    }
    // Without a display SDL falls back to a video driver that shows nothing;
    // the game would then run unseen. Only an explicit choice may pick one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw StartupError("cannot open a display: no screen to show the game on");
    }
    if (TTF_Init() != 0) {
        // Copied before the clean-up, since the text belongs to the library being shut down. The
        // clean-up is done by hand because a constructor that throws never gets its destructor
        // run.
        const std::string why = TTF_GetError();
        SDL_Quit();
        throw StartupError("cannot start font rendering: " + why);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        const std::string why = SDL_GetError();
        TTF_Quit();
        SDL_Quit();
        throw StartupError("cannot read the desktop size: " + why);
    }
    desktop_ = {mode.w, mode.h};
    // Set last, once everything has started, since shut_down acts on this flag alone.
    started_ = true;
    // The first schedule made by tick counts from this moment.
    last_tick_ = SDL_GetPerformanceCounter();
}

Platform::Platform(Size headless) : headless_(true), desktop_(headless) {
    // Leaves out the video subsystem, so no display is needed; the size passed in stands for the
    // desktop's.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        throw StartupError(std::string("cannot start SDL: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        const std::string why = TTF_GetError();
        SDL_Quit();
        throw StartupError("cannot start font rendering: " + why);
    }
    started_ = true;
    last_tick_ = SDL_GetPerformanceCounter();
}

Platform::~Platform() { shut_down(); }

void Platform::shut_down() {
    if (!started_) return;
    // Cleared first, so the destructor's call after an explicit shut_down returns at once and
    // nothing is released twice.
    started_ = false;
    close_audio();
    TTF_Quit();  // fonts still alive keep their own reference
    if (shadow_) {
        SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        open_window_handle = nullptr;
    }
    SDL_Quit();
}

Size Platform::desktop_size() const { return desktop_; }

void Platform::set_caption(std::string_view caption) {
    caption_ = caption;
    if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
}

Canvas Platform::open_window(Size size) {
    if (headless_) {
        // Negative sizes count as 0. An 800 by 600 screen gets 480000 zeroed pixels and a row step
        // of 800. The canvas is made over this buffer, so a second headless call, which may move
        // it, leaves the earlier canvas unusable.
        const int w = std::max(size.width, 0), h = std::max(size.height, 0);
        headless_screen_.assign(static_cast<std::size_t>(w) * h, 0);
        return {headless_screen_.data(), w, h, w, false};
    }
    if (window_) throw StartupError("the window is already open");
    // The frame is drawn in software; hand it to the window as it is. Left to
    // itself SDL may route it through a GL texture, which on a software GL
    // driver costs a whole core. An SDL_FRAMEBUFFER_ACCELERATION set in the
    // environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop_.width,
                               desktop_.height, SDL_WINDOW_FULLSCREEN);
    if (!window_) throw StartupError(std::string("cannot open the window: ") + SDL_GetError());
    // From here on a throw leaves window_ set; shut_down destroys it.
    open_window_handle = window_;
    if (window_icon) apply_icon(window_, *window_icon);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) throw StartupError(std::string("cannot get the window's pixels: ") + SDL_GetError());
    const std::uint32_t format = surface->format->format;
    SDL_Surface* target = surface;
    // Both formats hold the colour as 0xRRGGBB in the low 24 bits, so the game can draw straight
    // into the window's surface.
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
        // Draw in 0x00RRGGBB and let present convert.
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!shadow_) throw StartupError(std::string("cannot make the screen image: ") + SDL_GetError());
        target = shadow_;
    }
    // SDL sends the text events that events() joins to key downs just while text input is on.
    SDL_StartTextInput();
    // SDL's pitch is in bytes and the canvas steps in 4-byte pixels: a pitch of 7680 becomes 1920.
    // Rows may be padded, so the step can exceed the width.
    return {static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4, false};
}

void Platform::present() {
    if (headless_ || !window_) return;
    if (shadow_) SDL_BlitSurface(shadow_, nullptr, SDL_GetWindowSurface(window_), nullptr);
    SDL_UpdateWindowSurface(window_);
}

void Platform::present(std::span<const PixelRect> rects) {
    if (headless_ || !window_ || rects.empty()) return;
    // Kept between frames so presenting allocates nothing; one window at a time.
    constexpr std::size_t MAX_RECTS = 2048;
    static std::array<SDL_Rect, MAX_RECTS> parts{};
    // Too many parts for the array: show the whole frame, which includes them all.
    if (rects.size() > MAX_RECTS) {
        present();
        return;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) parts[i] = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    if (shadow_) {
        SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // SDL writes the clipped rectangle back into the destination it is given, so each blit
            // works on copies and parts stays intact for the update below.
            SDL_Rect from = parts[i];
            SDL_Rect to = parts[i];
            SDL_BlitSurface(shadow_, &from, window_surface, &to);
        }
    }
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(rects.size()));
}

std::vector<Event> Platform::events() {
    std::vector<Event> out;
    if (headless_) {
        // Moves the injected events out and empties the queue, so each is delivered once, in the
        // order it was added.
        out.assign(std::make_move_iterator(injected_.begin()), std::make_move_iterator(injected_.end()));
        injected_.clear();
        return out;
    }
    SDL_PumpEvents();
    // A key down waits for the text input that follows it in the same batch.
    Event pending;
    bool has_pending = false;
    // Emits the waiting key down, if there is one. Called before another event is added, it keeps
    // the list in order.
    auto flush = [&] {
        if (has_pending) out.push_back(std::move(pending));
        has_pending = false;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                flush();
                drop_text_ = false;
                out.push_back(Event::quit());
                break;
            case SDL_KEYDOWN:
                flush();
                // An auto-repeat is dropped, and drop_text_ marks its text to be dropped too. The
                // flag is a member, so this works even when the text arrives in a later call.
                drop_text_ = e.key.repeat != 0;
                if (!drop_text_) {
                    pending = Event::key_down(key_of(e.key.keysym.sym));
                    has_pending = true;
                }
                break;
            case SDL_TEXTINPUT:
                // Pressing "a" gives a key down and then the text "a", which leave as one Key::A
                // event carrying "a". Text with no key waiting, such as from an input method,
                // becomes a Key::Other event.
                if (drop_text_) {
                    drop_text_ = false;
                } else if (has_pending) {
                    pending.text = e.text.text;
                    flush();
                } else {
                    out.push_back(Event::key_down(Key::Other, e.text.text));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                flush();
                // A repeated arrow key types nothing, so its mark would linger; clearing it here
                // keeps it from swallowing later, unrelated text.
                drop_text_ = false;
                out.push_back(Event::mouse_down(button_of(e.button.button), e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL:
                flush();
                drop_text_ = false;
                push_wheel(out, e.wheel);
                break;
            // Key releases, mouse motion and the like pass without a flush, so a key down goes on
            // waiting for its text across them.
            default: break;
        }
    }
    // A key that typed nothing, such as an arrow, goes out here without text if nothing flushed it
    // earlier.
    flush();
    return out;
}

bool Platform::held(Key key) const {
    if (headless_) return held_[static_cast<std::size_t>(key)];
    const SDL_Scancode code = scancode_of(key);
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    int count = 0;
    // SDL refreshes this table as it pumps events, so the answer is as fresh as the last call of
    // events().
    const std::uint8_t* state = SDL_GetKeyboardState(&count);
    return code < count && state[code] != 0;
}

Point Platform::mouse() const {
    if (headless_) return mouse_;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return {static_cast<double>(x), static_cast<double>(y)};
}

std::int64_t Platform::tick(int fps) {
    // A new rate starts a new schedule from the previous tick; while fps stays the same, one
    // schedule carries on.
    if (!schedule_ || schedule_->fps() != fps) schedule_.emplace(fps, SDL_GetPerformanceFrequency(), last_tick_);
    const std::uint64_t rate = SDL_GetPerformanceFrequency();
    const std::uint64_t due = schedule_->due();
    std::uint64_t now = SDL_GetPerformanceCounter();
    // Sleep through most of the wait, then yield until the moment itself: a
    // sleep may overshoot by a fraction of a millisecond.
    constexpr std::uint64_t SPIN_US = 250;
    while (now < due) {
        // The loop condition keeps this unsigned difference from wrapping. With a counter of
        // 10000000 a second and 100000 counts left, it gives 10000 µs: sleep 9750, then yield
        // through the rest.
        const std::uint64_t left_us = (due - now) * 1000000 / rate;
        if (left_us > SPIN_US) {
            std::this_thread::sleep_for(std::chrono::microseconds(left_us - SPIN_US));
        } else {
            std::this_thread::yield();
        }
        now = SDL_GetPerformanceCounter();
    }
    // Kept outside the schedule, so that one made for another fps carries on from this tick.
    last_tick_ = now;
    return schedule_->tick(now);
}

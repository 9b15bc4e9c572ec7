#include "platform/window/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/system/clock_wait.h"
#include "platform/system/process.h"
#include "platform/system/sdl_ptr.h"
#include "platform/system/startup_error.h"
#include "platform/window/video_driver.h"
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

void apply_icon(SDL_Window* window, const Image& icon) {
    if (!window || icon.empty()) return;
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.data()), icon.width(),
                                                                icon.height(), 32, icon.width() * 4,
                                                                SDL_PIXELFORMAT_RGB888));
    if (!surface) return;  // a missing icon is cosmetic
    SDL_SetWindowIcon(window, surface.get());
}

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

// The SDL window and what frames reach it through.
struct Platform::Backend {
    explicit Backend(Platform& owner) : platform(owner) {}

    SDL_Surface* open_direct();
    SDL_Surface* open_renderer();
    // Takes the window's framebuffer, or a shadow to convert into it, at the
    // window's present size; nullptr when neither can be had.
    SDL_Surface* take_framebuffer();
    // After the window changed: the target made again where its size or
    // pixels moved. True when the canvas changed.
    bool follow_window();
    // A window position, which SDL gives in points, in the screen image's pixels.
    Point to_pixels(int x, int y) const;

    Platform& platform;
    std::string caption;
    // Freed in reverse order: the surface, texture and renderer before the
    // window they belong to.
    SdlPtr<SDL_Window> window;
    SdlPtr<SDL_Renderer> renderer;  // only where the window's own framebuffer is missing or unusable
    SdlPtr<SDL_Texture> texture;
    SdlPtr<SDL_Surface> shadow;  // drawn into when the window's pixels are not 0x00RRGGBB, or for a renderer
    bool lost = false;           // the last present failed: the window's pixels are to be taken again
    bool drop_text = false;      // the text that follows a repeated key down is dropped too
    // The parts of a present handed to SDL, kept between frames, so that
    // presenting allocates only when a list is longer than any before it.
    std::vector<SDL_Rect> parts;
};

namespace {

// The canvas over a target surface.
Canvas canvas_of(const SDL_Surface* target) {
    return {static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4, false};
}

}  // namespace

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
    if (open_window_handle) apply_icon(open_window_handle, *window_icon);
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
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        const std::string why = SDL_GetError();
        TTF_Quit();
        SDL_Quit();
        throw StartupError("cannot read the desktop size: " + why);
    }
    desktop_ = {mode.w, mode.h};
    start_clock();
}

Platform::~Platform() { shut_down(); }

void Platform::shut_down() {
    stop([](Backend& b) {
        b.shadow.reset();
        b.texture.reset();
        b.renderer.reset();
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
    // frame goes that way or through a renderer is decided below, by the
    // game's own setting. At normal priority, so that a player's
    // SDL_FRAMEBUFFER_ACCELERATION still means what SDL says it means.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    // From the moment the window may show, a quit signal ends the game as
    // closing the window does.
    take_quit_signals();
    // Full screen at the desktop's own mode: asking for a mode of the desktop's
    // size in points makes a scaled Wayland output emulate that mode in a corner.
    b.window.reset(SDL_CreateWindow(b.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop_.width,
                                    desktop_.height, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!b.window) throw StartupError(std::string("cannot open the window: ") + SDL_GetError());
    open_window_handle = b.window.get();
    set_native_caption(b.window.get(), b.caption);
    if (window_icon) apply_icon(b.window.get(), *window_icon);

    const PresentChoice choice = present_choice(SDL_getenv(PRESENT_SETTING));
    SDL_Surface* target = nullptr;
    std::string why;
    if (choice.direct) {
        target = b.open_direct();
        if (!target) why = SDL_GetError();
    }
    if (!target && choice.renderer) {
        if (!choice.renderer_name.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.renderer_name.c_str());
        target = b.open_renderer();
        if (!target) why += (why.empty() ? "" : "; through a renderer: ") + std::string(SDL_GetError());
    }
    if (!target) throw StartupError("cannot get the window's pixels: " + (why.empty() ? "no way offered" : why));
    SDL_StartTextInput();
    screen_ = canvas_of(target);
    return screen_;
}

SDL_Surface* Platform::Backend::open_direct() {
    SDL_Surface* surface = SDL_GetWindowSurface(window.get());
    if (!surface) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window.get(), &w, &h);
    // A surface in points on a scaled screen would be stretched, blurred.
    if (surface->w != w || surface->h != h) {
        SDL_SetError("the window's framebuffer is %dx%d, not its %dx%d pixels", surface->w, surface->h, w, h);
        return nullptr;
    }
    return take_framebuffer();
}

SDL_Surface* Platform::Backend::take_framebuffer() {
    // SDL frees the window's old framebuffer here once the window changed
    // size or was shown again: a canvas over it is gone from this call on.
    SDL_Surface* surface = SDL_GetWindowSurface(window.get());
    if (surface) {
        const std::uint32_t format = surface->format->format;
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            shadow.reset();
            return surface;
        }
    }
    // Draw in 0x00RRGGBB and let present convert; without a framebuffer for
    // now, into a buffer of the window's size that present hands over later.
    int w = 0, h = 0;
    if (surface) {
        w = surface->w;
        h = surface->h;
    } else {
        SDL_GetWindowSizeInPixels(window.get(), &w, &h);
    }
    if (!shadow || shadow->w != w || shadow->h != h) {
        shadow.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    }
    return shadow.get();
}

bool Platform::Backend::follow_window() {
    lost = false;
    SDL_Surface* target = nullptr;
    if (renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) != 0 || (w == shadow->w && h == shadow->h)) {
            return false;  // the texture still holds the whole frame
        }
        SdlPtr<SDL_Texture> new_texture(
            SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h));
        SdlPtr<SDL_Surface> new_shadow(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
        // Without room for the new size the old frame goes on, stretched.
        if (!new_texture || !new_shadow) return false;
        texture = std::move(new_texture);
        shadow = std::move(new_shadow);
        target = shadow.get();
    } else {
        target = take_framebuffer();
        if (!target) throw StartupError(std::string("cannot get the window's pixels again: ") + SDL_GetError());
    }
    const Canvas now = canvas_of(target);
    const bool changed = now.pixels != platform.screen_.pixels || now.width != platform.screen_.width ||
                         now.height != platform.screen_.height || now.pitch != platform.screen_.pitch;
    platform.screen_ = now;
    return changed;
}

SDL_Surface* Platform::Backend::open_renderer() {
    // No vsync: the clock paces the loop, and a hidden window must not stall it.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    renderer.reset(SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) != 0) return nullptr;
    texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!texture) return nullptr;
    shadow.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    return shadow.get();
}

void Platform::present() {
    Backend& b = *backend_;
    if (!b.window) return;  // not yet open
    if (b.renderer) {
        SDL_UpdateTexture(b.texture.get(), nullptr, b.shadow->pixels, b.shadow->pitch);
        SDL_RenderCopy(b.renderer.get(), b.texture.get(), nullptr, nullptr);
        SDL_RenderPresent(b.renderer.get());
        return;
    }
    if (b.shadow) {
        // The window's framebuffer as it is now; the blit clips to its size.
        SDL_Surface* window_surface = SDL_GetWindowSurface(b.window.get());
        if (!window_surface || SDL_BlitSurface(b.shadow.get(), nullptr, window_surface, nullptr) != 0) {
            b.lost = true;
            return;
        }
    }
    if (SDL_UpdateWindowSurface(b.window.get()) != 0) b.lost = true;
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
    if (b.renderer) {
        // The texture keeps what it was given before; only the parts change,
        // and the whole texture is shown again.
        const auto* pixels = static_cast<const std::uint8_t*>(b.shadow->pixels);
        for (std::size_t i = 0; i < count; ++i) {
            const SDL_Rect& r = parts[i];
            SDL_UpdateTexture(
                b.texture.get(), &r,
                pixels + static_cast<std::ptrdiff_t>(r.y) * b.shadow->pitch + static_cast<std::ptrdiff_t>(r.x) * 4,
                b.shadow->pitch);
        }
        SDL_RenderCopy(b.renderer.get(), b.texture.get(), nullptr, nullptr);
        SDL_RenderPresent(b.renderer.get());
        return;
    }
    if (b.shadow) {
        SDL_Surface* window_surface = SDL_GetWindowSurface(b.window.get());
        // A framebuffer of another size than the shadow: the window changed
        // and events() has not followed it yet; the parts would not fit.
        if (!window_surface || window_surface->w != b.shadow->w || window_surface->h != b.shadow->h) {
            b.lost = true;
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            SDL_Rect from = parts[i];
            SDL_Rect to = parts[i];
            SDL_BlitSurface(b.shadow.get(), &from, window_surface, &to);
        }
    }
    if (SDL_UpdateWindowSurfaceRects(b.window.get(), parts.data(), static_cast<int>(count)) != 0) b.lost = true;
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
                // The texture is gone with the device; the shadow keeps the frame.
                if (b.renderer) {
                    b.texture.reset(SDL_CreateTexture(b.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, b.shadow->w, b.shadow->h));
                }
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
    if (!b.lost && b.window) {
        int w = 0, h = 0;
        if (b.renderer) {
            SDL_GetRendererOutputSize(b.renderer.get(), &w, &h);
        } else {
            SDL_GetWindowSizeInPixels(b.window.get(), &w, &h);
        }
        b.lost = w != screen_.width || h != screen_.height;
    }
    if (b.lost) {
        out.push_back(Event::exposed());
        if (b.follow_window()) out.push_back(Event::screen_changed());
    }
    return out;
}

Point Platform::Backend::to_pixels(int x, int y) const {
    Size points{}, pixels{};
    if (window) SDL_GetWindowSize(window.get(), &points.width, &points.height);
    if (renderer) {
        SDL_GetRendererOutputSize(renderer.get(), &pixels.width, &pixels.height);
    } else if (window) {
        SDL_GetWindowSizeInPixels(window.get(), &pixels.width, &pixels.height);
    }
    return points_to_pixels(x, y, points, pixels);
}

Point Platform::mouse() const {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return backend_->to_pixels(x, y);
}

}  // namespace platform

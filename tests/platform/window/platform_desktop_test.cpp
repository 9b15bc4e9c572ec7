// The window, the clock and the start and stop of the platform, on SDL's
// dummy video driver or headless.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/startup_error.h"
#include "platform/window/platform.h"
#include "platform/window/start_failure.h"
#include "support/environment.h"

using namespace pixels;
using namespace platform;

namespace {

class DummyVideo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::set_env("SDL_VIDEODRIVER", "dummy", false); }
};

TEST_F(DummyVideo, WindowCanvasCoversTheDesktopWithoutAlpha) {
    set_window_icon(Image::from_pixels(2, 2, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu}));
    Platform p;
    const Size desktop = p.desktop_size();
    ASSERT_GT(desktop.width, 0);
    ASSERT_GT(desktop.height, 0);
    p.set_caption("Plumtide");
    Canvas screen = p.open_window(desktop);
    ASSERT_NE(screen.pixels, nullptr);
    EXPECT_EQ(screen.width, desktop.width);
    EXPECT_EQ(screen.height, desktop.height);
    EXPECT_GE(screen.pitch, screen.width);
    EXPECT_FALSE(screen.alpha);
    fill(screen, Rgba{18, 20, 24, 255});
    EXPECT_EQ(screen.row(desktop.height - 1)[desktop.width - 1], 0x00121418u);
    const PixelRect all[] = {{0, 0, screen.width, screen.height}};
    p.present(all);
    EXPECT_THROW(p.open_window(desktop), StartupError);
}

// The icon is loaded before the platform starts and applied when the window opens.
TEST_F(DummyVideo, WindowOpensWithAnIconGivenBeforeStart) {
    set_window_icon(Image::from_pixels(1, 1, {0x00ABCDEFu}));
    Platform p;
    const Canvas screen = p.open_window(p.desktop_size());
    EXPECT_NE(screen.pixels, nullptr);
    EXPECT_EQ(screen.width, p.desktop_size().width);
    // Setting it again with the window open must not disturb it either.
    set_window_icon(Image::from_pixels(1, 1, {0x00123456u}));
    const PixelRect all[] = {{0, 0, screen.width, screen.height}};
    p.present(all);
}

TEST(PresentChoice, FollowsThePresentSetting) {
    const struct {
        const char* setting;
        bool direct;
        bool renderer;
        const char* renderer_name;
    } cases[] = {
        {nullptr, true, true, ""},
        {"", true, true, ""},
        {"0", true, false, ""},
        {"framebuffer", true, false, ""},
        {"FrameBuffer", true, false, ""},
        {"false", true, false, ""},
        {"Software", true, false, ""},
        {"1", false, true, ""},
        {"renderer", false, true, ""},
        {"TRUE", false, true, ""},
        {"opengl", false, true, "opengl"},
        {"opengles2", false, true, "opengles2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        const PresentChoice choice = present_choice(c.setting);
        EXPECT_EQ(choice.direct, c.direct);
        EXPECT_EQ(choice.renderer, c.renderer);
        EXPECT_EQ(choice.renderer_name, c.renderer_name);
    }
}

// The dummy driver has a framebuffer and SDL's software renderer: the
// window's own framebuffer and the renderer both give a desktop-sized canvas.
TEST_F(DummyVideo, EveryPresentPathGivesADesktopSizedCanvas) {
    for (const char* setting : {"0", "1", "software", ""}) {
        SCOPED_TRACE(setting);
        test_support::set_env(PRESENT_SETTING, setting);
        Platform p;
        Canvas screen = p.open_window(p.desktop_size());
        EXPECT_EQ(screen.width, p.desktop_size().width);
        EXPECT_EQ(screen.height, p.desktop_size().height);
        fill(screen, Rgba{40, 44, 60, 255});
        EXPECT_EQ(screen.row(screen.height - 1)[screen.width - 1], 0x00282C3Cu);
        const PixelRect all[] = {{0, 0, screen.width, screen.height}};
        p.present(all);
    }
    test_support::unset_env(PRESENT_SETTING);
}

// SDL's own framebuffer setting stays SDL's: the game rules SDL's texture
// path out only where the player left the variable unset.
TEST_F(DummyVideo, SdlsFramebufferSettingStaysThePlayers) {
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        test_support::set_env("SDL_FRAMEBUFFER_ACCELERATION", setting);
        Platform p;
        p.open_window(p.desktop_size());
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), setting);
    }
    test_support::unset_env("SDL_FRAMEBUFFER_ACCELERATION");
    Platform p;
    p.open_window(p.desktop_size());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

// A window that changes size: on every present path the canvas follows it,
// a screen change says so, and what is drawn then reaches the window whole.
TEST_F(DummyVideo, EveryPresentPathFollowsTheWindowsNewSize) {
    for (const char* setting : {"0", "1"}) {
        SCOPED_TRACE(setting);
        test_support::set_env(PRESENT_SETTING, setting);
        Platform p;
        p.open_window(p.desktop_size());
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, 320, 200);
        bool changed = false;
        for (const Event& e : p.events()) changed = changed || e.kind == Event::Kind::ScreenChanged;
        EXPECT_TRUE(changed) << "a screen change should be among the events";
        Canvas screen = p.screen();
        EXPECT_EQ(screen.width, 320);
        EXPECT_EQ(screen.height, 200);
        fill(screen, Rgba{40, 44, 60, 255});
        const PixelRect beyond[] = {{300, 180, 400, 400}};
        p.present(beyond);  // a part reaching past the window is clipped, not refused
        const PixelRect all[] = {{0, 0, screen.width, screen.height}};
        p.present(all);
        if (std::string(setting) == "0") {
            SDL_Surface* shown = SDL_GetWindowSurface(window);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->w, 320);
            EXPECT_EQ(static_cast<const std::uint32_t*>(shown->pixels)[199 * shown->pitch / 4 + 319] & 0xFFFFFFu,
                      0x282C3Cu);
        }
        // Nothing changed since: no second screen change.
        for (const Event& e : p.events()) EXPECT_NE(e.kind, Event::Kind::ScreenChanged);
    }
    test_support::unset_env(PRESENT_SETTING);
}

TEST(PointsToPixels, ScalesByTheWindowsPixelsPerPoint) {
    const struct {
        int x, y;
        Size points, pixels;
        double want_x, want_y;
    } cases[] = {
        {480, 270, {960, 540}, {1920, 1080}, 960, 540},    // scale 2
        {959, 539, {960, 540}, {1920, 1080}, 1918, 1078},  // the last point covers two pixels
        {300, 100, {1920, 1080}, {1920, 1080}, 300, 100},  // unscaled
        {101, 51, {1280, 720}, {1920, 1080}, 151, 76},     // scale 1.5, rounded down
        {-1, -3, {960, 540}, {1920, 1080}, -2, -6},        // outside the window
        {-1, 5, {1280, 720}, {1920, 1080}, -2, 7},         // rounded down below zero too
        {7, 9, {0, 0}, {1920, 1080}, 7, 9},                // no window yet
        {7, 9, {960, 540}, {0, 0}, 7, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " of " << c.points.width << "x" << c.points.height);
        const Point p = points_to_pixels(c.x, c.y, c.points, c.pixels);
        EXPECT_EQ(p.x, c.want_x);
        EXPECT_EQ(p.y, c.want_y);
    }
}

TEST_F(DummyVideo, ShutDownIsIdempotent) {
    Platform p;
    p.open_window(p.desktop_size());
    p.shut_down();
    p.shut_down();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(TTF_WasInit(), 0);
}

// A desktop size is the null platform's: the real one reads the monitor's.
TEST_F(DummyVideo, RealPlatformRefusesAGivenDesktopSize) { EXPECT_THROW(Platform(Size{64, 48}), StartupError); }

TEST_F(DummyVideo, StartFailureIsAStartupError) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    test_support::set_env("SDL_VIDEODRIVER", "no-such-driver");
    EXPECT_THROW(Platform(), StartupError);
    const std::string what = test_platform::start_failure();
    test_support::set_env("SDL_VIDEODRIVER", saved.c_str());
    EXPECT_EQ(what.rfind("cannot start SDL: ", 0), 0u) << what;
    EXPECT_GT(what.size(), std::string("cannot start SDL: ").size()) << "SDL's reason follows";
    EXPECT_EQ(SDL_WasInit(0), 0u) << "a failed start leaves SDL running";
}

}  // namespace

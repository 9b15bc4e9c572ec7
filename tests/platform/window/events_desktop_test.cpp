// How the platform turns SDL's event stream into the game's events, driven by
// pushing SDL events on the dummy video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/platform.h"
#include "support/environment.h"
#include "support/event_text.h"

using namespace pixels;
using namespace platform;
using namespace test_support;

namespace {

// The scancode is looked up from the key code, so both name the same key; push_key_event is for
// events where they differ. A failed assertion returns from this helper only: the calling test is
// marked failed but runs on.
void push_key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Sets no scancode, so the platform has just the key code to tell which key went up.
void push_key_up(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A key event whose scancode need not be the key's usual one, as a virtual
// keyboard's own keymap makes them.
void push_key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds, which keeps the last byte for the
    // terminating zero; longer text is cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_button(std::uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The pointer position travels in the event itself. Positive dy scrolls up and positive dx scrolls
// right.
void push_wheel(int dx, int dy, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = dx;
    e.wheel.y = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A new fixture, and with it a new Platform, is made for each test, so held keys and half-joined
// text don't carry over from one test to the next.
class Events : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed; in SetUp it would come too late, as the
    // platform member exists by then.
    static void SetUpTestSuite() { test_support::set_env("SDL_VIDEODRIVER", "dummy", false); }
    Platform platform;
    void SetUp() override { platform.events(); }  // whatever start-up left in the queue
};

// Three SDL events give one game event: the text joins the key down before it, and the key up
// reports nothing.
TEST_F(Events, KeyDownAndItsTextBecomeOneEvent) {
    push_key(SDLK_p);
    push_text("p");
    push_key_up(SDLK_p);
    EXPECT_EQ(describe(platform.events()), (std::vector<std::string>{key(Key::P, "p")}));
}

TEST_F(Events, TypedTextComesFromTextInputNotTheKeyCode) {
    // "_" is Shift, then the "-" key, then the text.
    push_key(SDLK_LSHIFT);
    push_key(SDLK_MINUS);
    push_text("_");
    push_key(SDLK_ESCAPE);
    push_key(SDLK_SPACE);
    push_text(" ");
    // The first Other is Shift, which has no text; the second is the minus key joined with its
    // "_". Escape stays without text although a text follows later, because that one belongs to
    // Space.
    EXPECT_EQ(describe(platform.events()), (std::vector<std::string>{key(Key::Other), key(Key::Other, "_"),
                                                                     key(Key::Escape), key(Key::Space, " ")}));
}

// Dropping just the repeated key down would leave its "a" without a key, and such text is reported
// as an Other key. The first "a" also has to join A, not the Left pressed before it.
TEST_F(Events, RepeatedKeyDownIsDroppedWithItsText) {
    push_key(SDLK_LEFT);
    push_key(SDLK_a);
    push_text("a");
    push_key(SDLK_a, true);
    push_text("a");
    push_key(SDLK_a, true);
    push_text("a");
    push_key(SDLK_d);
    push_text("d");
    EXPECT_EQ(describe(platform.events()),
              (std::vector<std::string>{key(Key::Left), key(Key::A, "a"), key(Key::D, "d")}));
}

// Text joins a key down that came before it, never one that follows: the two bytes of é stay an
// event of their own, and R gets just its "r".
TEST_F(Events, TextWithoutKeyDownIsAnOtherKey) {
    push_text("\xC3\xA9");  // é, typed through an input method
    push_key(SDLK_r);
    push_text("r");
    EXPECT_EQ(describe(platform.events()), (std::vector<std::string>{key(Key::Other, "\xC3\xA9"), key(Key::R, "r")}));
}

// The last four cases are keys the game has no name for. RETURN2 and keypad 4 must not pass for
// Return or Left.
TEST_F(Events, KeysMapToTheGamesNames) {
    const struct {
        SDL_Keycode sym;
        Key key;
    } cases[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::KeypadEnter},
                 {SDLK_SPACE, Key::Space},   {SDLK_p, Key::P},           {SDLK_r, Key::R},
                 {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
                 {SDLK_DOWN, Key::Down},     {SDLK_a, Key::A},           {SDLK_d, Key::D},
                 {SDLK_w, Key::W},           {SDLK_s, Key::S},           {SDLK_q, Key::Other},
                 {SDLK_RETURN2, Key::Other}, {SDLK_KP_4, Key::Other},    {SDLK_F1, Key::Other}};
    for (const auto& c : cases) {
        push_key(c.sym);
        const std::vector<Event> events = platform.events();
        // Each key is drained on its own, so a failure names the key; the assertion also guards
        // the reads of events[0].
        ASSERT_EQ(events.size(), 1u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(events[0].key, c.key) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(events[0].text, "");
    }
}

// Left, middle and right keep 1 to 3, while X1 and X2 come out as 8 and 9, because 4 to 7 stand
// for the wheel's directions.
TEST_F(Events, MouseButtonsKeepTheirNumberAndPosition) {
    push_button(SDL_BUTTON_LEFT, 10, 20);
    push_button(SDL_BUTTON_MIDDLE, 11, 21);
    push_button(SDL_BUTTON_RIGHT, 12, 22);
    push_button(SDL_BUTTON_X1, 13, 23);
    push_button(SDL_BUTTON_X2, 14, 24);
    EXPECT_EQ(describe(platform.events()),
              (std::vector<std::string>{button(1, 10, 20), button(2, 11, 21), button(3, 12, 22), button(8, 13, 23),
                                        button(9, 14, 24)}));
}

// Every wheel step is a press of its own: dy of 1 gives one button 4, while dy of -2 gives button
// 5 twice at the same position. Sideways, -1 gives button 6 and 1 gives button 7.
TEST_F(Events, WheelStepsBecomeButtonsFourToSeven) {
    push_wheel(0, 1, 5, 6);
    push_wheel(0, -2, 7, 8);
    push_wheel(-1, 0, 9, 10);
    push_wheel(1, 0, 11, 12);
    EXPECT_EQ(describe(platform.events()), (std::vector<std::string>{button(4, 5, 6), button(5, 7, 8), button(5, 7, 8),
                                                                     button(6, 9, 10), button(7, 11, 12)}));
}

TEST_F(Events, MixedEventsComeOldestFirstAndOnlyOnce) {
    push_key(SDLK_RETURN);
    push_button(SDL_BUTTON_LEFT, 1, 2);
    push_key(SDLK_w);
    push_text("w");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(describe(platform.events()),
              (std::vector<std::string>{key(Key::Return), button(1, 1, 2), key(Key::W, "w"), "quit"}));
    // The first call emptied the queue, so a second one with nothing pushed in between returns no
    // events.
    EXPECT_TRUE(platform.events().empty());
}

// Held keys follow the key events by key code, whatever scancode carries them.
TEST_F(Events, HeldKeysFollowKeyDownsAndUpsByKeyCode) {
    // Most scancodes here belong to another key on purpose: Left arrives with Escape's, A with
    // Q's. Code that went by scancode would hold the wrong key.
    const struct {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key key;
    } cases[] = {
        {SDLK_LEFT, SDL_SCANCODE_ESCAPE, Key::Left},
        {SDLK_RIGHT, SDL_SCANCODE_1, Key::Right},
        {SDLK_UP, SDL_SCANCODE_UP, Key::Up},
        {SDLK_DOWN, SDL_SCANCODE_A, Key::Down},
        {SDLK_a, SDL_SCANCODE_Q, Key::A},
        {SDLK_d, SDL_SCANCODE_2, Key::D},
        {SDLK_w, SDL_SCANCODE_Z, Key::W},
        {SDLK_s, SDL_SCANCODE_S, Key::S},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        push_key_event(SDL_KEYDOWN, c.sym, c.scancode);
        // Held keys change when events are processed, so the queue is drained after each push even
        // though the returned events aren't needed.
        platform.events();
        EXPECT_TRUE(platform.held(c.key));
        // Catches a lookup by scancode in the first case, where Left carries the scancode of
        // Escape.
        EXPECT_FALSE(platform.held(Key::Escape));
        push_key_event(SDL_KEYDOWN, c.sym, c.scancode, true);
        platform.events();
        EXPECT_TRUE(platform.held(c.key)) << "an auto-repeat is still the key held";
        // Releasing the key also leaves nothing held for the next case.
        push_key_event(SDL_KEYUP, c.sym, c.scancode);
        platform.events();
        EXPECT_FALSE(platform.held(c.key));
    }
}

// Down and up are handled in the same call, so the press is reported while the key already counts
// as released. Code that polled only held() would miss such a tap.
TEST_F(Events, KeyTappedWithinOneBatchIsSeenButNotHeld) {
    push_key_event(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    push_key_event(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(describe(platform.events()), (std::vector<std::string>{key(Key::Return)}));
    EXPECT_FALSE(platform.held(Key::Return));
}

// A keyboard that goes away with the focus may never send its key ups.
TEST_F(Events, LosingTheFocusReleasesEveryKey) {
    push_key_event(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    push_key_event(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    platform.events();
    // Both keys must be held first, or the checks after the focus loss would pass without proving
    // a release.
    ASSERT_TRUE(platform.held(Key::Left));
    ASSERT_TRUE(platform.held(Key::W));
    // No key up is pushed, so the focus event alone has to release both keys.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    platform.events();
    EXPECT_FALSE(platform.held(Key::Left));
    EXPECT_FALSE(platform.held(Key::W));
}

}  // namespace

// Screen states, keys and clicks as handle_event sees them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "platform/window/headless.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Tests here write a state into the rules, call mark(), send one event and then read the new state
// and via_of(). A reset overwrites the marked values, so mark() has to be called again before each
// event that is judged by via_of().
class Events : public GameTest {
protected:
    // Values that each road into a new state treats differently: a level
    // reset zeroes the mode timer, restart keeps it, and both give a fresh
    // score and three lives.
    void mark() {
        rules_of(game).mode_timer = 3.0;
        rules_of(game).player.score = 120;
        rules_of(game).player.lives = 1;
    }
    // The count keeps growing through a test, so callers take its value before an event and
    // compare the difference instead of expecting a fixed number.
    int clicks() const { return played().click; }
};

enum class Via { Nothing, LevelReset, Restart };

// Gives text for EXPECT_STREQ, so a failure prints the road by name instead of as a number. The
// final return is reached only by a value outside the enum.
const char* name(Via via) {
    switch (via) {
        case Via::Nothing: return "nothing";
        case Via::LevelReset: return "level reset";
        case Via::Restart: return "restart";
    }
    return "?";
}

// Which of the three roads ran since mark().
Via via_of(const Game& game) {
    // The three marked values identify the road together: 120, 1 and 3.0 mean nothing ran; 0, 3
    // and 0.0 a level reset; 0, 3 and 3.0 a restart. Score and lives alone could not separate the
    // last two. Comparing the timer with == is fine because 3.0 and 0.0 are exact doubles.
    if (rules_of(game).player.score == 120 && rules_of(game).player.lives == 1 && rules_of(game).mode_timer == 3.0)
        return Via::Nothing;
    if (rules_of(game).player.score == 0 && rules_of(game).player.lives == 3 && rules_of(game).mode_timer == 0.0)
        return Via::LevelReset;
    if (rules_of(game).player.score == 0 && rules_of(game).player.lives == 3 && rules_of(game).mode_timer == 3.0)
        return Via::Restart;
    // Any other mix, such as a new score with the old lives, fits none of the roads. The failure
    // is recorded here, so the value returned afterwards cannot hide it even where Nothing is
    // expected.
    ADD_FAILURE() << "score " << rules_of(game).player.score << " lives " << rules_of(game).player.lives
                  << " mode_timer " << rules_of(game).mode_timer;
    return Via::Nothing;
}

// The halves use integer division, so the point is a whole pixel: x 100 and width 301 give 250.
// click_on() can then convert it to int without losing anything.
Point center(const Button& b) { return {double(b.rect.x + b.rect.w / 2), double(b.rect.y + b.rect.h / 2)}; }

Event click_on(const Button& b, int button = 1) {
    const Point p = center(b);
    return Event::mouse_down(button, int(p.x), int(p.y));
}

// The play state has no buttons of its own. The menu's set is returned for it so that the function
// has a result for every state, but no caller here asks for Play.
const std::vector<Button>& set_of(const Game& game, ScreenState s) {
    switch (s) {
        case ScreenState::Menu: return buttons_of(game, ScreenState::Menu);
        case ScreenState::Pause: return buttons_of(game, ScreenState::Pause);
        case ScreenState::GameOver: return buttons_of(game, ScreenState::GameOver);
        case ScreenState::Victory: return buttons_of(game, ScreenState::Victory);
        case ScreenState::Play: break;
    }
    return buttons_of(game, ScreenState::Menu);
}

constexpr ScreenState ALL_STATES[] = {ScreenState::Menu, ScreenState::Play, ScreenState::Pause, ScreenState::GameOver,
                                      ScreenState::Victory};

// One row of the state table: a key (button < 0) or a left click on a button
// of the set of the starting state.
struct Transition {
    ScreenState from;
    // Rows with a button index ignore the key and its text; they hold Key::Other and an empty
    // string as fillers.
    Key key;
    const char* text;
    int button;  // index into the state's set, or -1 for the key
    ScreenState to;
    Via via;
};

// The end state alone does not tell these rows apart. From GameOver or Victory, both R and the
// first button lead to Play, but R restarts and leaves the mode timer at 3.0, while the button
// resets the level and sets it to 0.0.
constexpr Transition TRANSITIONS[] = {
    {ScreenState::Menu, Key::Return, "", -1, ScreenState::Play, Via::LevelReset},
    {ScreenState::Menu, Key::Space, " ", -1, ScreenState::Play, Via::LevelReset},
    {ScreenState::Menu, Key::Other, "", 0, ScreenState::Play, Via::LevelReset},  // "Start Game"
    {ScreenState::Play, Key::P, "p", -1, ScreenState::Pause, Via::Nothing},
    {ScreenState::Pause, Key::P, "p", -1, ScreenState::Play, Via::Nothing},
    {ScreenState::Pause, Key::Other, "", 0, ScreenState::Play, Via::Nothing},     // "Resume"
    {ScreenState::Pause, Key::Other, "", 1, ScreenState::Menu, Via::LevelReset},  // "Quit to Menu"
    {ScreenState::GameOver, Key::R, "r", -1, ScreenState::Play, Via::Restart},
    {ScreenState::GameOver, Key::Other, "", 0, ScreenState::Play, Via::LevelReset},  // "Retry"
    {ScreenState::GameOver, Key::Other, "", 1, ScreenState::Menu, Via::LevelReset},  // "Quit to Menu"
    {ScreenState::Victory, Key::R, "r", -1, ScreenState::Play, Via::Restart},
    {ScreenState::Victory, Key::Other, "", 0, ScreenState::Play, Via::LevelReset},  // "Play Again"
    {ScreenState::Victory, Key::Other, "", 1, ScreenState::Menu, Via::LevelReset},  // "Quit to Menu"
};

TEST_F(Events, EveryRowOfTheStateTable) {
    for (const Transition& t : TRANSITIONS) {
        SCOPED_TRACE(testing::Message() << name(t.from) << " key " << int(t.key) << " button " << t.button);
        // Forcing the starting state here lets each row start where it needs to, whatever state
        // the row before it ended in.
        rules_of(game).state = t.from;
        mark();
        const Event event = t.button < 0 ? Event::key_down(t.key, t.text) : click_on(set_of(game, t.from)[t.button]);
        handle(event);
        EXPECT_STREQ(name(rules_of(game).state), name(t.to));
        EXPECT_STREQ(name(via_of(game)), name(t.via));
    }
}

TEST_F(Events, EnterOrSpaceOutsideTheMenuStartsNothing) {
    for (ScreenState s : {ScreenState::Play, ScreenState::Pause, ScreenState::GameOver, ScreenState::Victory}) {
        for (Key k : {Key::Return, Key::Space}) {
            SCOPED_TRACE(testing::Message() << name(s) << " key " << int(k));
            rules_of(game).state = s;
            mark();
            // Space carries the character it types while Return carries none, the same pairing as
            // in the state table.
            handle(Event::key_down(k, k == Key::Space ? " " : ""));
            EXPECT_STREQ(name(rules_of(game).state), name(s));
            EXPECT_STREQ(name(via_of(game)), "nothing");
        }
    }
}

TEST_F(Events, KeypadEnterNeverStarts) {
    mark();
    handle(Event::key_down(Key::KeypadEnter));
    EXPECT_STREQ(name(rules_of(game).state), "MENU");
    EXPECT_STREQ(name(via_of(game)), "nothing");
    // A sign independent of mark(): the initial pellets still hold no value, so no level has been
    // set up. The test writes no state itself and relies on a new game being on the menu.
    EXPECT_FALSE(rules_of(game).initial_pellets.has_value());
}

TEST_F(Events, RAndPInTheWrongStatesOnlyFeedTheBuffer) {
    struct Case {
        ScreenState state;
        Key key;
        const char* text;
    };
    const Case cases[] = {
        {ScreenState::Menu, Key::R, "r"}, {ScreenState::Play, Key::R, "r"},     {ScreenState::Pause, Key::R, "r"},
        {ScreenState::Menu, Key::P, "p"}, {ScreenState::GameOver, Key::P, "p"}, {ScreenState::Victory, Key::P, "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.state) << " " << c.text);
        rules_of(game).state = c.state;
        // The buffer keeps growing from case to case, so it is emptied first. Size 1 then means
        // that this key added exactly its own letter.
        rules_of(game).cheat_buffer.clear();
        mark();
        handle(Event::key_down(c.key, c.text));
        EXPECT_STREQ(name(rules_of(game).state), name(c.state));
        EXPECT_STREQ(name(via_of(game)), "nothing");
        EXPECT_EQ(rules_of(game).cheat_buffer.size(), 1u);
        // The buffer holds char32_t. Converting the plain char is enough because the letters used
        // here are ASCII and have the same value in both types.
        EXPECT_EQ(rules_of(game).cheat_buffer[0], char32_t(c.text[0]));
    }
}

TEST_F(Events, OtherMouseButtonsOnAButtonOnlyClick) {
    // Right and middle buttons, and the four wheel steps.
    const int numbers[] = {2, 3, 4, 5, 6, 7};
    for (ScreenState s : {ScreenState::Menu, ScreenState::Pause, ScreenState::GameOver, ScreenState::Victory}) {
        for (std::size_t i = 0; i < 2; ++i) {
            for (int n : numbers) {
                SCOPED_TRACE(testing::Message() << name(s) << " button " << i << " mouse " << n);
                rules_of(game).state = s;
                mark();
                const int before = clicks();
                handle(click_on(set_of(game, s)[i], n));
                // The click is counted for each of these mouse buttons although none of them runs
                // the button underneath, so counting a click and acting on it are separate
                // effects.
                EXPECT_EQ(clicks(), before + 1);
                EXPECT_STREQ(name(rules_of(game).state), name(s));
                EXPECT_STREQ(name(via_of(game)), "nothing");
            }
        }
    }
}

TEST_F(Events, LeftClickInPlayOrOnAnEmptySpotOnlyClicks) {
    struct Case {
        ScreenState state;
        Point at;
    };
    // In play, the places of every other screen's buttons; elsewhere, a corner.
    std::vector<Case> cases;
    for (ScreenState s : {ScreenState::Menu, ScreenState::Pause, ScreenState::GameOver, ScreenState::Victory}) {
        // Button centers of the other screens are clicked during play, where a set left active by
        // mistake would react. The two corner points further down test the same screens in their
        // own state, away from their buttons.
        for (const Button& b : set_of(game, s)) cases.push_back({ScreenState::Play, center(b)});
        cases.push_back({s, {10, 10}});
        cases.push_back({s, {1910, 1070}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.state) << " at " << c.at.x << "," << c.at.y);
        rules_of(game).state = c.state;
        mark();
        const int before = clicks();
        handle(Event::mouse_down(1, int(c.at.x), int(c.at.y)));
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_STREQ(name(rules_of(game).state), name(c.state));
        EXPECT_STREQ(name(via_of(game)), "nothing");
    }
}

TEST_F(Events, ClicksOnTheRightAndBottomEdgesMiss) {
    const PixelRect r = buttons_of(game, ScreenState::Pause)[0].rect;  // "Resume"
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    struct Case {
        int x, y;
        bool hits;
    };
    // The rectangle includes its left and top edges and excludes its right and bottom ones. With x
    // 100 and width 50, clicks at 100 to 149 hit, while 99 and 150 miss. The last three rows check
    // the same rule at corners, where both axes count at once.
    const Case cases[] = {
        {r.x, cy, true},
        {r.x - 1, cy, false},
        {r.x + r.w - 1, cy, true},
        {r.x + r.w, cy, false},
        {cx, r.y, true},
        {cx, r.y - 1, false},
        {cx, r.y + r.h - 1, true},
        {cx, r.y + r.h, false},
        {r.x, r.y, true},
        {r.x + r.w - 1, r.y + r.h - 1, true},
        {r.x + r.w, r.y + r.h, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // A hit leaves the game in play, where the next click would find no button. The pause
        // state is therefore set again for each point.
        rules_of(game).state = ScreenState::Pause;
        handle(Event::mouse_down(1, c.x, c.y));
        EXPECT_STREQ(name(rules_of(game).state), c.hits ? "PLAY" : "PAUSE");
    }
}

TEST_F(Events, QuitToMenuOnThePauseScreenResetsAndThenClicks) {
    rules_of(game).state = ScreenState::Pause;
    mark();
    const int before = clicks();
    handle(click_on(buttons_of(game, ScreenState::Pause)[1]));
    EXPECT_STREQ(name(rules_of(game).state), "MENU");
    EXPECT_STREQ(name(via_of(game)), "level reset");
    // The level reset must neither swallow the click nor count it twice: the total is exactly one
    // higher even though the screen changed while the event was handled.
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(Events, ButtonsAnswerOnlyInTheirOwnState) {
    // A click where another state's button sits, while that button's set is
    // not shown, runs nothing.
    struct Case {
        ScreenState state;
        ScreenState set;
        std::size_t index;
    };
    const Case cases[] = {
        {ScreenState::Menu, ScreenState::Victory, 1},
        {ScreenState::Pause, ScreenState::Victory, 1},
        {ScreenState::GameOver, ScreenState::Pause, 0},
        {ScreenState::Victory, ScreenState::Menu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.state) << " over a button of " << name(c.set));
        const Button& b = set_of(game, c.set)[c.index];
        bool overlaps = false;
        for (const Button& own : set_of(game, c.state)) overlaps = overlaps || own.rect.contains(center(b));
        // The chosen point must lie outside the current state's own buttons. If it were inside
        // one, that button would rightly act and the checks below would blame the wrong set. The
        // point is the same center that click_on() uses.
        ASSERT_FALSE(overlaps);
        rules_of(game).state = c.state;
        mark();
        handle(click_on(b));
        EXPECT_STREQ(name(rules_of(game).state), name(c.state));
        EXPECT_STREQ(name(via_of(game)), "nothing");
    }
}

TEST_F(Events, SpaceAppendsASpaceAndEnterNothingInEveryState) {
    for (ScreenState s : ALL_STATES) {
        SCOPED_TRACE(name(s));
        rules_of(game).state = s;
        // Starting from two letters shows the difference between adding to the buffer, clearing it
        // and replacing it. An empty start could not reveal a cleared buffer.
        rules_of(game).cheat_buffer = U"ab";
        handle(Event::key_down(Key::Return));
        EXPECT_EQ(rules_of(game).cheat_buffer, U"ab");
        // Enter on the menu has just started play, so the state is set back to test Space where
        // intended. Space then starts a game from the menu too, and the expected text shows that a
        // level reset leaves the buffer alone.
        rules_of(game).state = s;
        handle(Event::key_down(Key::Space, " "));
        EXPECT_EQ(rules_of(game).cheat_buffer, U"ab ");
    }
}

TEST_F(Events, OnlyKeyDownsReachTheCheatBuffer) {
    handle(Event::key_down(Key::Other, "q"));
    handle(Event::mouse_down(1, 10, 10));
    handle(Event::mouse_down(3, 10, 10));
    // The two mouse events come after the letter, so this also shows that they leave existing text
    // in place. The comparison with a single letter relies on the buffer being empty in a new
    // game.
    EXPECT_EQ(rules_of(game).cheat_buffer, U"q");
}

}  // namespace

// The typed phrase that ends any game in victory, and the buffer behind it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "flow/game.h"
#include "flow/game_fixture.h"
#include "support/stdout_capture.h"
#include "world/world_constants.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// Thirteen characters, so it fits in the buffer of twenty. It contains an r, which restarts play
// from game over and victory, but no p, so typing it does not toggle the pause.
constexpr const char* PHRASE = "we_adore_moth";
// Compared with the whole captured output, so a second line or a missing line break fails as well.
constexpr const char* LINE = "CHEAT ACTIVATED: Instant Victory!\n";

class Cheat : public GameTest {
protected:
    // Sends the whole string as the text of a single key press, however many characters it has.
    void text(const std::string& typed) { handle(Event::key_down(Key::Other, typed)); }
    int wins() const { return played().win; }

    // Loses the last life to a ghost through the rules.
    void lose() {
        // With one life left and a ghost on her very position, a step of zero seconds is enough:
        // she does not move, and the rules find the contact.
        rules_of(game).player.lives = 1;
        rules_of(game).ghosts[0].pos = rules_of(game).player.pos;
        update(0.0);
    }
    // Empties the board and lets the rules find the victory.
    void win() {
        rules_of(game).pellets.clear();
        rules_of(game).power_pellets.clear();
        update(0.0);
    }
    // The middle of any rect that is not empty lies inside its half-open bounds, so the press hits
    // the button.
    void click(const Button& b) { handle(Event::mouse_down(1, b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2)); }
};

// The phrase is typed in four parts, to look at the state before and after its r and to show that
// twelve of the thirteen characters do not win yet.
TEST_F(Cheat, CompletesFromEveryState) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    struct Case {
        ScreenState from;
        // The R inside the phrase restarts play on the way in these states.
        bool restarts;
    };
    const Case cases[] = {
        {ScreenState::Menu, false},    {ScreenState::Play, false},   {ScreenState::Pause, false},
        {ScreenState::GameOver, true}, {ScreenState::Victory, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.from));
        rules_of(game).state = c.from;
        // One game serves every case, and the one before ended in victory: its confetti has to go,
        // or the 200 pieces counted below could be old ones.
        rules_of(game).cheat_buffer.clear();
        view_of(game).confetti_parts.clear();
        // Timer and score are set to values that tell a new heroine from a level reset: the first
        // clears the score, the second would also change the timer.
        rules_of(game).mode_timer = 3.0;
        rules_of(game).player.score = 70;
        const int before = wins();
        testing::internal::CaptureStdout();
        type("we_ado");
        EXPECT_STREQ(name(rules_of(game).state), name(c.from));
        // This key is a command and a character of the phrase at once; after restarting play it
        // must still reach the buffer.
        type("r");
        if (c.restarts) {
            EXPECT_STREQ(name(rules_of(game).state), "PLAY");
            EXPECT_EQ(rules_of(game).player.score, 0);  // a new heroine
            EXPECT_EQ(rules_of(game).mode_timer, 3.0);  // and no level reset
        } else {
            EXPECT_STREQ(name(rules_of(game).state), name(c.from));
        }
        type("e_mot");
        EXPECT_EQ(wins(), before);
        type("h");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
        EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
        EXPECT_EQ(view_of(game).confetti_parts.size(), 200u);
        EXPECT_EQ(wins(), before + 1);
        // The buffer is emptied on completion, so a further win needs the whole phrase again.
        EXPECT_TRUE(rules_of(game).cheat_buffer.empty());
    }
}

TEST_F(Cheat, PAmongTheKeysPausesPlayOnTheWay) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    rules_of(game).state = ScreenState::Play;
    type("p");
    EXPECT_STREQ(name(rules_of(game).state), "PAUSE");
    type("p");
    EXPECT_STREQ(name(rules_of(game).state), "PLAY");
    // The third p leaves the game paused, so the phrase starts from there, with the earlier keys
    // in front of it.
    type("p");
    EXPECT_STREQ(name(rules_of(game).state), "PAUSE");
    testing::internal::CaptureStdout();
    type(PHRASE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
}

TEST_F(Cheat, CompletingInVictoryThrowsANewBurstAndPlaysTheWinAgain) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    rules_of(game).state = ScreenState::Play;
    // The last letter is held back until the rules have found the victory. Typed whole in that
    // state, the phrase would restart play at its r and finish from PLAY instead.
    type("we_adore_mot");
    win();
    ASSERT_STREQ(name(rules_of(game).state), "VICTORY");
    ASSERT_EQ(wins(), 1);
    // A hundred frames are about 1.67 seconds, in which some pieces must have gone; only then do
    // 200 pieces after the last letter prove a new burst.
    for (int i = 0; i < 100; ++i) game.update_confetti(1.0 / 60);
    ASSERT_LT(view_of(game).confetti_parts.size(), 200u);
    testing::internal::CaptureStdout();
    type("h");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
    EXPECT_EQ(wins(), 2);
    ASSERT_EQ(view_of(game).confetti_parts.size(), 200u);
    // A fresh burst: every piece back over the upper half of the maze.
    expect_fresh_burst_place(game);
    for (const ConfettiParticle& p : view_of(game).confetti_parts) EXPECT_GE(p.life, 1.0);
}

TEST_F(Cheat, FromTheMenuBeforeAnyGameNothingIsReset) {
    type(PHRASE);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
    // None of these is GHOST_CENTER, (14, 10), so a ghost put back there would show.
    const Tile starts[] = {{14, 9}, {13, 9}, {15, 9}, {14, 11}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rules_of(game).ghosts[i].tile, starts[i]) << i;
        EXPECT_EQ(rules_of(game).ghosts[i].pos, center_of(starts[i])) << i;
    }
    // The initial sets are still unset, which shows that no game was started on the way to
    // victory.
    EXPECT_FALSE(rules_of(game).initial_pellets.has_value());
    EXPECT_FALSE(rules_of(game).initial_power_pellets.has_value());
    EXPECT_EQ(rules_of(game).pellets.size(), 330u);
    EXPECT_EQ(rules_of(game).power_pellets.size(), 4u);
    EXPECT_EQ(rules_of(game).player.tile, START_TILE);
}

TEST_F(Cheat, ChangesNothingButStateConfettiAndBuffer) {
    // Starts a game first; the lines below then move fields away from their starting values, so
    // that a reset of one of them would show.
    handle(Event::key_down(Key::Return));
    rules_of(game).player.score = 450;
    rules_of(game).player.lives = 2;
    rules_of(game).player.pos = {3.25, 1.5};
    rules_of(game).player.dir = {1, 0};
    rules_of(game).mode_timer = 4.5;
    rules_of(game).ghosts[2].frightened_timer = 6.0;
    rules_of(game).ghosts[2].state_timer = 2.5;
    rules_of(game).ghosts[1].pos = {7.5, 3.75};
    // A tile is taken from each set so that a refilled board would differ.
    rules_of(game).pellets.erase({1, 1});
    rules_of(game).power_pellets.erase({2, 2});
    const Scene before = scene_of(game);
    type(PHRASE);
    // The scene from before, with just the three permitted changes. The confetti is copied from
    // the game itself, so its pieces are not tested here.
    Scene expected = before;
    expected.state = ScreenState::Victory;
    expected.confetti = view_of(game).confetti_parts;
    expected.cheat_buffer.clear();
    expect_scene(scene_of(game), expected);
}

TEST_F(Cheat, KeysThatTypeNothingDoNotBreakThePhrase) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    struct Separator {
        ScreenState state;
        Key key;
    };
    // Arrows and Shift type no text; Enter and the keypad Enter neither.
    const Separator separators[] = {
        {ScreenState::Play, Key::Left},        {ScreenState::Play, Key::Down},   {ScreenState::Play, Key::Other},
        {ScreenState::Menu, Key::Up},          {ScreenState::Menu, Key::Other},  {ScreenState::Play, Key::Return},
        {ScreenState::Play, Key::KeypadEnter}, {ScreenState::Pause, Key::Right},
    };
    for (const Separator& s : separators) {
        SCOPED_TRACE(testing::Message() << name(s.state) << " key " << int(s.key));
        rules_of(game).state = s.state;
        rules_of(game).cheat_buffer.clear();
        testing::internal::CaptureStdout();
        for (char c : std::string_view(PHRASE)) {
            // The key without text comes before each of the thirteen characters; if it left
            // anything in the buffer, or cleared it, the phrase would not match.
            handle(Event::key_down(s.key));
            type(std::string(1, c));
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
        EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
    }
}

TEST_F(Cheat, BackspaceCannotMendATypo) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    testing::internal::CaptureStdout();
    type("we_adx");
    // Backspace arrives as a control character, which is rejected like any other, and it removes
    // nothing: the x stays between "we_ad" and "ore_moth".
    handle(Event::key_down(Key::Other, "\b"));
    type("ore_moth");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(name(rules_of(game).state), "MENU");
    EXPECT_EQ(rules_of(game).cheat_buffer, U"we_adxore_moth");
    testing::internal::CaptureStdout();
    // Typing the phrase anew does work. The 14 old characters and 13 new ones make 27, of which
    // the last 20 are kept: "re_moth" and then the full phrase.
    type(PHRASE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
}

TEST_F(Cheat, UpperCaseDoesNotMatch) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    // The capitals stand everywhere, at the start, at the end and in the middle, so a comparison
    // that ignored case at any of these places would be caught.
    for (const char* typed : {"WE_ADORE_MOTH", "We_adore_moth", "we_adore_motH", "we_Adore_moth"}) {
        SCOPED_TRACE(typed);
        rules_of(game).state = ScreenState::Menu;
        rules_of(game).cheat_buffer.clear();
        testing::internal::CaptureStdout();
        type(typed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_STREQ(name(rules_of(game).state), "MENU");
    }
}

TEST_F(Cheat, PrintableCharactersBeforeThePhraseDoNotStopIt) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    // The third prefix has 30 characters and overflows the buffer by itself. The last one is the
    // phrase short of its final letter, so the match must begin again in the middle of a near
    // success.
    for (const char* prefix : {"x", "hello, ", "0123456789abcdefghijklmnopqrst", "we_adore_mot"}) {
        SCOPED_TRACE(prefix);
        rules_of(game).state = ScreenState::Menu;
        rules_of(game).cheat_buffer.clear();
        type(prefix);
        testing::internal::CaptureStdout();
        type(PHRASE);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
        EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
    }
}

TEST_F(Cheat, BufferKeepsTheLastTwentyCharacters) {
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        type(typed.substr(i, 1));
        // Until twenty are typed the buffer holds everything; after that the oldest falls out. At
        // i = 24, n is 20 and the tail starts at 5, giving "f" to "y".
        const std::size_t n = std::min<std::size_t>(i + 1, 20);
        const std::string tail = typed.substr(i + 1 - n, n);
        ASSERT_EQ(rules_of(game).cheat_buffer, std::u32string(tail.begin(), tail.end())) << i;
    }
}

TEST_F(Cheat, BufferCountsCodePointsNotBytes) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    // An e acute takes two bytes in UTF-8, so a limit of twenty bytes would keep only ten of them.
    for (int i = 0; i < 25; ++i) text("\u00e9");
    EXPECT_EQ(rules_of(game).cheat_buffer, std::u32string(20, U'\u00e9'));
    text("\U0001F382");
    ASSERT_EQ(rules_of(game).cheat_buffer.size(), 20u);
    EXPECT_EQ(rules_of(game).cheat_buffer.front(), U'\u00e9');
    EXPECT_EQ(rules_of(game).cheat_buffer.back(), U'\U0001F382');
    // The phrase still fits behind the wide characters and completes.
    testing::internal::CaptureStdout();
    // Seven of the wide characters, six e acutes and the cake, stay in front of the thirteen typed
    // here.
    type(PHRASE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
}

// The text of one key press is taken whole or not at all: a letter followed by a control character
// or by broken UTF-8 adds nothing, not even the letter. Of the spaces listed, only the plain one
// is accepted.
TEST_F(Cheat, OnlyTextOfPrintableCharactersIsAppended) {
    struct Case {
        const char* label;
        std::string typed;
        std::u32string appended;  // empty: rejected
    };
    const Case cases[] = {
        {"space", " ", U" "},
        {"e acute", "\u00e9", U"\u00e9"},
        {"birthday cake", "\U0001F382", U"\U0001F382"},
        {"combining accent", "e\u0301", U"e\u0301"},
        {"two letters", "ab", U"ab"},
        {"empty", "", U""},
        {"tab", "\t", U""},
        {"backspace", "\b", U""},
        {"carriage return", "\r", U""},
        {"delete", "\x7f", U""},
        {"zero-width space (Cf)", "\u200b", U""},
        {"joined emoji with a zero-width joiner (Cf)", "\U0001F469\u200d\U0001F4BB", U""},
        {"no-break space (Zs)", "\u00a0", U""},
        {"ideographic space (Zs)", "\u3000", U""},
        {"line separator (Zl)", "\u2028", U""},
        {"paragraph separator (Zp)", "\u2029", U""},
        {"private use (Co)", "\ue000", U""},
        {"unassigned (Cn)", "\u0378", U""},
        {"letter then a control", "a\n", U""},
        {"lone lead byte", "\xc3", U""},
        {"letter then a cut sequence", "a\xc3", U""},
        {"stray continuation byte", "\x80", U""},
        {"byte never in UTF-8", "\xff", U""},
        {"overlong slash", "\xc0\xaf", U""},
        {"encoded surrogate", "\xed\xa0\x80", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting from "xy" rather than from nothing tells a rejected text, which leaves the
        // buffer alone, from one that clears it.
        rules_of(game).cheat_buffer = U"xy";
        text(c.typed);
        EXPECT_EQ(rules_of(game).cheat_buffer, U"xy" + c.appended);
    }
}

// The phrase is spread over the menu, play, game over, the menu again and play. Had any change
// between them cleared the buffer, the closing "oth" would complete nothing.
TEST_F(Cheat, BufferSurvivesEveryStateChangeAndReset) {
    SKIP_UNLESS_STDOUT_CAPTURES();
    type("we_");
    click(buttons_of(game, ScreenState::Menu)[0]);  // start_game
    ASSERT_STREQ(name(rules_of(game).state), "PLAY");
    type("ad");
    lose();
    ASSERT_STREQ(name(rules_of(game).state), "GAMEOVER");
    type("o");
    // The restart must not drop the characters typed before it, nor the r that caused it, as the
    // buffer check below shows.
    type("r");  // restart
    ASSERT_STREQ(name(rules_of(game).state), "PLAY");
    EXPECT_EQ(rules_of(game).cheat_buffer, U"we_ador");
    win();
    ASSERT_STREQ(name(rules_of(game).state), "VICTORY");
    click(buttons_of(game, ScreenState::Victory)[1]);  // go_to_menu
    ASSERT_STREQ(name(rules_of(game).state), "MENU");
    type("e_");
    click(buttons_of(game, ScreenState::Menu)[0]);
    ASSERT_STREQ(name(rules_of(game).state), "PLAY");
    type("m");
    EXPECT_EQ(rules_of(game).cheat_buffer, U"we_adore_m");
    testing::internal::CaptureStdout();
    type("oth");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), LINE);
    EXPECT_STREQ(name(rules_of(game).state), "VICTORY");
}

}  // namespace

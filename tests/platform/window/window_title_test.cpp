// The caption as X11's text properties hold it.
#include "platform/window/window_title.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// U+FFFD in UTF-8, three bytes long. Being a std::string, it can be joined to literals in the
// tables below.
const std::string FFFD = "\xEF\xBF\xBD";

TEST(ValidUtf8, EveryByteThatStartsNoCharacterBecomesAReplacement) {
    struct Case {
        std::string text, want;
    };
    // Each rejected byte is replaced on its own, not each broken sequence: the two bytes left of a
    // cut-short dash give two replacements, and a surrogate's three bytes give three.
    const Case cases[] = {
        {"Plumtide", "Plumtide"},
        {"Plumtide \xE2\x80\x94 Maze", "Plumtide \xE2\x80\x94 Maze"},
        {"cake \xF0\x9F\x8E\x82", "cake \xF0\x9F\x8E\x82"},
        {"\xFF", FFFD},
        {"a\xE2\x80", "a" + FFFD + FFFD},                 // cut short
        {"\xC0\xAF", FFFD + FFFD},                        // an overlong "/"
        {"\xED\xA0\x80", FFFD + FFFD + FFFD},             // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},  // past U+10FFFF
        {"\x80x", FFFD + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(valid_utf8(c.text), c.want);
    }
}

TEST(LegacyText, Latin1WhereItServesElseCompoundTextWithUtf8Segments) {
    struct Case {
        std::string utf8;
        bool compound;
        std::string want;
    };
    // Without compound, the bytes are plain Latin-1, so C3 A9 shrinks to E9. With it, ESC % G
    // opens a UTF-8 segment and ESC % @ closes it. Only what Latin-1 cannot serve goes inside: two
    // dashes in a row share one segment, while the é after them stays outside as E9.
    const Case cases[] = {
        {"Plumtide", false, "Plumtide"},
        {"", false, ""},
        {"caf\xC3\xA9 \xC2\xA0\xC3\xBF\ttab\nline", false, "caf\xE9 \xA0\xFF\ttab\nline"},
        // As Xlib itself writes it in a UTF-8 locale.
        {"Plumtide \xE2\x80\x94 Maze Edition (For Wenlie)", true,
         "Plumtide \x1B%G\xE2\x80\x94\x1B%@ Maze Edition (For Wenlie)"},
        {"\xE2\x80\x94\xE2\x80\x94 caf\xC3\xA9 \xF0\x9F\x8E\x82", true,
         "\x1B%G\xE2\x80\x94\xE2\x80\x94\x1B%@ caf\xE9 \x1B%G\xF0\x9F\x8E\x82\x1B%@"},
        {"bell\x07", true, "bell\x1B%G\x07\x1B%@"},  // a control STRING may not hold
        {"\xC2\x85", true, "\x1B%G\xC2\x85\x1B%@"},  // nor a C1 control
        {"bad\xFF", true, "bad\x1B%G" + FFFD + "\x1B%@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const LegacyText got = legacy_text(c.utf8);
        // The flag is checked along with the bytes because it tells a reader how to take them.
        EXPECT_EQ(got.compound, c.compound);
        EXPECT_EQ(got.bytes, c.want);
    }
}

}  // namespace

#include "platform/window_title.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The character that starts at text[at] and its length in bytes; length 0
// where no valid UTF-8 character starts there.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t least = 0;  // anything smaller is an overlong form
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > text.size()) return {0, 0};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What STRING, and compound text in its first state, hold as single bytes:
// Latin-1's printable characters, tab and newline.
bool in_latin1(char32_t c) { return c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF); }

}  // namespace

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decode_at(text, at);
        append_utf8(out, length ? c : REPLACEMENT);
        at += length ? length : 1;
    }
    return out;
}

LegacyText legacy_text(std::string_view utf8) {
    // Compound text switches to UTF-8 with ESC % G and back to its first
    // state, ASCII and Latin-1, with ESC % @.
    static constexpr std::string_view TO_UTF8 = "\x1b%G";
    static constexpr std::string_view BACK = "\x1b%@";
    LegacyText out;
    bool in_utf8 = false;
    for (std::size_t at = 0; at < utf8.size();) {
        auto [c, length] = decode_at(utf8, at);
        if (!length) c = REPLACEMENT;
        at += length ? length : 1;
        if (in_latin1(c)) {
            if (in_utf8) out.bytes += BACK;
            in_utf8 = false;
            out.bytes += static_cast<char>(c);
        } else {
            if (!in_utf8) out.bytes += TO_UTF8;
            in_utf8 = true;
            out.compound = true;
            append_utf8(out.bytes, c);
        }
    }
    if (in_utf8) out.bytes += BACK;
    return out;
}

}  // namespace platform

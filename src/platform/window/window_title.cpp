#include "platform/window/window_title.h"

#include <utf8proc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The character that starts at text[at] and its length in bytes; length 0
// where no valid UTF-8 character starts there.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                     static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    if (length <= 0) return {0, 0};
    return {static_cast<char32_t>(c), static_cast<std::size_t>(length)};
}

void append_utf8(std::string& out, char32_t c) {
    std::array<utf8proc_uint8_t, 4> bytes{};
    const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes.data());
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(n));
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

#include "platform/pictures/picture_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform {

unsigned be16(const std::vector<unsigned char>& b, std::size_t i) { return (unsigned{b[i]} << 8) | b[i + 1]; }

unsigned long be32(const std::vector<unsigned char>& b, std::size_t i) {
    return (static_cast<unsigned long>(be16(b, i)) << 16) | be16(b, i + 2);
}

bool jpeg_standalone_marker(unsigned marker) {
    return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

bool jpeg_frame_marker(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

namespace {

// Where a scan's entropy-coded data ends: at the first 0xFF that is neither
// a stuffed data byte (0xFF 0x00) nor a restart marker, fill bytes skipped as
// the decoder skips them; the end of the bytes when there is none.
std::size_t end_of_entropy_data(const std::vector<unsigned char>& b, std::size_t i) {
    for (;;) {
        const void* ff = i < b.size() ? std::memchr(b.data() + i, 0xFF, b.size() - i) : nullptr;
        if (!ff) return b.size();
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - b.data());
        std::size_t next = i + 1;
        while (next < b.size() && b[next] == 0xFF) ++next;
        if (next >= b.size()) return b.size();
        if (b[next] != 0x00 && (b[next] < 0xD0 || b[next] > 0xD7)) return i;
        i = next + 1;
    }
}

// What a frame header says of the components, to count the blocks of a scan.
struct JpegFrame {
    unsigned long width = 0, height = 0;
    unsigned h_max = 1, v_max = 1;
    struct Component {
        unsigned id, h, v;
    };
    std::vector<Component> components;
};

unsigned long long ceil_div(unsigned long long a, unsigned long long b) { return (a + b - 1) / b; }

// The frame header whose segment (from its length) starts at i; nothing when
// it is malformed.
std::optional<JpegFrame> read_frame(const std::vector<unsigned char>& b, std::size_t i, unsigned length) {
    if (length < 8) return std::nullopt;
    JpegFrame f;
    f.height = be16(b, i + 3);
    f.width = be16(b, i + 5);
    const unsigned n = b[i + 7];
    if (n == 0 || length != 8 + 3 * n) return std::nullopt;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t c = i + 8 + 3 * k;
        const unsigned h = b[c + 1] >> 4, v = b[c + 1] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
        f.components.push_back({b[c], h, v});
        f.h_max = std::max(f.h_max, h);
        f.v_max = std::max(f.v_max, v);
    }
    return f;
}

// The blocks the decoder passes over in the scan whose header (from its
// length) starts at i: a component's own blocks when it is alone in the
// scan, else every block of every MCU. Nothing when the header is malformed.
std::optional<unsigned long long> scan_blocks(const JpegFrame& f, const std::vector<unsigned char>& b, std::size_t i,
                                              unsigned length) {
    if (length < 3) return std::nullopt;
    const unsigned n = b[i + 2];
    if (n < 1 || n > 4 || length != 6 + 2 * n) return std::nullopt;
    unsigned long long per_mcu = 0, alone = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned id = b[i + 3 + 2 * k];
        const auto c = std::find_if(f.components.begin(), f.components.end(),
                                    [id](const JpegFrame::Component& x) { return x.id == id; });
        if (c == f.components.end()) return std::nullopt;
        per_mcu += static_cast<unsigned long long>(c->h) * c->v;
        alone = ceil_div(ceil_div(static_cast<unsigned long long>(f.width) * c->h, f.h_max), 8) *
                ceil_div(ceil_div(static_cast<unsigned long long>(f.height) * c->v, f.v_max), 8);
    }
    if (n == 1) return alone;
    return ceil_div(f.width, 8ULL * f.h_max) * ceil_div(f.height, 8ULL * f.v_max) * per_mcu;
}

constexpr std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 that closes each PNG chunk, over its type and data.
std::uint32_t crc32(const unsigned char* p, std::size_t n) {
    static constexpr std::array<std::uint32_t, 256> TABLE = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = TABLE[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

unsigned long long saturating_mul(unsigned long long a, unsigned long long b) {
    return a != 0 && b > ~0ULL / a ? ~0ULL : a * b;
}

// The bytes a PNG's filtered rows take before compression (each row one
// filter byte, then its pixels packed), over the seven passes when
// interlaced; rows counts the rows of all passes.
unsigned long long raw_bytes(unsigned long width, unsigned long height, unsigned bits, bool interlaced,
                             unsigned long long& rows) {
    struct Pass {
        unsigned long x0, y0, dx, dy;
    };
    static constexpr Pass WHOLE[] = {{0, 0, 1, 1}};
    static constexpr Pass ADAM7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    unsigned long long total = 0;
    rows = 0;
    for (const Pass& p : interlaced ? std::span<const Pass>(ADAM7) : std::span<const Pass>(WHOLE)) {
        const unsigned long long w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const unsigned long long h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        if (w == 0 || h == 0) continue;
        const unsigned long long row = 1 + (saturating_mul(w, bits) + 7) / 8;
        total = std::min(total + saturating_mul(row, h), 1ULL << 50);
        rows += h;
    }
    return total;
}

// Bits per pixel for a valid pair of bit depth and color type, else 0.
unsigned png_bits_per_pixel(unsigned depth, unsigned color) {
    const bool low = depth == 1 || depth == 2 || depth == 4;
    const bool high = depth == 8 || depth == 16;
    switch (color) {
        case 0: return low || high ? depth : 0;
        case 3: return low || depth == 8 ? depth : 0;
        case 2: return high ? 3 * depth : 0;
        case 4: return high ? 2 * depth : 0;
        case 6: return high ? 4 * depth : 0;
        default: return 0;
    }
}

struct Span {
    std::size_t start, length;
};

// Follows a zlib stream, split over the data of a PNG's IDAT chunks, through
// all its deflate blocks, counting the bytes it inflates to without making
// them: a copy from earlier output adds its length, whatever it copies. So
// it costs a pass over the compressed bits and no memory, and stops as soon
// as the count passes a limit.
class InflatedLength {
public:
    enum class Outcome { complete, cut_short, damaged, too_long };

    InflatedLength(const std::vector<unsigned char>& bytes, const std::vector<Span>& spans, unsigned long long limit)
        : bytes_(bytes), spans_(spans), limit_(limit) {
        if (!spans_.empty()) {
            pos_ = spans_[0].start;
            end_ = pos_ + spans_[0].length;
        }
    }

    // Runs the stream to its last block's end, or to the first fault.
    Outcome run() {
        unsigned cmf = 0, flg = 0;
        if (!bits(8, cmf) || !bits(8, flg)) return cut_short();
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) {
            damaged("not a zlib stream");
            return outcome_;
        }
        for (;;) {
            unsigned last = 0, type = 0;
            if (!bits(1, last) || !bits(2, type)) return cut_short();
            const bool ok = type == 0   ? stored()
                            : type == 1 ? fixed()
                            : type == 2 ? dynamic()
                                        : damaged("a block of type 3");
            if (!ok) return outcome_;
            if (last) return Outcome::complete;
        }
    }

    // The bytes counted so far; all of them once run was complete.
    unsigned long long length() const { return length_; }
    // What was wrong once run found a block damaged.
    const char* why() const { return why_; }

private:
    static constexpr int FAST_BITS = 9;
    struct Huffman {
        std::array<short, 16> count{};    // codes of each length
        std::array<short, 288> symbol{};  // symbols in code order
        // By the next FAST_BITS bits: symbol << 4 | code length, for the codes
        // no longer than that; 0 for the rest.
        std::array<std::uint16_t, 1 << FAST_BITS> fast{};
    };

    const std::vector<unsigned char>& bytes_;
    const std::vector<Span>& spans_;
    unsigned long long limit_;
    std::size_t span_ = 0, pos_ = 0, end_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
    unsigned long long length_ = 0;
    Outcome outcome_ = Outcome::complete;
    const char* why_ = "";

    bool cut_short_flag() {
        outcome_ = Outcome::cut_short;
        return false;
    }
    Outcome cut_short() {
        cut_short_flag();
        return outcome_;
    }
    bool damaged(const char* why) {
        outcome_ = Outcome::damaged;
        why_ = why;
        return false;
    }
    bool add(unsigned long long n) {
        length_ += n;
        if (length_ <= limit_) return true;
        outcome_ = Outcome::too_long;
        return false;
    }

    // The next byte of the stream, or -1 past its last chunk.
    int byte() {
        while (pos_ == end_) {
            if (++span_ >= spans_.size()) return -1;
            pos_ = spans_[span_].start;
            end_ = pos_ + spans_[span_].length;
        }
        return bytes_[pos_++];
    }

    // At least n (at most 24) bits held; false when the stream ends first.
    bool fill(int n) {
        while (held_ < n) {
            const int c = byte();
            if (c < 0) return false;
            buffer_ |= static_cast<std::uint32_t>(c) << held_;
            held_ += 8;
        }
        return true;
    }

    // The next n (at most 16) bits, first bit lowest; false past the end.
    bool bits(int n, unsigned& value) {
        if (!fill(n)) return false;
        value = buffer_ & ((1u << n) - 1);
        buffer_ >>= n;
        held_ -= n;
        return true;
    }

    // The code with these lengths; 0 when complete, more when some codes are
    // left unused, less when more are used than there are.
    static int build(Huffman& h, const unsigned char* lengths, int n) {
        h.count.fill(0);
        for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
        if (h.count[0] == n) return 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = 2 * left - h.count[len];
            if (left < 0) return left;
        }
        std::array<short, 16> offset{};
        for (int len = 1; len < 15; ++len) offset[len + 1] = static_cast<short>(offset[len] + h.count[len]);
        for (int s = 0; s < n; ++s) {
            if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = static_cast<short>(s);
        }
        // Canonical codes, each entered under its bits as the stream holds
        // them (first bit lowest), for every value of the bits after it.
        h.fast.fill(0);
        std::array<unsigned, 16> next{};
        for (int len = 2; len < 16; ++len) next[len] = (next[len - 1] + h.count[len - 1]) << 1;
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const unsigned code = next[len]++;
            if (len > FAST_BITS) continue;
            unsigned reversed = 0;
            for (int k = 0; k < len; ++k) reversed |= ((code >> k) & 1) << (len - 1 - k);
            for (unsigned k = reversed; k < h.fast.size(); k += 1u << len) {
                h.fast[k] = static_cast<std::uint16_t>(s << 4 | len);
            }
        }
        return left;
    }

    // The next symbol of the code: -1 past the end, -2 for a code it lacks.
    int decode(const Huffman& h) {
        if (fill(FAST_BITS)) {
            const std::uint16_t entry = h.fast[buffer_ & ((1u << FAST_BITS) - 1)];
            if (entry != 0) {
                buffer_ >>= entry & 15;
                held_ -= entry & 15;
                return entry >> 4;
            }
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            unsigned bit = 0;
            if (!bits(1, bit)) return -1;
            code |= static_cast<int>(bit);
            const int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -2;
    }

    bool stored() {
        // To the byte boundary; whole bytes already held are the block's.
        buffer_ >>= held_ % 8;
        held_ -= held_ % 8;
        unsigned len = 0, nlen = 0;
        if (!bits(16, len) || !bits(16, nlen)) return cut_short_flag();
        if (len != (~nlen & 0xFFFFu)) return damaged("a stored block of two lengths");
        unsigned left = len;
        for (; left > 0 && held_ >= 8; --left) {
            buffer_ >>= 8;
            held_ -= 8;
        }
        while (left > 0) {
            if (pos_ == end_ && byte() >= 0) --pos_;  // step into the next chunk
            if (pos_ == end_) return cut_short_flag();
            const std::size_t n = std::min<std::size_t>(left, end_ - pos_);
            pos_ += n;
            left -= static_cast<unsigned>(n);
        }
        return add(len);
    }

    bool codes(const Huffman& lengths, const Huffman& distances) {
        static constexpr short LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr short LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr short DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr short DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int symbol = decode(lengths);
            if (symbol == -1) return cut_short_flag();
            if (symbol < 0) return damaged("a code it does not define");
            if (symbol == 256) return true;
            if (symbol < 256) {
                if (!add(1)) return false;
                continue;
            }
            symbol -= 257;
            if (symbol >= 29) return damaged("a length code out of range");
            unsigned extra = 0;
            if (!bits(LENGTH_EXTRA[symbol], extra)) return cut_short_flag();
            const unsigned long long length = static_cast<unsigned long long>(LENGTH_BASE[symbol]) + extra;
            symbol = decode(distances);
            if (symbol == -1) return cut_short_flag();
            if (symbol < 0) return damaged("a code it does not define");
            if (symbol >= 30) return damaged("a distance code out of range");
            if (!bits(DISTANCE_EXTRA[symbol], extra)) return cut_short_flag();
            if (static_cast<unsigned long long>(DISTANCE_BASE[symbol]) + extra > length_) {
                return damaged("a copy from before its start");
            }
            if (!add(length)) return false;
        }
    }

    bool fixed() {
        static const std::array<Huffman, 2> TABLES = [] {
            std::array<Huffman, 2> t;
            unsigned char lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            build(t[0], lengths, 288);
            std::fill(lengths, lengths + 30, 5);
            build(t[1], lengths, 30);
            return t;
        }();
        return codes(TABLES[0], TABLES[1]);
    }

    bool dynamic() {
        static constexpr unsigned char ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        unsigned nlen = 0, ndist = 0, ncode = 0;
        if (!bits(5, nlen) || !bits(5, ndist) || !bits(4, ncode)) return cut_short_flag();
        nlen += 257;
        ndist += 1;
        ncode += 4;
        if (nlen > 286 || ndist > 30) return damaged("too many codes");
        unsigned char lengths[320] = {};
        for (unsigned i = 0; i < ncode; ++i) {
            unsigned len = 0;
            if (!bits(3, len)) return cut_short_flag();
            lengths[ORDER[i]] = static_cast<unsigned char>(len);
        }
        Huffman code_lengths, literals, distances;
        if (build(code_lengths, lengths, 19) != 0) return damaged("an incomplete code");
        std::fill(std::begin(lengths), std::end(lengths), 0);
        for (unsigned i = 0; i < nlen + ndist;) {
            const int symbol = decode(code_lengths);
            if (symbol == -1) return cut_short_flag();
            if (symbol < 0) return damaged("a code it does not define");
            if (symbol < 16) {
                lengths[i++] = static_cast<unsigned char>(symbol);
                continue;
            }
            unsigned repeat = 0, value = 0;
            if (symbol == 16) {
                if (i == 0) return damaged("a repeat with nothing before it");
                value = lengths[i - 1];
                if (!bits(2, repeat)) return cut_short_flag();
                repeat += 3;
            } else if (symbol == 17) {
                if (!bits(3, repeat)) return cut_short_flag();
                repeat += 3;
            } else {
                if (!bits(7, repeat)) return cut_short_flag();
                repeat += 11;
            }
            if (i + repeat > nlen + ndist) return damaged("too many code lengths");
            while (repeat-- > 0) lengths[i++] = static_cast<unsigned char>(value);
        }
        if (lengths[256] == 0) return damaged("no end-of-block code");
        // A code may be incomplete only when it is a single code.
        const int left = build(literals, lengths, static_cast<int>(nlen));
        if (left < 0 || (left > 0 && static_cast<int>(nlen) - literals.count[0] != 1)) {
            return damaged("an incomplete code");
        }
        const int dleft = build(distances, lengths + nlen, static_cast<int>(ndist));
        if (dleft < 0 || (dleft > 0 && static_cast<int>(ndist) - distances.count[0] != 1)) {
            return damaged("an incomplete code");
        }
        return codes(literals, distances);
    }
};

// A chunk type as text when it is four letters, as every valid one is.
std::string chunk_name(const std::vector<unsigned char>& b, std::size_t i) {
    for (std::size_t k = i; k < i + 4; ++k) {
        if (!((b[k] >= 'A' && b[k] <= 'Z') || (b[k] >= 'a' && b[k] <= 'z'))) return "unnamed";
    }
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(i) + 4);
}

}  // namespace

std::optional<std::string> jpeg_damage(const std::vector<unsigned char>& b) {
    const std::string cut_short = "damaged JPEG: cut short before its end marker";
    std::size_t i = 2;
    long long scans = 0;
    unsigned long long blocks = 0;
    std::optional<JpegFrame> frame;
    for (;;) {
        if (i >= b.size()) return cut_short;
        if (b[i] != 0xFF) return "damaged JPEG: other bytes where a marker belongs, at byte " + std::to_string(i);
        while (i < b.size() && b[i] == 0xFF) ++i;
        if (i >= b.size()) return cut_short;
        const unsigned marker = b[i++];
        if (marker == 0xD9) break;
        if (marker == 0x00) return "damaged JPEG: other bytes where a marker belongs, at byte " + std::to_string(i - 2);
        if (jpeg_standalone_marker(marker)) continue;
        if (i + 2 > b.size() || i + be16(b, i) > b.size()) return "damaged JPEG: cut short inside a marker segment";
        const unsigned length = be16(b, i);
        if (length < 2) return "damaged JPEG: a marker segment of length " + std::to_string(length);
        if (jpeg_frame_marker(marker)) {
            if (frame) return "damaged JPEG: a second frame header";
            frame = read_frame(b, i, length);
            if (!frame) return std::string("damaged JPEG: its frame header is malformed");
        }
        if (marker == 0xDA) {
            if (!frame) return "not a JPEG or PNG picture: a scan before any frame header";
            const std::optional<unsigned long long> scanned = scan_blocks(*frame, b, i, length);
            if (!scanned) return std::string("damaged JPEG: a scan header is malformed");
            ++scans;
            blocks += *scanned;
            i = end_of_entropy_data(b, i + length);
        } else {
            i += length;
        }
    }
    if (scans == 0) return "damaged JPEG: it has no scan";
    if (scans > MAX_JPEG_SCANS) {
        return "a JPEG of " + std::to_string(scans) + " scans, more than the " + std::to_string(MAX_JPEG_SCANS) +
               " a picture may have";
    }
    if (blocks > MAX_JPEG_SCANNED_BLOCKS) {
        return "a JPEG whose " + std::to_string(scans) + " scans pass over " + std::to_string(blocks) +
               " blocks, more than the " + std::to_string(MAX_JPEG_SCANNED_BLOCKS) + " a picture may take";
    }
    return std::nullopt;
}

std::optional<std::string> png_damage(const std::vector<unsigned char>& b) {
    unsigned long width = 0, height = 0;
    unsigned long long raw = 0, rows = 0, compressed_limit = 0, compressed = 0;
    std::vector<Span> idat;
    bool after_idat = false;
    std::size_t i = 8;
    if (b.size() < i) return "damaged PNG: cut short inside its signature";
    for (bool first = true;; first = false) {
        if (i == b.size()) return "damaged PNG: cut short before its IEND chunk";
        if (b.size() - i < 8) return "damaged PNG: cut short inside a chunk";
        const unsigned long length = be32(b, i);
        const std::string name = chunk_name(b, i + 4);
        if (length > 0x7FFFFFFFul) return "damaged PNG: its " + name + " chunk has an impossible length";
        if (b.size() - i - 8 < length + 4ull) return "damaged PNG: cut short inside its " + name + " chunk";
        const std::size_t data = i + 8;
        if (first != (name == "IHDR")) return "damaged PNG: its header chunk is missing or misplaced";
        const bool is_idat = name == "IDAT";
        if (is_idat) {
            // Bounded before any checksum is summed, so a huge stream is
            // refused at once.
            if (after_idat) return "damaged PNG: its IDAT chunks are not together";
            compressed += length;
            if (compressed > compressed_limit) {
                return "a " + std::to_string(width) + " x " + std::to_string(height) +
                       " PNG with more compressed pixel data than the " + std::to_string(compressed_limit) +
                       " bytes its pixels can need";
            }
        }
        if (crc32(b.data() + i + 4, length + 4) != be32(b, data + length)) {
            return "damaged PNG: the checksum of its " + name + " chunk does not match";
        }
        if (first) {
            if (length != 13) return "damaged PNG: a header chunk of " + std::to_string(length) + " bytes";
            width = be32(b, data);
            height = be32(b, data + 4);
            const unsigned bits = png_bits_per_pixel(b[data + 8], b[data + 9]);
            if (width == 0 || height == 0 || width > 0x7FFFFFFFul || height > 0x7FFFFFFFul || bits == 0 ||
                b[data + 10] != 0 || b[data + 11] != 0 || b[data + 12] > 1) {
                return "damaged PNG: its header chunk is malformed";
            }
            raw = raw_bytes(width, height, bits, b[data + 12] == 1, rows);
            // What deflate may add to data it cannot shrink (stored blocks,
            // a flush at every row), and the stream's own header and check.
            compressed_limit = raw + raw / 8 + raw / 64 + 12 * rows + 1024;
        }
        if (is_idat) {
            idat.push_back(Span{data, length});
        } else if (!idat.empty()) {
            after_idat = true;
        }
        if (name == "IEND") break;
        i = data + length + 4;
    }
    if (idat.empty()) return "damaged PNG: it has no pixel data";
    InflatedLength inflated(b, idat, raw + PNG_EXTRA_INFLATED_BYTES);
    switch (inflated.run()) {
        case InflatedLength::Outcome::cut_short: return std::string("damaged PNG: its compressed pixels are cut short");
        case InflatedLength::Outcome::damaged:
            return std::string("damaged PNG: its compressed pixels hold ") + inflated.why();
        case InflatedLength::Outcome::too_long:
            return "a " + std::to_string(width) + " x " + std::to_string(height) +
                   " PNG whose compressed pixels inflate to more than the " +
                   std::to_string(raw + PNG_EXTRA_INFLATED_BYTES) + " bytes its pixels can need";
        case InflatedLength::Outcome::complete: break;
    }
    if (inflated.length() < raw) {
        return "damaged PNG: its compressed pixels inflate to " + std::to_string(inflated.length()) +
               " bytes, short of the " + std::to_string(raw) + " its rows take";
    }
    return std::nullopt;
}

}  // namespace platform

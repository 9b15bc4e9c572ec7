#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The most scans a JPEG may have. Each scan costs the decoder a pass over
// every block of the picture whatever its size on disk, so a few bytes a scan
// can keep a decoder busy for minutes; encoders write about ten, and even
// one scan per coefficient and component stays well below this.
constexpr long long MAX_JPEG_SCANS = 500;

// The most blocks a JPEG's scans may pass over in all, a block counted once
// for each scan that holds it: 32 passes over a 4096 × 4096 picture of three
// full components, where a progressive encoder makes about five. It bounds
// the decoding time as the file size cannot, since a scan of a bit a block
// is small beside the picture it covers: at the bound, about 1.2 s here.
constexpr unsigned long long MAX_JPEG_SCANNED_BLOCKS = 32ULL * 3 * (4096 / 8) * (4096 / 8);

// What a PNG's compressed pixels may inflate to beyond the rows its header
// implies: decoders read the stream to its end, so this bounds their work.
constexpr unsigned long long PNG_EXTRA_INFLATED_BYTES = 1ULL << 20;

// The big-endian 16- and 32-bit numbers at b[i]; the caller has checked
// that they lie inside b.
unsigned be16(const std::vector<unsigned char>& b, std::size_t i);
unsigned long be32(const std::vector<unsigned char>& b, std::size_t i);
// JPEG markers that stand alone, without a length: SOI, TEM and the restarts.
bool jpeg_standalone_marker(unsigned marker);
// JPEG markers that begin a frame header (SOFn), whose segment holds the size.
bool jpeg_frame_marker(unsigned marker);

// What is wrong with a JPEG (bytes starting with its SOI marker) as read from
// its markers alone: cut short, a marker missing, misplaced or malformed, no
// scan, more scans than MAX_JPEG_SCANS, or scans passing over more blocks
// than MAX_JPEG_SCANNED_BLOCKS. Nothing when its structure is sound.
std::optional<std::string> jpeg_damage(const std::vector<unsigned char>& bytes);

// What is wrong with a PNG (bytes starting with its signature): cut short, a
// chunk's checksum or its header wrong, no pixel data, or compressed pixel
// data that is damaged, longer than its pixels can need, or inflates to more
// than their rows and PNG_EXTRA_INFLATED_BYTES. Read without decoding any
// pixel. Nothing when its structure is sound.
std::optional<std::string> png_damage(const std::vector<unsigned char>& bytes);

}  // namespace platform

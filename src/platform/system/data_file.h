#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The largest data file the game reads: many times any picture, effect or
// music it ships (the music is under a megabyte), yet small enough that
// holding one whole in memory at start costs nothing worth counting.
constexpr std::size_t MAX_DATA_FILE_BYTES = std::size_t{64} << 20;

// Reads a whole data file through one open: a FIFO, a directory or a device
// is refused before anything is read, and so is a file of more than
// max_bytes. Throws StartupError "cannot load FILE: why" on any failure,
// running out of memory included.
std::vector<unsigned char> read_data_file(const std::string& file, std::size_t max_bytes = MAX_DATA_FILE_BYTES);

}  // namespace platform

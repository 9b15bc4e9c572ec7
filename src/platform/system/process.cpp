// The line writer's queue, the same on every system; the writes themselves
// are each system's own (process_posix.cpp, process_windows.cpp).
#include "platform/system/process.h"

#include <string>
#include <utility>

namespace platform {

LineWriter::LineWriter(int fd) : fd_(fd) {}

void LineWriter::write_line(std::string_view text) {
    if (queue_.size() < MAX_QUEUED) {
        std::string line(text.substr(0, MAX_LINE - 1));
        line += '\n';
        queue_.push_back(std::move(line));
    }
    flush();
}

bool LineWriter::advance(std::size_t written) {
    std::string& line = queue_.front();
    if (written < line.size()) {
        line.erase(0, written);
        return false;
    }
    queue_.pop_front();
    return true;
}

}  // namespace platform

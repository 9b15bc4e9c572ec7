#include "platform/window/video_driver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The ids the probe gives its objects: the display is always 1.
constexpr std::uint32_t DISPLAY = 1;
constexpr std::uint32_t REGISTRY = 2;
constexpr std::uint32_t CALLBACK = 3;
// A real compositor lists a few kilobytes of globals; past this it is no compositor.
constexpr std::size_t MOST_BYTES = 1 << 20;

// The globals without which SDL's Wayland driver cannot show the game: it
// fails or crashes when one is missing (a compositor with no seat, say).
constexpr std::array<std::string_view, 5> NEEDED = {"wl_compositor", "wl_shm", "wl_seat", "wl_output", "xdg_wm_base"};

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, sizeof w);
    return w;
}

// Reads messages until the sync's callback is done; the interfaces the
// registry announced meanwhile, or nothing when the peer fails first.
bool read_globals(int fd, std::chrono::steady_clock::time_point deadline, std::set<std::string, std::less<>>& found) {
    std::vector<std::uint8_t> buffer;
    std::size_t at = 0;
    for (;;) {
        // Whole messages first: object, size and opcode, arguments.
        while (buffer.size() - at >= 8) {
            const std::uint32_t object = word_at(buffer, at);
            const std::uint32_t size = word_at(buffer, at + 4) >> 16;
            const std::uint32_t opcode = word_at(buffer, at + 4) & 0xFFFF;
            if (size < 8 || size % 4 != 0) return false;
            if (buffer.size() - at < size) break;
            if (object == DISPLAY && opcode == 0) return false;     // wl_display.error
            if (object == CALLBACK && opcode == 0) return true;     // wl_callback.done
            if (object == REGISTRY && opcode == 0 && size >= 16) {  // wl_registry.global: name, interface, version
                const std::uint32_t length = word_at(buffer, at + 12);
                if (length >= 1 && 16 + length <= size) {
                    found.emplace(reinterpret_cast<const char*>(buffer.data() + at + 16), length - 1);
                }
            }
            at += size;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || buffer.size() > MOST_BYTES) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        std::array<std::uint8_t, 4096> chunk{};
        const ssize_t got = recv(fd, chunk.data(), chunk.size(), 0);
        if (got <= 0) return false;  // hung up
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + got);
    }
}

}  // namespace

bool wayland_compositor_answers(const std::string& path, int timeout_ms) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Non-blocking, so that a compositor that hangs with its queue of new
    // connections full counts as not there instead of stalling the start.
    const Socket socket_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket_.fd() < 0) return false;
    if (connect(socket_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    // wl_display.get_registry, then wl_display.sync: the callback is done
    // once every global has been announced.
    const std::array<std::uint32_t, 6> requests = {DISPLAY, (12U << 16) | 1U, REGISTRY,
                                                   DISPLAY, (12U << 16) | 0U, CALLBACK};
    const auto sent = send(socket_.fd(), requests.data(), sizeof requests, MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(sizeof requests)) return false;
    std::set<std::string, std::less<>> found;
    if (!read_globals(socket_.fd(), deadline, found)) return false;
    return std::all_of(NEEDED.begin(), NEEDED.end(), [&](std::string_view name) { return found.count(name) > 0; });
}

}  // namespace platform

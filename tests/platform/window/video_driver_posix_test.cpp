// The probe that tells a live Wayland compositor from a socket that only
// looks like one, against small servers that answer as told.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/video_driver.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t REGISTRY = 2;  // the ids the probe gives its objects
constexpr std::uint32_t CALLBACK = 3;
constexpr const char* EVERYTHING[] = {"wl_compositor", "wl_subcompositor",      "wl_shm", "wl_seat", "wl_output",
                                      "xdg_wm_base",   "wl_data_device_manager"};

void put(std::vector<std::uint8_t>& out, std::uint32_t word) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&word);
    out.insert(out.end(), bytes, bytes + sizeof word);
}

// A wl_registry.global event for that interface.
void announce(std::vector<std::uint8_t>& out, std::uint32_t name, const std::string& interface) {
    const std::uint32_t length = static_cast<std::uint32_t>(interface.size()) + 1;
    const std::uint32_t padded = (length + 3) / 4 * 4;
    put(out, REGISTRY);
    put(out, ((20 + padded) << 16) | 0);
    put(out, name);
    put(out, length);
    out.insert(out.end(), interface.begin(), interface.end());
    out.insert(out.end(), padded - interface.size(), 0);
    put(out, 1);  // version
}

std::vector<std::uint8_t> registry_of(const std::vector<std::string>& interfaces) {
    std::vector<std::uint8_t> out;
    std::uint32_t name = 1;
    for (const std::string& interface : interfaces) announce(out, name++, interface);
    put(out, CALLBACK);  // wl_callback.done
    put(out, (12 << 16) | 0);
    put(out, 0);
    return out;
}

std::vector<std::string> all_but(const std::string& missing) {
    std::vector<std::string> out;
    for (const char* name : EVERYTHING) {
        if (name != missing) out.emplace_back(name);
    }
    return out;
}

// A socket in a folder of its own that answers one connection as told:
// with these bytes (in pieces of `piece` bytes), by hanging up, or not at
// all; or that is bound but never listens.
class FakeServer {
public:
    enum class Kind { Answer, HangUp, Silent, NotListening };

    FakeServer(Kind kind, std::vector<std::uint8_t> reply = {}, std::size_t piece = 0)
        : dir_(fs::temp_directory_path() /
               ("plumtide_video_driver_test_" + std::to_string(getpid()) + "_" + std::to_string(++count_))) {
        fs::create_directories(dir_);
        path_ = (dir_ / "wayland-0").string();
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (kind == Kind::NotListening) return;
        EXPECT_EQ(listen(fd_, 4), 0);
        thread_ = std::thread([this, kind, reply = std::move(reply), piece] {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            if (kind == Kind::Answer) {
                const std::size_t step = piece ? piece : reply.size();
                for (std::size_t at = 0; at < reply.size(); at += step) {
                    send(client, reply.data() + at, std::min(step, reply.size() - at), MSG_NOSIGNAL);
                    if (piece) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            if (kind != Kind::HangUp) {
                char sink[256];
                while (recv(client, sink, sizeof sink, 0) > 0) {
                }  // until the probe hangs up
            }
            close(client);
        });
    }
    ~FakeServer() {
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
        fs::remove_all(dir_);
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    const std::string& path() const { return path_; }

private:
    static inline int count_ = 0;
    fs::path dir_;
    std::string path_;
    int fd_ = -1;
    std::thread thread_;
};

using Kind = FakeServer::Kind;

TEST(WaylandCompositorAnswers, OnlyACompositorWithEverythingAWindowNeeds) {
    const std::vector<std::string> everything(std::begin(EVERYTHING), std::end(EVERYTHING));
    std::vector<std::uint8_t> error;  // wl_display.error: object 1, code 1, "no"
    put(error, 1);
    put(error, (24 << 16) | 0);
    put(error, 1);
    put(error, 1);
    put(error, 3);
    error.insert(error.end(), {'n', 'o', 0, 0});
    std::vector<std::uint8_t> unfinished = registry_of(everything);
    unfinished.resize(unfinished.size() - 12);  // every global, but no answer to the sync
    struct Case {
        const char* what;
        Kind kind;
        std::vector<std::uint8_t> reply;
        std::size_t piece;
        bool want;
    };
    const Case cases[] = {
        {"every global", Kind::Answer, registry_of(everything), 0, true},
        {"every global, a few bytes at a time", Kind::Answer, registry_of(everything), 5, true},
        {"no seat", Kind::Answer, registry_of(all_but("wl_seat")), 0, false},
        {"no output", Kind::Answer, registry_of(all_but("wl_output")), 0, false},
        {"no xdg_wm_base", Kind::Answer, registry_of(all_but("xdg_wm_base")), 0, false},
        {"no wl_compositor", Kind::Answer, registry_of(all_but("wl_compositor")), 0, false},
        {"no wl_shm", Kind::Answer, registry_of(all_but("wl_shm")), 0, false},
        {"an error", Kind::Answer, error, 0, false},
        {"no answer to the sync", Kind::Answer, unfinished, 0, false},
        {"a hang-up", Kind::HangUp, {}, 0, false},
        {"silence", Kind::Silent, {}, 0, false},
        {"a socket nobody listens on", Kind::NotListening, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FakeServer server(c.kind, c.reply, c.piece);
        // A compositor that answers is judged by what it says, so a loaded
        // machine's slow trickle gets time; silence costs the whole budget.
        const int budget_ms = c.want ? 5000 : 300;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wayland_compositor_answers(server.path(), budget_ms), c.want);
        // Nothing costs more than the budget, but for the machine's own delays.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(budget_ms + 2000));
    }
}

TEST(WaylandCompositorAnswers, NoSocketNoCompositor) {
    EXPECT_FALSE(wayland_compositor_answers("", 300));
    EXPECT_FALSE(wayland_compositor_answers("/nonexistent/plumtide/wayland-0", 300));
    EXPECT_FALSE(wayland_compositor_answers("/" + std::string(200, 'x'), 300));  // longer than a socket path may be
    EXPECT_FALSE(wayland_compositor_answers("/etc/passwd", 300));                // a file, not a socket
}

}  // namespace

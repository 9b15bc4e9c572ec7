#include "platform/system/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/system/startup_error.h"

namespace platform {

namespace {

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

[[noreturn]] void fail(const std::string& file, const std::string& why) { throw cannot_load(file, why); }

}  // namespace

std::vector<unsigned char> read_data_file(const std::string& file, std::size_t max_bytes) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting
    // for a writer; on a regular file the flag changes nothing.
    const FileDescriptor f{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) fail(file, std::strerror(errno));
    struct stat st {};
    if (fstat(f.fd, &st) != 0) fail(file, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) fail(file, "not a regular file");
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > max_bytes) {
        fail(file, "larger than " + std::to_string(max_bytes >> 20) + " MB");
    }
    std::vector<unsigned char> bytes;
    try {
        // One byte more than allowed, so that a file growing while it is read
        // is caught too.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (bytes.size() > max_bytes) fail(file, "larger than " + std::to_string(max_bytes >> 20) + " MB");
                bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
            }
            const ssize_t n = read(f.fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(file, std::strerror(errno));
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        bytes.resize(filled);
    } catch (const std::bad_alloc&) {
        fail(file, "out of memory");
    }
    return bytes;
}

}  // namespace platform

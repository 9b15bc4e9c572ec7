#include "platform/system/process.h"

#include <SDL_hints.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

volatile std::sig_atomic_t quit_flag = 0;
bool taken = false;
// Ends the process once the grace after a quit signal is over.
timer_t grace_timer{};
bool have_grace_timer = false;

extern "C" void on_grace_over(int /*signal*/) { _exit(0); }

extern "C" void on_quit_signal(int /*signal*/) {
    if (quit_flag) return;  // the grace runs from the first signal
    quit_flag = 1;
    if (have_grace_timer) {
        itimerspec grace{};
        grace.it_value.tv_sec = QUIT_GRACE_MS / 1000;
        grace.it_value.tv_nsec = static_cast<long>(QUIT_GRACE_MS % 1000) * 1'000'000L;
        timer_settime(grace_timer, 0, &grace, nullptr);
    } else {
        alarm(1);  // coarser, but as safe to call here
    }
}

bool ignored_from_start(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void on_signal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Interrupted calls go on, so no library sees a failure it does not expect.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void guard_standard_streams() {
    // In order, so that the null device opens on the lowest closed number.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    // SDL would turn the signals into a close request, which only a frame
    // loop that runs ever reads: before the window, while a picture decodes
    // or while the display does not answer, they would be lost.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
}

void take_quit_signals() {
    if (taken) return;
    taken = true;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    on_signal(SIGALRM, on_grace_over);
    have_grace_timer = timer_create(CLOCK_MONOTONIC, &event, &grace_timer) == 0;
    for (int signal : {SIGINT, SIGTERM}) {
        // A shell starts a background job with SIGINT ignored, so that the
        // terminal's Ctrl-C does not reach it; that holds here too.
        if (!ignored_from_start(signal)) on_signal(signal, on_quit_signal);
    }
}

bool quit_signalled() { return quit_flag != 0; }

void end_process(int status) { std::exit(status); }

LineWriter::~LineWriter() {
    if (own_fd_ >= 0) close(own_fd_);
}

void LineWriter::flush() {
    if (queue_.empty()) return;
    follow_descriptor();
    while (!queue_.empty() && write_some()) {
    }
}

void LineWriter::follow_descriptor() {
    struct stat file {};
    const bool exists = fstat(fd_, &file) == 0;
    if (exists && known_ && file.st_dev == device_ && file.st_ino == inode_) return;
    if (own_fd_ >= 0) close(own_fd_);
    own_fd_ = -1;
    known_ = exists;
    if (!exists) return;  // poll then finds it closed, and the queue goes
    device_ = file.st_dev;
    inode_ = file.st_ino;
    is_socket_ = S_ISSOCK(file.st_mode);
    // A pipe or terminal opened again is a file description of the game's
    // own, whose non-blocking flag no other process sees. A regular file is
    // not, as it would lose the offset it shares with the shell.
    if (S_ISFIFO(file.st_mode) || (S_ISCHR(file.st_mode) && isatty(fd_))) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd_);
        own_fd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
}

bool LineWriter::write_some() {
    const int target = own_fd_ >= 0 ? own_fd_ : fd_;
    const bool never_waits = own_fd_ >= 0 || is_socket_;
    // Asked first, so that a pipe whose reader has gone is told by poll and
    // not by SIGPIPE. Where no way that never waits could be had, only a
    // descriptor that reports room is written: it takes a line of at most
    // MAX_LINE bytes at once.
    pollfd ready{target, POLLOUT, 0};
    if (poll(&ready, 1, 0) < 0) return false;
    if (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        queue_.clear();
        return false;
    }
    if (!never_waits && !(ready.revents & POLLOUT)) return false;
    const std::string& line = queue_.front();
    const ssize_t written = is_socket_ ? send(target, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                       : write(target, line.data(), line.size());
    if (written < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) queue_.clear();
        return false;
    }
    return advance(static_cast<std::size_t>(written));
}

LineWriter& standard_output() {
    static LineWriter writer(STDOUT_FILENO);
    return writer;
}

}  // namespace platform

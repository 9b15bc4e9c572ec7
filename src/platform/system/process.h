#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// Readies the process before anything else runs: each of standard input,
// output and error that is closed is opened on the null device, so that no
// file or connection opened later takes its number and receives what a
// library prints; a write to a reader that has gone becomes an error instead
// of the end of the game; and SDL is kept from taking SIGINT and SIGTERM, so
// that until take_quit_signals they end the process as usual. Call first
// thing in main.
void guard_standard_streams();

// From now on SIGINT and SIGTERM ask the game to quit (quit_signalled turns
// true), and end the process with status 0 themselves should it not have
// ended QUIT_GRACE_MS after the signal (the frame loop held up outside its
// reach). A signal the process was started ignoring stays ignored. Call as
// the window opens (it may show before SDL returns it); again does nothing.
void take_quit_signals();

// How long after SIGINT or SIGTERM the process ends at the latest.
constexpr int QUIT_GRACE_MS = 500;

// True once SIGINT or SIGTERM has arrived after take_quit_signals.
bool quit_signalled();

// Ends the game's process with this status, as std::exit does; in the
// browser it stops the page's frame loop and tells the page the game ended.
[[noreturn]] void end_process(int status);

// Lines for a descriptor that must never hold up the caller: what it cannot
// take at once waits in a short queue for the next flush, and what does not
// fit in the queue, or meets an error (a reader that has gone, a closed
// descriptor), is dropped. The descriptor itself is never switched to
// non-blocking, since a terminal or pipe shares that switch with every other
// process that holds it.
class LineWriter {
public:
    // The most lines waiting at once; a line beyond them is dropped.
    static constexpr std::size_t MAX_QUEUED = 8;
    // The longest line written; a pipe takes a write this long whole or not
    // at all, so no other process's output is cut into it.
    static constexpr std::size_t MAX_LINE = 512;

    // Writes to fd, which the writer does not own.
    explicit LineWriter(int fd);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Queues the text with a newline after it (cut to MAX_LINE bytes in all)
    // and writes what the descriptor takes now. Never waits.
    void write_line(std::string_view text);
    // Writes what the descriptor takes now of the queued lines. Never waits.
    void flush();
    // Lines, or the rest of one, still waiting.
    std::size_t queued() const { return queue_.size(); }

private:
    // Writes some of the first queued line; false when nothing more can go now.
    bool write_some();
    // After a write of that many bytes of the first queued line: the rest of
    // a partial one waits for the next flush, a whole one leaves the queue.
    // True when the whole line went.
    bool advance(std::size_t written);
    // A private non-blocking way to the descriptor's pipe or terminal, made
    // anew when the descriptor comes to name another file.
    void follow_descriptor();

    int fd_;
    int own_fd_ = -1;  // the descriptor's file opened again, non-blocking
    bool is_socket_ = false;
    unsigned long long device_ = 0, inode_ = 0;
    bool known_ = false;
    std::deque<std::string> queue_;
};

// The writer of standard output, for the whole process.
LineWriter& standard_output();

}  // namespace platform

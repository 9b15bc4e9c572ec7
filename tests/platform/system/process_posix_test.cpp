// The line writer that never waits, and the quit signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/system/process.h"

using namespace platform;

namespace {

// 33 bytes without a line end, which the writer adds: 34 in all, well past the 10-byte file limit
// set further down.
const std::string LINE = "CHEAT ACTIVATED: Instant Victory!";

// A pipe of one page whose ends close with it.
struct Pipe {
    int read_end = -1, write_end = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) != 0) std::abort();
        read_end = ends[0];
        write_end = ends[1];
        // A small pipe fills after a few writes. The call is Linux's own, and its result is not
        // checked, so fill() returns what really went in.
        fcntl(write_end, F_SETPIPE_SZ, 4096);
    }
    ~Pipe() {
        close_read();
        if (write_end >= 0) close(write_end);
    }
    // A copy would close the same two descriptors a second time.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read() {
        if (read_end >= 0) close(read_end);
        // Forgetting the number keeps the destructor from closing it again, when it might already
        // name another file.
        read_end = -1;
    }
    // Fills it to the brim through a non-blocking switch on the writing
    // end, set back afterwards as a shell would hand the pipe over.
    std::size_t fill() const {
        const int flags = fcntl(write_end, F_GETFL);
        // The flag belongs to the open pipe, not to the descriptor, so a LineWriter on this end
        // would see it too. Left on, it would hide a writer that blocks.
        fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
        std::size_t filled = 0;
        const std::string block(256, 'x');
        // A block of 256 bytes is small enough for the pipe to take whole or not at all: sixteen
        // fill 4096 bytes, and the next write fails and ends the loop.
        for (ssize_t n; (n = write(write_end, block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
        fcntl(write_end, F_SETFL, flags);
        return filled;
    }
    // Everything the pipe holds now.
    std::string drain() const {
        std::string out;
        char buffer[4096];
        // The zero timeout makes poll report an empty pipe at once; a bare read would block there,
        // as the writing end is still open.
        for (pollfd p{read_end, POLLIN, 0}; poll(&p, 1, 0) == 1 && (p.revents & POLLIN);) {
            const ssize_t n = read(read_end, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
};

// Any wait inside the writer ends the test instead of hanging it.
struct Watchdog {
    // SIGALRM's default action ends the whole process after ten seconds. A process has one alarm,
    // so two of these must not overlap.
    Watchdog() { alarm(10); }
    ~Watchdog() { alarm(0); }
};

TEST(LineWriter, WritesALineAtOnceWhereThereIsRoom) {
    Pipe pipe;
    LineWriter writer(pipe.write_end);
    writer.write_line(LINE);
    EXPECT_EQ(writer.queued(), 0u);
    EXPECT_EQ(pipe.drain(), LINE + "\n");
}

TEST(LineWriter, AFullPipeQueuesTheLinesWithoutWaitingAndTheyFollowOnceRead) {
    Watchdog watchdog;
    Pipe pipe;
    const std::size_t filled = pipe.fill();
    ASSERT_GT(filled, 0u);
    LineWriter writer(pipe.write_end);
    const auto before = std::chrono::steady_clock::now();
    // Three lines more than the queue holds: those numbered MAX_QUEUED to MAX_QUEUED + 2 are the
    // ones to be lost, and the earlier ones stay.
    for (std::size_t i = 0; i < LineWriter::MAX_QUEUED + 3; ++i) writer.write_line(LINE + " " + std::to_string(i));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_EQ(writer.queued(), LineWriter::MAX_QUEUED) << "the lines beyond the queue are dropped";
    writer.flush();
    EXPECT_EQ(writer.queued(), LineWriter::MAX_QUEUED) << "still no room";

    EXPECT_EQ(pipe.drain(), std::string(filled, 'x'));
    // One flush has to empty the queue, so the queued lines must fit the pipe together. At 36 to
    // 38 bytes each, about 110 fit in 4096 bytes; a larger MAX_QUEUED would need a larger pipe
    // here.
    writer.flush();
    EXPECT_EQ(writer.queued(), 0u);
    std::string want;
    for (std::size_t i = 0; i < LineWriter::MAX_QUEUED; ++i) want += LINE + " " + std::to_string(i) + "\n";
    EXPECT_EQ(pipe.drain(), want) << "whole lines, in order, the oldest first";
}

TEST(LineWriter, AClosedReaderDropsTheLinesAndNeverRaisesSigpipe) {
    Watchdog watchdog;
    // SIGPIPE as a program starts with it: it would end this test.
    const auto old = std::signal(SIGPIPE, SIG_DFL);
    // The two passes reach the broken pipe differently: first with an empty queue, then with a
    // line already waiting, which must be dropped as well and not kept for a reader that cannot
    // return.
    for (bool filled_first : {false, true}) {
        SCOPED_TRACE(filled_first ? "the reader goes after the pipe filled" : "the reader is gone from the start");
        Pipe pipe;
        LineWriter writer(pipe.write_end);
        if (filled_first) {
            pipe.fill();
            writer.write_line(LINE);
            EXPECT_EQ(writer.queued(), 1u);
        }
        pipe.close_read();
        writer.write_line(LINE);
        writer.flush();
        EXPECT_EQ(writer.queued(), 0u);
    }
    std::signal(SIGPIPE, old);
}

// A pseudo-terminal stands in for the real one: bytes written to the master arrive as typed keys,
// and what the writer prints on the terminal side is read back from the master.
TEST(LineWriter, ATerminalPausedWithCtrlSQueuesTheLinesUntilCtrlQ) {
    Watchdog watchdog;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // Both calls have to come before the terminal side is opened by its name.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    auto typed = [&](char c) {
        // A failed ASSERT inside the lambda returns from the lambda alone; the test is marked
        // failed but runs on.
        ASSERT_EQ(write(master, &c, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // for the line discipline to take it
    };
    auto shown = [&] {
        std::string out;
        char buffer[256];
        // Waits up to 50 ms for each piece, so an empty result means that nothing was shown for
        // that long.
        for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 50) == 1 && (p.revents & POLLIN);) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    };
    LineWriter writer(terminal);
    typed('\x13');  // Ctrl-S
    writer.write_line(LINE);
    EXPECT_EQ(writer.queued(), 1u);
    EXPECT_EQ(shown(), "");
    typed('\x11');  // Ctrl-Q
    writer.flush();
    EXPECT_EQ(writer.queued(), 0u);
    // The terminal's output processing turns the writer's "\n" into "\r\n".
    EXPECT_EQ(shown(), LINE + "\r\n");
    // Other programs on the same terminal share this flag, so a writer that switched it on would
    // change how their reads and writes behave.
    EXPECT_EQ(fcntl(terminal, F_GETFL) & O_NONBLOCK, 0) << "the terminal's own description stays blocking";
    close(terminal);
    close(master);
}

TEST(LineWriter, AClosedDescriptorDropsTheLines) {
    int fd = -1;
    {
        Pipe pipe;
        fd = dup(pipe.write_end);
        // The pipe's own ends are still open here, so only the duplicate's number is freed;
        // writing to it fails as a bad descriptor, and the line must not stay queued.
        close(fd);  // a number that names nothing now
    }
    LineWriter writer(fd);
    writer.write_line(LINE);
    writer.flush();
    EXPECT_EQ(writer.queued(), 0u);
}

TEST(LineWriter, FollowsTheDescriptorToTheFileItNamesNow) {
    Pipe first, second;
    const int fd = dup(first.write_end);
    LineWriter writer(fd);
    writer.write_line("one");
    // dup2 puts the second pipe under the same number. A writer that kept its own duplicate from
    // construction would go on sending to the first.
    dup2(second.write_end, fd);
    writer.write_line("two");
    EXPECT_EQ(first.drain(), "one\n");
    EXPECT_EQ(second.drain(), "two\n");
    close(fd);
}

TEST(LineWriter, ALineLongerThanAPipeTakesWholeIsCut) {
    Pipe pipe;
    LineWriter writer(pipe.write_end);
    writer.write_line(std::string(10000, 'y'));
    // MAX_LINE counts the line end: MAX_LINE - 1 characters are kept and the newline is the last
    // byte, so a cut line still ends as a line.
    EXPECT_EQ(pipe.drain(), std::string(LineWriter::MAX_LINE - 1, 'y') + "\n");
}

// A file that takes only part of a line (here at the process's file size
// limit) keeps the rest waiting, and the next flush writes just the rest.
TEST(LineWriter, APartWrittenLineKeepsItsRestForTheNextFlush) {
    const std::string path = testing::TempDir() + "line_writer_part.txt";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // By default a write past the size limit raises SIGXFSZ and ends the process; ignored, the
    // write just fails.
    const auto old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Lowers the soft limit alone, which may be raised again up to the hard one without
    // privileges. The first write then takes "CHEAT ACTI" and leaves 24 of the 34 bytes for the
    // flush.
    small.rlim_cur = 10;
    LineWriter writer(fd);
    // The limit only around the write, so that nothing else of the test meets it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer.write_line(LINE);
    setrlimit(RLIMIT_FSIZE, &saved);
    // Read before the flush but checked after the clean-up; a part-written line still counts as
    // one queued line.
    const std::size_t after_part = writer.queued();
    writer.flush();
    std::signal(SIGXFSZ, old);
    close(fd);
    EXPECT_EQ(after_part, 1u) << "the rest of the line waits";
    EXPECT_EQ(writer.queued(), 0u);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string written(1024, '\0');
    // Cut to the bytes really read, so a repeated or missing piece of the line shows in the
    // comparison.
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    std::filesystem::remove(path);
    EXPECT_EQ(written, LINE + "\n") << "each byte once, in order";
}

// In a child process each, as the signals end the process.
TEST(QuitSignals, BeforeTheyAreTakenASignalEndsTheProcessAsUsual) {
    EXPECT_EXIT(
        {
            guard_standard_streams();
            std::raise(SIGTERM);
            std::_Exit(3);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// The exit status tells which step failed: 3 for a flag set too early, 4 for one not set by the
// signal, 5 for a process still running after five seconds. Status 0 can come only from the grace
// ending it.
TEST(QuitSignals, TakenTheyAskToQuitAndEndAStuckProcessWithStatusZero) {
    EXPECT_EXIT(
        {
            guard_standard_streams();
            take_quit_signals();
            if (quit_signalled()) std::_Exit(3);
            const auto sent = std::chrono::steady_clock::now();
            std::raise(SIGINT);
            if (!quit_signalled()) std::_Exit(4);
            // Stuck, never reading the flag: the grace ends the process.
            while (std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
                // Short naps keep the wait from spinning, while the loop's clock check bounds it
                // at about five seconds.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::_Exit(5);
        },
        testing::ExitedWithCode(0), "");
}

// An ignored signal stays ignored across exec, so a parent can start a program that way on
// purpose. Status 6 means the raise changed nothing, and 4 that the signal was taken after all.
TEST(QuitSignals, ASignalIgnoredFromTheStartStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            guard_standard_streams();
            take_quit_signals();
            std::raise(SIGINT);
            std::_Exit(quit_signalled() ? 4 : 6);
        },
        testing::ExitedWithCode(6), "");
}

// With 1 or 2 closed, the next file opened would get that number and receive whatever the program
// prints. The links under /proc show what each number names; a failed lookup gives an empty path,
// which also counts as wrong.
TEST(StandardStreams, ClosedOnesOpenOnTheNullDevice) {
    EXPECT_EXIT(
        {
            close(1);
            close(2);
            guard_standard_streams();
            std::error_code error;
            if (std::filesystem::read_symlink("/proc/self/fd/1", error) != "/dev/null") std::_Exit(4);
            if (std::filesystem::read_symlink("/proc/self/fd/2", error) != "/dev/null") std::_Exit(5);
            std::_Exit(6);
        },
        testing::ExitedWithCode(6), "");
}

}  // namespace

// Reading a data file through one checked open.
#include "platform/system/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/system/data_file_fixture.h"
#include "platform/system/startup_error.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
using test_support::DataFile;

TEST_F(DataFile, ReadsAWholeRegularFile) {
    std::string content(100000, '\0');
    // As 7 is odd, i * 7 taken modulo 256 passes through all 256 byte values before it repeats, so
    // line ends and zero bytes are in the data and a text-mode or zero-terminated read would show.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    // Opened in binary so that no byte is translated on the way out; the temporary stream closes
    // at the end of the statement, which puts the data in the file before the read.
    std::ofstream(path("data.bin"), std::ios::binary) << content;
    const std::vector<unsigned char> bytes = read_data_file(path("data.bin"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_TRUE(read_data_file(path("data.bin"), content.size()).size() == content.size()) << "a file at the bound";
    // Opening alone creates the file with no bytes in it; that reads as an empty vector, not as a
    // refusal.
    std::ofstream(path("empty.bin"));
    EXPECT_TRUE(read_data_file(path("empty.bin")).empty());
}

// None of these may block, grow without end or be read as data; each
// system's own kinds are in data_file_posix_test.cpp and
// data_file_windows_test.cpp.
TEST_F(DataFile, RefusesWhatIsNotABoundedRegularFile) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        // The bound handed to the read: big.mp3 holds 2 << 20 = 2097152 bytes against 1 << 20 =
        // 1048576, so the "1 MB" in its message is the bound, not the file's size.
        std::size_t max_bytes;
        const char* why;
    } cases[] = {
        {"missing.wav", [](const std::string&) {}, MAX_DATA_FILE_BYTES, TEST_MISSING_FILE_WORDS},
        {"folder.jpg", [](const std::string& p) { fs::create_directory(p); }, MAX_DATA_FILE_BYTES,
         "not a regular file"},
        {"big.mp3", [](const std::string& p) { std::ofstream(p) << std::string(2 << 20, 'x'); }, 1 << 20,
         "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.name);
        c.make(file);
        try {
            read_data_file(file, c.max_bytes);
            ADD_FAILURE() << "read " << file;
        } catch (const StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
}

}  // namespace

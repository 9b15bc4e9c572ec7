// Reading a data file through one checked open.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/startup_error.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Each test has the directory to itself: the name is the same for the whole process, but TearDown
// removes it before the next test makes it anew.
class DataFile : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("plumtide_data_file_test_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(DataFile, ReadsAWholeRegularFile) {
    std::string content(100000, '\0');
    // The factor 7 is odd, so 256 bytes in a row take every value, zero and line ends included; a
    // read that stops at a byte or translates it would show.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    std::ofstream(path("data.bin"), std::ios::binary) << content;
    const std::vector<unsigned char> bytes = read_data_file(path("data.bin"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    // The bound is inclusive: a file of exactly that many bytes is still read.
    EXPECT_TRUE(read_data_file(path("data.bin"), content.size()).size() == content.size()) << "a file at the bound";
    std::ofstream(path("empty.bin"));
    EXPECT_TRUE(read_data_file(path("empty.bin")).empty());
}

// None of these may block, grow without end or be read as data.
TEST_F(DataFile, RefusesWhatIsNotABoundedRegularFile) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        // The last row writes 2 << 20 bytes, 2097152, against a bound of 1 << 20, 1048576; the
        // others keep the usual bound and fail for another reason.
        std::size_t max_bytes;
        const char* why;
    } cases[] = {
        {"missing.wav", [](const std::string&) {}, MAX_DATA_FILE_BYTES, "No such file"},
        {"fifo.wav", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, MAX_DATA_FILE_BYTES,
         "not a regular file"},
        {"folder.jpg", [](const std::string& p) { fs::create_directory(p); }, MAX_DATA_FILE_BYTES,
         "not a regular file"},
        {"zero.wav", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, MAX_DATA_FILE_BYTES,
         "not a regular file"},
        {"big.mp3", [](const std::string& p) { std::ofstream(p) << std::string(2 << 20, 'x'); }, 1 << 20,
         "larger than 1 MB"},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.name);
        c.make(file);
        try {
            read_data_file(file, c.max_bytes);
            // Not FAIL, which would return and leave the later rows untried.
            ADD_FAILURE() << "read " << file;
        } catch (const StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
}

TEST_F(DataFile, UnreadableFileIsRefused) {
    // Permission bits do not hold root back, so the read would succeed there.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::ofstream(path("locked.jpg")) << "secret";
    // Deleting a file needs rights on its directory, not on the file, so TearDown can still remove
    // this one.
    fs::permissions(path("locked.jpg"), fs::perms::none);
    EXPECT_THROW(read_data_file(path("locked.jpg")), StartupError);
}

}  // namespace

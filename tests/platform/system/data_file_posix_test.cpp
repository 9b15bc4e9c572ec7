// Reading a data file: what only Linux has in place of one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/data_file.h"
#include "platform/system/data_file_fixture.h"
#include "platform/system/startup_error.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
using test_support::DataFile;

// Neither may block or be read as data.
TEST_F(DataFile, RefusesFifosAndDevices) {
    ASSERT_EQ(mkfifo(path("fifo.wav").c_str(), 0644), 0);
    expect_refused(path("fifo.wav"), "not a regular file");
    fs::create_symlink("/dev/zero", path("zero.wav"));
    expect_refused(path("zero.wav"), "not a regular file");
}

TEST_F(DataFile, UnreadableFileIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::ofstream(path("locked.jpg")) << "secret";
    fs::permissions(path("locked.jpg"), fs::perms::none);
    EXPECT_THROW(read_data_file(path("locked.jpg")), StartupError);
}

}  // namespace

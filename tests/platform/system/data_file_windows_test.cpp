// Reading a data file: what only Windows has in place of one.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "platform/system/data_file.h"
#include "platform/system/data_file_fixture.h"

using namespace platform;

namespace {

using test_support::DataFile;

// Neither may block or be read as data: a device name opens the device in
// any folder, and a pipe with no writer would wait for ever.
TEST_F(DataFile, RefusesDevicesAndPipes) {
    expect_refused("NUL", "not a regular file");
    expect_refused(path("NUL"), "not a regular file");
    const std::string pipe = "\\\\.\\pipe\\plumtide_data_file_test";
    HANDLE server =
        CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    expect_refused(pipe, "not a regular file");
    CloseHandle(server);
}

// A file another program holds without sharing reads as unreadable, as a
// file without read permission does on Linux.
TEST_F(DataFile, FileHeldByAnotherProgramIsRefused) {
    std::ofstream(path("held.jpg"), std::ios::binary) << "held";
    HANDLE held =
        CreateFileA(path("held.jpg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    expect_refused(path("held.jpg"), "Permission denied");
    CloseHandle(held);
    EXPECT_EQ(read_data_file(path("held.jpg")).size(), 4u);
}

}  // namespace

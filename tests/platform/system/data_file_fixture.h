#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/system/data_file.h"
#include "platform/system/startup_error.h"

namespace test_support {

// A fresh folder of the test's own for data files, removed afterwards.
class DataFile : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("plumtide_data_file_test_" + std::to_string(std::random_device{}()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }

    // Expects reading file to fail at once with "cannot load FILE: ..." naming why.
    static void expect_refused(const std::string& file, const char* why,
                               std::size_t max_bytes = platform::MAX_DATA_FILE_BYTES) {
        try {
            platform::read_data_file(file, max_bytes);
            ADD_FAILURE() << "read " << file;
        } catch (const platform::StartupError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("cannot load " + file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(why), std::string::npos) << what;
        }
    }
};

}  // namespace test_support

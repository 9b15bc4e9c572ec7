#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace test_support {

// A folder of this name and a random number under the system's temporary
// one, made now: unique to the process even where every process has the
// same id (the browser's runtime under node gives each 42), so that tests
// run side by side never share one.
inline std::filesystem::path make_temp_dir(const std::string& name) {
    std::random_device random;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace test_support

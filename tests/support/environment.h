#pragma once

#include <string>

namespace test_support {

// Sets an environment variable for this process and the libraries in it;
// keeps an existing value unless overwrite.
void set_env(const std::string& name, const std::string& value, bool overwrite = true);

// Removes an environment variable.
void unset_env(const std::string& name);

}  // namespace test_support

/*
 * Changes the process's environment through the POSIX calls.
 */
#include "support/environment.h"

#include <cstdlib>

namespace test_support {

void set_env(const std::string& name, const std::string& value, bool overwrite) {
    // setenv copies both strings, so the caller's may be temporaries.
    setenv(name.c_str(), value.c_str(), overwrite ? 1 : 0);
}

void unset_env(const std::string& name) { unsetenv(name.c_str()); }

}  // namespace test_support

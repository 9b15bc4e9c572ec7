#include "support/environment.h"

#include <cstdlib>

namespace test_support {

// The C runtime's copy, which SDL reads, and the process's own both change.
void set_env(const std::string& name, const std::string& value, bool overwrite) {
    if (!overwrite && std::getenv(name.c_str())) return;
    _putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable on Windows.
void unset_env(const std::string& name) { _putenv_s(name.c_str(), ""); }

}  // namespace test_support

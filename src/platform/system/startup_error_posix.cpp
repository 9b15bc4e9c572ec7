/*
 * Prints a startup failure as one prefixed line on standard error.
 */
#include "platform/system/startup_error.h"

#include <cstdio>

namespace platform {

void report_startup_failure(const std::string& message) { std::fprintf(stderr, "plumtide: %s\n", message.c_str()); }

}  // namespace platform

#pragma once

namespace test_support {

// Whether GoogleTest can capture standard output here. Not in the
// browser's runtime under node, whose standard descriptors cannot be
// duplicated; the page's console line is checked in Chromium there
// (tests/web).
constexpr bool STDOUT_CAPTURES = TEST_STDOUT_CAPTURES != 0;

}  // namespace test_support

// Skips the test where standard output cannot be captured, saying why.
#define SKIP_UNLESS_STDOUT_CAPTURES()                                                                     \
    if (!test_support::STDOUT_CAPTURES)                                                                   \
    GTEST_SKIP() << "standard output cannot be captured in the browser's runtime under node; the page's " \
                    "console is checked in Chromium"

#pragma once
// A test that needs an outside tool (Xvfb, sox) skips where the tool is missing, but
// under CI (CI=true) it fails instead: ctest counts a skipped test as passed, so a CI
// machine without the tool would otherwise hide every test that needs it.
#include <gtest/gtest.h>

#include <string_view>

#include "environment_value.h"

namespace test {

/// True where a missing tool is a failure: the environment variable CI is "true".
inline bool missing_tool_fails() {
    const char* ci = environment_value("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace test

/// Ends the current test (or its SetUp) for a missing tool: a skip, or under CI a failure.
/// `reason` says what is missing and how to get it.
#define SKIP_OR_FAIL_WITHOUT(reason)                                                                             \
    do {                                                                                                         \
        if (::test::missing_tool_fails()) {                                                                      \
            GTEST_FAIL() << reason << " (under CI=true a missing tool fails the test)";                          \
        }                                                                                                        \
        GTEST_SKIP() << reason;                                                                                  \
    } while (false)

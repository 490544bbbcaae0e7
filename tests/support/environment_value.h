#pragma once
// The one place where tests and benchmarks read the environment: a test's own
// variables (the marker that tells a child process what to do, a folder handed to
// it) and the value a test puts back after changing one. The program's switches
// are read through platform/switches.h, also in tests.
#include <cstdlib>

namespace test {

/// The variable's value, null when it is unset; valid until the environment changes.
inline const char* environment_value(const char* name) { return std::getenv(name); }

} // namespace test

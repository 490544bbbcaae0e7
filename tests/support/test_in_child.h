#pragma once
// A test whose body runs in a forked child of the test program, for a body that
// changes process-wide state with no way back (an add-only registry, a thread that
// lives as long as its process): the change ends with the child. A failed
// expectation in the body makes the child exit with 1, which fails the test.
#include <gtest/gtest.h>

#include "child_process.h"

#define TEST_IN_CHILD(suite, name)                                                                           \
    void suite##_##name##_body();                                                                            \
    TEST(suite, name) { EXPECT_TRUE(::test::exited_with(::test::run_in_child(suite##_##name##_body), 0)); } \
    void suite##_##name##_body()

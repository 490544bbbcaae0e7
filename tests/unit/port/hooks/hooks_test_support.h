#pragma once
// Shared pieces of the replacement tests: doubles of the translated game
// routines that the replacements wrap (their answers come from guest cells, as
// the game's own come from its globals), handed to the port as the program's
// binding hands over the game's own, and child-process checks for the switches,
// which each replacement reads once per process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "child_process.h"
#include "emulated_ram.h"
#include "trelic/abi.h"

namespace hooks_test {

// Guest cells the game doubles answer from.
constexpr uint32_t screen_width_cell = 0x80120000u;  // u16, qzGfxGetScreenWidth
constexpr uint32_t screen_height_cell = 0x80120004u; // u16, qzGfxGetScreenHeight
constexpr uint32_t frame_time_cell = 0x80120008u;    // f32, qzGfxGetFrameTime

/// What the qzDoModuleRelocs double saw on its last call.
struct RelocsCall {
    int count = 0;
    uint8_t* rdram = nullptr;
    uint32_t load_address = 0;
    uint32_t header = 0;
};
RelocsCall& relocs_calls();

/// Run by the qzDoModuleRelocs double before it returns (checks made at that moment).
std::function<void(uint8_t* rdram, trelic_context* ctx)>& on_module_relocs();

/// Values the screen-size doubles leave in the caller-saved registers, as a
/// translated routine may.
constexpr gpr clobbered = 0xDEADBEEFCAFEF00Dull;

/// Hands the port the doubles in place of the game's qzDoModuleRelocs,
/// qzGfxGetFrameTime, qzGfxGetScreenWidth and qzGfxGetScreenHeight.
void hand_over_game_doubles();

// ---- Checks inside a child process ------------------------------------------

inline std::atomic<int>& child_failures() {
    static std::atomic<int> count{0};
    return count;
}

inline void child_failed(const char* file, int line, const std::string& text) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text.c_str());
    std::fflush(stderr);
    child_failures().fetch_add(1);
}

template <typename A, typename B>
void child_check_equal(const A& actual, const B& expected, const char* expression, const char* file, int line) {
    if (!(actual == expected)) {
        std::ostringstream text;
        text << expression << ": got " << actual << ", expected " << expected;
        child_failed(file, line, text.str());
    }
}

#define CHILD_CHECK(condition)                                                    \
    do {                                                                          \
        if (!(condition)) ::hooks_test::child_failed(__FILE__, __LINE__, #condition); \
    } while (0)
#define CHILD_CHECK_EQ(actual, expected) \
    ::hooks_test::child_check_equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)

/// Ends the child: status 0 only when every check held.
[[noreturn]] inline void finish_child() {
    std::fflush(stderr);
    std::fflush(stdout);
    _exit(child_failures().load() == 0 ? 0 : 1);
}

/// Sets (or, for null, unsets) an environment switch before its first use.
inline void set_switch(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

/// Runs `body` in a fresh process (the switches and the hooks' state start
/// anew there) and expects every check in it to hold.
#define RUN_IN_CHILD(body)                                                                              \
    EXPECT_TRUE(::test::exited_with(::test::run_in_child([&] {                                          \
                                        body;                                                           \
                                        ::hooks_test::finish_child();                                   \
                                    }),                                                                 \
                                    0))

/// Standard error written while `body` runs.
template <typename Body>
std::string captured_stderr(Body&& body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

} // namespace hooks_test

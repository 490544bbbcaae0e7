// The per-frame binding evaluation allocates nothing. This program replaces the
// global operator new with one that counts the allocations of a thread while the
// test arms it, so it runs apart from the other port tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../../port/input/evaluation_fixture.h"

namespace binding_evaluation_allocation_test {
thread_local bool counting = false;
thread_local long allocations = 0;
} // namespace binding_evaluation_allocation_test

// GCC sees operator new and free meet once these are inlined; they are malloc and
// free underneath, which is the pairing it warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (binding_evaluation_allocation_test::counting) {
        ++binding_evaluation_allocation_test::allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace binding_evaluation_allocation_test {

using namespace trelicinput;
using namespace evaluation_fixture;

TEST_F(EvaluationTest, AFrameOfEvaluationAllocatesNothing) {
    for (uint32_t i = 0; i < game_input_count; ++i) {
        set_input_binding(pad_, game_input_at(i), 0, {button, static_cast<int32_t>(i % 15)});
        set_input_binding(pad_, game_input_at(i), 1, {axis, static_cast<int32_t>(i % 13) - 6});
        set_input_binding(keys_, game_input_at(i), 0, {key, static_cast<int32_t>(4 + i)});
    }
    deadzone_percent_ = 15;
    set_axis(0, 20000);
    set_button(3, true);
    press(5);
    update_device_state();
    uint16_t buttons = 0;
    float x = 0.0f, y = 0.0f;
    evaluate_player_bindings(0, buttons, x, y, 1); // warm-up: anything lazily built

    allocations = 0;
    counting = true;
    for (int pass = 0; pass < 100; ++pass) {
        for (int32_t port = 0; port < 4; ++port) {
            evaluate_player_bindings(port, buttons, x, y, 1);
            evaluate_player_bindings(port, buttons, x, y, 0);
        }
    }
    evaluate_player_bindings(0, buttons, x, y, 1);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(buttons, 0); // bound inputs were evaluated
    EXPECT_GT(x, 0.0f);
    // The counter sees an allocation the optimiser cannot drop.
    counting = true;
    int* probe = new int(1);
    asm volatile("" : : "r"(probe) : "memory");
    delete probe;
    counting = false;
    EXPECT_EQ(allocations, 1);
}

} // namespace binding_evaluation_allocation_test

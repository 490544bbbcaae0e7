// The controller set-up on real guest threads with the runtime's timer thread: the
// first call waits for the controllers to settle, sets up the SI queue and event and
// reads the connected ports; a later call only hands out what is there. The boot's
// halt screen follows from a pattern without bit 0.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "threads_scenario.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/controller_setup.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/time.h"
#include "pallix/timers.h"

namespace controller_setup_test {
namespace {

using namespace threads_test;
namespace setup = game::main_segment::controller_setup;

constexpr uint32_t first_outputs = 0x80130000u;  // queue word, status word
constexpr uint32_t second_outputs = 0x80130010u;
constexpr uint32_t stack_window = 0x400;
constexpr uint8_t stack_fill = 0xA5;

std::atomic<bool> controller_in_port_0{false};
std::atomic<int> device_queries{0};

pallix::ConnectedDeviceInfo connected_device(int port) {
    device_queries.fetch_add(1);
    if (port == 0 && controller_in_port_0.load()) {
        return {1, 1}; // a controller with a Rumble Pak
    }
    return {0, 0};
}

uint8_t& byte(uint8_t* rdram, uint32_t address) {
    return trelic::mem_bu(rdram, address);
}

void fill_stack_below(uint8_t* rdram, uint32_t sp) {
    for (uint32_t a = sp - stack_window; a < sp; ++a) {
        byte(rdram, a) = stack_fill;
    }
}

bool stack_untouched_below(uint8_t* rdram, uint32_t sp) {
    for (uint32_t a = sp - stack_window; a < sp; ++a) {
        if (byte(rdram, a) != stack_fill) {
            return false;
        }
    }
    return true;
}

/// The settle timer the first call left on its stack: the highest OSTimer whose queue
/// is a two-slot queue on the same stack (lower down, the outgoing arguments of the
/// call that armed it hold the same queue address).
uint32_t find_settle_timer(uint8_t* rdram, uint32_t sp) {
    const uint32_t low = sp - stack_window;
    for (uint32_t t = (sp - 32) & ~7u; t >= low; t -= 8) {
        const uint32_t mq = pallix::timer_mq(rdram, t);
        if (mq < low || mq + 24 > sp || mq % 4 != 0) {
            continue;
        }
        const auto* queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, mq));
        if (queue->msgCount == setup::settle_queue_slots && queue->msg >= low && queue->msg < sp) {
            return t;
        }
    }
    return 0;
}

uint32_t cont_init(uint8_t* rdram, trelic_context* ctx, uint32_t outputs) {
    return game::kit::GuestCall(rdram, ctx).word(outputs).word(outputs + 4).call(qzContInit).v0;
}

void check_status_record(uint8_t* rdram, int port, uint16_t type, uint8_t status, uint8_t error) {
    const uint32_t record = setup::status_array + 4 * static_cast<uint32_t>(port);
    if (error == 0) {
        SCENARIO_CHECK_EQ(trelic::mem_hu(rdram, record), type);
        SCENARIO_CHECK_EQ(byte(rdram, record + 2), status);
    }
    SCENARIO_CHECK_EQ(byte(rdram, record + 3), error);
}

void check_set_up(uint8_t* rdram) {
    const auto* queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, setup::si_queue));
    SCENARIO_CHECK_EQ(queue->msgCount, setup::si_queue_slots);
    SCENARIO_CHECK_EQ(queue->msg, setup::si_queue_messages);
    SCENARIO_CHECK_EQ(queue->validCount, 0);
    std::lock_guard lock(pallix::events_mutex());
    const pallix::EventSlot si = pallix::event_slot_locked(pallix::event_si);
    SCENARIO_CHECK_EQ(si.mq, setup::si_queue);
    SCENARIO_CHECK_EQ(si.msg, setup::si_event_message);
}

void idle_entry(uint8_t* rdram, trelic_context*) {
    pause_self(rdram);
}

void controller_present(uint8_t* rdram, trelic_context* ctx) {
    pallix::create_thread(rdram, thread_address(1), 1, function_address(1), 0, stack_top(1), 1);
    pallix::start_thread(rdram, thread_address(1)); // runs while we wait for the settle timer

    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    fill_stack_below(rdram, sp);
    const uint64_t before = pallix::get_count64();
    SCENARIO_CHECK_EQ(cont_init(rdram, ctx, first_outputs), 1u);
    SCENARIO_CHECK_EQ(word(rdram, first_outputs), setup::si_queue);
    SCENARIO_CHECK_EQ(word(rdram, first_outputs + 4), setup::status_array);
    SCENARIO_CHECK_EQ(byte(rdram, setup::bit_pattern), 1u);
    SCENARIO_CHECK_EQ(device_queries.load(), 4);
    check_status_record(rdram, 0, 5, 1, 0);
    for (int port = 1; port < 4; ++port) {
        check_status_record(rdram, port, 0, 0, pallix::cont_no_response);
    }
    check_set_up(rdram);

    const uint32_t timer = find_settle_timer(rdram, sp);
    SCENARIO_CHECK(timer != 0);
    if (timer != 0) {
        SCENARIO_CHECK_EQ(pallix::timer_interval(rdram, timer), 0u);
        const uint64_t countdown = pallix::timer_value(rdram, timer) - before;
        // Armed at some moment after `before`: generous room for a loaded machine.
        SCENARIO_CHECK(countdown >= setup::settle_counts);
        SCENARIO_CHECK(countdown <= setup::settle_counts + pallix::ns_to_count(5'000'000'000ull));
    }

    // The second call: no wait (nothing written below the stack), no new reading.
    controller_in_port_0.store(false);
    device_queries.store(0);
    fill_stack_below(rdram, sp);
    SCENARIO_CHECK_EQ(cont_init(rdram, ctx, second_outputs), 1u);
    SCENARIO_CHECK_EQ(word(rdram, second_outputs), setup::si_queue);
    SCENARIO_CHECK_EQ(word(rdram, second_outputs + 4), setup::status_array);
    SCENARIO_CHECK_EQ(device_queries.load(), 0);
    SCENARIO_CHECK(stack_untouched_below(rdram, sp));
    check_status_record(rdram, 0, 5, 1, 0);

    signal_done();
    pause_self(rdram);
}

void controller_missing(uint8_t* rdram, trelic_context* ctx) {
    pallix::create_thread(rdram, thread_address(1), 1, function_address(1), 0, stack_top(1), 1);
    pallix::start_thread(rdram, thread_address(1));

    SCENARIO_CHECK_EQ(cont_init(rdram, ctx, first_outputs), 0u);
    SCENARIO_CHECK_EQ(word(rdram, first_outputs), setup::si_queue);
    SCENARIO_CHECK_EQ(word(rdram, first_outputs + 4), setup::status_array);
    SCENARIO_CHECK_EQ(byte(rdram, setup::bit_pattern), 0u);
    for (int port = 0; port < 4; ++port) {
        check_status_record(rdram, port, 0, 0, pallix::cont_no_response);
    }
    check_set_up(rdram);

    // An empty pattern is also the "not yet set up" mark: the next call reads the ports again.
    device_queries.store(0);
    controller_in_port_0.store(true);
    SCENARIO_CHECK_EQ(cont_init(rdram, ctx, second_outputs), 1u);
    SCENARIO_CHECK_EQ(device_queries.load(), 4);

    signal_done();
    pause_self(rdram);
}

[[noreturn]] void controller_scenario(bool present) {
    Boot boot;
    pallix::init_timers(boot.rdram());
    controller_in_port_0.store(present);
    pallix::input_callbacks_t callbacks{};
    callbacks.get_connected_device_info = connected_device;
    pallix::set_input_callbacks(callbacks);

    boot.add_function(0, present ? controller_present : controller_missing);
    boot.add_function(1, idle_entry);
    boot.create(0, 6, 0, 0, 10);
    pallix::start_thread(boot.rdram(), thread_address(0));
    wait_done_and_finish();
}

TEST(ControllerSetup, FirstCallWaitsSetsUpTheSiQueueAndReportsAControllerInPort0) {
    RUN_SCENARIO([] { controller_scenario(true); });
}

TEST(ControllerSetup, NoControllerGivesAnEmptyPatternSoTheBootHalts) {
    RUN_SCENARIO([] { controller_scenario(false); });
}

} // namespace
} // namespace controller_setup_test

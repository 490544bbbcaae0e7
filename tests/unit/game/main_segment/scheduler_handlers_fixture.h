#pragma once
// A fixture that drives the scheduler's handlers directly on the test's own thread,
// as the scheduler thread would call them: the record with its two queues in
// emulated RAM, a clean task state, the engine doubles, and a VI that shows what
// was swapped in once the test lets a field pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "pallix/event_threads.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "scheduler_test_support.h"

namespace scheduler_test {

constexpr uint32_t vi_mode_record = 0x80330000u;
constexpr uint32_t first_shown_framebuffer = 0x80380000u;
constexpr uint32_t scratch_word = 0x80340000u;
constexpr uint32_t client_base = 0x80350000u; // client records with their queues, 0x80 apart

constexpr uint32_t client_address(int index) { return client_base + 0x80u * static_cast<uint32_t>(index); }
constexpr uint32_t client_queue(int index) { return client_address(index) + 0x10; }

class SchedulerHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        pallix::set_is_game_thread(); // lets this thread put messages straight into guest queues
        install_sections();
        engine_calls() = EngineCalls{};
        take_started_graphics();

        // Clean task state (also when a test starts over on the same RAM).
        for (uint32_t i = 0; i < sc::state_byte_count; ++i) {
            game::kit::guest_put_u8(rdram(), sc::first_state_byte + i, 0);
        }
        for (const uint32_t cell : {sc::audioTask, sc::gfxSlot, sc::gfxSlot + 4, sc::doneTask, sc::started_gfx_tasks,
                                    sc::retrace_seen, sc::hold_swap, sc::stopped, sc::retraceCount}) {
            game::kit::guest_word(rdram(), cell) = 0;
        }
        game::kit::guest_word(rdram(), sc::record_pointer) = record;
        pallix::create_message_queue(rdram(), record + sc::record::interruptQ, record + sc::record::interruptMessages,
                                     sc::queue_slots);
        pallix::create_message_queue(rdram(), record + sc::record::cmdQ, record + sc::record::cmdMessages,
                                     sc::queue_slots);
        game::kit::guest_word(rdram(), record + sc::record::clientList) = 0;
        game::kit::guest_word(rdram(), sc::frameDivider) = 2;

        // The VI keeps host pointers into emulated RAM: point it at this test's RAM first.
        pallix::vi_set_mode(rdram(), vi_mode_record);
        pallix::vi_swap_buffer(rdram(), first_shown_framebuffer);
        vi_tick();
    }

    // The runtime's task queues are the process's: tasks handed to threads that never
    // run here must not reach a later test's threads.
    void TearDown() override {
        take_started_graphics();
        const OSTask* task = nullptr;
        while (pallix::try_take_sp_task(task)) {
        }
    }

    uint8_t* rdram() { return ram.rdram(); }
    uint8_t byte(uint32_t cell) { return ram.read_u8(cell); }
    uint32_t word(uint32_t cell) { return ram.read_u32(cell); }

    void call(trelic_func_t* handler) { test::call(rdram(), handler, {}); }
    /// One field: the VI shows what was swapped in, then the retrace is handled.
    void retrace() {
        vi_tick();
        call(osScHandleRetrace);
    }
    void retraces(int count) {
        for (int i = 0; i < count; ++i) {
            retrace();
        }
    }
    void sp_done() { call(osScHandleSpDone); }
    void dp_done() { call(osScHandleDpDone); }

    uint32_t task(int index, uint32_t type, uint32_t framebuffer = 0) {
        return write_task(rdram(), index, type, framebuffer);
    }
    void queue_task(uint32_t t) {
        EXPECT_EQ(pallix::send_message(rdram(), record + sc::record::cmdQ, t, pallix::OS_MESG_NOBLOCK), 0);
    }

    std::vector<uint32_t> drain(uint32_t queue) {
        std::vector<uint32_t> messages;
        while (pallix::receive_message(rdram(), queue, scratch_word, pallix::OS_MESG_NOBLOCK) == 0) {
            messages.push_back(ram.read_u32(scratch_word));
        }
        return messages;
    }
    std::vector<uint32_t> interrupt_messages() { return drain(record + sc::record::interruptQ); }
    std::vector<uint32_t> done_messages(int index) { return drain(done_queue(index)); }

    void add_client(int index, int32_t slots) {
        pallix::create_message_queue(rdram(), client_queue(index), client_queue(index) + 0x20, slots);
        test::call(rdram(), osScAddClient, {record, client_address(index), client_queue(index)});
    }

    test::EmulatedRam ram;
    const uint32_t record = sc::record_address;
};

} // namespace scheduler_test

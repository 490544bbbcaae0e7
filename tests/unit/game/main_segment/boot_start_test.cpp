// The game's start: the boot stub's clear of the zero-initialised data, and the boot
// routine and idle thread running on the real emulated threads, with doubles of the
// fault thread, the main thread and the PI word read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "threads_scenario.h"
#include "boot_test_doubles.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/boot.h"
#include "pallix/audio.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "trelic/game_registry.h"

namespace boot_start_test {
namespace {

namespace ms = game::main_segment;
namespace boot = game::main_segment::boot;

TEST(BootStub, ClearsExactlyTheZeroInitialisedDataAndJumpsToTheBootRoutineOnItsStack) {
    test::EmulatedRam ram;
    boot_test::GuestDoubles doubles;
    constexpr uint32_t margin = 16;
    constexpr uint8_t sentinel = 0xA5;
    ram.fill(boot::zero_data_start - margin, boot::zero_data_end - boot::zero_data_start + 2 * margin, sentinel);
    uint32_t boot_sp = 0;
    doubles.place(ms::qzBoot_address, "qzBoot", 0,
                  [&](uint8_t*, trelic_context* ctx) { boot_sp = static_cast<uint32_t>(ctx->r29); });

    test::call(ram.rdram(), qzEntryPoint, {});

    EXPECT_EQ(boot_test::join(boot_test::call_log()), "qzBoot()\n");
    EXPECT_EQ(boot_sp, boot::boot_stack_top);
    const std::vector<uint8_t> below = ram.read_bytes(boot::zero_data_start - margin, margin);
    const std::vector<uint8_t> cleared =
        ram.read_bytes(boot::zero_data_start, boot::zero_data_end - boot::zero_data_start);
    const std::vector<uint8_t> above = ram.read_bytes(boot::zero_data_end, margin);
    EXPECT_EQ(cleared.size(), 68512u);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 0), static_cast<long>(cleared.size()));
    EXPECT_EQ(below, std::vector<uint8_t>(margin, sentinel));
    EXPECT_EQ(above, std::vector<uint8_t>(margin, sentinel));
}

// ---- The boot on real emulated threads ----------------------------------------------

constexpr uint32_t main_stack_size = 0x1230; // an unusual size, read from the initialised data
constexpr uint32_t rom_word_marker = 0x5EED0000u;

enum Trace : uint32_t { fault_thread_ran = 1, main_thread_ran = 2 };

std::atomic<uint32_t> audio_frequency{0};

/// A ROM image whose words are made from their offsets, so the boot block shows
/// which ROM words were read into which places.
void install_marked_rom() {
    std::vector<uint8_t> rom(0x1000000);
    for (uint32_t offset = 0; offset < rom.size(); offset += 4) {
        const uint32_t word = offset ^ rom_word_marker;
        for (uint32_t b = 0; b < 4; ++b) {
            rom[offset + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
        }
    }
    trelic::set_rom_contents(std::move(rom));
}

/// The fault watcher's place: checks how it was started, then waits for ever.
TRELIC_FUNC void fault_thread_double(uint8_t* rdram, trelic_context* ctx) {
    threads_test::trace(rdram, fault_thread_ran);
    SCENARIO_CHECK_EQ(game::kit::Arguments(rdram, ctx).word(0), 0u);
    SCENARIO_CHECK_EQ(pallix::this_thread(), boot::fault_thread);
    pallix::stop_thread(rdram, 0);
}

void check_thread(uint8_t* rdram, uint32_t thread, int32_t id, int32_t priority, uint32_t stack_top) {
    const pallix::OSThread* record = pallix::thread_record(rdram, thread);
    SCENARIO_CHECK_EQ(record->id, id);
    SCENARIO_CHECK_EQ(record->priority, priority);
    SCENARIO_CHECK_EQ(record->sp, stack_top - 16);
    SCENARIO_CHECK_EQ(record->state, 1u);
}

/// The main thread's place: it runs once the idle thread has dropped below it.
TRELIC_FUNC void main_thread_double(uint8_t* rdram, trelic_context* ctx) {
    threads_test::trace(rdram, main_thread_ran);
    const uint32_t boot_block = game::kit::Arguments(rdram, ctx).word(0);
    for (uint32_t k = 0; k < 16; ++k) {
        SCENARIO_CHECK_EQ(threads_test::word(rdram, boot_block + 4 * k), (0xFFB000u + 4 * k) ^ rom_word_marker);
    }
    SCENARIO_CHECK_EQ(pallix::this_thread(), boot::main_thread);
    check_thread(rdram, boot::main_thread, 6, 10, boot::main_stack_base + main_stack_size - boot::main_stack_top_gap);
    check_thread(rdram, boot::idle_thread, 1, 0, boot::idle_stack_top);
    check_thread(rdram, boot::fault_thread, 0, 250, boot::fault_stack_top);

    const auto* dma_queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, boot::dma_queue));
    SCENARIO_CHECK_EQ(dma_queue->validCount, 0);
    SCENARIO_CHECK_EQ(dma_queue->msgCount, 1);
    SCENARIO_CHECK_EQ(dma_queue->msg, boot::dma_messages);
    SCENARIO_CHECK_EQ(audio_frequency.load(), 22050u);
    SCENARIO_CHECK_TRACE(rdram, fault_thread_ran, main_thread_ran);
    threads_test::signal_done();
}

[[noreturn]] void boot_scenario() {
    threads_test::Boot runtime;
    uint8_t* rdram = runtime.rdram();
    for (const game::kit::Routine& f : ms::boot_functions()) {
        trelic::overlays::add_loaded_function(f.position, f.function);
    }
    install_marked_rom();
    trelic::overlays::add_loaded_function(ms::engine_calls::qzFaultThread_address, fault_thread_double);
    trelic::overlays::add_loaded_function(ms::qzMainThread_address, main_thread_double);
    pallix::audio_callbacks_t audio{};
    audio.set_frequency = [](uint32_t rate) { audio_frequency.store(rate); };
    pallix::set_audio_callbacks(audio);
    threads_test::word(rdram, boot::main_stack_size) = main_stack_size;

    // As the runtime's game-start thread calls the game's entry.
    trelic_context ctx = test::make_context();
    qzEntryPoint(rdram, &ctx);
    threads_test::wait_done_and_finish();
}

TEST(BootThreads, TheIdleThreadStartsTheFaultAndMainThreadsThenIdlesBelowThem) {
    RUN_SCENARIO(boot_scenario);
}

} // namespace
} // namespace boot_start_test

#pragma once
// Shared pieces of the scheduler tests: a section table that places the scheduler's
// routines and doubles of the engine routines it calls (clock, event log, module
// lookup, the controller module's pak reset) at their guest addresses, a record of
// what the doubles saw, guest task records, and a stand-in for the VI tick that
// makes the framebuffer last swapped in the one shown.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <variant>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/events.h"
#include "pallix/gfx.h"
#include "pallix/vi.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/abi.h"
#include "trelic/overlays.h"
#include "trelic/rsp.h"

namespace scheduler_test {

namespace ms = game::main_segment;
namespace sc = game::main_segment::scheduler;

// ---- What the engine doubles saw ------------------------------------------------------
struct LoggedEvent {
    uint32_t list;
    uint32_t value;
    // The scheduler's flags when the event was logged.
    uint8_t rsp_busy;
    uint8_t rdp_busy;
    uint8_t yield_requested;
    uint8_t gfx_yielded;
};

struct EngineCalls {
    std::vector<LoggedEvent> events;
    std::vector<std::string> order; // every double's name in call order
    std::vector<int32_t> timer_resets;
    std::vector<uint32_t> module_lookups;
    int clock_updates = 0;
    int perf_marks = 0;
    int next_frames = 0;
    int pak_resets = 0;
    uint32_t controller_module = 0; // what the module lookup answers for 'CONT'

    std::vector<uint32_t> event_values() const {
        std::vector<uint32_t> values;
        for (const LoggedEvent& e : events) {
            values.push_back(e.value);
        }
        return values;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& o : order) {
            n += o == name ? 1 : 0;
        }
        return n;
    }
};

// Guest threads take turns, each handing the processor to the next, so the doubles
// need no lock; the host reads the record only after the guest code signalled.
inline EngineCalls& engine_calls() {
    static auto* calls = new EngineCalls();
    return *calls;
}

inline void clock_update_double(uint8_t*, trelic_context*) {
    engine_calls().clock_updates++;
    engine_calls().order.push_back("clock");
}
inline void timer_reset_double(uint8_t* rdram, trelic_context* ctx) {
    engine_calls().timer_resets.push_back(game::kit::Arguments(rdram, ctx).signed_word(0));
    engine_calls().order.push_back("timer_reset");
}
inline void perf_mark_double(uint8_t*, trelic_context*) {
    engine_calls().perf_marks++;
    engine_calls().order.push_back("mark");
}
inline void perf_next_frame_double(uint8_t*, trelic_context*) {
    engine_calls().next_frames++;
    engine_calls().order.push_back("next_frame");
}
inline void perf_log_event_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    using game::kit::guest_u8;
    engine_calls().events.push_back({args.word(0), args.word(1), guest_u8(rdram, sc::rspBusy),
                                     guest_u8(rdram, sc::rdpBusy), guest_u8(rdram, sc::yieldRequested),
                                     guest_u8(rdram, sc::gfxYielded)});
    engine_calls().order.push_back("log");
}
inline void module_get_double(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t tag = game::kit::Arguments(rdram, ctx).word(0);
    engine_calls().module_lookups.push_back(tag);
    engine_calls().order.push_back("module_get");
    game::kit::return_unsigned(ctx, tag == sc::controller_module_tag ? engine_calls().controller_module : 0);
}
inline void pak_reset_double(uint8_t*, trelic_context*) {
    engine_calls().pak_resets++;
    engine_calls().order.push_back("pak_reset");
}

// ---- The section table --------------------------------------------------------------------
constexpr uint32_t main_rom = 0x1050;
constexpr uint32_t main_link = game::sections::main_segment_address;
constexpr uint32_t main_size = 0x20000;
// A loaded controller module: its code, and its export table in the heap.
constexpr uint32_t module_rom = 0x200000;
constexpr uint32_t module_link = 0x80500000u;
constexpr uint32_t module_size = 0x100;
constexpr uint32_t pak_reset_address = module_link + 0x40;
constexpr uint32_t controller_exports = 0x80510000u;
// The test game's own code (guest thread entries of the scenarios).
constexpr uint32_t test_rom = 0x300000;
constexpr uint32_t test_link = 0x80600000u;
constexpr uint32_t test_size = 0x1000;

/// Registers and loads the table; `test_functions` go to the test game's section.
inline void install_sections(game::kit::RoutineTable test_functions = {}) {
    using trelic::overlays::CodeSection;
    using trelic::overlays::SectionFunction;
    static std::vector<SectionFunction> main_functions;
    static std::vector<SectionFunction> module_functions;
    static std::vector<SectionFunction> game_functions;
    static CodeSection sections[3];

    main_functions.clear();
    for (const game::kit::Routine& f : ms::scheduler_functions()) {
        main_functions.push_back({f.function, f.position - main_link, 4});
    }
    const game::kit::Routine doubles[] = {
        {sc::qzClockUpdate_address, clock_update_double},     {sc::qzTimerReset_address, timer_reset_double},
        {sc::qzModuleGet_address, module_get_double},         {sc::qzPerfMark_address, perf_mark_double},
        {sc::qzPerfNextFrame_address, perf_next_frame_double}, {sc::qzPerfLogEvent_address, perf_log_event_double},
    };
    for (const game::kit::Routine& f : doubles) {
        main_functions.push_back({f.function, f.position - main_link, 4});
    }
    module_functions = {{pak_reset_double, pak_reset_address - module_link, 4}};
    game_functions.clear();
    for (const game::kit::Routine& f : test_functions) {
        game_functions.push_back({f.function, f.position - test_link, 4});
    }

    sections[0] = {main_rom, main_link, main_size, main_functions.data(), main_functions.size(), nullptr, 0, 1};
    sections[1] = {module_rom, module_link, module_size, module_functions.data(), 1, nullptr, 0, 2};
    sections[2] = {test_rom, test_link, test_size, game_functions.data(), game_functions.size(), nullptr, 0, 3};
    trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    trelic::overlays::register_overlays({sections, 3, 4}, {nullptr, 0});
    trelic::overlays::init_overlays();
    trelic::overlays::load_overlays(main_rom, main_link, main_size);
    trelic::overlays::load_overlays(module_rom, module_link, module_size);
    trelic::overlays::load_overlays(test_rom, test_link, test_size);
}

/// Writes the controller module's export table with the pak reset in slot 26 and
/// lets the module lookup find it.
inline void load_controller_module(uint8_t* rdram) {
    for (uint32_t slot = 0; slot < 32; ++slot) {
        game::kit::guest_word(rdram, controller_exports + 4 * slot) =
            slot == sc::controller_pak_reset_slot ? pak_reset_address : 0;
    }
    engine_calls().controller_module = controller_exports;
}

// ---- Tasks ----------------------------------------------------------------------------------
using Messages = std::vector<uint32_t>;

constexpr uint32_t graphics = sc::task::type_graphics;
constexpr uint32_t audio = sc::task::type_audio;
constexpr uint32_t framebuffer_a = 0x80401000u;
constexpr uint32_t framebuffer_b = 0x80402000u;

constexpr uint32_t task_base = 0x80300000u;      // task records, 0x100 apart
constexpr uint32_t done_queue_base = 0x80310000u; // each task's done queue and its messages, 0x40 apart
constexpr int32_t done_queue_slots = 4;

constexpr uint32_t task_address(int index) { return task_base + 0x100u * static_cast<uint32_t>(index); }
constexpr uint32_t done_queue(int index) { return done_queue_base + 0x40u * static_cast<uint32_t>(index); }
constexpr uint32_t done_message(int index) { return 0xD0E0u + static_cast<uint32_t>(index); }

/// A task record whose OSTask's data pointer names the record, so a submitted copy
/// can be traced back; its done queue is empty.
inline uint32_t write_task(uint8_t* rdram, int index, uint32_t type, uint32_t framebuffer) {
    const uint32_t t = task_address(index);
    for (uint32_t offset = 0; offset < 0x58; offset += 4) {
        game::kit::guest_word(rdram, t + offset) = 0;
    }
    game::kit::guest_word(rdram, t + sc::task::framebuffer) = framebuffer;
    game::kit::guest_word(rdram, t + sc::task::list) = type;
    game::kit::guest_word(rdram, t + sc::task::list + offsetof(OSTask, data_ptr)) = t;
    game::kit::guest_word(rdram, t + sc::task::msgQ) = done_queue(index);
    game::kit::guest_word(rdram, t + sc::task::msg) = done_message(index);
    pallix::create_message_queue(rdram, done_queue(index), done_queue(index) + 0x20, done_queue_slots);
    return t;
}

// ---- Runtime stand-ins ------------------------------------------------------------------------
/// What the VI thread does at each tick before it posts the retrace: the framebuffer
/// last swapped in becomes the one shown.
inline void vi_tick() {
    std::lock_guard lock(pallix::events_mutex());
    pallix::update_vi_state();
}

/// Graphics tasks handed to the runtime since the last call, as their task records.
inline std::vector<uint32_t> take_started_graphics() {
    std::vector<uint32_t> started;
    pallix::GfxAction action;
    while (pallix::take_gfx_action(action, 0)) {
        if (const auto* task = std::get_if<pallix::SpTaskAction>(&action)) {
            started.push_back(task->task.data_ptr);
        }
    }
    return started;
}

} // namespace scheduler_test

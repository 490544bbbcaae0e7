// The debug display's per-frame work: the eighteen marks and the flag callback run by a
// channel's callback list (the baseline), and the same pass followed by the task page,
// its ruler and four rows over a ring holding 32 tasks, drawn through the real geometry
// module into a display list. The engine's own CBCK, GEOM and FMTX from the synthetic
// image; the other neighbours stand in (a 320 x 240 screen and a display-list cursor
// from GMGR, the channel's list from CHAN, every other slot answering 0). Reported per
// frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/ui/debug_display.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "module_spies.h"
#include "stand_in_modules.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/test_modules.h"
#include "../support/world_frames.h"

namespace debug_display_bench {
namespace {

namespace ms = game::main_segment;
namespace udbg = game::engine::debug_display;
namespace cbck = game::engine::callback_lists;
namespace ring = game::main_segment::event_log;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr uint32_t list_bytes = 0x4000;

/// Where the stand-ins' answers point, set once the stage is up.
struct Answers {
    uint32_t cursor_word = 0;
    uint32_t channel_list = 0;
};
Answers& answers() {
    static Answers a;
    return a;
}

/// GMGR's screen and cursor, CHAN's callback list (key 6); every other slot 0.
struct NeighbourAnswer {
    static void entered(uint8_t*, trelic_context*, const game::kit::GuestModule&) {}
    template <uint32_t Tag, uint32_t Slot>
    static void slot(uint8_t* rdram, trelic_context* ctx) {
        namespace gmgr = game::engine::graphics_manager::slot;
        ctx->r2 = 0;
        ctx->f0.fl = 0.0f;
        if constexpr (Tag == four_cc("GMGR")) {
            if constexpr (Slot == gmgr::get_screen_width) {
                ctx->r2 = 320;
            } else if constexpr (Slot == gmgr::get_screen_height) {
                ctx->r2 = 240;
            } else if constexpr (Slot == gmgr::get_list_cursor) {
                ctx->r2 = answers().cursor_word;
            }
        } else if constexpr (Tag == four_cc("CHAN") && Slot == game::engine::view_channels::slot::get) {
            const game::kit::Arguments args(rdram, ctx);
            if (args.word(1) == game::engine::view_channels::key::callbacks) {
                game::kit::guest_word(rdram, args.word(2)) = answers().channel_list;
            }
        }
    }
};

template <uint32_t Tag, uint32_t Slots>
using StandIn = test::spies::StubModule<Tag, Slots, stand_in_modules::engine_stubs,
                                        stand_in_modules::engine_stubs + 8 * Slots, NeighbourAnswer>;

/// Neighbours the frame's work never calls, as spy modules of the spies' own file (the
/// image's files of these have their entries elsewhere) (STRG has no file: UDBG does without it here).
constexpr uint32_t quiet_slots = 40;
constexpr uint32_t quiet_code = 0x200;
template <uint32_t Tag>
using Quiet = test::spies::SpyModule<Tag, quiet_slots, quiet_code>;

const game::kit::GuestModule* const stand_ins[] = {
    &StandIn<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
    &StandIn<four_cc("CHAN"), game::engine::view_channels::slot::count>::module,
    &StandIn<four_cc("STAT"), game::engine::render_state::slot::count>::module,
    &Quiet<four_cc("AMGR")>::module,
    &Quiet<four_cc("FONT")>::module,
    &Quiet<four_cc("CONT")>::module,
};

/// A ROM with an asset directory of every module of the synthetic image (AMGR, FONT and
/// CONT in the spies' shape).
std::vector<uint8_t> stage_rom() {
    std::vector<uint8_t> files;
    std::vector<uint32_t> modules;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        modules.push_back(static_cast<uint32_t>(files.size()));
        const bool quiet =
            module.tag == four_cc("FONT") || module.tag == four_cc("CONT") || module.tag == four_cc("AMGR");
        const std::vector<uint8_t> bytes =
            quiet ? test::spies::spy_file(module.tag, quiet_slots, quiet_code) : module.module.bytes;
        files.insert(files.end(), bytes.begin(), bytes.end());
        files.resize((files.size() + 7) / 8 * 8, 0);
    }
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, test::be32_bytes({ms::no_asset_value}), false},
                          {ms::module_asset_tag, test::be32_bytes(modules), false}});
    return test::directory_rom(directory, files);
}

/// UDBG loaded with its marks on a channel's list, and a ring of five frames whose four
/// oldest hold two graphics and two audio tasks in each list: 32 strips.
struct DebugStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t debug = 0;
    uint32_t callbacks = 0;
    uint32_t list_start = 0;

    DebugStage() {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins), stage_rom());
        callbacks = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("CBCK")}));
        answers().channel_list = game::kit::GuestCall(rdram, &ctx).word(24).call_export(callbacks, cbck::slot::create).v0;
        answers().cursor_word = test::v0(test::call(rdram, qzMemAlloc, {8}));
        list_start = test::v0(test::call(rdram, qzMemAlloc, {list_bytes}));
        debug = test::v0(test::call(rdram, qzModuleAcquire, {udbg::module.tag()}));
        if (debug == 0 || callbacks == 0) {
            debug = 0;
            return;
        }
        game::kit::GuestCall(rdram, &ctx).word(0).call_export(debug, udbg::slot::install_markers);
        write_ring();
    }

    void write_ring() {
        ram.write_u32(ring::frame, 4);
        for (uint32_t f = 0; f < ring::frame_count; ++f) {
            const double start = 0.0165 * f;
            ram.write_f64(ring::frame_starts + 8 * f, start);
            for (const auto& [list, counts] : {std::pair{ring::list_a, ring::counts_a}, {ring::list_b, ring::counts_b}}) {
                const int32_t codes[] = {42, 41, 43, 44, 42, 41, 48, 43, 44};
                const uint32_t count = f == 4 ? 0 : 9;
                ram.write_u32(counts + 4 * f, count);
                for (uint32_t n = 0; n < count; ++n) {
                    const uint32_t at = list + f * ring::frame_list_size + n * ring::event_size;
                    ram.write_f64(at + ring::event_time, start + 0.0015 * n);
                    ram.write_u32(at + ring::event_value, static_cast<uint32_t>(codes[n]));
                }
            }
        }
    }

    void marks_pass() {
        game::kit::GuestCall(ram.rdram(), &ctx).word(answers().channel_list).word(0).call_export(callbacks,
                                                                                                  cbck::slot::run);
    }
    void task_page() {
        ram.write_u32(answers().cursor_word, list_start);
        game::kit::GuestCall(ram.rdram(), &ctx)
            .word(0)
            .word(udbg::page::strips)
            .word(0)
            .call_export(debug, udbg::slot::draw);
    }
    /// Fill rectangles the page wrote.
    uint32_t fills() const {
        uint32_t count = 0;
        for (uint32_t at = list_start; at < ram.read_u32(answers().cursor_word); at += 8) {
            count += (ram.read_u32(at) >> 24) == 0xF6;
        }
        return count;
    }
};

DebugStage& stage() {
    static DebugStage s;
    return s;
}

void report(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void marks_only(benchmark::State& state) {
    DebugStage& s = stage();
    if (s.debug == 0) {
        state.SkipWithError("the debug display did not load");
        return;
    }
    for (auto _ : state) {
        s.marks_pass();
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(marks_only)->Name("debug_display:baseline")->Unit(benchmark::kMicrosecond);

void marks_and_strips(benchmark::State& state) {
    DebugStage& s = stage();
    if (s.debug == 0) {
        state.SkipWithError("the debug display did not load");
        return;
    }
    for (auto _ : state) {
        s.marks_pass();
        s.task_page();
        benchmark::ClobberMemory();
    }
    // Eight ruler boxes and 32 strips.
    if (s.fills() != 8 + 32) {
        state.SkipWithError(("the page filled other than the ruler and 32 strips: " + std::to_string(s.fills())).c_str());
        return;
    }
    state.counters["strips"] = 32;
    report(state);
}
BENCHMARK(marks_and_strips)->Name("debug_display:marks_and_32_strips")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace debug_display_bench

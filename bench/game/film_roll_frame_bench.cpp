// A film-roll transition frame on the module's side: frol's roll between two adjacent
// framebuffers (40 stepping frames and the last) through the engine's module loading,
// the graphics manager, the sound manager and the math module standing in with every
// slot answering 0, the swap hold and the video interface's swap the main segment's
// own. Against the same frames' calls made straight from the host. Reported per
// transition frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/film_roll.h"
#include "game/front_end/film_roll_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/scheduler.h"
#include "stand_in_modules.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/test_modules.h"

namespace film_roll_frame_bench {
namespace {

namespace ms = game::main_segment;
namespace frol = game::front_end::film_roll;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr double frame_seconds = 0.033;
// One framebuffer of 240 lines; the stage allocates two of them back to back.
constexpr uint32_t frame_bytes = frol::line_bytes * 240;
// Divides the timings in reportPerFrame. The loop in hostCalls gets its own count from frame_bytes
// and roll_step, so this number has to change along with either of them.
constexpr uint32_t roll_frames = 41;

const game::kit::GuestModule* const stand_ins[] = {
    &stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
    &stand_in_modules::StandInModule<four_cc("sndm"), game::engine::sound_manager::slot::count>::module,
    &stand_in_modules::StandInModule<four_cc("MATH"), game::engine::scalar_math::slot::count>::module,
};

/// A ROM with an asset directory of every module of the synthetic image.
std::vector<uint8_t> stage_rom() {
    std::vector<uint8_t> files;
    std::vector<uint32_t> modules;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        // The offset is taken before the file is appended, so it is where this module starts
        // within the files.
        modules.push_back(static_cast<uint32_t>(files.size()));
        files.insert(files.end(), module.module.bytes.begin(), module.module.bytes.end());
        // Pads with zeros so that the next file starts on a multiple of 8: a 13-byte file grows to
        // (13 + 7) / 8 * 8 = 16.
        files.resize((files.size() + 7) / 8 * 8, 0);
    }
    // The texture table holds only empty entries; the module table lists the offsets in the order
    // the modules were built.
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, test::be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                          {ms::module_asset_tag, test::be32_bytes(modules), false}});
    return test::directory_rom(directory, files);
}

struct RollStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t film_roll = 0;
    uint32_t image = 0;
    uint32_t first = 0;

    RollStage() {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins), stage_rom());
        for (const auto& [tag, word] : {std::pair{four_cc("GMGR"), frol::neighbours::graphics_manager},
                                        std::pair{four_cc("sndm"), frol::neighbours::sound_manager},
                                        std::pair{four_cc("MATH"), frol::neighbours::scalar_math}}) {
            game::kit::guest_word(rdram, word) = test::v0(test::call(rdram, qzModuleAcquire, {tag}));
        }
        film_roll = test::v0(test::call(rdram, qzModuleAcquire, {frol::module.tag()}));
        for (const sr::TestModule& module : sr::build_test_modules()) {
            if (module.tag == frol::module.tag()) {
                // The module's image follows its export table, so a state cell lies at the
                // module's base plus the table's size plus the cell's offset. moduleRoll writes
                // the buffer addresses there.
                image = film_roll + module.module.header.export_size;
            }
        }
        // One block for both buffers makes the second start exactly where the first ends, which
        // lets an origin move from one into the other without a gap.
        first = test::v0(test::call(rdram, qzMemAlloc, {2 * frame_bytes}));
    }
    // Both benchmarks check this before timing, since a zero here means a failed module load or a
    // failed allocation.
    bool ready() const { return film_roll != 0 && first != 0; }
    uint32_t image_cell(uint32_t cell) const { return image + cell; }

    void gmgr(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        game::kit::call_module_slot(ram.rdram(), &ctx, frol::neighbours::graphics_manager, slot, words);
    }
    void sndm(uint32_t slot) { game::kit::call_module_slot(ram.rdram(), &ctx, frol::neighbours::sound_manager, slot); }
    // Main segment functions are called by address, not through a module's export slot, and take
    // one argument word here.
    void main_segment(uint32_t address, uint32_t word) {
        game::kit::GuestCall(ram.rdram(), &ctx).word(word).call(address);
    }
};

// Both benchmarks share this stage. It is built on first use, before the timing loop starts.
RollStage& stage() {
    static RollStage instance;
    return instance;
}

void reportPerFrame(benchmark::State& state) {
    // A rate that is inverted comes out as elapsed seconds divided by the value given. Here that
    // is seconds * 100 / (frames * 0.033), a percentage: a 41-frame roll taking 1.353 ms is 33
    // microseconds a frame, or 0.1.
    state.counters["percent_of_33ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * roll_frames * frame_seconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The same inversion without the scaling gives seconds per transition frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * roll_frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

void hostCalls(benchmark::State& state) {
    RollStage& s = stage();
    if (!s.ready()) {
        state.SkipWithError("the film-roll module did not load");
        return;
    }
    const uint32_t second = s.first + frame_bytes;
    for (auto _ : state) {
        s.gmgr(gmgr_slot::end_frame);
        s.gmgr(gmgr_slot::sync);
        // The loop has no condition of its own: the pass that reaches the second buffer must still
        // make all its calls before the break. With 40 steps to a buffer, origins 0 to 39 steps in
        // are stepping frames and the one at 40 is the last, 41 passes in all.
        for (uint32_t origin = s.first;; origin += frol::roll_step) {
            const bool last = origin >= second;
            s.sndm(sndm_slot::update);
            s.gmgr(gmgr_slot::begin_frame);
            s.gmgr(gmgr_slot::end_frame);
            // The last pass hands over the second buffer itself, so the address never goes past it
            // even if the step does not divide the buffer evenly.
            s.main_segment(frol::osViSwapBuffer_address, last ? second : origin);
            s.gmgr(gmgr_slot::sync);
            if (last) {
                break;
            }
        }
        // These closing calls run once per transition, not once per frame; reportPerFrame spreads
        // their cost over the 41 frames.
        s.gmgr(gmgr_slot::copy_buffer, {1});
        s.main_segment(ms::qzSchedHoldSwap_address, 0);
        s.sndm(sndm_slot::update);
        s.gmgr(gmgr_slot::begin_frame);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(hostCalls)->Name("film_roll_frame:baseline")->Unit(benchmark::kMicrosecond);

void moduleRoll(benchmark::State& state) {
    RollStage& s = stage();
    if (!s.ready()) {
        state.SkipWithError("the film-roll module did not load");
        return;
    }
    uint8_t* rdram = s.ram.rdram();
    for (auto _ : state) {
        // The roll takes no arguments and finds its buffers in these two cells, so they are
        // written before the call. Writing them on every pass starts each roll from the same
        // addresses.
        game::kit::guest_word(rdram, s.image_cell(frol::state::first_buffer)) = s.first;
        game::kit::guest_word(rdram, s.image_cell(frol::state::second_buffer)) = s.first + frame_bytes;
        game::kit::GuestCall(rdram, &s.ctx).call_export(s.film_roll, frol::slot::roll);
        benchmark::ClobberMemory();
    }
    // Checked once after the timing: if the second cell no longer holds the address written to it,
    // the run is marked as an error and no figures are reported.
    if (game::kit::guest_word(rdram, s.image_cell(frol::state::second_buffer)) != s.first + frame_bytes) {
        state.SkipWithError("the roll's buffers are not where the module keeps them");
        return;
    }
    reportPerFrame(state);
}
BENCHMARK(moduleRoll)->Name("film_roll_frame:module")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace film_roll_frame_bench

// The game module's own frame work, in the world of its tests: every module of the state
// stands in as a spy that only answers, so that the frame measured is the module's
// sequence (its slot reads, pause and film-roll tests, world updates, the profiling
// sections, the frame step and the read-outs) and not its neighbours'. The baseline is
// the bare frame a main loop without the module would make: the state module's update
// and draw. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "game_flow_world.h"
#include "print_tables.h"
#include "../support/world_frames.h"

namespace game_frame_bench {
namespace {

using namespace race_test;

enum class Variant { bare_state, frame, frame_with_read_outs };

void no_call(uint8_t*, trelic_context*) {}
void profile_slot(uint8_t*, trelic_context* ctx) {
    game::kit::return_signed(ctx, 3);
}

class GameFrame : public GameFlowWorld {
public:
    GameFrame() {
        // The profiler's routines answer without the tests' log.
        main_segment_stand_ins_ = {{game::main_segment::qzProfStart_address, no_call, true},
                                   {game::main_segment::qzProfStop_address, no_call, true},
                                   {game::main_segment::qzProfReset_address, no_call, true},
                                   {game::main_segment::qzProfAdd_address, profile_slot, true},
                                   {game::main_segment::qzSetFrameDivider_address, no_call, true},
                                   {game::main_segment::qzAssetAcquire_address, no_call, true}};
    }
    void TestBody() override {}

    bool start(Variant variant) {
        SetUp();
        module_test::write_print_tables(ram);
        load();
        state_module_ = acquire(four_cc("race"));
        if (block_ == 0 || state_module_ == 0) {
            return false;
        }
        ram.write_u32(cell(gf_state::state_module), state_module_);
        ram.write_u32(gf_globals::players, 2);
        ram.write_u16(gf_globals::race_phase, 3);
        spy_behaviours()[{four_cc("CONT"), 2}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 1);
        };
        spy_behaviours()[{four_cc("GMGR"), 13}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 0.0331f);
        };
        if (variant == Variant::frame_with_read_outs) {
            ram.write_u32(gf_globals::dev_tools_enabled, 1);
            ram.write_u32(gf_globals::perf_display, 2);
        }
        variant_ = variant;
        return true;
    }
    void frame() {
        if (variant_ == Variant::bare_state) {
            call_slot(state_module_, 1);
            call_slot(state_module_, 2);
        } else {
            game_call(gf::slot::frame);
        }
        spy_calls().clear(); // the spies' log would grow frame by frame
    }
    void stop() { TearDown(); }

private:
    Variant variant_ = Variant::frame;
    uint32_t state_module_ = 0;
};

void run(benchmark::State& state, Variant variant) {
    bench_support::run_world_frames<GameFrame>(state, variant, "the game module's world did not load");
}

void bare_state(benchmark::State& state) {
    run(state, Variant::bare_state);
}
BENCHMARK(bare_state)->Name("game_frame:baseline")->Unit(benchmark::kMicrosecond);

void race_frame(benchmark::State& state) {
    run(state, Variant::frame);
}
BENCHMARK(race_frame)->Name("game_frame:race_frame")->Unit(benchmark::kMicrosecond);

void race_frame_with_read_outs(benchmark::State& state) {
    run(state, Variant::frame_with_read_outs);
}
BENCHMARK(race_frame_with_read_outs)
    ->Name("game_frame:race_frame_with_meter_and_profiler")
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace game_frame_bench

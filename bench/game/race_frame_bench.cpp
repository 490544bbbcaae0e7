// A frame of the race module with four players racing, in the world of the race's tests
// (the race from the synthetic image; the player, motion, car, car-audio, trigger, driver,
// dynamics and every other neighbour spies): the update (the pause check, each player's
// input, triggers and listener, the world step, the motion step, the after-motion pass,
// the clock) and the draw (the start message in every viewport). The baseline is the
// same four players in the finished phase (the results' update and draw, player 0's end
// hook). Reported per frame and as a share of a 33 ms frame: the race module's own work
// and its calls into the spies; the neighbours' own shares are their benchmarks'.
#include <benchmark/benchmark.h>

#include "race_module_world.h"
#include "../support/world_frames.h"

namespace race_frame_bench {
namespace {

using namespace race_test;

constexpr uint32_t level_world = 0x80345670u; // the dynamics world word, never dereferenced by spies

class RaceFrame : public RaceWorld {
public:
    void TestBody() override {}

    bool start(bool racing) {
        SetUp();
        load(4);
        if (block_ == 0) {
            return false;
        }
        ram.write_u32(rc_globals::dynamics_world, level_world);
        set_phase(racing ? rc::phase::racing : rc::phase::finished);
        ram.write_u16(rc_globals::race_phase, 0);
        spy_calls().clear();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        set_timer(0.5f); // the start message stays up
        race_call(rc::slot::update, {0});
        race_call(rc::slot::draw);
        spy_calls().clear(); // the spies' log would grow frame by frame
        drawn_texts().clear();
    }
};

void run(benchmark::State& state, bool racing) {
    bench_support::run_world_frames<RaceFrame>(state, racing, "the race world did not load");
}

void finished(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(finished)->Name("race_frame:baseline")->Unit(benchmark::kMicrosecond);

void four_players_racing(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(four_players_racing)->Name("race_frame:four_players_racing")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace race_frame_bench

// A frame of the replay module over the program's controller module, in the world of the
// replay tests: the controller's poll of the test's pads and the replay's update, which
// copies the four ports and records one or two players' input (run-length encoded, the
// frame's duration with it) or plays a recorded drive back into the controller module.
// The baseline is the same frame with the replay off: the poll and the pad copies.
// Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "replay_world.h"
#include "../support/world_frames.h"

namespace replay_frame_bench {
namespace {

using namespace replay_world;

constexpr int drive_frames = 3000;

enum class Mode { off, record, play };

class ReplayFrame : public ReplayWorld {
public:
    void TestBody() override {}

    /// Sets the world up for `players`, with a recorded drive to play back when `mode`
    /// is play; false when it did not load.
    bool start(Mode mode, int32_t players) {
        SetUp();
        pads()[0].present = true;
        pads()[1].present = true;
        load_controller();
        load_replay(players);
        if (controller_ == 0 || replay_ == 0) {
            return false;
        }
        set_game_state(5);
        mode_ = mode;
        if (mode == Mode::off) {
            return true;
        }
        restart();
        if (mode == Mode::play) {
            for (int f = 0; f < drive_frames; ++f) {
                drive(f);
                frame();
            }
            replay_from_start();
        }
        return true;
    }
    void stop() { TearDown(); }

    /// The pads of a drive: runs of buttons and a sweeping stick, as a race gives them.
    void drive(int f) {
        pads()[0].buttons = static_cast<uint16_t>((f / 23) % 3 != 0 ? 0x8000 : 0x0000);
        pads()[0].x = static_cast<int8_t>(((f / 5) % 41) - 20);
        pads()[1].buttons = static_cast<uint16_t>((f / 31) % 2 != 0 ? 0x8000 | 0x2000 : 0x8000);
        pads()[1].x = static_cast<int8_t>(20 - ((f / 7) % 41));
        set_frame_time(static_cast<float>(16 + f % 18) / 1000.0f);
    }

    void step() {
        switch (mode_) {
        case Mode::off:
            drive(frame_);
            frame();
            break;
        case Mode::record:
            if (buffer().s32(rply::buffer::frame_index) >= drive_frames) {
                restart();
            }
            drive(frame_);
            frame();
            break;
        case Mode::play:
            frame();
            if (replay_mode() != 1) {
                replay_from_start();
            }
            break;
        }
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    /// Recording from the start again, as a new race does.
    void restart() {
        slot(rply::slot::start_session);
        cells().set_u8(rply::state::replay_full, 0);
        cells().set_u8(rply::state::new_entry_pending, 1);
    }
    void replay_from_start() {
        slot(rply::slot::request_pause, {0});
        set_paused(0);
        slot(rply::slot::start_session);
        set_replay(1);
    }

    Mode mode_ = Mode::off;
    int frame_ = 0;
};

void run(benchmark::State& state, Mode mode, int32_t players) {
    const auto world = std::make_unique<ReplayFrame>();
    if (!world->start(mode, players)) {
        state.SkipWithError("the replay world did not load");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->step();
        benchmark::ClobberMemory();
    }
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
    world->stop();
}

void replay_off(benchmark::State& state) {
    run(state, Mode::off, 1);
}
BENCHMARK(replay_off)->Name("replay_frame:baseline")->Unit(benchmark::kMicrosecond);

void record_one_player(benchmark::State& state) {
    run(state, Mode::record, 1);
}
BENCHMARK(record_one_player)->Name("replay_frame:record_one_player")->Unit(benchmark::kMicrosecond);

void record_two_players(benchmark::State& state) {
    run(state, Mode::record, 2);
}
BENCHMARK(record_two_players)->Name("replay_frame:record_two_players")->Unit(benchmark::kMicrosecond);

void play_one_player(benchmark::State& state) {
    run(state, Mode::play, 1);
}
BENCHMARK(play_one_player)->Name("replay_frame:play_one_player")->Unit(benchmark::kMicrosecond);

void play_two_players(benchmark::State& state) {
    run(state, Mode::play, 2);
}
BENCHMARK(play_two_players)->Name("replay_frame:play_two_players")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace replay_frame_bench

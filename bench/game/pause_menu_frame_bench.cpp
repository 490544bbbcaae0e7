// A frame of the pause menu with its race page shown, in the world of the module's tests
// (the module from the synthetic image; the menu module, the controller, the font, the
// sound manager and every other neighbour spies): the update (the page's input step with
// its item handler, the controllers' check of the two players) and the draw (the title
// page with its dimming box, marks and title, the page's items, the font's flush). The
// baseline is the same frame with the page's handlers emptied (the two exports' dispatch
// and the controllers' check alone). Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "../support/world_frames.h"
#include "pause_world.h"

namespace pause_menu_frame_bench {
namespace {

using namespace pause_test;

class PauseFrame : public PauseWorld {
public:
    void TestBody() override {}

    bool start(bool shown) {
        SetUp();
        ram.write_u32(paus_globals::players, 2);
        load();
        if (block_ == 0) {
            return false;
        }
        if (!shown) {
            const uint32_t page = cell(paus_state::race_pause_page);
            ram.write_u16(page + paus::page::update_handler, 0);
            ram.write_u16(page + paus::page::draw_handler, 0);
        }
        spy_calls().clear();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        answers().input_code = (frame_ % 8 == 0) ? paus::input_code::back : 0;
        pause_call(paus::slot::update);
        pause_call(paus::slot::draw);
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    int frame_ = 0;
};

void run(benchmark::State& state, bool shown) {
    bench_support::run_world_frames<PauseFrame>(state, shown, "the pause menu world did not load");
}

void handlers_empty(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(handlers_empty)->Name("pause_menu:baseline")->Unit(benchmark::kMicrosecond);

void race_page_shown(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(race_page_shown)->Name("pause_menu:race_page_shown")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pause_menu_frame_bench

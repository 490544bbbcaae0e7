// A frame of the eight-car showroom page at 0x1FC80, in the world of the selection module's
// tests (the module from the synthetic image; the menu, car, camera, terrain, environment,
// matrix and every other neighbour spies): the page is entered as a page change does it
// (the title page's leave, then slct_enterPage, whose enter handler loads terrain 11 and
// environment 0 and poses all eight cars), then each frame is the update (the showroom
// menu's update handler, the camera's yaw) and the draw (the page's menu, the screen frame,
// the banner, the font's flush). Every eighth frame the menu answers a cursor move, as a
// player's input does. The baseline is the frame with no page current (the two exports'
// dispatch, the yaw and the flush alone). Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "../support/world_frames.h"
#include "selection_bench_frames.h"

namespace selection_scene11_frame_bench {
namespace {

using namespace selection_test;

enum class Shown { nothing, showroom };

class ShowroomFrame : public selection_bench::SelectionFrames<Shown> {
protected:
    bool enter(Shown) override {
        spy_calls().clear();
        run(slct::slct_leavePage_offset);
        run(slct::slct_enterPage_offset, {cell(slct_state::page_1fc80)});
        return current_page() == cell(slct_state::page_1fc80) &&
               calls_to(four_cc("cara"), cara_slot::set).size() >= slct::preview_car_count;
    }
};

void run(benchmark::State& state, Shown shown) {
    bench_support::run_world_frames<ShowroomFrame>(state, shown, "the selection world did not enter the showroom page");
}

void no_page(benchmark::State& state) {
    run(state, Shown::nothing);
}
BENCHMARK(no_page)->Name("selection_scene11:baseline")->Unit(benchmark::kMicrosecond);

void showroom(benchmark::State& state) {
    run(state, Shown::showroom);
}
BENCHMARK(showroom)->Name("selection_scene11:showroom_page")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace selection_scene11_frame_bench

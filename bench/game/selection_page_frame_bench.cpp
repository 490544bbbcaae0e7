// A frame of the selection screens, in the world of the module's tests (the module from the
// synthetic image, with its pages, handler table and texts; the menu module, the car and
// camera modules, the controller, the sprites, the font, the render state and every other
// neighbour spies): the update (requests, slide and fade checks, the page's update handler,
// the camera's yaw) and the draw (the page's draw handler, its menu, the screen frame with
// its textures and title sprites, the banner, the font's flush). The title page's update
// also counts its controller re-poll, idle timer, preview cars and camera aim; the mode
// page's is the plain menu update of player 0. Every eighth frame the menu answers a cursor
// move, as a player's input does. The baseline is the frame with no page current (the two
// exports' dispatch, the yaw and the flush alone). Reported per frame and as a share of a
// 33 ms frame.
#include <benchmark/benchmark.h>

#include "../support/world_frames.h"
#include "selection_bench_frames.h"

namespace selection_page_frame_bench {
namespace {

using namespace selection_test;

enum class Shown { nothing, title_page, mode_page };

class SelectionFrame : public selection_bench::SelectionFrames<Shown> {
protected:
    bool enter(Shown shown) override {
        if (shown == Shown::mode_page) {
            show(slct_state::page_1fbb4);
        }
        return true;
    }
};

void run(benchmark::State& state, Shown shown) {
    bench_support::run_world_frames<SelectionFrame>(state, shown, "the selection world did not load its title page");
}

void no_page(benchmark::State& state) {
    run(state, Shown::nothing);
}
BENCHMARK(no_page)->Name("selection:baseline")->Unit(benchmark::kMicrosecond);

void title_page(benchmark::State& state) {
    run(state, Shown::title_page);
}
BENCHMARK(title_page)->Name("selection:title_page")->Unit(benchmark::kMicrosecond);

void mode_page(benchmark::State& state) {
    run(state, Shown::mode_page);
}
BENCHMARK(mode_page)->Name("selection:mode_page")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace selection_page_frame_bench

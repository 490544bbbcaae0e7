// A frame of the developer menu with its main menu open, in the world of the menu's tests
// (the menu from the synthetic image; the toolkit, the controller, the font and every
// other neighbour spies): the update (the claim by port 0, the D-pad read, the toolkit's
// pointer and input step) and the draw, with the main menu built again every 30th frame
// as a press of D-pad down twice would. The baseline is the same frame with the menu
// closed (the update's claim and D-pad reads, the draw's end of the text). Reported per
// frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "developer_menu_world.h"
#include "game/engine/ui/controller.h"
#include "../support/world_frames.h"

namespace developer_menu_frame_bench {
namespace {

using namespace race_test;

class MenuFrame : public DeveloperMenuWorld {
public:
    void TestBody() override {}

    bool start(bool open) {
        SetUp();
        load();
        if (block_ == 0) {
            return false;
        }
        ram.write_u32(ggui_words::gui_toolkit, acquire(four_cc("ugui")));
        open_ = open;
        if (open_) {
            ggui_call(ggui::slot::open_main_menu);
            ram.write_u8(cell(ggui_state::open), 1);
            ram.write_u32(cell(ggui_state::mode), ggui::menu_mode::main_menu);
        }
        spy_calls().clear();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        if (open_ && frame_ % 30 == 0) {
            ggui_call(ggui::slot::open_main_menu);
            ram.write_u8(cell(ggui_state::open), 1);
            ram.write_u32(cell(ggui_state::mode), ggui::menu_mode::main_menu);
        }
        ggui_call(ggui::slot::update);
        ggui_call(ggui::slot::draw);
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    bool open_ = false;
    int frame_ = 0;
};

void run(benchmark::State& state, bool open) {
    bench_support::run_world_frames<MenuFrame>(state, open, "the developer menu world did not load");
}

void menu_closed(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(menu_closed)->Name("developer_menu:baseline")->Unit(benchmark::kMicrosecond);

void main_menu_open(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(main_menu_open)->Name("developer_menu:main_menu_open")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace developer_menu_frame_bench

// A frame of the GUI toolkit on a 320 x 240 screen: CONT's pad state fed for the frame,
// the toolkit's update and draw, in the world of the toolkit's scene test (the engine's
// own FMTX, STAT, DGEO with GEOM, FONT with SPRT and STRG, CONT and CBCK; GMGR a stand-in
// with a display list, the frame lists and the screen). The subject holds 40 objects:
// two strips of three menus, 31 buttons in them and a slider on the first button, the
// pointer resting on that button, so that its strip and menu are open and the slider
// is drawn. The baseline is the same frame of a context with no objects: the pointer
// alone. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui_scene_world.h"
#include "../support/world_frames.h"

namespace gui_toolkit_frame_bench {
namespace {

namespace ugui = game::engine::gui_toolkit;


class ToolkitFrame : public engine_test::GuiSceneWorld {
public:
    ToolkitFrame() : GuiSceneWorld(320, 240) {}
    void TestBody() override {}

    /// Sets the world up; false when the toolkit did not load.
    bool start() {
        frame_time_ = 1.0f / 60.0f;
        SetUp();
        return ugui_ != 0 && context_ != 0;
    }
    void stop() { TearDown(); }

    /// The 40 objects; the pointer on the slider's button. False unless that button
    /// ends hovered with its strip and menu open.
    bool build_objects() {
        uint32_t first_button = 0;
        uint32_t first_menu = 0;
        int32_t objects = 0;
        for (int32_t s = 0; s < 2; ++s) {
            const uint32_t strip = add_strip("STRIP " + std::to_string(s));
            ++objects;
            for (int32_t m = 0; m < 3; ++m) {
                const uint32_t menu = add_menu(strip, "MENU " + std::to_string(m));
                ++objects;
                first_menu = first_menu == 0 ? menu : first_menu;
                const int32_t buttons = s == 0 && m == 0 ? 6 : 5;
                for (int32_t b = 0; b < buttons; ++b) {
                    const uint32_t button = add_button(menu, "ITEM " + std::to_string(b));
                    ++objects;
                    first_button = first_button == 0 ? button : first_button;
                }
            }
        }
        attach_slider(first_button, "VALUE", 0.0f, 1.0f, 0.5f);
        ++objects;
        if (objects != 40) {
            return false;
        }
        // Onto the menu's title (its strip opens, then the menu), then down onto the button.
        frame();
        place_pointer(record(first_menu), ugui::menu::x0);
        frame();
        frame();
        const game::kit::GuestRecord button = record(first_button);
        place_pointer(button, ugui::button::x0);
        frame();
        frame();
        return button.s16(ugui::button::state) == ugui::button_state::hovered &&
               record(first_menu).s16(ugui::menu::state) == 2;
    }

    /// The pointer at the centre of a record's rectangle (x0, x1, y0, y1 from `x0`).
    void place_pointer(const game::kit::GuestRecord& shape, uint32_t x0) {
        gui(ugui::slot::set_cursor, {context_, static_cast<uint32_t>((shape.s16(x0) + shape.s16(x0 + 2)) / 2),
                                     static_cast<uint32_t>((shape.s16(x0 + 4) + shape.s16(x0 + 6)) / 2)});
    }

    /// One frame, its list written from the start again.
    void frame() {
        ram.write_u32(list_cursor_cell(), list_start_);
        run_frame({});
    }
    uint32_t list_bytes() { return ram.read_u32(list_cursor_cell()) - list_start_; }

    void mark_list_start() { list_start_ = ram.read_u32(list_cursor_cell()); }

private:
    uint32_t list_start_ = 0;
};

void run(benchmark::State& state, bool with_objects) {
    const auto world = std::make_unique<ToolkitFrame>();
    if (!world->start()) {
        state.SkipWithError("the toolkit did not load");
        world->stop();
        return;
    }
    world->mark_list_start();
    if (with_objects && !world->build_objects()) {
        state.SkipWithError("the pointer did not come to rest on the slider's button");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame();
        benchmark::ClobberMemory();
    }
    state.counters["list_bytes"] = world->list_bytes();
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
    world->stop();
}

void pointer_only(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(pointer_only)->Name("gui_toolkit:baseline")->Unit(benchmark::kMicrosecond);

void forty_objects(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(forty_objects)->Name("gui_toolkit:frame_of_40_objects")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gui_toolkit_frame_bench

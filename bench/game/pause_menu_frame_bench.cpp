// A frame of the pause menu with its race page shown, in the world of the module's tests
// (the module from the synthetic image; the menu module, the controller, the font, the
// sound manager and every other neighbour spies): the update (the page's input step with
// its item handler, the controllers' check of the two players) and the draw (the title
// page with its dimming box, marks and title, the page's items, the font's flush). The
// frame with text runs the program's menu, FONT and sprite modules instead of their spies,
// so the title's and items' texts are measured, queued and flushed into the display list
// with the synthetic image's font. The baseline is the spies' frame with the page's
// handlers emptied (the two exports' dispatch and the controllers' check alone). Reported
// per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "../support/world_frames.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/menu.h"
#include "menu_font.h"
#include "pause_world.h"

namespace pause_menu_frame_bench {
namespace {

using namespace pause_test;

/// `ProgramText`: the program's menu, FONT and sprite modules draw the page's texts.
template <bool ProgramText>
class PauseFrame : public PauseWorld {
public:
    PauseFrame() : PauseWorld(spies()) {}
    void TestBody() override {}

    bool start(bool shown) {
        SetUp();
        ram.write_u32(paus_globals::players, 2);
        if (ProgramText && !publish_text_modules()) {
            return false;
        }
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
        if (ProgramText) {
            // The page's texts must reach the display list, or the frame measures no text.
            frame();
            return ram.read_u32(list_cursor_) > list_start_;
        }
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        answers().input_code = (frame_ % 8 == 0) ? paus::input_code::back : 0;
        if (ProgramText) {
            ram.write_u32(list_cursor_, list_start_); // each frame's list from its start
        }
        pause_call(paus::slot::update);
        pause_call(paus::slot::draw);
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

protected:
    std::vector<module_test::AssetFiles> asset_types() const override {
        return ProgramText ? menu_font::font_assets() : std::vector<module_test::AssetFiles>{};
    }

private:
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = PauseWorld::spied();
        if (ProgramText) {
            tags.erase(four_cc("menu"));
            tags.erase(four_cc("FONT"));
            tags.insert(four_cc("DGEO"));
            tags.insert(four_cc("ggui"));
        }
        return tags;
    }
    /// The menu's own neighbours, and the graphics manager's list for the font's flush.
    bool publish_text_modules() {
        namespace menu = game::front_end::menu;
        for (const auto& [tag, word] : {std::pair{four_cc("FMTX"), menu::neighbours::float_matrices},
                                        std::pair{four_cc("DGEO"), menu::neighbours::frame_vertices},
                                        std::pair{four_cc("ggui"), menu::neighbours::developer_menu}}) {
            const uint32_t handle = acquire(tag);
            if (handle == 0) {
                return false;
            }
            ram.write_u32(word, handle);
        }
        list_cursor_ = alloc(8);
        list_start_ = alloc(list_bytes);
        const uint32_t cursor = list_cursor_;
        namespace gmgr = game::engine::graphics_manager::slot;
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_list_cursor}] = [cursor](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor);
        };
        return true;
    }

    static constexpr uint32_t list_bytes = 0x8000;
    int frame_ = 0;
    uint32_t list_cursor_ = 0, list_start_ = 0;
};

void run(benchmark::State& state, bool shown) {
    bench_support::run_world_frames<PauseFrame<false>>(state, shown, "the pause menu world did not load");
}

void handlers_empty(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(handlers_empty)->Name("pause_menu:baseline")->Unit(benchmark::kMicrosecond);

void race_page_shown(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(race_page_shown)->Name("pause_menu:race_page_shown")->Unit(benchmark::kMicrosecond);

void race_page_with_text(benchmark::State& state) {
    bench_support::run_world_frames<PauseFrame<true>>(state, true, "the pause menu world with text did not load");
}
BENCHMARK(race_page_with_text)->Name("pause_menu:race_page_with_text")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pause_menu_frame_bench

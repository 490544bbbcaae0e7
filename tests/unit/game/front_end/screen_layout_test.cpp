// The screen layout from the synthetic image (its uneven layout table) with spies in the
// places of camm, GEOM and GMGR, published in their words of the main data's module slot
// table: each layout's cameras given their viewports, a null camera ending the list, the
// views rendered or filled white, the borders with layout 0's first where a layout asks,
// the borders-off switch, the cameras handed out, and the export table at two load
// addresses with a reload starting from layout 0 again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"

namespace front_end_test {
namespace screen_layout_test {
namespace {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace scrn = game::front_end::screen_layout;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace camm_slot = game::car::camera::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// These tags do double duty: the fixture names the modules to spy on with them, and the tests use
// them as the first half of each spy_behaviours key and to filter the recorded calls.
constexpr uint32_t camm = four_cc("camm");
constexpr uint32_t geom = four_cc("GEOM");
constexpr uint32_t gmgr = four_cc("GMGR");
using Box = std::array<int32_t, 4>;

// Each test starts with the three neighbours published, the views switched on and the module
// freshly loaded, so layout 0 with no cameras is the starting state. Offsets into the module go
// through image() or state(), never through a kept address, because the last test moves the
// module.
class ScreenLayout : public engine_test::EngineWorld {
protected:
    ScreenLayout() : EngineWorld({camm, geom, gmgr}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        // Each pair ties a module's tag to the main data word that holds its handle. The words are
        // filled before load(), so the neighbours are in place by the time the module runs.
        const std::pair<uint32_t, uint32_t> published[] = {{camm, scrn::neighbours::cameras},
                                                           {geom, scrn::neighbours::geometry},
                                                           {gmgr, scrn::neighbours::graphics_manager}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // An uneven screen, and the high halves that a u16 answer leaves undefined.
        spy_behaviours()[{gmgr, gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            // The answer is 0xABCD012D, of which only the low half, 301, is the width. A caller
            // that kept the whole word would push a viewport far too wide, and the border test
            // would show it.
            game::kit::return_unsigned(ctx, 0xABCD0000u | 301);
        };
        spy_behaviours()[{gmgr, gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x12340000u | 229);
        };
        // This word has an address of its own and is not an offset into the module's image, so the
        // fixture sets it itself and does not count on loading the module to do it.
        ram.write_u32(scrn::views_off, 0);
        load();
    }
    // Acquires the module and replaces block_, so image() and state() follow it to a new address.
    // The reload test calls this a second time after releasing the module.
    void load() {
        block_ = acquire(scrn::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(scrn::module.tag(), block_); }
    uint32_t state(uint32_t field) const { return image() + scrn::state::screen + field; }
    game::kit::CallResult scrn_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    // Writes a guest array of camera addresses and returns where it starts. There is room for five
    // words, so a longer list would run past the allocation. The addresses need not point at real
    // cameras, since camm is a spy that just records them.
    uint32_t cameras(std::initializer_list<uint32_t> list) {
        const uint32_t at = alloc(4 * 5);
        uint32_t i = 0;
        for (const uint32_t c : list) {
            ram.write_u32(at + 4 * i++, c);
        }
        return at;
    }
    // Read as signed, so a count that dropped below zero would show as -1 and not as 65535.
    int16_t camera_count() { return static_cast<int16_t>(ram.read_u16(state(scrn::screen::camera_count))); }
    // Collects the rectangles in the order they were filled. A Box from here is x0, y0, x1, y1,
    // while the viewport boxes in the first test are x0, x1, y0, y1; the two share a type but must
    // not be compared with each other.
    std::vector<Box> filled() {
        std::vector<Box> boxes;
        for (const SpyCall& c : calls_to(geom, geom_slot::fill_rect)) {
            boxes.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                             static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3))});
        }
        return boxes;
    }

    // Guest address of the module's export table: slot n is the word at block_ + 4 * n.
    uint32_t block_ = 0;
};

TEST_F(ScreenLayout, EachViewsCameraGetsItsViewportAndTheSplitFlag) {
    struct Case {
        int16_t layout;
        std::vector<Box> viewports; // x0, x1, y0, y1
    };
    // Views come in camera order, and y grows upward: in layout 2 the first camera gets the upper
    // half, 123 to 240, and the second the lower, 0 to 118. The rows left between them belong to
    // the border that the border test expects at 118 to 122.
    const Case cases[] = {{0, {{0, 320, 0, 240}}},
                          {1, {{0, 320, 0, 240}}},
                          {2, {{0, 320, 123, 240}, {0, 320, 0, 118}}},
                          {3, {{0, 158, 121, 240}, {163, 320, 121, 240}, {0, 320, 0, 116}}},
                          {4, {{0, 158, 121, 240}, {163, 320, 121, 240}, {0, 158, 0, 116}, {163, 320, 0, 116}}},
                          {6, {{41, 279, 31, 209}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        spy_calls().clear();
        // Five distinct non-null cameras, one more than the largest layout takes, so a view too
        // many would show up as an extra set_attributes call.
        const uint32_t list = cameras({0x80100000, 0x80100400, 0x80100800, 0x80100C00, 0x80101000});
        scrn_call(scrn_slot::set_layout, {static_cast<uint32_t>(c.layout), list});
        const std::vector<SpyCall> sets = calls_to(camm, camm_slot::set_attributes);
        ASSERT_EQ(sets.size(), c.viewports.size());
        // The flag depends on the number of views, not on the layout number: layouts 0, 1 and 6
        // have one view and pass 0, the others pass 1.
        const uint32_t split = c.viewports.size() > 1 ? 1 : 0;
        for (size_t i = 0; i < sets.size(); ++i) {
            const Box& v = c.viewports[i];
            // The call is a camera followed by pairs of key and value, closed by a zero: 2 goes
            // before x0, 3 before x1, 5 before y0, 4 before y1 and 1 before the split flag.
            // Comparing all twelve words also catches a missing terminator or a swapped pair.
            std::array<uint32_t, 12> got{};
            for (size_t w = 0; w < got.size(); ++w) {
                got[w] = sets[i].word(w);
            }
            EXPECT_EQ(got, (std::array<uint32_t, 12>{0x80100000u + 0x400u * static_cast<uint32_t>(i), 2,
                                                     static_cast<uint32_t>(v[0]), 3, static_cast<uint32_t>(v[1]), 5,
                                                     static_cast<uint32_t>(v[2]), 4, static_cast<uint32_t>(v[3]), 1,
                                                     split, 0}))
                << "view " << i;
        }
        EXPECT_EQ(camera_count(), static_cast<int16_t>(c.viewports.size()));
        EXPECT_EQ(ram.read_u16(state(scrn::screen::layout_number)), static_cast<uint16_t>(c.layout));
        // get_cameras writes the camera addresses to the caller's buffer and returns how many
        // there are. Sixteen bytes are enough for the four cameras of the fullest layout.
        const uint32_t out = alloc(16);
        EXPECT_EQ(scrn_call(scrn_slot::get_cameras, {out}).v0, c.viewports.size());
        for (uint32_t i = 0; i < c.viewports.size(); ++i) {
            EXPECT_EQ(ram.read_u32(out + 4 * i), 0x80100000u + 0x400u * i);
        }
    }
}

TEST_F(ScreenLayout, ANullCameraEndsTheListAndALayoutWithoutViewsReadsNone) {
    // Layout 4 has four views, but the third entry is null, so the count stops at 2 and the camera
    // after the null is never given a viewport.
    scrn_call(scrn_slot::set_layout, {4, cameras({0x80100000, 0x80100400, 0, 0x80100C00})});
    EXPECT_EQ(camera_count(), 2);
    EXPECT_EQ(ram.read_u32(state(scrn::screen::cameras + 8)), 0u) << "the null camera is stored";
    EXPECT_EQ(calls_to(camm, camm_slot::set_attributes).size(), 2u);

    spy_calls().clear();
    // A null in first place gives a count of 0. The two cameras of the previous call must not
    // linger either, which the render_views call below checks by finding no camm call.
    scrn_call(scrn_slot::set_layout, {2, cameras({0, 0x80100400})});
    EXPECT_EQ(camera_count(), 0);
    scrn_call(scrn_slot::render_views);
    EXPECT_TRUE(calls_to(camm).empty());

    // Layout 5 has no views: the list is not read (the logo passes none).
    scrn_call(scrn_slot::set_layout, {5, 0});
    EXPECT_EQ(camera_count(), 0);
    EXPECT_EQ(ram.read_u16(state(scrn::screen::layout_number)), 5u);
}

// The view count is changed in the loaded image itself, because set_layout reads its layout table
// there. Six views then meet a state that holds four camera words, with other fields behind them.
TEST_F(ScreenLayout, ARecordOfMoreThanFourViewsAssignsFourAndLeavesTheRestOfTheStateAlone) {
    // MENDED behaviour: the fifth camera would have been written over the count and the layout number.
    ram.write_u16(image() + scrn::state::layouts + 4 * scrn::layout::bytes + scrn::layout::views, 6);
    // The colour loads as zero, so a value other than zero is needed to tell an untouched field
    // from one that was overwritten.
    ram.write_f32(state(scrn::screen::border_red), 0.5f);
    // The fifth entry must be a real camera. With a null there the list would end at four by
    // itself, and the limit would not be tested.
    scrn_call(scrn_slot::set_layout, {4, cameras({0x80100000, 0x80100400, 0x80100800, 0x80100C00, 0x80101000})});
    EXPECT_EQ(camera_count(), 4);
    EXPECT_EQ(ram.read_u16(state(scrn::screen::layout_number)), 4u);
    EXPECT_EQ(ram.read_f32(state(scrn::screen::border_red)), 0.5f);
    EXPECT_EQ(calls_to(camm, camm_slot::set_attributes).size(), 4u);
}

TEST_F(ScreenLayout, ViewsRenderInOrderOrAreFilledWhiteWhileSwitchedOff) {
    scrn_call(scrn_slot::set_layout, {3, cameras({0x80100000, 0x80100400, 0x80100800})});
    spy_calls().clear();
    scrn_call(scrn_slot::render_views);
    std::vector<std::pair<uint32_t, uint32_t>> order;
    // Goes through the calls of every spied module, not just camm's, so a stray call to GEOM or
    // GMGR between two views would also break the comparison.
    for (const SpyCall& c : spy_calls()) {
        order.emplace_back(c.slot, c.word(0));
    }
    // Each camera is updated and activated before the next one is touched; updating all three
    // first and then activating them would fail here.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{camm_slot::update, 0x80100000},
                                                                 {camm_slot::activate, 0x80100000},
                                                                 {camm_slot::update, 0x80100400},
                                                                 {camm_slot::activate, 0x80100400},
                                                                 {camm_slot::update, 0x80100800},
                                                                 {camm_slot::activate, 0x80100800}}));

    // With the views off, the cameras are still updated, so they keep moving, but each activation
    // is replaced by a white fill.
    ram.write_u32(scrn::views_off, 1);
    spy_calls().clear();
    scrn_call(scrn_slot::render_views);
    EXPECT_EQ(calls_to(camm, camm_slot::update).size(), 3u);
    EXPECT_TRUE(calls_to(camm, camm_slot::activate).empty());
    const std::vector<SpyCall> colours = calls_to(geom, geom_slot::set_color);
    ASSERT_EQ(colours.size(), 3u);
    for (const SpyCall& c : colours) {
        // The colour's four floats arrive by the MIPS o32 convention: the first two in f12 and
        // f14, the third and fourth in the integer argument words 2 and 3.
        EXPECT_EQ(c.f12, 1.0f);
        EXPECT_EQ(c.f14, 1.0f);
        EXPECT_EQ(c.single_word(2), 1.0f);
        EXPECT_EQ(c.single_word(3), 1.0f);
    }
    // One fill for each view, each over the full 320 x 240 whatever the view's own viewport, and
    // not over the 301 x 229 that the spied graphics manager reports.
    EXPECT_EQ(filled(), (std::vector<Box>(3, Box{0, 0, 320, 240})));
}

// The reset puts the layout number back to 0 and leaves the count and camera words alone. So after
// a two-view layout both cameras are still handed out and still render, although layout 0 itself
// has a single view.
TEST_F(ScreenLayout, ResettingTheModeKeepsTheCameras) {
    scrn_call(scrn_slot::set_layout, {2, cameras({0x80100000, 0x80100400})});
    scrn_call(scrn_slot::reset_layout_mode);
    EXPECT_EQ(ram.read_u16(state(scrn::screen::layout_number)), 0u);
    const uint32_t out = alloc(16);
    EXPECT_EQ(scrn_call(scrn_slot::get_cameras, {out}).v0, 2u);
    EXPECT_EQ(ram.read_u32(out + 4), 0x80100400u);
    spy_calls().clear();
    scrn_call(scrn_slot::render_views);
    EXPECT_EQ(calls_to(camm, camm_slot::activate).size(), 2u);
}

TEST_F(ScreenLayout, BordersComeInTheBorderColourWithLayout0sFirstWhereTheLayoutAsks) {
    struct Case {
        int16_t layout;
        std::vector<Box> rectangles; // as GEOM takes them: x0, y0, x1, y1
    };
    // These two bars are layout 0's own borders. Layouts 1, 2 and 5 draw them before their own,
    // while layout 4 brings its own edge lines, one row apart at y 0 to 1 and 239 to 240.
    const Box bottom_bar{0, 0, 320, 4}, top_bar{0, 237, 320, 240};
    const Case cases[] = {{0, {bottom_bar, top_bar}},
                          {1, {bottom_bar, top_bar, {0, 0, 2, 240}, {318, 0, 320, 240}}},
                          {2, {bottom_bar, top_bar, {0, 118, 320, 122}}},
                          {4, {{0, 116, 320, 120}, {158, 0, 162, 240}, {0, 0, 320, 1}, {0, 239, 320, 240}}},
                          {5, {bottom_bar, top_bar}}};
    // Three different values, so that swapped colour components would be noticed.
    ram.write_f32(state(scrn::screen::border_red), 0.25f);
    ram.write_f32(state(scrn::screen::border_green), 0.5f);
    ram.write_f32(state(scrn::screen::border_blue), 0.75f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        scrn_call(scrn_slot::set_layout,
                  {static_cast<uint32_t>(c.layout), cameras({0x80100000, 0x80100400, 0x80100800, 0x80100C00})});
        spy_calls().clear();
        scrn_call(scrn_slot::draw_borders);
        ASSERT_GE(spy_calls().size(), 4u);
        // The colour has to be the very first call, ahead of any rectangle that is to be drawn in
        // it.
        const SpyCall& colour = spy_calls()[0];
        EXPECT_EQ(colour.slot, geom_slot::set_color);
        EXPECT_EQ(colour.f12, 0.25f);
        EXPECT_EQ(colour.f14, 0.5f);
        EXPECT_EQ(colour.single_word(2), 0.75f);
        EXPECT_EQ(colour.single_word(3), 1.0f);
        const std::vector<SpyCall> viewports = calls_to(gmgr, gmgr_slot::push_viewport);
        ASSERT_EQ(viewports.size(), 1u);
        // The viewport is the real screen, 301 x 229 with the undefined high halves dropped, while
        // the rectangles stay in 320 x 240 coordinates.
        EXPECT_EQ(viewports[0].registers(), (std::array<uint32_t, 4>{0, 301, 0, 229})) << "the screen's size";
        EXPECT_EQ(filled(), c.rectangles);
    }
    // Switched off: the colour and the viewport still, no rectangle.
    ram.write_u32(image() + scrn::state::borders_off, 1);
    // Layout 5 from the last case is still set and would draw two bars, so the empty list below is
    // the switch's doing.
    spy_calls().clear();
    scrn_call(scrn_slot::draw_borders);
    EXPECT_EQ(calls_to(geom, geom_slot::set_color).size(), 1u);
    EXPECT_EQ(calls_to(gmgr, gmgr_slot::push_viewport).size(), 1u);
    EXPECT_TRUE(filled().empty());
}

/// Whether the port drops a black border (x0..x1, y0..y1, both ends in) as an overscan strip:
/// one within a tenth of the screen's size of an edge, touching it.
bool dropped_as_overscan(const Box& b, int32_t width, int32_t height) {
    // Both ends of a border are inside it, hence the + 1. On a 320 x 240 screen the strips are 32
    // columns and 24 rows: the bar at y 0 to 4 ends at 5 and is dropped, while layout 4's middle
    // bar at x 158 to 162 touches top and bottom but is far taller than 24 rows, so it stays.
    const bool left = b[0] <= 0 && b[2] + 1 <= width / 10;
    const bool right = b[2] + 1 >= width && b[0] >= width - width / 10;
    const bool bottom = b[1] <= 0 && b[3] + 1 <= height / 10;
    const bool top = b[3] + 1 >= height && b[1] >= height - height / 10;
    return left || right || bottom || top;
}

TEST_F(ScreenLayout, EveryLayoutWithViewsCoversTheScreenWithItsViewsAndTheBordersThePortDraws) {
    // Nothing clears the pixels no view and no drawn border covers: boot memory's fill shows
    // there. The borders come in black, the state's colour at load.
    constexpr int32_t width = 320, height = 240;
    // Replaces the fixture's uneven size, so that views, borders and the pixel grid below all
    // share one coordinate system.
    spy_behaviours()[{gmgr, gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 320);
    };
    spy_behaviours()[{gmgr, gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 240);
    };
    // Layout 5 is left out because it has no views to cover the screen with.
    for (const int16_t number : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(number);
        spy_calls().clear();
        scrn_call(scrn_slot::set_layout,
                  {static_cast<uint32_t>(number), cameras({0x80100000, 0x80100400, 0x80100800, 0x80100C00})});
        std::vector<std::vector<bool>> covered(height, std::vector<bool>(width, false));
        // Takes a half-open range and clips it to the screen. The clipping is needed because a
        // border that ends at 320, its last column included, arrives here as 321.
        const auto cover = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) { // x1, y1 left out
            for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y) {
                for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                    covered[y][x] = true;
                }
            }
        };
        // Words 2, 4, 6 and 8 are the values behind the keys, that is x0, x1, y0 and y1. A
        // viewport's end is left out, so it goes to cover() unchanged.
        for (const SpyCall& view : calls_to(camm, camm_slot::set_attributes)) {
            cover(static_cast<int32_t>(view.word(2)), static_cast<int32_t>(view.word(4)),
                  static_cast<int32_t>(view.word(6)), static_cast<int32_t>(view.word(8)));
        }
        spy_calls().clear();
        scrn_call(scrn_slot::draw_borders);
        for (const Box& b : filled()) {
            if (!dropped_as_overscan(b, width, height)) {
                // The + 1 turns the border's last pixel into an end that is left out. In layout 2
                // the lower view covers rows 0 to 117, the bar 118 to 122 and the upper view 123
                // to 239, with no row missed.
                cover(b[0], b[2] + 1, b[1], b[3] + 1);
            }
        }
        int32_t uncovered = 0;
        std::string first;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // The counter goes up only for an uncovered pixel, and the test against 0 keeps
                // the first one found, scanning from row 0 upward, for the failure message.
                if (!covered[y][x] && uncovered++ == 0) {
                    first = std::to_string(x) + ", " + std::to_string(y);
                }
            }
        }
        EXPECT_EQ(uncovered, 0) << "pixels no view or drawn border covers, the first at " << first;
    }
}

TEST_F(ScreenLayout, TheExportsStandAtTheirRoutinesAndStateAtEitherAddress) {
    ASSERT_EQ(scrn_slot::count, 8u);
    // Captures the fixture and not the addresses, so the second run reads the block and image of
    // the reloaded module.
    const auto check = [this] {
        for (uint32_t slot = 0; slot < scrn_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + scrn::exports[slot]) << "slot " << slot;
        }
        // Literal offsets beside the loop over scrn::exports, so a wrong entry in that table is
        // caught too. The last two exports point at data inside the image, 0x20 bytes apart, and
        // not at routines.
        EXPECT_EQ(ram.read_u32(block_ + 4 * scrn_slot::render_views), image() + 0x27Cu);
        EXPECT_EQ(ram.read_u32(block_ + 4 * scrn_slot::screen_state), image() + 0x6C8u);
        EXPECT_EQ(ram.read_u32(block_ + 4 * scrn_slot::borders_off), image() + 0x6E8u);
        EXPECT_EQ(ram.read_u16(state(scrn::screen::layout_number)), 0u);
        EXPECT_EQ(ram.read_u32(state(scrn::screen::border_red)), 0u);
    };
    check();
    // Changes the state and the borders switch so that a reload that kept the old image's data
    // would fail the checks below. Any non-zero words will do as cameras here.
    scrn_call(scrn_slot::set_layout, {4, cameras({1, 2, 3, 4})});
    ram.write_u32(image() + scrn::state::borders_off, 1);
    const uint32_t first = block_;
    release(scrn::module.tag());
    // The freed block taken by something else: the module loads elsewhere.
    const uint32_t spacer = alloc(4 * scrn_slot::count + scrn::state::borders_off + 4);
    load();
    // Confirms that the module really moved; at the old address the second check would say nothing
    // about relocation.
    EXPECT_NE(block_, first);
    check();
    EXPECT_EQ(camera_count(), 0);
    EXPECT_EQ(ram.read_u32(image() + scrn::state::borders_off), 0u);
    EXPECT_NE(spacer, 0u);
}

} // namespace
} // namespace screen_layout_test
} // namespace front_end_test

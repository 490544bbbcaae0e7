// The editor's overlay on the engine world: the lines the module's formats print through
// the game's sprintf, the boxes and the text calls in their order, the marker line only
// for a selected marker in the markers mode, and the pause module's drawing first in a
// replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/race/pause.h"
#include "track_object_editor_world.h"

namespace track_object_editor_overlay_test {
namespace {

using namespace dev_tools_test;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace paus_slot = game::race::pause::slot;
namespace stat_slot = game::engine::render_state::slot;

// The fixture loads the module and fills the editor's camera values and marker 2 with known
// numbers. `draw` sets the three inputs that decide what appears and calls the module; the spies
// record each engine call, and `printed_` collects the text.
class TrackObjectEditorOverlay : public TrackObjectEditorWorld {
protected:
    void SetUp() override {
        TrackObjectEditorWorld::SetUp();
        load(true);
        put_editor_f32(tedt_editor::position, 12.5f);
        // The values are exact in binary and do not sit halfway between two printed results:
        // -3.0625 prints as -3.1 with one decimal, and the 7.0625 below prints as 7.06 with two.
        put_editor_f32(tedt_editor::position + 4, -3.0625f);
        put_editor_f32(tedt_editor::position + 8, 100.0f);
        put_editor_f32(tedt_editor::track_distance, 7.0625f);
        // The direction line shows the camera matrix's second row: 16 bytes are four floats, so
        // the write starts at element 4.
        put_floats(editor_field(tedt_editor::camera_matrix + 16), {0.5f, -0.25f, 0.75f});
        put_editor_f32(tedt_editor::yaw, 1.5f);
        put_floats(record_of(tedt::markers, 2), {4.0f, 5.5f, -6.0f});
        ram.write_u32(record_of(tedt::markers, 2) + tedt::marker::scale, bits(2.25f));
        spy_behaviours()[{four_cc("FONT"), font_slot::print}] = [this](uint8_t*, trelic_context*) {
            // The call being handled is the last one recorded. Its string is read now, while the
            // call runs, so that a later line formatted into the same buffer cannot change the
            // text kept here.
            const SpyCall& call = spy_calls().back();
            printed_.push_back({call.word(0), call.word(1), ram.read_string(call.word(2))});
        };
        // Anything recorded during loading is dropped, because the tests compare the complete call
        // list or its first entry.
        spy_calls().clear();
    }

    // `printed_` and the recorded calls are not cleared here, so a test that draws more than once
    // must clear both itself.
    void draw(int32_t mode, int32_t selected, int16_t replay = 0) {
        put_editor_s32(tedt_editor::mode, mode);
        put_editor_s32(tedt_editor::selected, selected);
        ram.write_u16(tedt_globals::replay, static_cast<uint16_t>(replay));
        tedt_call(tedt::slot::draw);
    }

    struct Printed {
        uint32_t x, y;
        std::string text;
        bool operator==(const Printed&) const = default;
    };
    std::vector<Printed> printed_;
};

TEST_F(TrackObjectEditorOverlay, ASelectedMarkerAddsItsBoxAndLineToTheCameraLines) {
    draw(tedt::mode::markers, 2, 1);
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& call : spy_calls()) {
        order.emplace_back(call.tag, call.slot);
    }
    const uint32_t stat = four_cc("STAT"), font = four_cc("FONT");
    // The whole list is compared, so an extra, missing or swapped call anywhere fails. The pause
    // module draws before the state is pushed, each box comes before the text that lies on it, and
    // the state is popped before the font is flushed.
    const std::vector<std::pair<uint32_t, uint32_t>> expected{{four_cc("paus"), paus_slot::draw},
                                                              {stat, stat_slot::push},
                                                              {stat, stat_slot::set_flags},
                                                              {stat, stat_slot::clear_flags},
                                                              {four_cc("GEOM"), geom_slot::set_color},
                                                              {stat, stat_slot::set_texture_index},
                                                              {stat, stat_slot::draw_rect},
                                                              {font, font_slot::set},
                                                              {font, font_slot::set_colour},
                                                              {font, font_slot::set_scale},
                                                              {font, font_slot::print},
                                                              {font, font_slot::print},
                                                              {stat, stat_slot::draw_rect},
                                                              {font, font_slot::print},
                                                              {stat, stat_slot::pop},
                                                              {font, font_slot::flush}};
    EXPECT_EQ(order, expected);

    // Each line's y lies within its box: 210 and 197 in the one from 196 to 220, and 32 in the one
    // from 30 to 42.
    EXPECT_EQ(printed_, (std::vector<Printed>{{30, 210, "CAM 12.5 -3.1 100.0 T7.06"},
                                              {30, 197, "DIR 0.500 -0.250 0.750 Y1.500"},
                                              {30, 32, "MRK 4.0 5.5 -6.0 S2.25"}}));

    EXPECT_EQ(calls_to(stat, stat_slot::set_flags).at(0).word(0), 0x04820FFFu);
    EXPECT_EQ(calls_to(stat, stat_slot::clear_flags).at(0).word(0), 0x9B7C0000u);
    EXPECT_EQ(calls_to(stat, stat_slot::set_texture_index).at(0).word(0), 4095u);
    const SpyCall colour = calls_to(four_cc("GEOM"), geom_slot::set_color).at(0);
    // The first two float arguments travel in f12 and f14 and the other two in integer registers,
    // so the colour is read from both places: 0, 0, 0 and 0.4.
    EXPECT_EQ(colour.f12, 0.0f);
    EXPECT_EQ(colour.f14, 0.0f);
    EXPECT_EQ(colour.word(2), bits(0.0f));
    EXPECT_EQ(colour.word(3), bits(0.4f));
    const auto boxes = calls_to(stat, stat_slot::draw_rect);
    ASSERT_EQ(boxes.size(), 2u);
    const std::vector<uint32_t> box_coordinates{bits(0.0f), bits(2.0f), bits(0.0f), bits(2.0f)};
    for (const auto& [box, top, bottom] : {std::tuple{boxes[0], 196u, 220u}, std::tuple{boxes[1], 30u, 42u}}) {
        EXPECT_EQ(box.registers(), (std::array<uint32_t, 4>{20, 300, top, bottom}));
        // The four corner values fill the argument registers; the four texture coordinates follow
        // them as words 4 to 7.
        EXPECT_EQ(std::vector<uint32_t>(box.words.begin() + 4, box.words.begin() + 8), box_coordinates);
    }
    EXPECT_EQ(calls_to(font, font_slot::set).at(0).word(0), 3u);
    EXPECT_EQ(calls_to(font, font_slot::set_colour).at(0).registers(), (std::array<uint32_t, 4>{128, 255, 0, 255}));
    const SpyCall scale = calls_to(font, font_slot::set_scale).at(0);
    EXPECT_EQ(scale.f12_double, 1.0);
    EXPECT_EQ(scale.f14_double, 1.0);
}

TEST_F(TrackObjectEditorOverlay, WithoutASelectedMarkerOnlyTheCameraLinesShow) {
    // The first case is the markers mode with nothing selected; the others have a valid index in
    // another mode. An index of 2 matches the marker filled in above, so the selection alone must
    // not bring its line up.
    const std::pair<int32_t, int32_t> cases[] = {
        {tedt::mode::markers, -1}, {tedt::mode::props, 0}, {tedt::mode::letters, 2}, {tedt::mode::track_page_8, 2}};
    for (const auto& [mode, selected] : cases) {
        printed_.clear();
        spy_calls().clear();
        draw(mode, selected);
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::draw_rect).size(), 1u) << mode << " " << selected;
        ASSERT_EQ(printed_.size(), 2u) << mode << " " << selected;
        EXPECT_EQ(printed_[0].text, "CAM 12.5 -3.1 100.0 T7.06");
        EXPECT_TRUE(calls_to(four_cc("paus")).empty());
        EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 1u);
        // The state must be popped and the font flushed on this shorter path too, or the pushed
        // state would outlast the overlay.
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::pop).size(), 1u);
    }
}

TEST_F(TrackObjectEditorOverlay, AReplayLetsThePauseModuleDrawFirstAndTheOverlayStillFollows) {
    // The replay value is a signed half-word and -2 is stored as 0xFFFE: any test for a value
    // above zero would miss it, so what counts is that it is not zero.
    draw(tedt::mode::props, -1, -2);
    ASSERT_FALSE(spy_calls().empty());
    EXPECT_EQ(spy_calls().front().tag, four_cc("paus"));
    EXPECT_EQ(spy_calls().front().slot, paus_slot::draw);
    EXPECT_EQ(calls_to(four_cc("paus")).size(), 1u);
    // The pause module's drawing does not replace the overlay; both camera lines are still
    // printed.
    EXPECT_EQ(printed_.size(), 2u);
}

} // namespace
} // namespace track_object_editor_overlay_test

// The camera focus and the panel reset on the engine world: the camera six object sizes
// behind a display object along the view direction, nothing for no object; a panel's
// items and their sliders given back field by field, empty slots and items without a
// control passed over, and a released slider centred on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/gui_toolkit.h"
#include "track_object_editor_world.h"

namespace track_object_editor_focus_test {
namespace {

using namespace dev_tools_test;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

// Fixture for the camera focus tests. It runs the editor's entry over a loaded track and then
// empties the spy log, so calls the entry made are not counted against a test. The tests plant an
// object's size and matrix in the world's object_sizes_ and object_matrices_ under its handle, run
// one tedt routine by its offset, and compare the editor's fields and the logged calls.
class TrackObjectEditorFocus : public TrackObjectEditorWorld {
protected:
    void SetUp() override {
        TrackObjectEditorWorld::SetUp();
        load(true);
        spy_calls().clear();
    }
    /// An object's root matrix: the identity with `translation` in its last row.
    static std::array<float, 16> placed_at(float x, float y, float z) {
        // Sixteen floats in row order, so the translation lies at indices 12 to 14, where the
        // tests read a matrix's position back.
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    }
};

// The expected camera is the object's position minus six sizes times the view direction. For size
// 2 and view (0, 1, 0) the distance is 12, so y goes from 0 to -12. For size 0.5 it is 3, which
// takes x from 3 to 1.2 and z from 5 to 2.6.
TEST_F(TrackObjectEditorFocus, TheCameraStandsSixSizesBehindTheObjectAlongItsView) {
    struct Case {
        float size;
        std::array<float, 3> at, forward, camera;
    };
    // The second case spells out its sums in single precision because the results are compared for
    // exact equality. A rounded literal such as 1.2f could differ in the last bit.
    const Case cases[] = {
        {2.0f, {100.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {100.0f, -12.0f, 0.0f}},
        {0.5f, {3.0f, 4.0f, 5.0f}, {0.6f, 0.0f, 0.8f}, {3.0f + 0.6f * -3.0f, 4.0f, 5.0f + 0.8f * -3.0f}},
    };
    // The handle goes up by one after each case, so a routine that asked for the previous object
    // would show in the logged registers.
    int32_t object = 17;
    for (const Case& c : cases) {
        object_sizes_[object] = c.size;
        object_matrices_[object] = placed_at(c.at[0], c.at[1], c.at[2]);
        const uint32_t matrix = editor_field(tedt_editor::camera_matrix);
        // The view direction is row 1 of the camera matrix, indices 4 to 6. The old translation of
        // 9, 9, 9 matches neither case's answer, so a matrix left unwritten fails.
        put_floats(matrix, {0.0f, 0.0f, 1.0f, 0.0f, c.forward[0], c.forward[1], c.forward[2], 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 9.0f, 9.0f, 9.0f, 1.0f});
        spy_calls().clear();
        routine(tedt::tedt_focusCamera_offset, {static_cast<uint32_t>(object)});

        // The camera's place is kept twice, in the position field and in the matrix's last row.
        // Both must move together.
        EXPECT_EQ(floats_at(editor_field(tedt_editor::position), 3),
                  (std::vector<float>{c.camera[0], c.camera[1], c.camera[2]}));
        const std::vector<float> m = floats_at(matrix, 16);
        EXPECT_EQ(std::vector<float>(m.begin() + 12, m.begin() + 15),
                  (std::vector<float>{c.camera[0], c.camera[1], c.camera[2]}));
        // The orientation stays.
        EXPECT_EQ(std::vector<float>(m.begin(), m.begin() + 12),
                  (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f, c.forward[0], c.forward[1], c.forward[2], 0.0f, 1.0f,
                                      0.0f, 0.0f, 0.0f}));
        // The log was cleared just before the run, so the count of one means that this focus asked
        // for the size once.
        const auto size = calls_to(four_cc("DOBJ"), dobj_slot::get);
        ASSERT_EQ(size.size(), 1u);
        EXPECT_EQ(size[0].registers()[0], static_cast<uint32_t>(object));
        EXPECT_EQ(size[0].registers()[1], 7u);
        EXPECT_EQ(size[0].registers()[3], 0u);
        const auto root = calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix);
        ASSERT_EQ(root.size(), 1u);
        EXPECT_EQ(root[0].word(1), 0u);
        ++object;
    }
}

// The handle -1 must be turned away before any module is asked for a size or a matrix, hence the
// empty log. The words compared are those ahead of the camera field: its byte offset divided by
// four gives their number.
TEST_F(TrackObjectEditorFocus, NoObjectLeavesTheCameraAlone) {
    const std::vector<float> before = floats_at(editor_field(0), tedt_editor::camera / 4);
    routine(tedt::tedt_focusCamera_offset, {static_cast<uint32_t>(-1)});
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(floats_at(editor_field(0), tedt_editor::camera / 4), before);
}

// Adds marked records and the checks of a released item and slider to the focus fixture's loaded
// editor. The records are built by hand in guest memory, so a test decides which slots and links
// are filled.
class TrackObjectEditorPanelReset : public TrackObjectEditorFocus {
protected:
    // Differs from the values a reset writes, so a cleared field and an untouched one cannot be
    // confused. A 16-bit field left alone reads as the low half, 0xA5A5.
    static constexpr uint32_t marked = 0xA5A5A5A5u;
    /// A record filled with a mark, so that every field the reset leaves shows.
    uint32_t marked_record(uint32_t bytes) {
        const uint32_t record = alloc(bytes);
        // Fills in whole words, so `bytes` has to be a multiple of four or the last write would
        // run past the record.
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(record + i, marked);
        }
        return record;
    }
    /// An item's fields after its release; `item` still holds its mark elsewhere.
    void expect_released_item(uint32_t item) {
        EXPECT_EQ(ram.read_u32(item + 0x00), marked); // its label stays
        EXPECT_EQ(ram.read_u16(item + ugui::button::state), 0u);
        EXPECT_EQ(ram.read_u16(item + ugui::button::x0), 0u);
        EXPECT_EQ(ram.read_u16(item + ugui::button::x1), 65u);
        EXPECT_EQ(ram.read_u16(item + ugui::button::y0), 0u);
        EXPECT_EQ(ram.read_u16(item + ugui::button::y1), 12u);
        EXPECT_EQ(ram.read_u16(item + ugui::button::width), marked & 0xFFFF); // width and height stay
        EXPECT_EQ(ram.read_u16(item + ugui::button::height), marked & 0xFFFF);
        // Six words, from 0x1C up to and including 0x30, must be zero after a release.
        for (uint32_t field = 0x1C; field <= 0x30; field += 4) {
            EXPECT_EQ(ram.read_u32(item + field), 0u) << field;
        }
    }
    // A released slider's range is left inverted: 1 at min_value and -1 in the word after it. The
    // rectangle still shows the mark because the toolkit call that would set it is a spy here.
    void expect_released_slider(uint32_t slider) {
        EXPECT_EQ(ram.read_u32(slider + 0x00), marked); // its name stays
        EXPECT_EQ(ram.read_u16(slider + ugui::slider::state), 0u);
        EXPECT_EQ(ram.read_u16(slider + ugui::slider::flags), 0x11u);
        EXPECT_EQ(floats_at(slider + ugui::slider::shown_value, 2), (std::vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(ram.read_u32(slider + ugui::slider::bound_variable), 0u);
        EXPECT_EQ(floats_at(slider + ugui::slider::min_value, 2), (std::vector<float>{1.0f, -1.0f}));
        EXPECT_EQ(ram.read_u32(slider + ugui::slider::x0), marked); // the toolkit's call sets the rectangle
        EXPECT_EQ(ram.read_u32(slider + ugui::slider::on_change), 0u);
        EXPECT_EQ(ram.read_u32(slider + ugui::slider::value_labels), 0u);
    }
};

TEST_F(TrackObjectEditorPanelReset, APanelGivesBackItsItemsAndTheirSliders) {
    const uint32_t panel = marked_record(ugui::menu_pool.bytes);
    // The mark would otherwise stand in all 80 slots and be followed as an item's address.
    for (uint32_t i = 0; i < 80; ++i) {
        ram.write_u32(panel + ugui::menu::buttons + 4 * i, 0);
    }
    // The count is three while the last item sits in slot 5, so a walk that stopped after three
    // slots would miss it.
    ram.write_u16(panel + ugui::menu::button_count, 3);
    ram.write_u16(panel + ugui::menu::hovered, 1);
    const uint32_t first = marked_record(ugui::button_pool.bytes);
    const uint32_t bare = marked_record(ugui::button_pool.bytes);
    const uint32_t last = marked_record(ugui::button_pool.bytes);
    const uint32_t first_slider = marked_record(ugui::slider_pool.bytes);
    const uint32_t last_slider = marked_record(ugui::slider_pool.bytes);
    ram.write_u32(first + ugui::button::slider, first_slider);
    ram.write_u32(bare + ugui::button::slider, 0);
    ram.write_u32(last + ugui::button::slider, last_slider);
    // The items in slots 0, 1 and 5: the walk goes over the empty slots between and after.
    ram.write_u32(panel + ugui::menu::buttons + 0, first);
    ram.write_u32(panel + ugui::menu::buttons + 4, bare);
    ram.write_u32(panel + ugui::menu::buttons + 20, last);

    routine(tedt::tedt_clearPanel_offset, {panel});

    for (uint32_t i = 0; i < 80; ++i) {
        ASSERT_EQ(ram.read_u32(panel + ugui::menu::buttons + 4 * i), 0u) << i;
    }
    EXPECT_EQ(ram.read_u16(panel + ugui::menu::button_count), 0u);
    // The field is read as unsigned 16 bits. The cast turns 0xFFFF into the -1 that means no item
    // is hovered.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(panel + ugui::menu::hovered)), -1);
    EXPECT_EQ(ram.read_u32(panel + 0x00), marked); // the panel's name stays
    for (const uint32_t item : {first, bare, last}) {
        expect_released_item(item);
    }
    for (const uint32_t slider : {first_slider, last_slider}) {
        expect_released_slider(slider);
    }
    // Only the two sliders reach the toolkit, each centred on the 320 by 240 screen.
    const auto rects = calls_to(four_cc("ugui"), ugui_slot::set_slider_rect);
    ASSERT_EQ(rects.size(), 2u);
    // The sliders must be released in slot order. The rectangle is 180 by 40: (320 - 180) / 2 = 70
    // and (320 + 180) / 2 = 250 across, 100 and 140 down. The fifth argument does not fit the four
    // registers and is read with word(4).
    for (const auto& [call, slider] : {std::pair{rects[0], first_slider}, std::pair{rects[1], last_slider}}) {
        EXPECT_EQ(call.registers(), (std::array<uint32_t, 4>{slider, 70, 250, 100}));
        EXPECT_EQ(call.word(4), 140u);
    }
    EXPECT_EQ(calls_to(four_cc("ugui")).size(), 2u);
}

TEST_F(TrackObjectEditorPanelReset, NothingToReleaseTouchesNothing) {
    for (const uint32_t offset :
         {tedt::tedt_clearPanel_offset, tedt::tedt_releaseLabel_offset, tedt::tedt_resetControl_offset}) {
        routine(offset, {0});
    }
    EXPECT_TRUE(spy_calls().empty());
}

// Each edge is halved on its own, not derived from its opposite. On a 101 wide screen the left
// edge is (101 - 180) / 2 = -39.5, cut to -39, and the right is 281 / 2 = 140.5, cut to 140.
// Rounding down would give -40, and adding 180 to the left edge would give 141.
TEST_F(TrackObjectEditorPanelReset, AReleasedSliderIsCentredWithHalvesTowardZero) {
    struct Case {
        uint32_t width, height;
        std::array<int32_t, 4> rect;
    };
    const Case cases[] = {
        {320, 240, {70, 250, 100, 140}}, {101, 21, {-39, 140, -9, 30}}, {641, 481, {230, 410, 220, 260}}};
    for (const Case& c : cases) {
        spy_behaviours()[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [&c](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, c.width);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [&c](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, c.height);
        };
        const uint32_t slider = marked_record(ugui::slider_pool.bytes);
        spy_calls().clear();
        routine(tedt::tedt_resetControl_offset, {slider});
        expect_released_slider(slider);
        std::vector<uint32_t> screen_calls;
        for (const SpyCall& call : calls_to(four_cc("GMGR"))) {
            screen_calls.push_back(call.slot);
        }
        // Two width calls and then two height calls, one for each edge worked out.
        EXPECT_EQ(screen_calls, (std::vector<uint32_t>{gmgr_slot::get_screen_width, gmgr_slot::get_screen_width,
                                                       gmgr_slot::get_screen_height, gmgr_slot::get_screen_height}));
        const auto rect = calls_to(four_cc("ugui"), ugui_slot::set_slider_rect);
        ASSERT_EQ(rect.size(), 1u);
        EXPECT_EQ(rect[0].word(0), slider);
        for (uint32_t i = 0; i < 4; ++i) {
            // Edges left of or above the screen travel as unsigned words, so they are cast back to
            // signed before the comparison.
            EXPECT_EQ(static_cast<int32_t>(rect[0].word(1 + i)), c.rect[i]) << c.width << " " << i;
        }
    }
}

} // namespace
} // namespace track_object_editor_focus_test

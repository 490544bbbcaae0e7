// The frame vertex buffer: adding vertices up to its capacity, marks and ranges,
// drawing through the geometry builder into the graphics manager's list, and the
// buffer switch at every frame.
#include <gtest/gtest.h>

#include "game/engine/render_core/frame_vertices.h"
#include "render_core_world.h"

namespace frame_vertices_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace fv = game::engine::frame_vertices;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// The values are DGEO's export slot numbers, counted up from 1 to 9, so the order of the names
// matters.
enum Slot : uint32_t {
    add_vertex = 1, set_range, mark_fan, mark_grid, mark_strip, draw_strip, draw_grid, draw_fan, add_vertex_again
};

// The F3DEX2 vertex load: the count sits at bit 12 and the low byte holds twice the end slot.
// vtx(2, 2, ...) gives 0x01002008, as slots 2 and 3 end at 4. The mask drops the address's top
// bit.
std::pair<uint32_t, uint32_t> vtx(uint32_t n, uint32_t slot, uint32_t address) {
    return {0x01000000u | (n << 12) | (((slot + n) & 0x7F) << 1), address & 0x7FFFFFFFu};
}
// F3DEX2 stores vertex indices doubled, so tri(1, 3, 2) is 0x05020604.
std::pair<uint32_t, uint32_t> tri(uint32_t a, uint32_t b, uint32_t c) {
    return {0x05000000u | (2 * a << 16) | (2 * b << 8) | 2 * c, 0};
}

class FrameVertices : public RenderCoreWorld {
protected:
    void SetUp() override {
        RenderCoreWorld::SetUp();
        dgeo_ = acquire(four_cc("DGEO"));
        ASSERT_NE(dgeo_, 0u);
    }

    // Only position and slot vary between calls. The four colour words are wider than a byte on
    // purpose: the layout test expects 0x1A1 to be stored as 0xA1. The result is the new vertex's
    // index, read as a signed halfword.
    int32_t add(int32_t x, int32_t y = 0, uint32_t slot = add_vertex) {
        const game::kit::CallResult result = caller()
                                                 .signed_word(x)
                                                 .signed_word(y)
                                                 .signed_word(-7)
                                                 .signed_word(0x1234)
                                                 .signed_word(0x5678)
                                                 .word(0x1A1)
                                                 .word(0x2B2)
                                                 .word(0x3C3)
                                                 .word(0x4D4)
                                                 .call_export(dgeo_, slot);
        return static_cast<int16_t>(result.v0);
    }
    // Read from the module at each call because begin_frame switches the buffer; a test that needs
    // the old one must save it first.
    uint32_t current() { return ram.read_u32(fv::module.address_of(fv::current_buffer)); }
    /// Runs the graphics manager's begin-frame list, as it does at every frame start.
    void begin_frame() {
        const uint32_t list = ram.read_u32(graphics_base() + graphics_stand_in::begin_frame_list);
        call_slot(get(four_cc("CBCK")), rc::cbck_slot::run, {list, 0});
    }

    uint32_t dgeo_ = 0;
};

TEST_F(FrameVertices, VerticesAreWrittenInTheConsolesLayoutUpToTheCapacity) {
    // SetUp has already loaded DGEO with the default capacity, so the module is released and
    // acquired again for the parameter of 3 to take effect.
    release(four_cc("DGEO"));
    set_parameter(rc::parameter::frame_vertices, {3});
    dgeo_ = acquire(four_cc("DGEO"));
    EXPECT_EQ(add(10), 0);
    EXPECT_EQ(add(11, 0, add_vertex_again), 1); // the second entry is the same add
    EXPECT_EQ(add(12), 2);
    EXPECT_EQ(add(13), 3) << "full: nothing stored";
    EXPECT_EQ(ram.read_u16(fv::module.address_of(fv::count)), 3);
    // The second vertex starts at byte 16. Its halfwords are x = 11, y = 0, z = -7 (0xFFF9), a
    // zero, then 0x1234 and 0x5678, followed by the four colour bytes.
    EXPECT_EQ(ram.read_bytes(current() + 16, 16),
              (std::vector<uint8_t>{0x00, 11, 0x00, 0x00, 0xFF, 0xF9, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0xA1, 0xB2, 0xC3,
                                    0xD4}));
}

TEST_F(FrameVertices, DrawsFromTheMarkOrAnExplicitRange) {
    for (int32_t k = 0; k < 6; ++k) {
        add(k);
    }
    // The mark records the present count, 6, so the strip takes vertices 6 to 9 of the ten. Its
    // second triangle swaps its last two corners to keep the winding of the first.
    call_slot(dgeo_, mark_strip);
    for (int32_t k = 6; k < 10; ++k) {
        add(k);
    }
    clear_display_list();
    call_slot(dgeo_, draw_strip);
    EXPECT_EQ(display_list(), (Commands{vtx(4, 0, current() + 6 * 16), tri(0, 1, 2), tri(1, 3, 2)}));

    // The range is a first vertex and a count: vertices 2 to 4, enough for one triangle.
    call_slot(dgeo_, set_range, {2, 3});
    clear_display_list();
    call_slot(dgeo_, draw_strip);
    EXPECT_EQ(display_list(), (Commands{vtx(3, 0, current() + 2 * 16), tri(0, 1, 2)}));
    EXPECT_EQ(ram.read_u16(fv::module.address_of(fv::strip_mark)), 2) << "the range became the strip's mark";
    clear_display_list();
    call_slot(dgeo_, draw_fan);
    EXPECT_EQ(display_list().front(), vtx(3, 0, current() + 2 * 16)) << "the range stays until a vertex is added";

    // Adding a vertex cancels the range: the fan draws from its mark, which the range
    // overwrote with 2, to the count.
    add(10);
    clear_display_list();
    call_slot(dgeo_, draw_fan);
    // Eleven vertices are now stored, and 11 - 2 leaves 9 to load.
    EXPECT_EQ(display_list().front(), vtx(9, 0, current() + 2 * 16));

    // A mark at the count hands GEOM no vertices.
    call_slot(dgeo_, mark_strip);
    clear_display_list();
    call_slot(dgeo_, draw_strip);
    EXPECT_TRUE(display_list().empty());

    // A grid takes its vertices from its dimensions: (2, 2) from the grid mark.
    call_slot(dgeo_, mark_grid);
    // The grid mark stands at 11, so these become vertices 11 to 14.
    for (int32_t k = 0; k < 4; ++k) {
        add(k);
    }
    clear_display_list();
    call_slot(dgeo_, draw_grid, {2, 2, 0, 0});
    const uint32_t grid = current() + 11 * 16;
    // Each row of two is loaded by its own command, the second into slot 2 from 32 bytes further
    // on. The cell then becomes two triangles sharing the diagonal from 0 to 3.
    EXPECT_EQ(display_list(), (Commands{vtx(2, 0, grid), vtx(2, 2, grid + 32), tri(0, 2, 3), tri(0, 3, 1)}));
    const std::vector<SpyCall> cursors = calls_to(four_cc("GMGR"), rc::gmgr_slot::get_list_cursor);
    EXPECT_FALSE(cursors.empty()) << "the commands went to the graphics manager's list";
}

TEST_F(FrameVertices, EachFrameStartsAnEmptyBufferInTheOtherHalf) {
    const uint32_t first = current();
    add(1);
    add(2);
    call_slot(dgeo_, mark_fan);
    begin_frame();
    EXPECT_NE(current(), first);
    EXPECT_EQ(current(), ram.read_u32(fv::module.address_of(fv::buffer_1)));
    // Index 0 again shows that the switch also reset the count.
    EXPECT_EQ(add(3), 0);
    EXPECT_EQ(ram.read_u16(current()), 3);
    EXPECT_EQ(ram.read_u16(first), 1) << "last frame's vertices stay for the list being drawn";
    EXPECT_EQ(ram.read_u16(fv::module.address_of(fv::fan_mark)), 2) << "marks persist across frames";
    // A second switch comes back to the first buffer, so the two alternate.
    begin_frame();
    EXPECT_EQ(current(), first);

    // The unload takes the frame function off the begin-frame list.
    release(four_cc("DGEO"));
    // The spy's record of the call: word 0 is the list and word 1 the function removed.
    const std::vector<SpyCall> removed = calls_to(four_cc("CBCK"), rc::cbck_slot::remove);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].word(1), fv::module.address_of(fv::qzDgeoFrameCallback_offset));
}

TEST_F(FrameVertices, ARangeOutsideTheBufferDrawsNothing) {
    for (int32_t k = 0; k < 5; ++k) {
        add(k);
    }
    // The first range starts before the buffer although its end, 2, lies inside, so testing the
    // end alone would not be enough. The second begins at 98 and runs through 102, and the third
    // begins at 200.
    for (const auto& [first, count] : {std::pair<int32_t, int32_t>{-4, 6}, {98, 5}, {200, 3}}) {
        call_slot(dgeo_, set_range, {static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
        clear_display_list();
        call_slot(dgeo_, draw_strip);
        EXPECT_TRUE(display_list().empty()) << first;
    }
}

TEST_F(FrameVertices, BuffersTheHeapCannotHoldRefuseEveryVertex) {
    release(four_cc("DGEO"));
    // At 16 bytes a vertex this asks for 256 MiB per buffer, far beyond the console's memory.
    set_parameter(rc::parameter::frame_vertices, {0x01000000});
    dgeo_ = acquire(four_cc("DGEO"));
    ASSERT_NE(dgeo_, 0u);
    EXPECT_EQ(ram.read_u32(fv::module.address_of(fv::buffer_0)), 0u);
    // A successful first add returns 0 as well, so the second 0 and the unchanged count are what
    // prove the refusal.
    EXPECT_EQ(add(1), 0);
    EXPECT_EQ(add(2), 0);
    EXPECT_EQ(ram.read_u16(fv::module.address_of(fv::count)), 0);
}

} // namespace frame_vertices_test

// What the render core's modules write runs through the renderer's display-list
// interpreter as the RSP would run it: the geometry builder's strips, fans and
// grids, and the segment font's lists called glyph by glyph, each triangle decoded
// and recorded, nothing reported.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "game/engine/render_core/geometry_builder.h"
#include "render_core_world.h"

namespace render_core_interpreter_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace f3dex2 = test::f3dex2;

enum SegmentTextSlot : uint32_t { print_dec = 2, set_size = 6 };

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

class RenderCoreInterpreter : public RenderCoreWorld {
protected:
    void SetUp() override {
        RenderCoreWorld::SetUp();
        images_ = alloc(2 * 320 * 240 * 2 + 64);
        records_ = alloc(0x100);
        list_ = alloc(0x1000);
    }

    /// The frame's start: colour and depth image, viewport, a projection whose w is
    /// `w` for every vertex, and an identity model-view. Returns the list's encoder.
    test::DisplayListEncoder frame_start(int16_t w) {
        test::GuestRecords records(rdram());
        records.viewport(physical(records_), 320, 240);
        records.matrix(physical(records_ + 0x40), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, w});
        records.identity(physical(records_ + 0x80));
        test::DisplayListEncoder list(rdram(), physical(list_));
        test::GuestListInterpreter::put_images(list, images_, images_ + 320 * 240 * 2);
        test::put(list, f3dex2::viewport(physical(records_)));
        test::put(list, f3dex2::matrix(f3dex2::MtxProjection | f3dex2::MtxLoad | f3dex2::MtxNoPush, physical(records_ + 0x40)));
        test::put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxNoPush, physical(records_ + 0x80)));
        return list;
    }

    test::GuestListInterpreter guest_{ram.rdram()};
    uint32_t images_ = 0, records_ = 0, list_ = 0;
};

TEST_F(RenderCoreInterpreter, StripsFansAndGridsDecodeIntoTheTrianglesTheBuilderCounted) {
    const uint32_t geom = acquire(four_cc("GEOM"));
    ASSERT_NE(geom, 0u);
    // Vertices within clip space: a zig-zag strip, a fan round the centre, a 3 x 3 grid.
    const uint32_t vertices = alloc(32 * 16);
    test::GuestRecords records(rdram());
    const int16_t strip[6][2] = {{-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 1}};
    const int16_t fan[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    uint32_t k = 0;
    for (const auto& p : strip) {
        records.vertex(physical(vertices + 16 * k++), p[0], p[1], 0, 0, 0, 0xFF0000FFu);
    }
    for (const auto& p : fan) {
        records.vertex(physical(vertices + 16 * k++), p[0], p[1], 0, 0, 0, 0x00FF00FFu);
    }
    for (int16_t y = -1; y <= 1; ++y) {
        for (int16_t x = -1; x <= 1; ++x) {
            records.vertex(physical(vertices + 16 * k++), x, y, 0, 0, 0, 0x0000FFFFu);
        }
    }
    frame_start(1);
    // The builder writes after the frame start, at the caller's list pointer.
    const uint32_t pointer = alloc(4);
    ram.write_u32(pointer, list_ + 5 * 8);
    const uint32_t info = alloc(game::engine::geometry_builder::info::record_bytes);
    call_slot(geom, rc::geom_slot::draw_strip, {6, vertices, info, pointer});
    call_slot(geom, rc::geom_slot::draw_fan, {5, vertices + 6 * 16, info, pointer});
    caller().word(3).word(3).word(0).word(0).word(9).word(vertices + 11 * 16).word(info).word(pointer).call_export(
        geom, rc::geom_slot::draw_grid);
    const uint32_t end = ram.read_u32(pointer);
    ram.write_u32(end, 0xDF000000u);
    ram.write_u32(end + 4, 0);

    EXPECT_EQ(guest_.run(list_), "");
    EXPECT_EQ(guest_.triangles(), 4u + 3u + 8u);
    EXPECT_GE(guest_.workload().drawCallCount, 1u);
}

TEST_F(RenderCoreInterpreter, TheSegmentFontsListsDrawTheirGlyphsTriangles) {
    const uint32_t uled = acquire(four_cc("ULED"));
    ASSERT_NE(uled, 0u);
    caller().single(10.0f).single(14.0f).call_export(uled, set_size);
    clear_display_list();
    call_slot(uled, print_dec, {8});  // one digit: all seven segments
    call_slot(uled, print_dec, {0xFFFFFFFFu}); // -1: a one and the minus
    // The graphics manager's list holds the glyphs' list calls; the frame calls it.
    const uint32_t glyphs = ram.read_u32(graphics_base() + graphics_stand_in::list_start);
    const uint32_t glyphs_end = ram.read_u32(graphics_base() + graphics_stand_in::list_cursor);
    ram.write_u32(glyphs_end, 0xDF000000u);
    ram.write_u32(glyphs_end + 4, 0);
    test::DisplayListEncoder list = frame_start(20); // design units over w 20 stay inside clip space
    test::put(list, {0xDE000000u, physical(glyphs)});
    list.end();

    EXPECT_EQ(guest_.run(list_), "");
    // '8': top, bottom and middle of two triangles, four sides of one; '1': two
    // sides; the minus: two.
    EXPECT_EQ(guest_.triangles(), 10u + 2u + 2u);
}

} // namespace render_core_interpreter_test

// The geometry list builder: strips, fans and grids through the 16-slot vertex
// cache into a caller's list or the module's pool, and its two screen helpers.
#include <gtest/gtest.h>

#include <bit>

#include "game/engine/render_core/geometry_builder.h"
#include "render_core_world.h"

namespace geometry_builder_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace gb = game::engine::geometry_builder;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Export slot numbers handed to call_slot and call_export. The values after strip are implicit, so
// grid is 2, set_color 3, fill_rect 4 and fan 5; inserting or reordering a name would send calls
// to another export.
enum Slot : uint32_t { strip = 1, grid, set_color, fill_rect, fan };

// Builds the expected vertex load: n sits from bit 12 up, and bits 1 to 7 hold the slot after the
// last one filled, not the first. For example vtx(3, 3, p) gives 0x0100300C, since 3 + 3 = 6 is
// doubled to 12. The address loses its top bit.
std::pair<uint32_t, uint32_t> vtx(uint32_t n, uint32_t slot, uint32_t address) {
    return {0x01000000u | (n << 12) | (((slot + n) & 0x7F) << 1), address & 0x7FFFFFFFu};
}
// Builds the expected triangle. Slot numbers are stored doubled, one per byte, so tri(0, 1, 2) is
// 0x05000204 followed by a zero word. Corner order matters, because the tests compare whole
// commands.
std::pair<uint32_t, uint32_t> tri(uint32_t a, uint32_t b, uint32_t c) {
    return {0x05000000u | (2 * a << 16) | (2 * b << 8) | 2 * c, 0};
}

// Fixture holding the acquired GEOM handle and the guest buffers shared by the calls: vertices, a
// command list with room for 512 commands, the cell pointing into that list, and the info record
// the builder fills in.
class GeometryBuilder : public RenderCoreWorld {
protected:
    // The base set-up runs before anything is acquired or allocated. If GEOM cannot be acquired,
    // the fatal assertion ends the set-up and the test body is not run with a zero handle.
    void SetUp() override {
        RenderCoreWorld::SetUp();
        geom_ = acquire(four_cc("GEOM"));
        ASSERT_NE(geom_, 0u);
        vertices_ = alloc(64 * 16);
        list_ = alloc(512 * 8);
        list_pointer_ = alloc(4);
        info_ = alloc(gb::info::record_bytes);
    }

    // Guest address of vertex k at 16 bytes a vertex, so vertex(14) lies 224 bytes in. Nothing is
    // read or written here; the tests compare addresses alone.
    uint32_t vertex(uint32_t k) const { return vertices_ + 16 * k; }

    /// Draws into the caller's list; returns the commands written.
    Commands draw(Slot slot, int32_t count) {
        // The cell is rewound before each draw, so successive calls overwrite the same list. The
        // length returned comes from how far the builder moved this cell, at 8 bytes a command.
        ram.write_u32(list_pointer_, list_);
        call_slot(geom_, slot, {static_cast<uint32_t>(count), vertices_, info_, list_pointer_});
        return commands_at(ram, list_, (ram.read_u32(list_pointer_) - list_) / 8);
    }
    // Same scheme as draw, with the grid's eight arguments passed one by one. The fifth is the
    // vertex count a * b, which has to agree with the two dimensions.
    Commands draw_grid(int16_t a, int16_t b, int16_t close_a, int16_t close_b) {
        ram.write_u32(list_pointer_, list_);
        const uint32_t start = list_;
        caller()
            .signed_word(a)
            .signed_word(b)
            .signed_word(close_a)
            .signed_word(close_b)
            .signed_word(static_cast<int32_t>(a) * b)
            .word(vertices_)
            .word(info_)
            .word(list_pointer_)
            .call_export(geom_, grid);
        return commands_at(ram, start, (ram.read_u32(list_pointer_) - start) / 8);
    }

    uint32_t geom_ = 0, vertices_ = 0, list_ = 0, list_pointer_ = 0, info_ = 0;
};

// Sixteen vertices fill the cache with one load and give 14 triangles. Odd triangles swap their
// last two corners, which keeps the winding the same along the strip.
TEST_F(GeometryBuilder, StripsCarryTheirLastTwoVerticesAndTheirParityAcrossBatches) {
    Commands expected = {vtx(16, 0, vertex(0))};
    for (uint32_t t = 0; t < 14; ++t) {
        expected.push_back(t % 2 == 0 ? tri(t, t + 1, t + 2) : tri(t, t + 2, t + 1));
    }
    EXPECT_EQ(draw(strip, 16), expected);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::loaded), 16);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::triangles), 14);

    // The 17th vertex needs its two predecessors, so vertices 14, 15 and 16 are loaded together
    // into slots 0 to 2. The triangle is number 14 of the strip, hence even and not swapped.
    Commands seventeen = expected;
    seventeen.push_back(vtx(3, 0, vertex(14)));
    seventeen.push_back(tri(0, 1, 2));
    EXPECT_EQ(draw(strip, 17), seventeen);

    // With 18 vertices the second load takes four, 14 to 17. Triangle 14 is even and triangle 15
    // odd, so the latter appears as (1, 3, 2).
    Commands eighteen = expected;
    eighteen.push_back(vtx(4, 0, vertex(14)));
    eighteen.push_back(tri(0, 1, 2));
    eighteen.push_back(tri(1, 3, 2));
    EXPECT_EQ(draw(strip, 18), eighteen);
    // The record the caller gets.
    EXPECT_EQ(ram.read_u32(info_ + gb::info::vertices), vertices_);
    EXPECT_EQ(ram.read_u32(info_ + gb::info::kind), 0x00160FFFu);
    EXPECT_EQ(ram.read_u32(info_ + gb::info::commands), list_);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::marker), 0xFFFF);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::count), 18);
    // The two carried vertices count twice: 16 in the first load and 4 in the second make 20,
    // although the caller gave 18. Triangles stay at 18 - 2 = 16.
    EXPECT_EQ(ram.read_u16(info_ + gb::info::loaded), 20);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::triangles), 16);

    // Fewer than three vertices: nothing written, the record untouched.
    ram.write_u32(info_, 0x12345678u);
    for (const Slot slot : {strip, fan}) {
        EXPECT_TRUE(draw(slot, 2).empty());
        // The negative count reaches the export as 0xFFFFFFFB, so this holds only if the builder
        // compares it as signed.
        EXPECT_TRUE(draw(slot, -5).empty());
    }
    EXPECT_EQ(ram.read_u32(info_), 0x12345678u);
}

// A fan needs its centre in all its triangles, so later loads begin at slot 1. Slot 15 still holds
// the last rim vertex of the batch before, and (0, 15, 1) joins it to the first new one.
TEST_F(GeometryBuilder, FansKeepTheCentreInSlotZeroAndBridgeBatchesThroughSlotFifteen) {
    Commands first = {vtx(16, 0, vertex(0))};
    for (uint32_t i = 0; i < 14; ++i) {
        first.push_back(tri(0, i + 1, i + 2));
    }
    Commands seventeen = first;
    seventeen.push_back(vtx(1, 1, vertex(16)));
    seventeen.push_back(tri(0, 15, 1));
    EXPECT_EQ(draw(fan, 17), seventeen);

    // Vertices 16 to 29 go to slots 1 to 14 first, and vertex 30 follows in slot 15 only after the
    // bridge triangle has used the old content. Loading all 15 at once would lose vertex 15 and
    // leave a gap. The triangles add up to 14 + 1 + 14 + 2 = 31, which is 33 - 2.
    Commands thirty_three = first;
    thirty_three.push_back(vtx(14, 1, vertex(16)));
    thirty_three.push_back(tri(0, 15, 1));
    thirty_three.push_back(vtx(1, 15, vertex(30)));
    for (uint32_t i = 0; i < 14; ++i) {
        thirty_three.push_back(tri(0, i + 1, i + 2));
    }
    thirty_three.push_back(vtx(2, 1, vertex(31)));
    thirty_three.push_back(tri(0, 15, 1));
    thirty_three.push_back(tri(0, 1, 2));
    EXPECT_EQ(draw(fan, 33), thirty_three);
    // Unlike a strip, a fan leaves both totals in the record at zero, so a caller cannot take its
    // triangle count from there.
    EXPECT_EQ(ram.read_u16(info_ + gb::info::loaded), 0);
    EXPECT_EQ(ram.read_u16(info_ + gb::info::triangles), 0);
}

// Rows of three fit twice into the cache, in slots 0 to 2 and 3 to 5. Row 2 replaces row 0 while
// row 1 stays, so the second band takes its upper corners from slots 3 to 5 and its lower ones
// from 0 to 2.
TEST_F(GeometryBuilder, NarrowGridsKeepTwoRowsInTheCache) {
    const Commands three_by_three = {
        vtx(3, 0, vertex(0)), vtx(3, 3, vertex(3)), tri(0, 3, 4), tri(0, 4, 1), tri(1, 4, 5), tri(1, 5, 2),
        vtx(3, 0, vertex(6)), tri(3, 0, 1),         tri(3, 1, 4), tri(4, 1, 2), tri(4, 2, 5),
    };
    EXPECT_EQ(draw_grid(3, 3, 0, 0), three_by_three);

    // Closing the rows' ends: each band gains the quad from the last column to the first.
    const Commands closed_columns = {
        vtx(3, 0, vertex(0)), vtx(3, 3, vertex(3)), tri(0, 3, 4), tri(0, 4, 1), tri(1, 4, 5), tri(1, 5, 2),
        tri(2, 5, 3),         tri(2, 3, 0),         vtx(3, 0, vertex(6)), tri(3, 0, 1), tri(3, 1, 4),
        tri(4, 1, 2),         tri(4, 2, 5),         tri(5, 0, 3),         tri(5, 2, 0),
    };
    // The comparison includes the order of commands: the closing pair of the first band is (2, 5,
    // 3), (2, 3, 0), while the second band gives the triangle holding both upper corners, (5, 0,
    // 3), first.
    EXPECT_EQ(draw_grid(3, 3, 1, 0), closed_columns);

    // Closing the columns: row 0 again, into the half not holding the last row.
    Commands closed_rows = three_by_three;
    // Row 2 is in slots 0 to 2 by now, so row 0 returns to slots 3 to 5 and the closing band has
    // the same slot numbers as the first one.
    closed_rows.push_back(vtx(3, 3, vertex(0)));
    for (const auto& t : {tri(0, 3, 4), tri(0, 4, 1), tri(1, 4, 5), tri(1, 5, 2)}) {
        closed_rows.push_back(t);
    }
    EXPECT_EQ(draw_grid(3, 3, 0, 1), closed_rows);

    // The shorter side becomes the row, whichever dimension it is.
    EXPECT_EQ(draw_grid(4, 2, 0, 0), draw_grid(2, 4, 0, 0));
    EXPECT_EQ(draw_grid(4, 2, 0, 0).front(), vtx(2, 0, vertex(0)));
    // Fewer than two rows (the longer side is the row count): nothing.
    EXPECT_TRUE(draw_grid(1, 1, 1, 1).empty());
    // A zero dimension still leaves one row at most, so it takes the same way out as the 1 by 1
    // grid, even with closing flags absent.
    EXPECT_TRUE(draw_grid(0, 1, 0, 0).empty());
}

// Two rows of nine need 18 slots, more than the cache has. The builder then walks both rows
// together and loads one vertex at a time, reusing slots in ring order.
TEST_F(GeometryBuilder, WideGridsStreamOneVertexPerLoadThroughASixteenSlotRing) {
    const Commands commands = draw_grid(9, 9, 0, 0);
    uint32_t loads = 0;
    uint32_t triangles = 0;
    std::vector<uint32_t> band_starts;
    for (const auto& [w0, w1] : commands) {
        if (w0 >> 24 == 0x01) {
            EXPECT_EQ(w0 & 0xFFFFF000u, 0x01001000u);
            // The low byte holds twice the slot after the loaded one, so halving it and taking one
            // off gives the slot: 0x02 is slot 0 and 0x20 is slot 15.
            const uint32_t slot = ((w0 & 0xFF) >> 1) - 1;
            EXPECT_EQ(slot, loads % 16);
            if (loads % 18 == 0) {
                band_starts.push_back(slot);
            }
            ++loads;
        } else {
            ++triangles;
        }
    }
    // Nine rows make eight bands, each loading 2 * 9 vertices and drawing eight quads of two
    // triangles.
    EXPECT_EQ(loads, 8u * 18);
    EXPECT_EQ(triangles, 8u * 16);
    ASSERT_GE(band_starts.size(), 2u);
    // The ring is not reset between bands: the second begins at load 18, and 18 % 16 = 2.
    EXPECT_EQ(band_starts[1], 2u);
    // The first quad: A0 to slot 0, B0 to 1, A1 to 2 then (0, 1, 2), B1 to 3 then (1, 3, 2).
    const Commands head(commands.begin(), commands.begin() + 6);
    // Loads alternate between the rows, vertices 0, 9, 1, 10, and a triangle follows as soon as
    // its third corner is in the cache.
    EXPECT_EQ(head, (Commands{{0x01001002u, vertex(0) & 0x7FFFFFFFu}, {0x01001004u, vertex(9) & 0x7FFFFFFFu},
                              {0x01001006u, vertex(1) & 0x7FFFFFFFu}, tri(0, 1, 2),
                              {0x01001008u, vertex(10) & 0x7FFFFFFFu}, tri(1, 3, 2)}));
    // Closed both ways: a column back to 0 per band and a band back to row 0.
    const Commands closed = draw_grid(9, 9, 1, 1);
    // Closing adds a ninth band and a tenth column step: 10 * 2 = 20 loads and 9 * 2 = 18
    // triangles per band, 342 commands in all.
    EXPECT_EQ(closed.size(), 9u * (20 + 18));
    EXPECT_EQ(closed[closed.size() - 2].second, vertex(0) & 0x7FFFFFFFu) << "the last band's row B is row 0";
    // A band ends with load A, triangle, load B, triangle. Fourth from the end is therefore row 8,
    // column 0, which is vertex 8 * 9 = 72.
    EXPECT_EQ(closed[closed.size() - 4].second, vertex(72) & 0x7FFFFFFFu);
}

TEST_F(GeometryBuilder, WithoutAListPointerTheCommandsGoToThePoolAndEnd) {
    const uint32_t pool = ram.read_u32(gb::module.address_of(gb::pool_start));
    EXPECT_EQ(ram.read_u32(gb::module.address_of(gb::pool_size)), 1000u);
    EXPECT_EQ(pool % 16, 0u);
    EXPECT_EQ(ram.read_u16(gb::module.address_of(gb::flags)) & 1, 1);
    // A zero in the list pointer cell selects the pool. The cell is cleared before each call, and
    // the start of the list is taken from the info record.
    const auto pooled = [&](Slot slot, int32_t count) {
        ram.write_u32(list_pointer_, 0);
        call_slot(geom_, slot, {static_cast<uint32_t>(count), vertices_, info_, list_pointer_});
        return ram.read_u32(info_ + gb::info::commands);
    };
    const uint32_t first = pooled(strip, 3);
    EXPECT_EQ(first, pool);
    EXPECT_EQ(commands_at(ram, pool, 3), (Commands{vtx(3, 0, vertex(0)), tri(0, 1, 2), {0xDF000000u, 0}}));
    const uint32_t second = pooled(fan, 4);
    // The next list starts right behind the end command of the one before, here after three
    // commands, so earlier pool lists stay intact.
    EXPECT_EQ(second, pool + 3 * 8);
    EXPECT_EQ(commands_at(ram, second, 4), (Commands{vtx(4, 0, vertex(0)), tri(0, 1, 2), tri(0, 2, 3), {0xDF000000u, 0}}));
    EXPECT_EQ(ram.read_u32(gb::module.address_of(gb::pool_current)), second + 4 * 8);
    ram.write_u32(list_pointer_, 0);
    // Called directly because draw_grid would store a caller's list in the cell and bypass the
    // pool.
    caller().word(2).word(2).word(0).word(0).word(4).word(vertices_).word(info_).word(list_pointer_).call_export(geom_, grid);
    EXPECT_EQ(ram.read_u32(info_ + gb::info::commands), second + 4 * 8);
    EXPECT_EQ(commands_at(ram, second + 4 * 8, 5),
              (Commands{vtx(2, 0, vertex(0)), vtx(2, 2, vertex(2)), tri(0, 2, 3), tri(0, 3, 1), {0xDF000000u, 0}}));
}

TEST_F(GeometryBuilder, AListThatWouldOverrunThePoolIsCutShortAndStillEnds) {
    // The module is released and acquired again around set_parameter, so that the pool parameter
    // is in place when GEOM loads. It gives the capacity in commands, then the address.
    release(four_cc("GEOM"));
    const uint32_t own_pool = alloc(6 * 8);
    set_parameter(rc::parameter::geometry_pool, {6, own_pool});
    geom_ = acquire(four_cc("GEOM"));
    EXPECT_EQ(ram.read_u32(gb::module.address_of(gb::pool_start)), own_pool);
    EXPECT_EQ(ram.read_u16(gb::module.address_of(gb::flags)) & 1, 0) << "a caller's pool is not GEOM's to free";
    ram.write_u32(list_pointer_, 0);
    // Ten vertices would take one load, eight triangles and the end, ten commands against a
    // capacity of six.
    call_slot(geom_, fan, {10, vertices_, info_, list_pointer_});
    // Five commands fit before the end-of-list command in the sixth.
    const Commands pool = commands_at(ram, own_pool, 6);
    EXPECT_EQ(pool.front(), vtx(10, 0, vertex(0)));
    EXPECT_EQ(pool.back(), (std::pair<uint32_t, uint32_t>{0xDF000000u, 0}));
    // The current position stops exactly at the pool's end, so the cut list has used up all six
    // places.
    EXPECT_EQ(ram.read_u32(gb::module.address_of(gb::pool_current)), own_pool + 6 * 8);
}

TEST_F(GeometryBuilder, ColourAndFillRectangleGoIntoTheGraphicsManagersList) {
    struct ColourCase {
        float r, g, b, a;
        uint32_t prim;
    };
    // Scaling by 255 truncates: 0.5 gives 127 and 0.25 gives 63. Values out of range are not
    // clamped to 0 or 1: 2.0 gives 510, whose low byte is 0xFE, and -0.5 comes out as 0xFF.
    const ColourCase colours[] = {
        {1.0f, 0.5f, 0.25f, 1.0f, 0xFF7F3FFFu},
        {2.0f, -0.5f, 0.0f, 0.0f, 0xFEFF0000u},
    };
    for (const ColourCase& c : colours) {
        clear_display_list();
        caller().single(c.r).single(c.g).single(c.b).single(c.a).call_export(geom_, set_color);
        const uint32_t r = c.prim >> 24, g = c.prim >> 16 & 0xFF, b = c.prim >> 8 & 0xFF, a = c.prim & 0xFF;
        // Five bits each of red, green and blue and one of alpha make a 16-bit pixel, stored twice
        // in the fill word. For 0xFF7F3FFF that pixel is 0xFBCF.
        const uint32_t packed = ((r << 8) & 0xF800) | ((g << 3) & 0x07C0) | ((b >> 2) & 0x3E) | (a & 1);
        EXPECT_EQ(display_list(), (Commands{{0xE7000000u, 0}, {0xFA000000u, c.prim}, {0xF7000000u, packed << 16 | packed}}));
    }

    struct RectCase {
        int32_t x0, y0, x1, y1;
        uint32_t ulx, uly, lrx, lry;
    };
    // Input rows count from the bottom and are flipped against 239: 20 to 200 become 39 to 219,
    // with the ends exchanged. The second case is clamped to the 320 by 240 screen first.
    const RectCase rects[] = {{10, 20, 100, 200, 10, 39, 100, 219}, {-5, -5, 400, 300, 0, 0, 319, 239}};
    for (const RectCase& c : rects) {
        clear_display_list();
        call_slot(geom_, fill_rect,
                  {static_cast<uint32_t>(c.x0), static_cast<uint32_t>(c.y0), static_cast<uint32_t>(c.x1),
                   static_cast<uint32_t>(c.y1)});
        // Corners are in quarter pixels, so x is shifted by 12 + 2 and y by 2, and the lower right
        // corner comes in the first word. The 0xE3 mode word set before the rectangle is changed
        // again after it.
        EXPECT_EQ(display_list(), (Commands{{0xE7000000u, 0},
                                            {0xE3000A01u, 0x00300000u},
                                            {0xE200001Cu, 0x0C080000u},
                                            {0xE7000000u, 0},
                                            {0xF6000000u | c.lrx << 14 | c.lry << 2, c.ulx << 14 | c.uly << 2},
                                            {0xE7000000u, 0},
                                            {0xE3000A01u, 0x00100000u}}));
    }
}

} // namespace geometry_builder_test

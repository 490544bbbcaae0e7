// The terrain's far pass over the synthetic 3 x 3 terrain as the graphics microcode
// runs it: one matrix push, the piece's list and one pop per visible cell, walked by
// the renderer's display-list interpreter with nothing reported, two triangles a cell.
#include <gtest/gtest.h>

#include "../../support/guest_list_interpreter.h"
#include "terrain_frame_world.h"

namespace engine_test {
namespace terrain_frame_interpreter_test {
namespace {

namespace terr = game::engine::terrain;

class TerrainFrameInterpreted : public TerrainFrameWorld {
protected:
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(TerrainFrameInterpreted, EachVisibleCellPushesItsMatrixCallsItsPieceAndPops) {
    // The two left columns are in view.
    set_visible({0, 3, 6, 1, 4, 7});
    const uint32_t frame = draw_frame();
    EXPECT_EQ(commands_written(), 6u * 4u + 1u);
    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 6u * 2u);
}

TEST_F(TerrainFrameInterpreted, ACellsCommandsAreItsMatrixItsPieceListAndAPop) {
    set_visible({4});
    draw_frame();
    const uint32_t terrain = call_slot(terrain_module(), terr::slot::get_terrain, {0}).v0;
    const uint32_t cell = record(terrain).u32(terr::terrain_record::cells) + 4 * terr::terrain_cell::bytes;
    const uint32_t chunk = record(cell).u32(terr::terrain_cell::chunk);
    const uint32_t piece = record(chunk).u32(terr::terrain_chunk::pieces);
    const uint32_t list = terrain_list();
    // The model-view push: matrix length 64, multiply, push.
    EXPECT_EQ(ram.read_u32(list), 0xDA380000u);
    const uint32_t matrix = ram.read_u32(list + 4) | 0x80000000u;
    // Cell 4's centre (150, 150, 0) less the eye (150, 150, 400): the translation's integer halves.
    EXPECT_EQ(ram.read_u32(matrix + 0x18), 0x00000000u);
    EXPECT_EQ(ram.read_u32(matrix + 0x1C), 0xFE700001u);
    EXPECT_EQ(ram.read_u32(list + 8), 0xE7000000u);
    EXPECT_EQ(ram.read_u32(list + 16), 0xDE000000u);
    EXPECT_EQ(ram.read_u32(list + 20), record(piece).u32(terr::terrain_piece::display_list) & 0x1FFFFFFFu);
    EXPECT_EQ(ram.read_u32(list + 24), 0xD8380002u);
    EXPECT_EQ(ram.read_u32(list + 28), 64u);
    EXPECT_EQ(ram.read_u32(list + 32), 0xDF000000u);
}

} // namespace
} // namespace terrain_frame_interpreter_test
} // namespace engine_test

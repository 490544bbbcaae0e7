// The terrain's far pass over the synthetic 3 x 3 terrain as the graphics microcode
// runs it: one matrix push, the piece's list and one pop per visible cell, walked by
// the renderer's display-list interpreter with nothing reported, two triangles a cell.
#include <gtest/gtest.h>

#include "../../support/guest_list_interpreter.h"
#include "game/engine/objects/model_records.h"
#include "terrain_frame_world.h"

namespace engine_test {
namespace terrain_frame_interpreter_test {
namespace {

namespace terr = game::engine::terrain;
namespace mdl = game::engine::model_records;

// Runs the same guest RAM that TERR writes its list into through the display-list interpreter, so
// a test can check the words of the list and then what they do. `run` returns a text that stays
// empty when nothing was reported.
class TerrainFrameInterpreted : public TerrainFrameWorld {
protected:
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(TerrainFrameInterpreted, EachVisibleCellPushesItsMatrixCallsItsPieceAndPops) {
    // The two left columns are in view.
    set_visible({0, 3, 6, 1, 4, 7});
    const uint32_t frame = draw_frame();
    // Each cell costs four commands: matrix push, pipe synchronisation, list call and pop. The 1
    // is the end command that `draw_frame` adds before the count is taken, so 6 cells give 25.
    EXPECT_EQ(commands_written(), 6u * 4u + 1u);
    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 6u * 2u);
}

TEST_F(TerrainFrameInterpreted, ACellsCommandsAreItsMatrixItsPieceListAndAPop) {
    set_visible({4});
    draw_frame();
    const uint32_t terrain = call_slot(terrain_module(), terr::slot::get_terrain, {0}).v0;
    // Cells are numbered along x first, three to a row, so index 4 is the middle cell of the 3 x 3
    // terrain.
    const uint32_t cell = record(terrain).u32(terr::terrain_record::cells) + 4 * terr::terrain_cell::bytes;
    const uint32_t chunk = record(cell).u32(terr::terrain_cell::chunk);
    const uint32_t piece = record(chunk).u32(terr::terrain_chunk::pieces);
    const uint32_t list = terrain_list();
    // The model-view push: matrix length 64, multiply, push.
    EXPECT_EQ(ram.read_u32(list), 0xDA380000u);
    // The command holds a physical address; setting the top bit turns it back into the guest
    // address that `ram` is read with.
    const uint32_t matrix = ram.read_u32(list + 4) | 0x80000000u;
    // Cell 4's centre (150, 150, 0) less the eye (150, 150, 400): the translation's integer halves.
    EXPECT_EQ(ram.read_u32(matrix + 0x18), 0x00000000u);
    // Bytes 0x18 to 0x1F hold the integer halves of elements 12 to 15. Here -400 is 0xFE70 and the
    // closing 1 is 0x0001, which pack into 0xFE700001.
    EXPECT_EQ(ram.read_u32(matrix + 0x1C), 0xFE700001u);
    EXPECT_EQ(ram.read_u32(list + 8), 0xE7000000u);
    EXPECT_EQ(ram.read_u32(list + 16), 0xDE000000u);
    EXPECT_EQ(ram.read_u32(list + 20), record(piece).u32(terr::terrain_piece::display_list) & 0x1FFFFFFFu);
    // The pop has to balance the push, or the next cell's matrix would be multiplied onto this
    // one's. Its second word is the number of bytes to drop, 64 for one matrix.
    EXPECT_EQ(ram.read_u32(list + 24), 0xD8380002u);
    EXPECT_EQ(ram.read_u32(list + 28), 64u);
    EXPECT_EQ(ram.read_u32(list + 32), 0xDF000000u);
}

/// A placed model of one part whose one surface draws one triangle, in cell 4.
class PlacementFrameInterpreted : public TerrainFrameInterpreted {
protected:
    // Builds the records from the innermost outwards, since each one stores the address of the one
    // before: vertices, surface list, surface, part, level, model, then the placement that ties
    // the model to cell 4.
    void SetUp() override {
        TerrainFrameInterpreted::SetUp();
        const uint32_t vertices = zeroed(3 * 16);
        const int16_t corners[3][3] = {{-10, 0, 0}, {10, 0, 0}, {0, 0, 20}};
        for (uint32_t k = 0; k < 3; ++k) {
            test::RecordWriter(ram, vertices + 16 * k)
                .u16(0, static_cast<uint16_t>(corners[k][0]))
                .u16(2, static_cast<uint16_t>(corners[k][1]))
                .u16(4, static_cast<uint16_t>(corners[k][2]))
                .u32(12, 0xFFFFFFFFu);
        }
        // Three commands of 8 bytes: load three vertices, draw one triangle, end. Vertex indices
        // are stored doubled, so 0, 1 and 2 appear as 0, 2 and 4. The second words of the last two
        // commands stay at the zero that `zeroed` wrote.
        surface_list_ = zeroed(24);
        test::RecordWriter(ram, surface_list_)
            .u32(0, 0x01000000u | (3u << 12) | (3u << 1))
            .u32(4, vertices & 0x1FFFFFFFu)
            .u32(8, 0x05000000u | (0u << 16) | (2u << 8) | 4u)
            .u32(16, 0xDF000000u);
        const uint32_t surface = zeroed(mdl::material::bytes);
        ram.write_u32(surface + mdl::material::display_list, surface_list_ & 0x1FFFFFFFu);
        const uint32_t part = zeroed(mdl::part::bytes);
        test::RecordWriter(ram, part).u32(mdl::part::materials, surface).u8(mdl::part::material_count, 1);
        level_ = zeroed(mdl::level::bytes);
        test::RecordWriter(ram, level_).u32(mdl::level::parts, part).u8(mdl::level::part_count, 1);
        model_ = zeroed(mdl::model::bytes);
        test::RecordWriter(ram, model_)
            .u32(mdl::model::levels, level_)
            .u8(mdl::model::level_count, 1)
            .f32(mdl::model::bounds_scale, 4.0f);
        spy_behaviours()[{four_cc("QZMD"), 1}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = model_; };
        ASSERT_EQ(call(qzAssetAcquire, {four_cc("QZMD"), 0}), model_);

        const uint32_t terrain = call_slot(terrain_module(), terr::slot::get_terrain, {0}).v0;
        cell_ = record(terrain).u32(terr::terrain_record::cells) + 4 * terr::terrain_cell::bytes;
        matrix_ = zeroed(64);
        test::GuestRecords(rdram()).identity(matrix_ & 0x1FFFFFFFu);
        placement_ = zeroed(terr::terrain_placement::bytes);
        // The view offset is 10 along y and zero in the other fields, so the placement is seen
        // straight along +Y. Its scale of 2 against the model's bounds scale of 4 gives the factor
        // 0.5 that the billboard test expects.
        test::RecordWriter(ram, placement_)
            .u32(terr::terrain_placement::part_matrices, matrix_)
            .f32(terr::terrain_placement::sphere_radius, 5.0f)
            .u16(terr::terrain_placement::sub_cell_mask, 0xFFFF)
            .u32(terr::terrain_placement::draw_cell, cell_)
            .f32(terr::terrain_placement::view_dy, 10.0f)
            .f32(terr::terrain_placement::scale_xy, 2.0f);
    }

    // Clears the block byte by byte, so that any record field a test does not set reads as zero.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t address = alloc(bytes);
        for (uint32_t k = 0; k < bytes; ++k) {
            ram.write_u8(address + k, 0);
        }
        return address;
    }

    // Collects the far list's words up to the end command. The end must already have been written
    // by `finish_frame` or `frame_of`, because the loop has no other limit.
    std::vector<uint32_t> list_words() {
        std::vector<uint32_t> words;
        for (uint32_t at = terrain_list(); ram.read_u32(at) != 0xDF000000u; at += 4) {
            words.push_back(ram.read_u32(at));
        }
        return words;
    }

    uint32_t model_ = 0, level_ = 0, cell_ = 0, matrix_ = 0, placement_ = 0, surface_list_ = 0;
};

TEST_F(PlacementFrameInterpreted, APlacedModelPushesItsPartMatrixAroundItsSurfaceList) {
    const uint32_t frame = frame_of(terr::qzTerrDrawPlacementModel_offset, {0, placement_});
    const uint32_t list = surface_list_ & 0x1FFFFFFFu;
    // The push names the placement's own matrix, so this path makes no copy of it in the frame's
    // matrices.
    EXPECT_EQ(list_words(), (std::vector<uint32_t>{0xDA380000u, matrix_ & 0x1FFFFFFFu, 0xE7000000u, 0, 0xDE000000u,
                                                   list, 0xD8380002u, 64}));
    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 1u);
}

TEST_F(PlacementFrameInterpreted, ABillboardPushesACopyTurnedToFaceTheEye) {
    ram.write_u8(level_ + mdl::level::facing, 1);
    const uint32_t frame = frame_of(terr::qzTerrDrawPlacementBillboard_offset, {0, placement_});
    const std::vector<uint32_t> words = list_words();
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[0], 0xDA380000u);
    EXPECT_NE(words[1], matrix_ & 0x1FFFFFFFu) << "a copy in the frame's matrices";
    // Seen along +Y at scale 2 / 4: rows 0 and 1 turned to (-0.5, 0) and (0, -0.5), as
    // 16.16 words rounded up by half a unit; rows 2 and 3 the identity's.
    const uint32_t copy = words[1] | 0x80000000u;
    // Words 0 to 7 hold the integer halves and 8 to 15 the fractions, two elements to a word. The
    // -0.5 of element 0 is 0xFFFF8000, one unit higher after rounding: 0xFFFF goes into word 0 and
    // 0x8001 into word 8.
    const uint32_t expected[16] = {0xFFFF0000u, 0x00000000u, 0x0000FFFFu, 0x00000000u, 0x00000000u, 0x00010000u,
                                   0x00000000u, 0x00000001u, 0x80010000u, 0x00000000u, 0x00008001u, 0x00000000u,
                                   0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u};
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(ram.read_u32(copy + 4 * k), expected[k]) << k;
    }
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + 2, words.end()),
              (std::vector<uint32_t>{0xE7000000u, 0, 0xDE000000u, surface_list_ & 0x1FFFFFFFu, 0xD8380002u, 64}));
    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 1u);
}

TEST_F(PlacementFrameInterpreted, ADeferredPlacementIsDrawnByItsSortListUnderItsCellsMatrix) {
    // This flag on the model is what sends the placement to a sort list; the two tests above leave
    // the flags at zero and draw at once.
    ram.write_u8(model_ + mdl::model::flags, 0x01);
    caller()
        .word(0)
        .word(cell_)
        .word(0xFFFF)
        .word(0)
        .word(placement_)
        .word(1)
        .call(terr::module.address_of(terr::qzTerrDrawCellPlacements_offset));
    EXPECT_EQ(commands_written(), 0u) << "handed to a sort list, not drawn";
    // The recorded callback writes its commands only now, so this has to run before `finish_frame`
    // closes the list.
    draw_sort_lists(0);
    const uint32_t frame = finish_frame();
    const std::vector<uint32_t> words = list_words();
    ASSERT_EQ(words.size(), 12u);
    // The cell's matrix loaded (push and load), then the part walk, then its pop.
    EXPECT_EQ(words[0], 0xDA380002u);
    const uint32_t cell_matrix = words[1] | 0x80000000u;
    EXPECT_EQ(ram.read_u32(cell_matrix + 0x18), 0x00000000u); // cell 4's centre less the eye: (0, 0, -400)
    EXPECT_EQ(ram.read_u32(cell_matrix + 0x1C), 0xFE700001u);
    // Two pushes need two pops: the first drops the part's matrix, the second the cell's.
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + 2, words.end()),
              (std::vector<uint32_t>{0xDA380000u, matrix_ & 0x1FFFFFFFu, 0xE7000000u, 0, 0xDE000000u,
                                     surface_list_ & 0x1FFFFFFFu, 0xD8380002u, 64, 0xD8380002u, 64}));
    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 1u);
}

} // namespace
} // namespace terrain_frame_interpreter_test
} // namespace engine_test

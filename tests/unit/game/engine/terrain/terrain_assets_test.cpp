// The terrain's asset types as the asset directory loads them: chunk files into their
// records with generated display lists and the textures, models and lights they hold;
// terrain files into their grids of cells with chunks and companion slices; raw data
// copied or left in ROM; every byte given back at unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/raw_data_asset.h"
#include "game/engine/terrain/terrain_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/main_segment/game_globals.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_assets_test {
namespace {

namespace t = game::engine::terrain;
namespace qzct = game::engine::chunk_asset;
namespace qztr = game::engine::terrain_asset;
namespace qzrw = game::engine::raw_data_asset;
using namespace synthetic_rom::terrain;

constexpr uint32_t chunk_type = four_cc("QZCT");
constexpr uint32_t terrain_type = four_cc("QZTR");
constexpr uint32_t raw_type = four_cc("QZRW");
// The synthetic image's constants.
constexpr float placement_top = 17.875f;
// Expected in the top field of a loaded piece, and as the cell top when a chunk has pieces but no
// placements. These constants are exact in binary, so the tests can compare them with EXPECT_EQ.
constexpr float piece_top = 4.0625f;
// Expected for a cell whose chunk has placements; it differs from the piece and placement tops, so
// a mix-up between them shows.
constexpr float placed_cell_top = 61.375f;
// Expected for a cell that names a chunk id for which there is no file.
constexpr float missing_cell_top = -3.125f;

// One 8-byte display list command as its two big-endian words. The defaulted comparison lets whole
// lists be checked as vectors.
struct Command {
    uint32_t w0;
    uint32_t w1;
    bool operator==(const Command&) const = default;
};

// Lets a failed list comparison print its commands in hex; std::dec at the end keeps later numbers
// on the stream decimal.
std::ostream& operator<<(std::ostream& out, const Command& c) {
    return out << std::hex << "{" << c.w0 << ", " << c.w1 << "}" << std::dec;
}

// The colour carries the number, so a loaded vertex can be recognised by its last word: vertex 5
// reads 0x10203045.
Vertex numbered_vertex(int16_t k) {
    return vertex(k, static_cast<int16_t>(2 * k), static_cast<int16_t>(-k), 0, 0, 0x10203040u + k);
}

// Bytes count up from the seed, so the first word tells which matrix was copied: seed 1 gives
// 0x01020304, seed 100 gives 0x64656667.
std::array<uint8_t, 64> numbered_matrix(uint8_t seed) {
    std::array<uint8_t, 64> m{};
    for (uint32_t k = 0; k < 64; ++k) {
        m[k] = static_cast<uint8_t>(seed + k);
    }
    return m;
}

// Fixture for single assets. Its accessors follow the pointers in guest memory anew at each call
// and do not check the index, so the caller must stay within the record's counts and must not use
// them after the asset is released.
class TerrainAssets : public TerrainWorld {
protected:
    /// The commands of a display list up to and including its G_ENDDL.
    std::vector<Command> commands(uint32_t list) {
        std::vector<Command> out;
        // Stops after 64 commands, so a list without its end command makes a comparison fail
        // instead of running on through memory.
        for (uint32_t k = 0; k < 64; ++k) {
            out.push_back({ram.read_u32(list + 8 * k), ram.read_u32(list + 8 * k + 4)});
            if (out.back().w0 == qzct::g_enddl) {
                break;
            }
        }
        return out;
    }
    game::kit::GuestRecord piece(uint32_t chunk, uint32_t k) {
        return record(record(chunk).u32(t::terrain_chunk::pieces) + k * t::terrain_piece::bytes);
    }
    game::kit::GuestRecord placement(uint32_t chunk, uint32_t k) {
        return record(record(chunk).u32(t::terrain_chunk::placements) + k * t::terrain_placement::bytes);
    }
    game::kit::GuestRecord cell(uint32_t terrain, uint32_t index) {
        return record(record(terrain).u32(t::terrain_record::cells) + index * t::terrain_cell::bytes);
    }
    /// Light indices the spy gave out and those released (non-negative ones only).
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> lights() {
        std::vector<uint32_t> given, released;
        // The spy's answers are not in its log, so they are rebuilt from its numbering: the first
        // light is 3, the next 4. This holds as long as the log and the numbering start together,
        // which is why looping tests reinstall and clear the log for each case.
        for (uint32_t k = 0; k < calls_to(four_cc("LGHT"), qzct::light_slot::acquire_response).size(); ++k) {
            given.push_back(3 + k);
        }
        for (const SpyCall& call : calls_to(four_cc("LGHT"), qzct::light_slot::release_response)) {
            // A piece without a light holds -1, so a negative index is no light that was given out
            // and would spoil the comparison.
            if (static_cast<int32_t>(call.word(0)) >= 0) {
                released.push_back(call.word(0));
            }
        }
        // Lights are given out in rising order, so sorting makes the two lists comparable whatever
        // order the unload releases them in.
        std::sort(released.begin(), released.end());
        return {given, released};
    }
};

// The main chunk of these tests: 8 + 3 = 11 vertices, three triangles shared out as two and one,
// and two placements. The tables of broken files below start from it, so a change to its counts
// also changes their limits.
ChunkLayout two_piece_chunk() {
    ChunkLayout chunk;
    chunk.scale_xy = 4.0f;
    chunk.scale_z = 8.0f;
    chunk.third = 2.5f;
    chunk.sphere = {1.5f, -2.5f, 3.0f, 21.0f};
    // Three vertex numbers and a sub-cell mask. The numbers count over the chunk, so the last
    // triangle may belong to the second piece and still use vertices 5 to 7 of the first.
    chunk.triangles = {{0, 1, 2, 0x8000}, {2, 1, 3, 0x4000}, {5, 6, 7, 0x0001}};
    ChunkPieceLayout first;
    first.surface = 0x00040FFF; // lit, no texture
    first.light_words = {0x11111111, 0x22222222, 0x33333333};
    for (int16_t k = 0; k < 8; ++k) {
        first.vertices.push_back(numbered_vertex(k));
    }
    first.word_12 = 0x1212;
    first.word_10 = 0x1010;
    first.word_14 = 0x1414;
    // T1 T2 T3 V T4: a pair, one alone before the load, one alone at the end.
    first.codes = {{0x8022}, {0x8823}, triangle_code(3, 4, 5), {0x0005, 0x43}, triangle_code(3, 4, 5)};
    first.triangle_count = 2;
    first.sub_cell_mask = 0xF0F0;
    first.word_20 = 0x2020;
    first.sphere = {1.0f, 2.0f, 3.0f, 4.0f};
    ChunkPieceLayout second;
    second.surface = 0x00000FFF; // neither light nor texture
    second.vertices = {numbered_vertex(20), numbered_vertex(21), numbered_vertex(22)};
    second.codes = {vertex_load(0, 3, 0), triangle_code(0, 1, 2), triangle_code(2, 1, 0)};
    // Follows on from the first piece, which has triangles 0 and 1.
    second.first_triangle = 2;
    second.triangle_count = 1;
    chunk.pieces = {first, second};
    ChunkPlacementLayout placed;
    placed.part_matrices = {numbered_matrix(1), numbered_matrix(100)};
    placed.model_id = 1;
    placed.sphere = {5.0f, 6.0f, 7.0f, 8.0f};
    placed.sub_cell_mask = 0x0FF0;
    placed.word_1a = 0x1A1A;
    ChunkPlacementLayout plain;
    plain.model_id = 2;
    chunk.placements = {placed, plain};
    return chunk;
}

// Loads one chunk and checks its records field by field, then its two display lists, its
// placements, and the references and memory after release.
TEST_F(TerrainAssets, AChunkLoadsItsRecordsAndDisplayLists) {
    chunks = {chunk_file(two_piece_chunk())};
    models = {std::vector<uint8_t>(16, 0), std::vector<uint8_t>(16, 0), std::vector<uint8_t>(16, 0)};
    model_flags = {0, 0x02, 0x01}; // model 1 collidable, model 2 not
    reinstall();
    // Taken after the reinstall and before the first acquire, so that the difference at the end is
    // the asset's doing alone.
    const uint32_t free_before = free_total();
    const uint32_t chunk = acquire_asset(chunk_type, 0);
    ASSERT_NE(chunk, 0u);
    const game::kit::GuestRecord c = record(chunk);
    EXPECT_EQ(c.u16(t::terrain_chunk::vertex_count), 11u);
    EXPECT_EQ(c.u16(t::terrain_chunk::piece_count), 2u);
    EXPECT_EQ(c.u16(t::terrain_chunk::placement_count), 2u);
    // Seven floats in a row: the sphere's four, then the third value, scale_xy and scale_z.
    EXPECT_EQ(floats_at(chunk + t::terrain_chunk::sphere_x, 7),
              (std::vector<float>{1.5f, -2.5f, 3.0f, 21.0f, 2.5f, 4.0f, 8.0f}));
    const uint32_t vertices = c.u32(t::terrain_chunk::vertices);
    // The display list has the N64's RSP fetch vertices from here by DMA, which works on 8-byte
    // boundaries.
    EXPECT_EQ(vertices % 8, 0u);

    // Pieces: consecutive vertex ranges, fields in the file's order, the module's top.
    const game::kit::GuestRecord p0 = piece(chunk, 0), p1 = piece(chunk, 1);
    EXPECT_EQ(p0.u32(t::terrain_piece::first_vertex), vertices);
    // Both pieces share one array: eight vertices of 16 bytes come before the second piece's.
    EXPECT_EQ(p1.u32(t::terrain_piece::first_vertex), vertices + 8 * 16);
    EXPECT_EQ(ram.read_u32(vertices + 5 * 16 + 12), 0x10203045u);
    // Vertex 9 of the chunk is the second one of piece 1, which was numbered 21.
    EXPECT_EQ(ram.read_u32(vertices + 9 * 16 + 12), 0x10203040u + 21);
    EXPECT_EQ(p0.u32(t::terrain_piece::surface), 0x00040FFFu);
    EXPECT_EQ(p0.s16(t::terrain_piece::light_id), 3);
    EXPECT_EQ(p1.s16(t::terrain_piece::light_id), -1);
    EXPECT_EQ(p0.u16(t::terrain_piece::vertex_count), 8u);
    EXPECT_EQ(p0.u16(t::terrain_piece::word_10), 0x1010u);
    EXPECT_EQ(p0.u16(t::terrain_piece::word_12), 0x1212u);
    EXPECT_EQ(p0.u16(t::terrain_piece::word_14), 0x1414u);
    const uint32_t triangles = p0.u32(t::terrain_piece::triangles);
    EXPECT_EQ(p1.u32(t::terrain_piece::triangles), triangles + 2 * 8);
    // The second triangle is 2, 1, 3, so its first word holds 2 and 1 as halves.
    EXPECT_EQ(ram.read_u32(triangles + 8), 0x00020001u);
    EXPECT_EQ(p0.u16(t::terrain_piece::triangle_count), 2u);
    EXPECT_EQ(p0.u16(t::terrain_piece::sub_cell_mask), 0xF0F0u);
    EXPECT_EQ(p0.u16(t::terrain_piece::word_20), 0x2020u);
    EXPECT_EQ(floats_at(p0.field_address(t::terrain_piece::sphere_x), 5),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, piece_top}));
    EXPECT_EQ(p0.u32(t::terrain_piece::raw), 0u);

    // The light description: the file's three words at +0x2C, +0x28, +0x24.
    const auto light_calls = calls_to(four_cc("LGHT"), qzct::light_slot::acquire_response);
    // Piece 0 is lit and piece 1 is not, so one light is asked for.
    ASSERT_EQ(light_calls.size(), 1u);

    // The generated lists, word for word.
    const uint32_t load_source = (vertices + 5 * 16) & 0x7FFFFFFFu;
    // Slots appear doubled: 0x06 draws two triangles, here 0, 1, 2 and 2, 1, 3, and 0x05 draws
    // one, 3, 4, 5 as 06 08 0A. In the load 0x0100300C the count is 3 and the last byte is the end
    // slot 6 doubled. The third triangle found no partner before the load, so it goes out alone.
    EXPECT_EQ(commands(p0.u32(t::terrain_piece::display_list)),
              (std::vector<Command>{{0x06000204, 0x00040206},
                                    {0x0506080A, 0},
                                    {0x0100300C, load_source},
                                    {0x0506080A, 0},
                                    {0xDF000000, 0}}));
    // The load ends at slot 3, doubled to 06, and the two triangles after it share one command.
    EXPECT_EQ(commands(p1.u32(t::terrain_piece::display_list)),
              (std::vector<Command>{{0x01003006, (vertices + 8 * 16) & 0x7FFFFFFFu},
                                    {0x06000204, 0x00040200},
                                    {0xDF000000, 0}}));

    // Placements: matrices copied, the module's top, the chunk's scales, collidable by model flags.
    const game::kit::GuestRecord q0 = placement(chunk, 0), q1 = placement(chunk, 1);
    EXPECT_EQ(q0.u16(t::terrain_placement::model_id), 1u);
    EXPECT_EQ(q0.u16(t::terrain_placement::part_count), 2u);
    const uint32_t matrices = q0.u32(t::terrain_placement::part_matrices);
    EXPECT_EQ(ram.read_u32(matrices), 0x01020304u);
    // The second matrix follows the first directly, 64 bytes on.
    EXPECT_EQ(ram.read_u32(matrices + 64), 0x64656667u);
    EXPECT_EQ(floats_at(q0.field_address(t::terrain_placement::sphere_x), 4),
              (std::vector<float>{5.0f, 6.0f, 7.0f, 8.0f}));
    EXPECT_EQ(q0.u16(t::terrain_placement::sub_cell_mask), 0x0FF0u);
    EXPECT_EQ(q0.u16(t::terrain_placement::word_1a), 0x1A1Au);
    EXPECT_EQ(q0.u32(t::terrain_placement::part_disable_mask), 0u);
    EXPECT_EQ(floats_at(q0.field_address(t::terrain_placement::scale_xy), 4),
              (std::vector<float>{4.0f, 8.0f, 0.0f, placement_top}));
    // Model 1 has flag 0x02 and model 2 has 0x01, so the field follows bit 0x02 and is stored as
    // 1, not as the bit itself.
    EXPECT_EQ(q0.u32(t::terrain_placement::collidable), 1u);
    EXPECT_EQ(q1.u32(t::terrain_placement::collidable), 0u);
    EXPECT_EQ(q1.u16(t::terrain_placement::part_count), 0u);
    // The loaded chunk holds a reference to the placement's model, and the checks after the
    // release expect it gone.
    EXPECT_EQ(asset_refs(four_cc("QZMD"), 1), 1u);

    release_asset(chunk_type, 0);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(asset_refs(four_cc("QZMD"), 1), 0u);
    EXPECT_EQ(asset_refs(four_cc("QZMD"), 2), 0u);
    const auto [given, released] = lights();
    EXPECT_EQ(given, released);
}

TEST_F(TerrainAssets, PieceSurfacesChooseTexturesAndLights) {
    struct Case {
        uint32_t surface;
        bool texture;
        bool light;
    };
    // The low twelve bits are the texture id, with 0xFFF for none, and bit 0x00040000 asks for a
    // light. 0x00840003 therefore takes texture 3 and a light, and 0x00000005 takes texture 5
    // alone.
    const Case cases[] = {{0x00040FFF, false, true}, {0x00000FFF, false, false}, {0x00000005, true, false},
                          {0x00840003, true, true}};
    for (const Case& c : cases) {
        ChunkLayout blueprint = small_chunk();
        blueprint.pieces[0].surface = c.surface;
        blueprint.pieces[0].light_words = {0xAAAA0001, 0xBBBB0002, 0xCCCC0003};
        chunks = {chunk_file(blueprint)};
        // Eight textures, so that ids 3 and 5 exist. Id 0xFFF has no entry, which is why the
        // reference counts are read for textured cases only.
        textures.assign(8, std::vector<uint8_t>(16, 0));
        reinstall();
        // Drops the calls of earlier cases and of the reinstall, so the counts below belong to
        // this case.
        spy_calls().clear();
        const uint32_t free_before = free_total();
        const uint32_t chunk = acquire_asset(chunk_type, 0);
        ASSERT_NE(chunk, 0u);
        const uint32_t texture = c.surface & 0xFFF;
        EXPECT_EQ(calls_to(four_cc("QZTX"), 1).size(), c.texture ? 1u : 0u) << std::hex << c.surface;
        if (c.texture) {
            EXPECT_EQ(asset_refs(four_cc("QZTX"), texture), 1u);
        }
        const auto lit = calls_to(four_cc("LGHT"), qzct::light_slot::acquire_response);
        ASSERT_EQ(lit.size(), c.light ? 1u : 0u) << std::hex << c.surface;
        EXPECT_EQ(piece(chunk, 0).s16(t::terrain_piece::light_id), c.light ? 3 : -1);
        release_asset(chunk_type, 0);
        EXPECT_EQ(free_total(), free_before) << std::hex << c.surface;
        if (c.texture) {
            EXPECT_EQ(asset_refs(four_cc("QZTX"), texture), 0u);
        }
    }
}

TEST_F(TerrainAssets, TheLightDescriptionTakesTheFilesWordsInReverse) {
    ChunkLayout blueprint = small_chunk();
    blueprint.pieces[0].surface = 0x00040FFF;
    blueprint.pieces[0].light_words = {0xAAAA0001, 0xBBBB0002, 0xCCCC0003};
    chunks = {chunk_file(blueprint)};
    reinstall();
    std::vector<uint32_t> seen;
    // Replaces the spy's usual answer. The first argument arrives in r4, as in the MIPS calling
    // convention, and the description is read during the call because its memory need not keep its
    // contents afterwards.
    spy_behaviours()[{four_cc("LGHT"), qzct::light_slot::acquire_response}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t description = static_cast<uint32_t>(ctx->r4);
        for (const uint32_t offset : {0x24u, 0x28u, 0x2Cu}) {
            seen.push_back(game::kit::guest_word(rdram, description + offset));
        }
        // The result goes back in r2, sign-extended. -2 differs from the -1 of an unlit piece, so
        // the check below proves that the piece stores the answer it was given, even a negative
        // one.
        ctx->r2 = static_cast<uint64_t>(-2);
    };
    const uint32_t chunk = acquire_asset(chunk_type, 0);
    // Read at rising offsets 0x24, 0x28, 0x2C, the words come out third, second, first.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xCCCC0003, 0xBBBB0002, 0xAAAA0001}));
    EXPECT_EQ(piece(chunk, 0).s16(t::terrain_piece::light_id), -2);
    release_asset(chunk_type, 0);
}

TEST_F(TerrainAssets, CodeStreamsEndWithTheirPendingTriangle) {
    struct Case {
        const char* name;
        std::vector<TriangleCode> codes;
        std::vector<Command> list;
    };
    // A triangle waits for the next code so that two can share a command. With three, the first
    // two pair up and the last is written out by the end of the stream; an empty stream still gets
    // its end command.
    const Case cases[] = {
        {"empty", {}, {{0xDF000000, 0}}},
        {"one", {{0x8022}}, {{0x05000204, 0}, {0xDF000000, 0}}},
        {"two", {{0x8022}, {0x8823}}, {{0x06000204, 0x00040206}, {0xDF000000, 0}}},
        {"three", {{0x8022}, {0x8823}, {0x8022}}, {{0x06000204, 0x00040206}, {0x05000204, 0}, {0xDF000000, 0}}},
    };
    for (const Case& c : cases) {
        ChunkLayout blueprint = small_chunk();
        blueprint.pieces[0].codes = c.codes;
        chunks = {chunk_file(blueprint)};
        reinstall();
        const uint32_t chunk = acquire_asset(chunk_type, 0);
        ASSERT_NE(chunk, 0u) << c.name;
        EXPECT_EQ(commands(piece(chunk, 0).u32(t::terrain_piece::display_list)), c.list) << c.name;
        release_asset(chunk_type, 0);
    }
}

TEST_F(TerrainAssets, TheLastCommChunkOfAFileIsTheChunk) {
    // The two radii, 5 and 9, tell which of the two chunks was loaded.
    const std::vector<uint8_t> first = chunk_comm_bytes(small_chunk(5.0f));
    std::vector<uint8_t> second = chunk_comm_bytes(small_chunk(9.0f));
    // Rounds an odd length up to even with a zero byte, 13 to 14, since chunks in an IFF-style
    // file begin at even offsets; an even length stays.
    second.resize((second.size() + 1) / 2 * 2);
    std::vector<uint8_t> first_even = first;
    first_even.resize((first.size() + 1) / 2 * 2);
    chunks = {synthetic_rom::write_chunk_file(four_cc("QZCT"), {{four_cc("COMM"), first_even, false},
                                                               {four_cc("NOTE"), {1, 2, 3, 4}, false},
                                                               {four_cc("COMM"), second, false}})};
    reinstall();
    // Also shows that the chunk passed over leaves nothing allocated behind.
    const uint32_t free_before = free_total();
    const uint32_t chunk = acquire_asset(chunk_type, 0);
    ASSERT_NE(chunk, 0u);
    EXPECT_EQ(record(chunk).f32(t::terrain_chunk::sphere_radius), 9.0f);
    release_asset(chunk_type, 0);
    EXPECT_EQ(free_total(), free_before);
}

/// A 2 x 2 terrain: cell 0 with a chunk of two pieces and two placements (id 0),
/// cell 1 left out, cell 2 naming a chunk id without a file (3), cell 3 with a chunk of
/// one piece (id 1).
TerrainLayout small_terrain() {
    TerrainLayout blueprint;
    blueprint.min = {-10.0f, -20.0f, -1.5f};
    blueprint.max = {30.0f, 20.0f, 12.5f};
    blueprint.cells_x = 2;
    blueprint.cells_y = 2;
    blueprint.cell_size = {20.0f, 20.0f, 14.0f};
    // The centres follow from the bounds: the grid starts at (-10, -20) with cells of 20, so cell
    // 0 is centred at (0, -10) and cell 3 at (20, 10).
    blueprint.cells = {cell_at(0.0f, -10.0f, 2.0f, 0), {}, cell_at(0.0f, 10.0f, 0.0f, 3), cell_at(20.0f, 10.0f, 1.0f, 1)};
    blueprint.cells[0].cell_to_world[0] = 0.5f; // the matrix is kept as the file has it
    blueprint.raw_enabled = 1;
    blueprint.raw_id = 0;
    return blueprint;
}

// One value throughout, so that a slice found in memory can be told by its first and last bytes.
CompanionSlice slice(uint8_t seed) {
    CompanionSlice bytes{};
    bytes.fill(seed);
    return bytes;
}

/// Companion data for small_terrain: cell 0 (four slices) and cell 3 (one).
CompanionLayout small_companion() {
    CompanionLayout blueprint;
    blueprint.header = 0xC0FFEE01;
    blueprint.cell_count = 4;
    blueprint.first_cell = 0;
    blueprint.end_cell = 4;
    // Entries exist for cells with a loaded chunk, in grid order, so two entries serve a range of
    // four cells. An entry's slice count is the chunk's pieces plus its placements: 2 + 2 for cell
    // 0 and 1 + 0 for cell 3. Changing two_piece_chunk() means changing this too.
    blueprint.cells = {{4, {slice(1), slice(2), slice(3), slice(4)}}, {1, {slice(5)}}};
    return blueprint;
}

// Fixture for whole terrains, which bring in chunks, models and companion data from several file
// tables at once.
class TerrainFiles : public TerrainAssets {
protected:
    void install(const TerrainLayout& terrain, const std::optional<CompanionLayout>& companion) {
        terrains = {terrain_file(terrain)};
        chunks = {chunk_file(two_piece_chunk()), chunk_file(small_chunk())};
        models.assign(3, std::vector<uint8_t>(16, 0));
        model_flags = {0, 0x02, 0x00};
        // Emptied first, so that a loop that installs again does not keep the companion file of
        // the case before.
        raws = {};
        if (companion) {
            raws = {companion_file(*companion)};
        }
        reinstall();
        // Comes after the reinstall and before a test measures free memory; otherwise the module's
        // lasting allocations would look like a leak of the terrain.
        hold_terrain_module();
    }
    /// The terrain module as the game holds it while terrains come and go: loaded once,
    /// its allocations kept for its life (its shutdown frees none of them).
    void hold_terrain_module() { ASSERT_NE(acquire(four_cc("TERR")), 0u); }
    // Pieces first, then placements: the order in which an entry's slices are handed out. The
    // address is 0 where no slice was given.
    std::vector<uint32_t> raw_words(uint32_t chunk) {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < record(chunk).u16(t::terrain_chunk::piece_count); ++k) {
            words.push_back(piece(chunk, k).u32(t::terrain_piece::raw));
        }
        for (uint32_t k = 0; k < record(chunk).u16(t::terrain_chunk::placement_count); ++k) {
            words.push_back(placement(chunk, k).u32(t::terrain_placement::raw));
        }
        return words;
    }
};

// Loads the full grid with matching companion data and follows one terrain through cells, chunks
// and slices to its release.
TEST_F(TerrainFiles, ATerrainLoadsItsGridCellsAndChunks) {
    install(small_terrain(), small_companion());
    const uint32_t free_before = free_total();
    const uint32_t terrain = acquire_asset(terrain_type, 0);
    ASSERT_NE(terrain, 0u);
    const game::kit::GuestRecord r = record(terrain);
    // The packed header: the cell sizes start at file offset 0x1A.
    EXPECT_EQ(floats_at(terrain, 6), (std::vector<float>{-10.0f, -20.0f, -1.5f, 30.0f, 20.0f, 12.5f}));
    EXPECT_EQ(r.u8(t::terrain_record::cells_x), 2u);
    EXPECT_EQ(r.u8(t::terrain_record::cells_y), 2u);
    EXPECT_EQ(floats_at(terrain + t::terrain_record::cell_size_x, 3), (std::vector<float>{20.0f, 20.0f, 14.0f}));

    const game::kit::GuestRecord c0 = cell(terrain, 0);
    // The odd 0.5 from the layout is still the first entry of cell_to_world, so the loader did not
    // rebuild that matrix from the centre.
    EXPECT_EQ(float_at(c0.address()), 0.5f);
    EXPECT_EQ(floats_at(c0.field_address(t::terrain_cell::centre_x), 3), (std::vector<float>{0.0f, -10.0f, 2.0f}));
    // A plain shift by minus the centre (0, -10, 2). The 0.5 put into cell_to_world has no effect
    // here. The -0.0f compares equal to 0, so the sign of that zero is not tested.
    EXPECT_EQ(floats_at(c0.field_address(t::terrain_cell::world_to_cell), 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, 10.0f, -2.0f, 1}));
    const uint32_t chunk0 = c0.u32(t::terrain_cell::chunk);
    // The cell points at the asset directory's own copy of the chunk, not at one made for the
    // terrain.
    EXPECT_EQ(chunk0, call(qzAssetGet, {chunk_type, 0}));
    EXPECT_EQ(c0.u16(t::terrain_cell::chunk_id), 0u);
    // A chunk with placements: the module's top, and the placements know their cell.
    EXPECT_EQ(c0.f32(t::terrain_cell::top_z), placed_cell_top);
    EXPECT_EQ(placement(chunk0, 1).u32(t::terrain_placement::cell), c0.address());
    // A cell left out is zero; a chunk without a file gives the missing top.
    for (uint32_t at = 0; at < t::terrain_cell::bytes; at += 4) {
        EXPECT_EQ(ram.read_u32(cell(terrain, 1).address() + at), 0u) << at;
    }
    EXPECT_EQ(cell(terrain, 2).u32(t::terrain_cell::chunk), 0u);
    EXPECT_EQ(cell(terrain, 2).f32(t::terrain_cell::top_z), missing_cell_top);
    // Only pieces: the highest piece top.
    EXPECT_EQ(cell(terrain, 3).f32(t::terrain_cell::top_z), piece_top);

    // The companion slices: four for cell 0's pieces then placements, one for cell 3.
    EXPECT_EQ(r.u16(t::terrain_record::raw_enabled), 1u);
    EXPECT_EQ(r.u32(t::terrain_record::raw_header), 0xC0FFEE01u);
    const std::vector<uint32_t> slices0 = raw_words(chunk0);
    ASSERT_EQ(slices0.size(), 4u);
    // Slice k was filled with k + 1; bytes 0 and 39 are the ends of its 40 bytes.
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_u8(slices0[k]), k + 1) << k;
        EXPECT_EQ(ram.read_u8(slices0[k] + 39), k + 1) << k;
    }
    EXPECT_EQ(slices0[1], slices0[0] + 40);
    EXPECT_EQ(ram.read_u8(raw_words(cell(terrain, 3).u32(t::terrain_cell::chunk))[0]), 5u);
    EXPECT_EQ(asset_refs(raw_type, 0), 1u);

    // One release must also let go of the chunks and the companion data that the terrain acquired.
    release_asset(terrain_type, 0);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(asset_refs(raw_type, 0), 0u);
    EXPECT_EQ(asset_refs(chunk_type, 0), 0u);
    EXPECT_EQ(asset_refs(chunk_type, 1), 0u);
}

// Each mismatch ends in a terrain that still loads. What differs is whether the companion file is
// taken and how many of cell 0's words were set before the data was switched off.
TEST_F(TerrainFiles, CompanionDataThatDoesNotFitSwitchesItOff) {
    struct Case {
        const char* name;
        uint32_t switch_word;
        CompanionLayout companion;
        uint16_t enabled;
        bool acquired;
        std::vector<bool> cell0_slices; // whether each of cell 0's four raw words is set
    };
    CompanionLayout wrong_cells = small_companion();
    // The grid has four cells, so this is refused before any slice is handed out.
    wrong_cells.cell_count = 5;
    CompanionLayout outside = small_companion();
    outside.first_cell = 1; // cell 0 lies outside: its words are cleared, cell 3 gets its slice
    outside.cells = {{1, {slice(5)}}};
    CompanionLayout wrong_slices = small_companion();
    // The chunk needs four slices. The flag goes off, yet cell 0's words stay set, so the flag has
    // to be read before the words are used.
    wrong_slices.cells[0].slice_count = 3;
    CompanionLayout short_data = small_companion();
    // Claims four slices and holds two: the first two words are set and the rest stay 0.
    short_data.cells = {{4, {slice(1), slice(2)}}};
    CompanionLayout beyond_grid = small_companion();
    // A range wider than the grid at both ends still fits: cells 0 to 3 lie inside it, so the data
    // stays on.
    beyond_grid.first_cell = -7;
    beyond_grid.end_cell = 900;
    const Case cases[] = {
        {"switch off", 0, small_companion(), 0, false, {false, false, false, false}},
        {"cell count", 1, wrong_cells, 0, true, {false, false, false, false}},
        {"cell outside the range", 1, outside, 1, true, {false, false, false, false}},
        {"slice count", 1, wrong_slices, 0, true, {true, true, true, true}},
        {"slices past the end", 1, short_data, 0, true, {true, true, false, false}},
        {"range past the grid", 1, beyond_grid, 1, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        install(small_terrain(), c.companion);
        // Written after install(), so that the setup there cannot overwrite it. Tests that leave
        // the word alone still get their slices, so it starts out nonzero.
        ram.write_u32(game::main_segment::rawDataSwitch, c.switch_word);
        const uint32_t free_before = free_total();
        const uint32_t terrain = acquire_asset(terrain_type, 0);
        ASSERT_NE(terrain, 0u) << c.name;
        EXPECT_EQ(record(terrain).u16(t::terrain_record::raw_enabled), c.enabled) << c.name;
        // Companion data that turns out not to fit stays referenced until the terrain is released;
        // with the switch off it is not acquired at all.
        EXPECT_EQ(asset_refs(raw_type, 0), c.acquired ? 1u : 0u) << c.name;
        const std::vector<uint32_t> words = raw_words(cell(terrain, 0).u32(t::terrain_cell::chunk));
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(words[k] != 0, c.cell0_slices[k]) << c.name << " " << k;
        }
        release_asset(terrain_type, 0);
        EXPECT_EQ(free_total(), free_before) << c.name;
        EXPECT_EQ(asset_refs(raw_type, 0), 0u) << c.name;
    }
}

TEST_F(TerrainFiles, ATerrainWithoutCellsHoldsNoChunk) {
    TerrainLayout blueprint = small_terrain();
    blueprint.cells.assign(4, TerrainCellLayout{});
    blueprint.raw_enabled = 0;
    install(blueprint, std::nullopt);
    const uint32_t free_before = free_total();
    const uint32_t terrain = acquire_asset(terrain_type, 0);
    ASSERT_NE(terrain, 0u);
    // Cells left out still take up records: the array has four, all zero, and is read here as one
    // run of words.
    for (uint32_t at = 0; at < 4 * t::terrain_cell::bytes; at += 4) {
        EXPECT_EQ(ram.read_u32(record(terrain).u32(t::terrain_record::cells) + at), 0u);
    }
    release_asset(terrain_type, 0);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(asset_refs(chunk_type, 0), 0u);
}

TEST_F(TerrainFiles, CompanionDataClaimingMoreThanItHoldsIsNotOpened) {
    // A raw data file of its own form keeps only its 'COMM' bytes: here a file whose
    // FORM size reaches far past them.
    std::vector<uint8_t> inner = companion_file(small_companion());
    // Bytes 4 to 7 are the FORM size, high byte first, so these two make it at least 0x007F0000,
    // over eight million bytes.
    inner[4] = 0x00;
    inner[5] = 0x7F;
    install(small_terrain(), std::nullopt);
    raws = {comm_file(four_cc("QZRW"), inner)};
    // install() ran without companion data, so the file added since needs another reinstall, and
    // the module must be held again after it.
    reinstall();
    hold_terrain_module();
    const uint32_t free_before = free_total();
    const uint32_t terrain = acquire_asset(terrain_type, 0);
    ASSERT_NE(terrain, 0u);
    EXPECT_EQ(record(terrain).u16(t::terrain_record::raw_enabled), 0u);
    EXPECT_EQ(raw_words(cell(terrain, 0).u32(t::terrain_cell::chunk)), (std::vector<uint32_t>(4, 0)));
    release_asset(terrain_type, 0);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(asset_refs(raw_type, 0), 0u);
}

/// The 'COMM' bytes cut to `size`.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

/// The bytes with a big-endian u16 put at `at`.
std::vector<uint8_t> with_u16(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    // Uses at(), so an offset outside the bytes throws instead of writing past them.
    bytes.at(at) = static_cast<uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<uint8_t>(value);
    return bytes;
}

TEST_F(TerrainFiles, BadTerrainFilesAreRefusedAndGiveEverythingBack) {
    const std::vector<uint8_t> good = terrain_comm_bytes(small_terrain());
    TerrainLayout many = small_terrain();
    // Claims 40000 cells while the file holds four, and both sides still fit the one-byte fields.
    many.cells_x = 200;
    many.cells_y = 200;
    struct Case {
        const char* name;
        std::vector<uint8_t> comm;
    };
    // Each cut falls in a different part of the file. The header ends at 0x1A + 12 = 0x26, so 0x26
    // + 30 stops inside the first cell's 64-byte matrix. The cuts near the end come after cells
    // whose chunks exist, so a refusal there has to undo what those cells brought in.
    const Case cases[] = {
        {"header cut", cut(good, 0x20)},
        {"more cells than bytes", terrain_comm_bytes(many)},
        {"a cell's matrix cut", cut(good, 0x26 + 30)},
        {"the last cell's chunk id cut", cut(good, good.size() - 5)},
        {"the companion id cut", cut(good, good.size() - 1)},
        {"no bytes", {}},
    };
    for (const Case& c : cases) {
        terrains = {comm_file(four_cc("QZTR"), c.comm)};
        chunks = {chunk_file(two_piece_chunk()), chunk_file(small_chunk())};
        models.assign(3, std::vector<uint8_t>(16, 0));
        raws = {companion_file(small_companion())};
        reinstall();
        hold_terrain_module();
        spy_calls().clear();
        const uint32_t free_before = free_total();
        EXPECT_EQ(acquire_asset(terrain_type, 0), 0u) << c.name;
        // Checked before the release below, so the refused load itself must have given the memory
        // back.
        EXPECT_EQ(free_total(), free_before) << c.name;
        for (uint32_t id = 0; id < 2; ++id) {
            EXPECT_EQ(asset_refs(chunk_type, id), 0u) << c.name;
        }
        EXPECT_EQ(asset_refs(four_cc("QZMD"), 1), 0u) << c.name;
        // Chunk 0 has a lit piece, so any light taken for it before the refusal must have been
        // released as well.
        const auto [given, released] = lights();
        EXPECT_EQ(given, released) << c.name;
        release_asset(terrain_type, 0);
    }
}

TEST_F(TerrainAssets, BadChunkFilesAreRefusedAndGiveEverythingBack) {
    const ChunkLayout good = two_piece_chunk();
    const std::vector<uint8_t> bytes = chunk_comm_bytes(good);
    // Makes a variant by changing a copy of the good layout and writing it out, so each case
    // breaks one thing and the others start from intact data.
    const auto changed = [&](auto&& change) {
        ChunkLayout blueprint = good;
        change(blueprint);
        return chunk_comm_bytes(blueprint);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> comm;
    };
    // Most cases go one step past a limit. Vertices are 0 to 10, so 11 is refused, as is a total
    // of 10 when the pieces have 11. Piece 0 needs five commands, so a capacity of 4 is too small.
    // Loading from vertex 1 needs 1 to 3 where piece 1 has 0 to 2, and slot 30 plus 3 passes 32.
    // Piece 1 starts at triangle 2, so a count of 2 passes the three there are.
    const Case cases[] = {
        {"header cut", cut(bytes, 15)},
        {"triangles past the end", with_u16(bytes, 2, 0x7FFF)},
        {"a triangle's vertex beyond the chunk", changed([](ChunkLayout& s) { s.triangles[1][2] = 11; })},
        {"part matrices past the end", cut(changed([](ChunkLayout& s) {
                                               // Three matrices are declared, and the cut leaves
                                               // one whole and ten bytes of the next. The pieces
                                               // are cleared to make the cut easy to place, and the
                                               // triangles go with them because triangles without
                                               // pieces are refused for their own reason.
                                               s.placements[1].part_matrices.assign(3, numbered_matrix(0));
                                               s.pieces.clear();
                                               s.triangles.clear();
                                           }),
                                           20 + 2 * 2 + 64 * 2 + 22 + 1 + 64 + 10)},
        {"pieces with more vertices than the chunk", changed([](ChunkLayout& s) { s.vertex_count = 10; })},
        {"a list too small", changed([](ChunkLayout& s) { s.pieces[0].list_capacity = 4; })},
        {"a load past the vertices", changed([](ChunkLayout& s) { s.pieces[1].codes[0] = vertex_load(1, 3, 0); })},
        {"a load past the vertex buffer", changed([](ChunkLayout& s) { s.pieces[1].codes[0] = vertex_load(0, 3, 30); })},
        {"triangles beyond the array", changed([](ChunkLayout& s) { s.pieces[1].triangle_count = 2; })},
        {"a first piece not starting the triangles", changed([](ChunkLayout& s) { s.pieces[0].first_triangle = 1; })},
        {"triangles without pieces", changed([](ChunkLayout& s) { s.pieces.clear(); })},
        {"the code stream cut", cut(bytes, bytes.size() - 60)},
        {"the chunk's sphere cut", cut(bytes, bytes.size() - 2)},
    };
    for (const Case& c : cases) {
        chunks = {comm_file(four_cc("QZCT"), c.comm)};
        // Models and textures are all there, so a refusal comes from the chunk's own bytes and not
        // from an asset it could not find.
        models.assign(3, std::vector<uint8_t>(16, 0));
        textures.assign(8, std::vector<uint8_t>(16, 0));
        reinstall();
        spy_calls().clear();
        const uint32_t free_before = free_total();
        EXPECT_EQ(acquire_asset(chunk_type, 0), 0u) << c.name;
        EXPECT_EQ(free_total(), free_before) << c.name;
        EXPECT_EQ(asset_refs(four_cc("QZMD"), 1), 0u) << c.name;
        EXPECT_EQ(asset_refs(four_cc("QZMD"), 2), 0u) << c.name;
        const auto [given, released] = lights();
        // Holds whether the fault is met before a light was asked for, with both lists empty, or
        // after.
        EXPECT_EQ(given, released) << c.name;
        release_asset(chunk_type, 0);
    }
}

TEST_F(TerrainAssets, RawDataIsTheCommChunkOrTheWholeFile) {
    const std::vector<uint8_t> comm = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A valid file of another form: its 'COMM' chunk is not unpacked, and the asset is the file
    // with its headers.
    const std::vector<uint8_t> other = synthetic_rom::write_chunk_file(four_cc("ABCD"), {{four_cc("COMM"), comm, false}});
    raws = {comm_file(four_cc("QZRW"), comm), other};
    reinstall();
    const uint32_t free_before = free_total();
    const uint32_t own = acquire_asset(raw_type, 0);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(own % 8, 0u);
    EXPECT_EQ(ram.read_bytes(own, comm.size()), comm);
    const uint32_t whole = acquire_asset(raw_type, 1);
    ASSERT_NE(whole, 0u);
    EXPECT_EQ(ram.read_bytes(whole, other.size()), other);
    release_asset(raw_type, 0);
    release_asset(raw_type, 1);
    EXPECT_EQ(free_total(), free_before);

    // Kept in ROM while the module is held with the flag set: the same ROM address, no memory.
    const uint32_t module = acquire(raw_type);
    // The module was acquired first because the flag lasts only while it is held; without that
    // hold, releasing the last asset could drop it.
    call_slot(module, qzrw::slot::set_keep_in_rom, {1});
    // Measured with the module already loaded, so an equal figure later means the asset itself
    // took no memory.
    const uint32_t held = free_total();
    const uint32_t first = acquire_asset(raw_type, 0);
    release_asset(raw_type, 0);
    const uint32_t second = acquire_asset(raw_type, 0);
    EXPECT_EQ(first, second);
    // Below 0x01000000 it is an offset in the ROM; a copy in memory would have an address from
    // 0x80000000 up, as the last check expects.
    EXPECT_LT(first, 0x01000000u);
    EXPECT_EQ(free_total(), held);
    release_asset(raw_type, 0);
    // Gives up the hold taken above, so the module can unload and forget the flag before the next
    // acquire.
    release(raw_type);
    // A reload starts with the flag clear.
    const uint32_t copied = acquire_asset(raw_type, 0);
    EXPECT_GE(copied, 0x80000000u);
    release_asset(raw_type, 0);
}

} // namespace
} // namespace terrain_assets_test
} // namespace engine_test

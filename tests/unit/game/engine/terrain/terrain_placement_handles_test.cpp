// Placement handles and their accessors: the handle's chunk id and index (bits above 23
// ignored), handles that name nothing (chunk not loaded, index or part past the
// records) leaving placements alone, the model, collidable and part-mask accessors with
// their key lists, and part matrices stored in cell space and chunk units: a world
// matrix set and read back, the stored fixed-point matrix checked against the scales.
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_placement_handles_test {
namespace {

namespace terr = game::engine::terrain;
namespace placement = terr::terrain_placement;
namespace fmtx = game::engine::float_matrices::slot;
using namespace synthetic_rom::terrain;
using game::kit::Arguments;

// The tests reach TERR through its numbered slots, and this tag is what SetUp acquires the module
// by.
constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t chunk_id = 0x5;
constexpr uint32_t model_record_bytes = 36;
// Part 0's rows are stored times the placement's scale over this float, and later parts keep their
// translation in units of it, so the expected numbers of the matrix tests depend on it.
constexpr uint32_t model_scale_offset = 0x10;

/// A fixed-point matrix of the console: integer halves, then fraction halves.
std::array<uint8_t, 64> fixed_identity() {
    std::array<uint8_t, 64> m{};
    // Elements 0, 5, 10 and 15 are the diagonal. Halves are big-endian, so the low byte of element
    // k's integer half is byte 2 * k + 1: element 5 puts 1 in byte 11 and, with its fraction half
    // left at zero, reads as 1.0.
    for (uint32_t k : {0u, 5u, 10u, 15u}) {
        m[2 * k + 1] = 1;
    }
    return m;
}

// Packs the chunk id from bit 12 up and the index into the low 12 bits: handle(5, 2) is 0x5002.
// Nothing is masked, so an index above 0xFFF would spill into the chunk id.
uint32_t handle(uint32_t chunk, uint32_t index) {
    return (chunk << 12) | index;
}

// One loaded chunk holds three placements that differ in model or part count, so an answer taken
// from the wrong one shows. The FMTX slots do real arithmetic on guest memory, which lets the
// tests compare the placement records, and not just the logged calls, with worked numbers.
class PlacementHandles : public TerrainWorld {
protected:
    void SetUp() override {
        // Cell 1 of 2 x 1 (centre 150, 50, 7) holds chunk 5: placements of models 2, 3 and 2
        // with 2, 1 and 2 parts, in chunk units of 2 across and 8 up.
        TerrainLayout blueprint;
        blueprint.min = {0.0f, 0.0f, 0.0f};
        blueprint.max = {200.0f, 100.0f, 50.0f};
        blueprint.cells_x = 2;
        blueprint.cells_y = 1;
        blueprint.cell_size = {100.0f, 100.0f, 50.0f};
        blueprint.cells = {cell_at(50.0f, 50.0f, 0.0f, 0), cell_at(150.0f, 50.0f, 7.0f, chunk_id)};
        ChunkLayout chunk;
        chunk.scale_xy = 2.0f;
        chunk.scale_z = 8.0f;
        // Model 2 appears twice, at indices 0 and 2, which gives the placement search two results
        // with a gap between them.
        for (const auto& [model, parts] : {std::pair<uint16_t, size_t>{2, 2}, {3, 1}, {2, 2}}) {
            ChunkPlacementLayout p;
            p.model_id = model;
            p.part_matrices.assign(parts, fixed_identity());
            p.sphere = {0.0f, 0.0f, 0.0f, 5.0f};
            chunk.placements.push_back(p);
        }
        terrains = {terrain_file(blueprint)};
        // Ids 0 to 4 get no chunk file; only the last slot, chunk 5, is filled.
        chunks.assign(chunk_id + 1, std::nullopt);
        chunks[chunk_id] = chunk_file(chunk);
        models.assign(5, std::vector<uint8_t>(16, 0));
        // Indexed by model id and copied to byte 5 of the model's record. Model 3, with 0x10, is
        // the one whose placement the handle test expects to start as collidable; model 2, with
        // 0x01, starts at 0.
        model_flags = {0, 0, 0x01, 0x10, 0};
        TerrainWorld::SetUp();

        auto& behave = spy_behaviours();
        // Model records with a scale at +0x10: 4 for model 2, 2 for model 3.
        behave[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t location = Arguments(rdram, ctx).word(0);
            const uint32_t model = game::kit::GuestCall(rdram, ctx).word(model_record_bytes).call(qzMemAlloc).v0;
            game::kit::fill_guest_bytes(rdram, model, model_record_bytes, 0);
            for (uint32_t id = 0; id < model_flags.size(); ++id) {
                if (game::kit::GuestCall(rdram, ctx).word(four_cc("QZMD")).word(id).call(qzAssetGetLocation).v0 ==
                    location) {
                    game::kit::guest_put_u8(rdram, model + 5, model_flags[id]);
                    game::kit::guest_put_f32(rdram, model + model_scale_offset, id == 3 ? 2.0f : 4.0f);
                }
            }
            ctx->r2 = model;
        };
        behave_as_float_matrices();
        // Word 0 is the destination and the 64 matrix bytes arrive by value as words 2 to 17. Word
        // 1 is not read.
        behave[{four_cc("FMTX"), fmtx::from_fixed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            uint32_t words[16];
            for (int k = 0; k < 16; ++k) {
                words[k] = args.word(2 + k);
            }
            // Picks the 16-bit half at an even byte offset: the upper half of a word when the
            // offset is a multiple of 4, otherwise the lower. Element 12 takes its integer from
            // byte 24, the top of word 6, and its fraction from byte 56, the top of word 14.
            const auto half = [&](uint32_t byte) { return (words[byte / 4] >> (byte % 4 == 0 ? 16 : 0)) & 0xFFFFu; };
            for (uint32_t k = 0; k < 16; ++k) {
                // The joined halves are read as one signed number, so 0xFFEC with a zero fraction
                // becomes -20.0 and not 65516.0.
                const auto v = static_cast<int32_t>((half(2 * k) << 16) | half(32 + 2 * k));
                game::kit::guest_put_f32(rdram, args.word(0) + 4 * k, static_cast<float>(v) / 65536.0f);
            }
        };
        // The inverse of from_fixed, writing the integer halves to the first 32 bytes and the
        // fractions to the next 32. A negative value splits downwards: -20.5 is 0xFFEB8000, so its
        // integer half is -21 and its fraction half 0x8000. Elements have to fit a signed 16-bit
        // integer part.
        behave[{four_cc("FMTX"), fmtx::to_fixed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                const auto v = static_cast<int32_t>(
                    std::lround(double{game::kit::guest_f32(rdram, args.word(1) + 4 * k)} * 65536.0));
                const auto bits = static_cast<uint32_t>(v);
                game::kit::guest_put_u16(rdram, args.word(0) + 2 * k, static_cast<uint16_t>(bits >> 16));
                game::kit::guest_put_u16(rdram, args.word(0) + 32 + 2 * k, static_cast<uint16_t>(bits));
            }
        };
        // Multiplies rows 0 to 2 in place, one factor per row, and leaves row 3 alone. The
        // translation therefore needs its own scaling, which is why the matrix cases list the two
        // apart.
        behave[{four_cc("FMTX"), fmtx::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            for (uint32_t row = 0; row < 3; ++row) {
                const float s = std::bit_cast<float>(args.word(1 + static_cast<int>(row)));
                for (uint32_t c = 0; c < 4; ++c) {
                    const uint32_t at = args.word(0) + 16 * row + 4 * c;
                    game::kit::guest_put_f32(rdram, at, game::kit::guest_f32(rdram, at) * s);
                }
            }
        };

        block_ = acquire(terr_tag);
        ASSERT_NE(acquire_asset(four_cc("QZTR"), 0), 0u);
        // The chunk is looked up and not acquired, so a non-zero answer shows that loading the
        // terrain brought chunk 5 in.
        chunk_ = call(qzAssetGet, {four_cc("QZCT"), chunk_id});
        ASSERT_NE(chunk_, 0u);
    }

    // Follows the chunk's own pointer to a contiguous array of records. The index is not checked,
    // so callers keep it within 0 to 2.
    uint32_t placement_at(uint32_t index) {
        return record(chunk_).u32(terr::terrain_chunk::placements) + placement::bytes * index;
    }
    game::kit::CallResult terr_slot(uint32_t slot, std::initializer_list<uint32_t> words) {
        return call_slot(block_, slot, words);
    }
    /// The integer half of element k of a stored part matrix.
    int16_t stored_whole(uint32_t index, uint32_t part, uint32_t k) {
        const uint32_t matrices = record(placement_at(index)).u32(placement::part_matrices);
        return static_cast<int16_t>(record(matrices + terr::part_matrix_bytes * part).u16(2 * k));
    }

    uint32_t block_ = 0;
    uint32_t chunk_ = 0;
};

TEST_F(PlacementHandles, AHandleNamesItsChunkAndIndexOrNothing) {
    struct Case {
        uint32_t handle;
        uint32_t placement; // index, or -1 for none
    };
    const Case cases[] = {
        {handle(chunk_id, 0), 0},
        {handle(chunk_id, 2), 2},
        {0xAB000000u | handle(chunk_id, 1), 1}, // bits 24..31 ignored
        {handle(chunk_id, 3), ~0u},             // past the chunk's placements
        {handle(chunk_id, 0xFFF), ~0u},
        {handle(chunk_id + 1, 0), ~0u}, // a chunk with no asset
        {handle(0, 0), ~0u},            // a chunk that is not loaded
        {0xFFFFFFFFu, ~0u},
    };
    for (const Case& c : cases) {
        const bool named = c.placement != ~0u;
        // Each accessor has its own answer for a handle that names nothing: address 0, model
        // 0xFFFF and collidable 0. A collidable of 0 alone thus does not tell a missing placement
        // from a placement that is not collidable.
        EXPECT_EQ(terr_slot(terr::slot::get_placement, {c.handle}).v0, named ? placement_at(c.placement) : 0u)
            << std::hex << c.handle;
        EXPECT_EQ(terr_slot(terr::slot::get_placement_model, {c.handle}).v0,
                  named ? record(placement_at(c.placement)).u16(placement::model_id) : 0xFFFFu)
            << std::hex << c.handle;
        EXPECT_EQ(terr_slot(terr::slot::get_collidable, {c.handle}).v0, named ? (c.placement == 1 ? 1u : 0u) : 0u)
            << std::hex << c.handle;
    }
}

TEST_F(PlacementHandles, HandlesOfThePlacementSearchNameTheirPlacements) {
    const uint32_t out = alloc(4);
    // The call answers the number of matches and leaves the address of the handle list in the word
    // at out, so reaching a handle takes two reads.
    ASSERT_EQ(terr_slot(terr::slot::find_model_placements, {0, 2, out}).v0, 2u);
    const uint32_t handles = ram.read_u32(out);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t h = ram.read_u32(handles + 4 * k);
        // Matches come in placement order: k = 0 is index 0 and k = 1 is index 2, because index 1
        // has model 3.
        EXPECT_EQ(terr_slot(terr::slot::get_placement, {h}).v0, placement_at(2 * k));
        EXPECT_EQ(terr_slot(terr::slot::get_placement_model, {h}).v0, 2u);
    }
}

TEST_F(PlacementHandles, HandlesThatNameNothingChangeNothing) {
    // Copies the three placement records word by word, including each pointer to the part
    // matrices, so a write through a refused handle to any field of them is noticed.
    const auto snapshot = [&] {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t at = 0; at < placement::bytes; at += 4) {
                words.push_back(ram.read_u32(placement_at(k) + at));
            }
        }
        return words;
    };
    const auto before = snapshot();
    const uint32_t world = alloc(64);
    // An ordinary matrix and, below, a loaded model and known keys are passed, so the handle is
    // the only ground for refusing these calls.
    put_floats(world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 160, 40, 10, 1});
    for (const uint32_t h : {handle(chunk_id, 3), handle(0, 0), 0xFFFFFFFFu}) {
        terr_slot(terr::slot::set_placement_model, {h, 3});
        terr_slot(terr::slot::set_collidable, {h, 9});
        terr_slot(terr::slot::set_placement_props, {h, 1, 0xFF, 0});
        terr_slot(terr::slot::set_part_matrix, {h, 0, world});
    }
    // A part past the placement's matrices.
    terr_slot(terr::slot::set_part_matrix, {handle(chunk_id, 1), 1, world});
    EXPECT_EQ(snapshot(), before);
    const uint32_t out = alloc(64);
    // The marker tells an untouched buffer from one that received a zero or an identity matrix.
    ram.write_u32(out, 0x5A5A5A5A);
    terr_slot(terr::slot::get_part_matrix, {handle(chunk_id, 3), 0, out});
    terr_slot(terr::slot::get_part_matrix, {handle(chunk_id, 1), 1, out});
    EXPECT_EQ(ram.read_u32(out), 0x5A5A5A5Au);
}

TEST_F(PlacementHandles, ModelAndCollidable) {
    // The high bits are set on purpose: the setters and getters here have to ignore bits 24 to 31
    // just as the lookup does.
    const uint32_t h = 0x7F000000u | handle(chunk_id, 1);
    // Model 4 has a file but is not loaded, 9 has none: the placement keeps model 3.
    for (const uint32_t id : {4u, 9u}) {
        terr_slot(terr::slot::set_placement_model, {h, id});
        EXPECT_EQ(terr_slot(terr::slot::get_placement_model, {h}).v0, 3u) << id;
    }
    terr_slot(terr::slot::set_placement_model, {h, 2});
    EXPECT_EQ(terr_slot(terr::slot::get_placement_model, {h}).v0, 2u);
    // 0xFFFF is stored although no such model is loaded, unlike 4 and 9 above. It is also what the
    // getter answers for a handle without a placement.
    terr_slot(terr::slot::set_placement_model, {h, 0xFFFF});
    EXPECT_EQ(terr_slot(terr::slot::get_placement_model, {h}).v0, 0xFFFFu);
    // The count is still 2 although placement 1 named model 2 for a while, on top of placements 0
    // and 2.
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZMD"), 2}), 2u); // no reference taken

    // The whole 32-bit word is kept and given back, not reduced to 0 or 1.
    terr_slot(terr::slot::set_collidable, {h, 0xC0DE0001u});
    EXPECT_EQ(terr_slot(terr::slot::get_collidable, {h}).v0, 0xC0DE0001u);
    EXPECT_EQ(record(placement_at(1)).u32(placement::collidable), 0xC0DE0001u);
}

// In the setter's list key 1 replaces the whole mask, 2 clears a bit and 3 sets one, each taking
// the next word as its value, and a 0 in key position ends the list.
TEST_F(PlacementHandles, PartMaskKeyLists) {
    const uint32_t h = handle(chunk_id, 2);
    struct Case {
        const char* what;
        uint32_t before;
        std::vector<uint32_t> list; // keys and values after the handle, 0 included
        uint32_t after;
    };
    const Case cases[] = {
        {"set bit 5, clear bit 1", 0, {3, 5, 2, 1, 0}, 0x20},
        {"an unknown key takes no value", 0, {9, 1, 7, 0}, 7},
        {"bit numbers taken modulo 32", 0x1, {3, 37, 2, 32, 0}, 0x20},
        {"the list runs onto the stack", 0, {1, 0xF0F0, 2, 4, 3, 0, 9, 3, 31, 0}, 0x8000F0E1u},
    };
    for (const Case& c : cases) {
        // The mask is written straight into the record, so no case depends on the one before.
        record(placement_at(2)).set_u32(placement::part_disable_mask, c.before);
        // The lists differ in length at run time, so the words are added one at a time instead of
        // going through terr_slot.
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(h);
        for (const uint32_t word : c.list) {
            call.word(word);
        }
        call.call_export(block_, terr::slot::set_placement_props);
        EXPECT_EQ(record(placement_at(2)).u32(placement::part_disable_mask), c.after) << c.what;
    }

    const uint32_t a = alloc(4);
    const uint32_t b = alloc(4);
    ram.write_u32(a, 1);
    ram.write_u32(b, 1);
    // Key 7 ends the list: b is not written.
    terr_slot(terr::slot::get_placement_props, {h, 1, a, 7, b, 0});
    EXPECT_EQ(ram.read_u32(a), 0x8000F0E1u);
    EXPECT_EQ(ram.read_u32(b), 1u);
    // Key 4 is answered through its pointer as well, turning b from 1 into 2.
    terr_slot(terr::slot::get_placement_props, {h, 4, b, 1, a, 0});
    EXPECT_EQ(ram.read_u32(b), 2u);
}

TEST_F(PlacementHandles, PartMatricesAreKeptInCellSpaceAndChunkUnits) {
    // A quarter turn about z at (160, 40, 10): 10 across, -10 deep and 3 up from the cell centre.
    const std::vector<float> world_values = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 160, 40, 10, 1};
    const uint32_t world = alloc(64);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(world + 4 * k, bits(world_values[k]));
    }
    struct Case {
        const char* what;
        uint32_t index;
        uint32_t part;
        float chunk_xy, chunk_z;            // the placement's scales; model 2 scales by 4, model 3 by 2
        std::array<int16_t, 3> row_0;       // stored whole parts of row 0
        std::array<int16_t, 3> translation; // and of the translation row
    };
    const Case cases[] = {
        // Part 0: rows by (2/4, 2/4, 8/4), the translation by (2, 2, 8).
        {"part 0 with both scales apart from the model's", 0, 0, 2.0f, 8.0f, {0, 0, 0}, {20, -20, 24}},
        // Part 1: no row scaling, the translation by the model's scale.
        {"a later part in the model's units", 0, 1, 2.0f, 8.0f, {0, 1, 0}, {40, -40, 12}},
        // scaleXY equal to the model's: no row scaling on either side.
        {"the first scale equal to the model's", 1, 0, 2.0f, 6.0f, {0, 1, 0}, {20, -20, 18}},
        {"every scale equal to the model's", 2, 0, 4.0f, 4.0f, {0, 1, 0}, {40, -40, 12}},
    };
    for (const Case& c : cases) {
        const game::kit::GuestRecord p = record(placement_at(c.index));
        // Overwriting the scales in the record lets one loaded chunk serve every case; the model's
        // scale stays as loaded.
        p.set_f32(placement::scale_xy, c.chunk_xy);
        p.set_f32(placement::scale_z, c.chunk_z);
        const uint32_t h = handle(chunk_id, c.index);
        terr_slot(terr::slot::set_part_matrix, {h, c.part, world});
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(stored_whole(c.index, c.part, k), c.row_0[k]) << c.what << " row 0, " << k;
            EXPECT_EQ(stored_whole(c.index, c.part, 12 + k), c.translation[k]) << c.what << " translation " << k;
        }
        const uint32_t out = alloc(64);
        terr_slot(terr::slot::get_part_matrix, {h, c.part, out});
        const std::vector<float> back = floats_at(out, 16);
        for (uint32_t k = 0; k < 16; ++k) {
            // Storing rounds to steps of 1/65536, and a float near 160 has steps of that size too,
            // so the round trip is allowed 16 of them.
            EXPECT_NEAR(back[k], world_values[k], 1.0 / 65536.0 * 16) << c.what << " element " << k;
        }
    }
}

TEST_F(PlacementHandles, ScalingRowsOnlyWhenTheScalesDiffer) {
    const uint32_t world = alloc(64);
    // An identity matrix exactly at the cell's centre, since only the number of scale calls
    // matters here.
    put_floats(world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 150, 50, 7, 1});
    const uint32_t out = alloc(64);
    struct Case {
        float chunk_xy, chunk_z;
        size_t set_scalings;
        size_t get_scalings;
    };
    // Setting scales when both differ from the model's (4); reading looks at the first only.
    const Case cases[] = {{2.0f, 8.0f, 1, 1}, {4.0f, 8.0f, 0, 0}, {2.0f, 4.0f, 0, 1}, {4.0f, 4.0f, 0, 0}};
    for (const Case& c : cases) {
        record(placement_at(0)).set_f32(placement::scale_xy, c.chunk_xy);
        record(placement_at(0)).set_f32(placement::scale_z, c.chunk_z);
        // The log is emptied before each call, so the counts of setting and reading do not mix
        // with each other or with the previous case.
        spy_calls().clear();
        terr_slot(terr::slot::set_part_matrix, {handle(chunk_id, 0), 0, world});
        EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx::scale).size(), c.set_scalings) << c.chunk_xy << " " << c.chunk_z;
        spy_calls().clear();
        terr_slot(terr::slot::get_part_matrix, {handle(chunk_id, 0), 0, out});
        EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx::scale).size(), c.get_scalings) << c.chunk_xy << " " << c.chunk_z;
    }
}

} // namespace
} // namespace terrain_placement_handles_test
} // namespace engine_test

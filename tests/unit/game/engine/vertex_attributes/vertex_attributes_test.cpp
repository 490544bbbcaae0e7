// The vertex attribute module VATR as the engine loads it: at a new address at each
// load with TEXT acquired and released, vertex fields read and written by mask with the
// field arguments spilling to the caller's stack, the vertex references of a terrain
// triangle, and the vertex search over a small fixture of chunks and a model whose
// answers are known. The asset types stand in as spies whose load hands out records
// the test builds; TEXT's spy answers texture attributes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine_world.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace vertex_attributes_test {
namespace {

namespace vatr = game::engine::vertex_attributes;
namespace field = vatr::field;
namespace tr = game::engine::terrain;
namespace mr = game::engine::model_records;
using game::kit::GuestRecord;

// The host's side of a 16-byte vertex record, written to guest memory by vertex_array. The
// halfword at offset 6 has no member here because the writer gives it a fixed value. The defaults
// let a test that only cares about the position name just x, y and z.
struct Vertex {
    int16_t x, y, z;
    int16_t s = 0, t = 0;
    uint8_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};

// Display-list commands.
constexpr uint32_t pipe_sync = 0xE7000000u;
constexpr uint32_t end_list = 0xDF000000u;
// Builds the first word of a vertex load whose vertices go to the start of the vertex buffer: the
// count stands from bit 12 and the end index, doubled, in the low byte. Two vertices give
// 0x01000000 | 0x2000 | 4 = 0x01002004. The second word of the command is the address of the
// vertices.
uint32_t load_vertices(uint32_t count) {
    return 0x01000000u | (count << 12) | (2 * count);
}
// Clears bit 31 only, so 0x80001000 becomes 0x00001000. The search has to match such addresses
// with the vertex arrays, which the records name by their full addresses.
constexpr uint32_t physical(uint32_t address) {
    return address & 0x7FFFFFFFu;
}

// The ids rise from A to C but the attributes do not (17, 29, 3), so a search that compared ids
// where it should compare attributes, or the reverse, would select other vertices.
constexpr uint32_t texture_a = 0x012; // attribute 17
constexpr uint32_t texture_b = 0x034; // attribute 29
constexpr uint32_t texture_c = 0x056; // attribute 3

// Keeps the asset system real and replaces only what a load returns: a test builds a record in
// guest memory, registers it with provide, and then acquires the asset so that the module finds it
// as loaded.
class VertexAttributes : public EngineWorld {
protected:
    VertexAttributes()
        : EngineWorld({four_cc("TEXT"), vatr::chunk_asset_type, vatr::model_asset_type, vatr::terrain_asset_type}) {}

    // Gives each of the three asset types four small files, ids 0 to 3, so that the engine has
    // something to locate and load. Their contents are not the records under test; those come from
    // the load spies.
    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types;
        for (const uint32_t type : {vatr::chunk_asset_type, vatr::model_asset_type, vatr::terrain_asset_type}) {
            module_test::AssetFiles files{type, {}};
            for (uint8_t id = 0; id < 4; ++id) {
                files.files.push_back(synthetic_rom::write_chunk_file(type, {{four_cc("COMM"), {0, id}}}));
            }
            types.push_back(files);
        }
        return types;
    }

    void SetUp() override {
        EngineWorld::SetUp();
        for (const uint32_t type : {vatr::chunk_asset_type, vatr::model_asset_type, vatr::terrain_asset_type}) {
            // The load's first argument is the asset's location, the same key that provide stores
            // under. The map is read when the load runs, so records registered after SetUp are
            // still found; an asset without one loads as 0.
            spy_behaviours()[{type, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
                const auto found = records_.find(game::kit::Arguments(rdram, ctx).word(0));
                ctx->r2 = found != records_.end() ? found->second : 0;
            };
        }
        // A texture that is not in the table answers 0, and 0xFFF is not in it. The search must
        // therefore leave untextured surfaces out itself instead of relying on this answer.
        spy_behaviours()[{four_cc("TEXT"), vatr::texture_slot::get_kind}] = [](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
            const std::map<uint32_t, uint32_t> attributes = {{texture_a, 17}, {texture_b, 29}, {texture_c, 3}};
            const auto found = attributes.find(game::kit::Arguments(rdram, ctx).word(0));
            ctx->r2 = found != attributes.end() ? found->second : 0;
        };
    }

    /// The record the spied load of (type, id) hands out.
    void provide(uint32_t type, uint32_t id, uint32_t record) {
        // Must come before acquire_asset for the same asset, since the spy looks the record up
        // during the load. Registering alone loads nothing, which the tests use to have assets
        // that exist but are not loaded.
        records_[call(qzAssetGetLocation, {type, id})] = record;
    }
    uint32_t acquire_asset(uint32_t type, uint32_t id) { return call(qzAssetAcquire, {type, id}); }

    uint32_t vertex_array(const std::vector<Vertex>& vertices) {
        const uint32_t array = alloc(16 * static_cast<uint32_t>(vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = vertices[i];
            // The halfword at offset 6 gets the marker 0xF1A6, which no field argument carries, so
            // a store that strays into it shows up.
            test::RecordWriter(ram, array + 16 * static_cast<uint32_t>(i))
                .u16(0x0, static_cast<uint16_t>(v.x))
                .u16(0x2, static_cast<uint16_t>(v.y))
                .u16(0x4, static_cast<uint16_t>(v.z))
                .u16(0x6, 0xF1A6)
                .u16(0x8, static_cast<uint16_t>(v.s))
                .u16(0xA, static_cast<uint16_t>(v.t))
                .u8(0xC, v.c0)
                .u8(0xD, v.c1)
                .u8(0xE, v.c2)
                .u8(0xF, v.c3);
        }
        return array;
    }
    // Writes each pair as one 8-byte command, first word first. No end command is added: the
    // caller puts end_list where the list should stop, and may place further commands behind it.
    uint32_t display_list(const std::vector<std::pair<uint32_t, uint32_t>>& commands) {
        const uint32_t list = alloc(8 * static_cast<uint32_t>(commands.size()));
        for (size_t k = 0; k < commands.size(); ++k) {
            ram.write_u32(list + 8 * static_cast<uint32_t>(k), commands[k].first);
            ram.write_u32(list + 8 * static_cast<uint32_t>(k) + 4, commands[k].second);
        }
        return list;
    }
    // One drawn surface in the form chunks and models share here: the word goes into a piece's
    // surface or a material's state and holds the texture id in its low 12 bits, with 0xFFF for no
    // texture. The list is the address of its display list.
    struct Surface {
        uint32_t word;
        uint32_t list;
    };
    /// A chunk with its vertices and one piece per surface.
    uint32_t make_chunk(uint32_t vertices, uint16_t vertex_count, const std::vector<Surface>& pieces,
                        uint32_t triangles = 0) {
        const uint32_t chunk = alloc(tr::terrain_chunk::bytes);
        // Allocates one record more than there are pieces, so that a chunk without pieces still
        // asks the heap for a nonzero size.
        const uint32_t piece_records = alloc(tr::terrain_piece::bytes * static_cast<uint32_t>(pieces.size() + 1));
        test::RecordWriter(ram, chunk)
            .u32(tr::terrain_chunk::vertices, vertices)
            .u16(tr::terrain_chunk::vertex_count, vertex_count)
            .u32(tr::terrain_chunk::pieces, piece_records)
            .u16(tr::terrain_chunk::piece_count, static_cast<uint16_t>(pieces.size()));
        for (size_t k = 0; k < pieces.size(); ++k) {
            // All pieces get the same triangle address; a test that needs them to differ
            // overwrites the field of one piece afterwards.
            test::RecordWriter(ram, piece_records + tr::terrain_piece::bytes * static_cast<uint32_t>(k))
                .u32(tr::terrain_piece::surface, pieces[k].word)
                .u32(tr::terrain_piece::display_list, pieces[k].list)
                .u32(tr::terrain_piece::triangles, triangles);
        }
        return chunk;
    }
    /// A model of one level, one part and a material per surface.
    uint32_t make_model(uint32_t vertices, uint16_t vertex_count, const std::vector<Surface>& materials) {
        // The records form a chain from model to level to part to materials, and the counts of one
        // keep a walk over levels and parts to a single step. The vertices hang from the model
        // itself, through its block address.
        const uint32_t model = alloc(mr::model::bytes);
        const uint32_t level = alloc(mr::level::bytes);
        const uint32_t part = alloc(mr::part::bytes);
        const uint32_t material_records = alloc(mr::material::bytes * static_cast<uint32_t>(materials.size()));
        test::RecordWriter(ram, model)
            .u32(mr::model::levels, level)
            .u8(mr::model::level_count, 1)
            .u32(mr::model::block, vertices)
            .u16(mr::model::vertex_count, vertex_count);
        test::RecordWriter(ram, level).u32(mr::level::parts, part).u8(mr::level::part_count, 1);
        test::RecordWriter(ram, part)
            .u32(mr::part::materials, material_records)
            .u8(mr::part::material_count, static_cast<uint8_t>(materials.size()));
        for (size_t k = 0; k < materials.size(); ++k) {
            test::RecordWriter(ram, material_records + mr::material::bytes * static_cast<uint32_t>(k))
                .u32(mr::material::state, materials[k].word)
                .u32(mr::material::display_list, materials[k].list);
        }
        return model;
    }

    // Maps an asset's location to the record its spied load returns; filled by provide and read by
    // the load spies.
    std::map<uint32_t, uint32_t> records_;
};

TEST_F(VertexAttributes, LoadsAtTwoAddressesWithTextAndStartsOverAtAReload) {
    uint32_t first_block = 0;
    // In the first round first_block is still 0, so the inequality adds nothing to the check
    // before it; in the second it holds the earlier address and proves that the module moved. The
    // export and routine checks then run against the new image.
    for (int round = 0; round < 2; ++round) {
        const uint32_t block = acquire(vatr::module.tag());
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, first_block);
        first_block = block;
        const uint32_t image = image_of(vatr::module.tag(), block);
        for (uint32_t slot = 0; slot < vatr::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + vatr::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : vatr::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        // The module keeps the address of the TEXT it acquired in its own image, so this word has
        // to be right again after the reload.
        EXPECT_EQ(ram.read_u32(image + vatr::state::textures), get(four_cc("TEXT")));
        // Drops the calls made while loading, so that the count below covers the release alone.
        spy_calls().clear();
        release(vatr::module.tag());
        EXPECT_EQ(calls_to(four_cc("TEXT"), 0).size(), 1u); // VATR was TEXT's only user
        ASSERT_NE(alloc(0x100), 0u);                        // the next load lies elsewhere
    }
}

// A vertex reference has bit 31 set for a chunk and clear for a model, the asset id from bit 16
// and the vertex index in the low 16 bits. 0x8003000A is thus vertex 10 of chunk 3, and 0x0003000A
// is vertex 10 of model 3.
class VertexFields : public VertexAttributes {
protected:
    void SetUp() override {
        VertexAttributes::SetUp();
        block = acquire(vatr::module.tag());
        // Chunk 3 and model 3 with eleven vertices, vertex 10 of each a different one.
        std::vector<Vertex> vertices(11, Vertex{1, 1, 1});
        // Negative halfwords and bytes above 0x7F show whether the bits pass through unchanged: -2
        // must read back as 0xFFFE and 0x81 as 0x81.
        vertices[10] = {-2, 300, -4, 0x1234, -6, 0x81, 0x82, 0x83, 0xFF};
        chunk_vertices = vertex_array(vertices);
        vertices[10] = {7, 8, 9, 10, 11, 12, 13, 14, 15};
        model_vertices = vertex_array(vertices);
        // The chunk and the model share id 3 and the vertex count, so bit 31 alone decides which
        // of them a reference reaches.
        provide(vatr::chunk_asset_type, 3, make_chunk(chunk_vertices, 11, {}));
        provide(vatr::model_asset_type, 3, make_model(model_vertices, 11, {}));
        acquire_asset(vatr::chunk_asset_type, 3);
        acquire_asset(vatr::model_asset_type, 3);
    }

    uint32_t block = 0;
    uint32_t chunk_vertices = 0;
    uint32_t model_vertices = 0;
};

TEST_F(VertexFields, GetWritesTheMaskedFieldsInFieldOrderToConsecutivePointers) {
    const uint32_t out = alloc(64);
    // Refills all 16 words with 0xEE bytes, so that the bytes next to a result reveal a store that
    // is too wide.
    auto clear = [&] {
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(out + 4 * k, 0xEEEEEEEEu);
        }
    };
    clear();
    // Mask 0x005: x to the first pointer, z to the second.
    call_slot(block, vatr::slot::get_vertex, {0x8003000Au, field::x | field::z, out, out + 4});
    EXPECT_EQ(ram.read_u16(out), 0xFFFEu);
    EXPECT_EQ(ram.read_u16(out + 4), 0xFFFCu);
    // The field x is a halfword, so only the first two bytes at its pointer change.
    EXPECT_EQ(ram.read_u16(out + 2), 0xEEEEu);
    // Every field, the pointers from a2 on and then on the caller's stack.
    clear();
    // With the reference in a0 and the mask in a1, only two of the nine pointers fit in a2 and a3;
    // the other seven lie on the stack and must be taken from there in turn.
    std::vector<uint32_t> args = {0x8003000Au, 0x1FF};
    for (uint32_t k = 0; k < field::count; ++k) {
        args.push_back(out + 4 * k);
    }
    game::kit::GuestCall all(rdram(), &ctx_);
    for (const uint32_t word : args) {
        all.word(word);
    }
    all.call_export(block, vatr::slot::get_vertex);
    const std::vector<uint32_t> halfwords = {0xFFFE, 300, 0xFFFC, 0x1234, 0xFFFA};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(ram.read_u16(out + 4 * k), halfwords[k]) << k;
        EXPECT_EQ(ram.read_u16(out + 4 * k + 2), 0xEEEEu) << k;
    }
    const std::vector<uint8_t> bytes = {0x81, 0x82, 0x83, 0xFF};
    for (uint32_t k = 0; k < 4; ++k) {
        // The byte fields follow the five halfword fields, so c0 uses pointer 5, at out + 20. The
        // byte after each result must keep the fill.
        EXPECT_EQ(ram.read_u8(out + 4 * (5 + k)), bytes[k]) << k;
        EXPECT_EQ(ram.read_u8(out + 4 * (5 + k) + 1), 0xEEu) << k;
    }
    // The model's vertex 10 through the reference without bit 31; masks without fields write nothing.
    clear();
    call_slot(block, vatr::slot::get_vertex, {0x0003000Au, field::y | field::c3, out, out + 4});
    EXPECT_EQ(ram.read_u16(out), 8u);
    EXPECT_EQ(ram.read_u8(out + 4), 15u);
    clear();
    call_slot(block, vatr::slot::get_vertex, {0x0003000Au, 0, out, out + 4});
    call_slot(block, vatr::slot::get_vertex, {0x0003000Au, field::surface_attribute, out, out + 4});
    EXPECT_EQ(ram.read_u32(out), 0xEEEEEEEEu);
    EXPECT_EQ(ram.read_u32(out + 4), 0xEEEEEEEEu);
}

TEST_F(VertexFields, SetStoresTheLowBitsOfEachValueAndNeverTheFlag) {
    call_slot(block, vatr::slot::set_vertex, {0x8003000Au, field::c3, 0x1FF});
    EXPECT_EQ(ram.read_u8(chunk_vertices + 16 * 10 + 0xF), 0xFFu);
    std::vector<uint32_t> args = {0x0003000Au, 0x1FF};
    for (uint32_t k = 0; k < field::count; ++k) {
        // Each value has junk in its upper half and the same number in both low bytes. For k = 3
        // it is 0xABCD0404, stored as the halfword 0x0404; for k = 5 it is 0xABCD0606, stored as
        // the byte 0x06.
        args.push_back(0xABCD0000u | (0x101u * (k + 1)));
    }
    game::kit::GuestCall all(rdram(), &ctx_);
    for (const uint32_t word : args) {
        all.word(word);
    }
    all.call_export(block, vatr::slot::set_vertex);
    const uint32_t v = model_vertices + 16 * 10;
    EXPECT_EQ(ram.read_u16(v + 0x0), 0x0101u);
    EXPECT_EQ(ram.read_u16(v + 0x2), 0x0202u);
    EXPECT_EQ(ram.read_u16(v + 0x4), 0x0303u);
    // A mask with all nine field bits still leaves the marker between z and s in place.
    EXPECT_EQ(ram.read_u16(v + 0x6), 0xF1A6u);
    EXPECT_EQ(ram.read_u16(v + 0x8), 0x0404u);
    EXPECT_EQ(ram.read_u16(v + 0xA), 0x0505u);
    EXPECT_EQ(ram.read_u32(v + 0xC), 0x06070809u);
    // Vertex 9 beside it and the chunk's vertex 10 are untouched; getting it back gives what was set.
    EXPECT_EQ(ram.read_u16(model_vertices + 16 * 9), 1u);
    EXPECT_EQ(ram.read_u16(chunk_vertices + 16 * 10), 0xFFFEu);
    const uint32_t out = alloc(8);
    // 0xFFFF8000 is -32768 as a caller would pass it in a register; z keeps the low half, 0x8000.
    // The values follow field order, z before c1, just as the pointers do in the read below.
    call_slot(block, vatr::slot::set_vertex, {0x0003000Au, field::z | field::c1, 0xFFFF8000u, 0x7F});
    call_slot(block, vatr::slot::get_vertex, {0x0003000Au, field::z | field::c1, out, out + 4});
    EXPECT_EQ(ram.read_u16(out), 0x8000u);
    EXPECT_EQ(ram.read_u8(out + 4), 0x7Fu);
}

TEST_F(VertexFields, TriangleReferencesNameTheCellsChunkAndTheTrianglesVertices) {
    // A terrain of two cells, the second holding chunk 3 with two pieces; piece 1's triangle 2.
    const uint32_t triangles = alloc(3 * tr::triangle_bytes);
    // Triangle 2 holds the vertex indices 10, 0 and 0x7FFF. The last lies far beyond the chunk's
    // 11 vertices, yet it is expected in the reference as it stands, because the reference is only
    // composed here and no vertex is read.
    test::RecordWriter(ram, triangles + 2 * tr::triangle_bytes).u16(0, 10).u16(2, 0).u16(4, 0x7FFF);
    const uint32_t chunk = make_chunk(chunk_vertices, 11, {{0xFFF, 0}, {0xFFF, 0}}, 0);
    // Only piece 1 gets the triangles. Piece 0 keeps address 0, so picking the wrong piece cannot
    // give the expected indices.
    ram.write_u32(GuestRecord(rdram(), chunk).u32(tr::terrain_chunk::pieces) + tr::terrain_piece::bytes +
                      tr::terrain_piece::triangles,
                  triangles);
    const uint32_t terrain = alloc(tr::terrain_record::bytes);
    const uint32_t cells = alloc(2 * tr::terrain_cell::bytes);
    ram.write_u32(terrain + tr::terrain_record::cells, cells);
    // The cell supplies both the chunk's record, through which the triangle is found, and the
    // chunk's id, which goes into the references: 0x80000000 | 3 << 16 | 10 = 0x8003000A.
    test::RecordWriter(ram, cells + tr::terrain_cell::bytes)
        .u32(tr::terrain_cell::chunk, chunk)
        .u16(tr::terrain_cell::chunk_id, 3);
    provide(vatr::terrain_asset_type, 1, terrain);

    const uint32_t out = alloc(12);
    // Resets the three output words before each call, so that a call which writes nothing returns
    // the fill and not the previous answer.
    auto refs = [&](uint32_t terrain_id, uint32_t reference) {
        for (uint32_t k = 0; k < 3; ++k) {
            ram.write_u32(out + 4 * k, 0xEEEEEEEEu);
        }
        call_slot(block, vatr::slot::triangle_vertex_refs, {terrain_id, reference, out, out + 4, out + 8});
        return std::vector<uint32_t>{ram.read_u32(out), ram.read_u32(out + 4), ram.read_u32(out + 8)};
    };
    // The cell index stands from bit 22, the piece index from bit 12 and the triangle index below
    // that. Cell 1, piece 1, triangle 2 make 0x00401002.
    const uint32_t reference = (1u << 22) | (1u << 12) | 2u;
    const std::vector<uint32_t> untouched(3, 0xEEEEEEEEu);
    EXPECT_EQ(refs(1, reference), untouched); // the terrain is not loaded
    acquire_asset(vatr::terrain_asset_type, 1);
    EXPECT_EQ(refs(1, reference), (std::vector<uint32_t>{0x8003000Au, 0x80030000u, 0x80037FFFu}));
    // The terrain is loaded by now, so it is the reference of all ones itself that makes the call
    // write nothing.
    EXPECT_EQ(refs(1, 0xFFFFFFFFu), untouched);
    // The references it gives reach the vertex through slot 1.
    call_slot(block, vatr::slot::get_vertex, {0x8003000Au, field::y, out});
    EXPECT_EQ(ram.read_u16(out), 300u);
}

/// The search fixture: chunks 0 and 2 and model 1 loaded, chunk 1 and model 2 not.
class VertexSearch : public VertexAttributes {
protected:
    void SetUp() override {
        VertexAttributes::SetUp();
        block = acquire(vatr::module.tag());
        // Chunk 0: vertices 0 and 1 loaded by a piece with texture A, 2 and 3 by one without a
        // texture, whose list ends before it loads all four again.
        const uint32_t c0 = vertex_array({{0, 7, 50}, {7, 0, 100}, {0, 0, 150}, {7, 7, -200}});
        const uint32_t c0_textured = display_list({{load_vertices(2), physical(c0)}, {end_list, 0}});
        // The leading sync must be stepped over to reach the load. The load behind the end command
        // would add vertices 0 and 1 to this surface if the walk ran on. Address c0 + 32 is vertex
        // 2, at 16 bytes a vertex.
        const uint32_t c0_bare = display_list(
            {{pipe_sync, 0}, {load_vertices(2), physical(c0 + 32)}, {end_list, 0}, {load_vertices(4), physical(c0)}});
        // The first piece's word has a bit set above the texture id; the search must mask it off,
        // taking 0x00040012 as texture 0x012.
        provide(vatr::chunk_asset_type, 0,
                make_chunk(c0, 4, {{0x00040000u | texture_a, c0_textured}, {0xFFF, c0_bare}}));
        // Chunk 2: two vertices loaded by a piece with texture B.
        const uint32_t c2 = vertex_array({{1, 1, 101}, {1, 1, 0}});
        provide(vatr::chunk_asset_type, 2,
                make_chunk(c2, 2, {{texture_b, display_list({{load_vertices(2), physical(c2)}, {end_list, 0}})}}));
        // Model 1: vertex 0 drawn with texture A, 1 and 2 with texture C (its list kept physical).
        const uint32_t m1 = vertex_array({{2, 2, 100}, {3, 7, 300}, {4, 4, 7}});
        const uint32_t m1_a = display_list({{load_vertices(1), physical(m1)}, {end_list, 0}});
        // The load starts at m1 + 16, so this list covers vertices 1 and 2 and leaves vertex 0 to
        // texture A.
        const uint32_t m1_c = display_list({{load_vertices(2), physical(m1 + 16)}, {end_list, 0}});
        provide(vatr::model_asset_type, 1, make_model(m1, 3, {{texture_a, m1_a}, {texture_c, physical(m1_c)}}));
        // Both assets have records with vertices but are never acquired. If the search did not ask
        // whether an asset is loaded, their vertices would turn up in the expected lists.
        provide(vatr::chunk_asset_type, 1, make_chunk(c2, 2, {}));
        provide(vatr::model_asset_type, 2, make_model(m1, 3, {}));
        acquire_asset(vatr::chunk_asset_type, 0);
        acquire_asset(vatr::chunk_asset_type, 2);
        acquire_asset(vatr::model_asset_type, 1);
    }

    // One criterion as the routine takes it, three words in a row. The word's bits choose the
    // fields or the surface property, the mode holds comparison bits, and the value is what they
    // compare with.
    struct Criterion {
        uint32_t word;
        uint32_t mode;
        int32_t value;
    };
    /// The search's result and references; `id` is passed when the flags name one. The
    /// words go where the console's caller puts them (a0-a3, then sp + 16 on), placed here
    /// directly: a list of 40 criteria is longer than the kit's call builder holds.
    std::vector<uint32_t> find(uint32_t flags, const std::vector<Criterion>& criteria, uint32_t id = 0,
                               int32_t capacity = 16) {
        const uint32_t out = alloc(4 * static_cast<uint32_t>(capacity));
        std::vector<uint32_t> words = {static_cast<uint32_t>(capacity), out, flags};
        // The id word exists only when the flags ask for it. Without it the first criterion starts
        // at the fourth word, in a3; with it, on the stack. Passing it needlessly would shift all
        // the criteria by one word.
        if ((flags & vatr::search::given_id) != 0) {
            words.push_back(id);
        }
        for (const Criterion& c : criteria) {
            words.insert(words.end(), {c.word, c.mode, static_cast<uint32_t>(c.value)});
        }
        // The list carries no count of its criteria; a zero word in the place of the next field
        // word ends it.
        words.push_back(0);
        // The frame needs room for the longest list: 40 criteria make 3 + 120 + 1 = 124 words, of
        // which 120 go on the stack. They take 480 bytes from sp + 16, well within the 0x400 bytes
        // left below the stack top.
        const uint32_t sp = test::default_stack_top - 0x400;
        trelic_context ctx = test::make_context(sp);
        gpr* registers[4] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        for (uint32_t k = 0; k < words.size(); ++k) {
            if (k < 4) {
                *registers[k] = trelic::sign_extend_word(words[k]);
            } else {
                // Word 4 lies at sp + 16, because o32 reserves the first 16 bytes of the outgoing
                // area for the four register arguments.
                ram.write_u32(sp + 16 + 4 * (k - 4), words[k]);
            }
        }
        LOOKUP_FUNC(game::kit::export_slot(rdram(), block, vatr::slot::find_vertices))(rdram(), &ctx);
        // The result counts the filled slots, not all matches, so it also bounds the reading of
        // the output array when more vertices match than fit.
        const auto count = static_cast<int32_t>(ctx.r2);
        std::vector<uint32_t> found;
        for (int32_t k = 0; k < count; ++k) {
            found.push_back(ram.read_u32(out + 4 * static_cast<uint32_t>(k)));
        }
        return found;
    }

    uint32_t block = 0;
};

// References to vertex 0 of each loaded asset; a vertex index is joined on with a bitwise or, as
// in chunk2 | 1 = 0x80020001.
constexpr uint32_t chunk0 = 0x80000000u;
constexpr uint32_t chunk2 = 0x80020000u;
constexpr uint32_t model1 = 0x00010000u;
using Refs = std::vector<uint32_t>;

TEST_F(VertexSearch, FieldCriteriaSelectKnownVerticesInAssetAndVertexOrder) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<Criterion> criteria;
        Refs expected;
        uint32_t id = 0;
    };
    // For fields, mode bit 1 passes equal, bit 2 less and bit 4 greater, and one satisfied bit is
    // enough: 5 is at least, 3 at most, 6 unequal. In the signed row -200 must pass z <= 50; as an
    // unsigned halfword it would be 65336 and fail. Several field bits in one criterion are
    // alternatives, while separate criteria must all pass: (7, 0, 100) meets both, but (0, 7, 50)
    // fails on z.
    const Case cases[] = {
        {"no criteria: every vertex, chunks first",
         0x3,
         {},
         {chunk0, chunk0 | 1, chunk0 | 2, chunk0 | 3, chunk2, chunk2 | 1, model1, model1 | 1, model1 | 2}},
        {"z > 100", 0x3, {{field::z, 4, 100}}, {chunk0 | 2, chunk2, model1 | 1}},
        {"z >= 100", 0x3, {{field::z, 5, 100}}, {chunk0 | 1, chunk0 | 2, chunk2, model1, model1 | 1}},
        {"z <= 50, signed", 0x3, {{field::z, 3, 50}}, {chunk0, chunk0 | 3, chunk2 | 1, model1 | 2}},
        {"z != 100, models only", 0x2, {{field::z, 6, 100}}, {model1 | 1, model1 | 2}},
        {"x or y equal to 7", 0x1, {{field::x | field::y, 1, 7}}, {chunk0, chunk0 | 1, chunk0 | 3}},
        {"both criteria must pass", 0x3, {{field::x | field::y, 1, 7}, {field::z, 5, 100}}, {chunk0 | 1, model1 | 1}},
        {"mode 0 passes nothing", 0x3, {{field::z, 0, 100}}, {}},
        {"flags 0x5: only the given chunk", 0x5, {}, {chunk2, chunk2 | 1}, 2},
        {"flags 0xA: only the given model", 0xA, {}, {model1, model1 | 1, model1 | 2}, 1},
        {"a given id that is not loaded", 0x4, {}, {}, 1},
        {"the given id serves both types", 0xC, {}, {chunk0, chunk0 | 1, chunk0 | 2, chunk0 | 3}, 0},
        {"no types", 0x0, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.flags, c.criteria, c.id), c.expected) << c.what;
    }
}

TEST_F(VertexSearch, SurfaceCriteriaAskWhetherAPassingSurfacesListLoadsTheVertex) {
    struct Case {
        const char* what;
        Criterion criterion;
        Refs expected;
    };
    // For surfaces the mode bits work differently: 1 asks for equal, 4 for at least and 2 for at
    // most, and all the bits set must hold. Mode 6 therefore leaves only equality, and mode 0 asks
    // nothing and passes, where for a field it passes nothing.
    const Case cases[] = {
        // The untextured piece's list ends before its second load of vertices 0 and 1.
        {"texture id 0xFFF", {field::texture_id, 1, 0xFFF}, {chunk0 | 2, chunk0 | 3}},
        {"texture id A", {field::texture_id, 1, texture_a}, {chunk0, chunk0 | 1, model1}},
        {"texture id at least B",
         {field::texture_id, 4, texture_b},
         {chunk0 | 2, chunk0 | 3, chunk2, chunk2 | 1, model1 | 1, model1 | 2}},
        {"texture id at most B, mode bits all hold", {field::texture_id, 6, texture_b}, {chunk2, chunk2 | 1}},
        {"any surface that loads it",
         {field::texture_id, 0, 0},
         {chunk0, chunk0 | 1, chunk0 | 2, chunk0 | 3, chunk2, chunk2 | 1, model1, model1 | 1, model1 | 2}},
        // Attributes: A 17, B 29, C 3; a piece without a texture never passes.
        {"attribute 17", {field::surface_attribute, 1, 17}, {chunk0, chunk0 | 1, model1}},
        {"any attribute",
         {field::surface_attribute, 0, 0},
         {chunk0, chunk0 | 1, chunk2, chunk2 | 1, model1, model1 | 1, model1 | 2}},
        {"attribute at most 17",
         {field::surface_attribute, 2, 17},
         {chunk0, chunk0 | 1, model1, model1 | 1, model1 | 2}},
        {"field bits of a surface criterion are not used",
         {field::surface_attribute | field::z, 1, 29},
         {chunk2, chunk2 | 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(0x3, {c.criterion}), c.expected) << c.what;
    }
    // TEXT is asked for textured surfaces only.
    spy_calls().clear();
    // Mode 0 accepts whatever attribute comes back, so the search has to look at each piece, among
    // them chunk 0's untextured one, for which TEXT must not be asked.
    find(0x1, {{field::surface_attribute, 0, 0}});
    for (const SpyCall& call : calls_to(four_cc("TEXT"), vatr::texture_slot::get_kind)) {
        EXPECT_NE(call.word(0), 0xFFFu);
    }
}

TEST_F(VertexSearch, MatchesPastTheCapacityReplaceTheLastSlot) {
    // Eight vertices have z >= 0, from chunk0 to model1 | 2. With two slots the first match stays
    // and each later one overwrites slot 1, so the last match ends there; with a single slot only
    // the last match remains.
    EXPECT_EQ(find(0x3, {{field::z, 5, 0}}, 0, 2), (Refs{chunk0, model1 | 2}));
    EXPECT_EQ(find(0x3, {{field::z, 5, 0}}, 0, 1), (Refs{model1 | 2}));
}

TEST_F(VertexSearch, OnlyTheFirst31CriteriaAreEvaluated) {
    // Mode 7 accepts less, equal and greater alike, so this criterion passes whatever x is; mode 0
    // accepts none of them.
    const Criterion any = {field::x, 7, 0};
    const Criterion none = {field::x, 0, 0};
    std::vector<Criterion> criteria(31, any);
    criteria.insert(criteria.end(), 9, none);
    // Nine criteria that nothing can pass stand at places 32 to 40, and still all the vertices are
    // found, so those places are not evaluated.
    EXPECT_EQ(find(0x2, criteria), (Refs{model1, model1 | 1, model1 | 2}));
    // Index 30 is the 31st criterion, the last that counts; failing there empties the result and
    // fixes the limit from the other side.
    criteria[30] = none;
    EXPECT_EQ(find(0x2, criteria), Refs{});
}

} // namespace
} // namespace vertex_attributes_test
} // namespace engine_test

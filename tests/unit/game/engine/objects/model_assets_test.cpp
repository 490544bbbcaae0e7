// The model asset module: files made by the typed builder with odd sizes and values,
// loaded through the asset directory, checked byte by byte at every record offset,
// their packed words expanded into exact command words; what the model holds (textures,
// light responses, extra assets) acquired at load and released at unload; the heap the
// same before and after; corrupt files refused with nothing left behind.
#include <gtest/gtest.h>

#include <bit>

#include "game/engine/objects/model_assets.h"
#include "game/engine/objects/model_records.h"
#include "game/main_segment/file_slots.h"
#include "objects_world.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/model_asset_builder.h"

namespace objects_test {
namespace model_assets_test {
namespace {

namespace qzmd = game::engine::model_assets;
namespace rec = game::engine::model_records;
namespace sr = synthetic_rom;

// Clears the top bit of a 0x80000000-based address by unsigned wrap-around: 0x80001000 +
// 0x80000000 overflows 32 bits and leaves 0x00001000. Adding the same constant again undoes it,
// which is how commands_at gets back to an address it can read.
constexpr uint32_t physical(uint32_t address) {
    return address + 0x80000000u;
}

// Gives sixteen bytes that rise in steps of three from seed * 17 + 1, cut to eight bits: seed 1
// starts at 18 and ends at 63, seed 20 starts at 341 - 256 = 85. A byte copied from the wrong
// place therefore shows up in a comparison.
std::array<uint8_t, 16> vertex(uint8_t seed) {
    std::array<uint8_t, 16> bytes{};
    for (uint32_t i = 0; i < 16; ++i) {
        bytes[i] = static_cast<uint8_t>(seed * 17 + i * 3 + 1);
    }
    return bytes;
}

// Vertex i uses seed + i, so vertices(3, 1) covers seeds 1, 2 and 3. The rich model's seeds 1 to
// 3, 9, 20 and 21 do not overlap, which makes its six vertices all different and their order
// testable.
std::vector<std::array<uint8_t, 16>> vertices(uint32_t count, uint8_t seed) {
    std::vector<std::array<uint8_t, 16>> out;
    for (uint32_t i = 0; i < count; ++i) {
        out.push_back(vertex(static_cast<uint8_t>(seed + i)));
    }
    return out;
}

std::array<float, 16> matrix(float seed) {
    std::array<float, 16> m{};
    for (uint32_t i = 0; i < 16; ++i) {
        m[i] = seed + 0.125f * static_cast<float>(i);
    }
    return m;
}

/// Two levels: level 0 with a lit, textured, marking material and a plain one in part 0
/// and a part without materials; level 1 with one part of one material. Three matrices
/// (room for six part records, three used), an extra record naming model 1 and effect 2.
sr::ModelAsset rich_model() {
    sr::ModelMaterial lit;
    lit.state = 0x0A040000u | 0x005u; // bits 25, 27 and 18, texture 5
    lit.state |= rec::state_bits::marks_part;
    lit.ambient = 0x11223344u;
    lit.directional = 0x55667788u;
    lit.ambient_base = 0x99AABBCCu;
    lit.vertices = vertices(3, 1);
    lit.count_a = 0x0102;
    lit.count_b = 0x0304;
    lit.count_c = 0x0506;
    lit.words = {sr::packed_vertex_load(0, 3, 0), sr::packed_triangle(0, 1, 2)};
    lit.capacity = 5; // more room than the three commands take

    sr::ModelMaterial plain;
    // The twelve low bits are all set where the lit material has its texture id, and bit 18 is
    // clear, so this material is expected to end up with light response -1.
    plain.state = 0x00000FFFu;
    plain.vertices = vertices(1, 9);
    plain.count_a = 7;
    plain.words = {sr::packed_vertex_load(0, 1, 31)};

    sr::ModelMaterial far;
    far.state = 0x00000011u;
    far.vertices = vertices(2, 20);
    // Loads one vertex, the second of this material's two, into slot 3. The address in the
    // expanded command must then be 16 bytes past the material's first vertex.
    far.words = {sr::packed_vertex_load(1, 1, 3)};

    sr::ModelAsset model;
    // The loaded flags byte is expected to be 0x93: these bits plus 0x80, the bit that goes with
    // an extra record.
    model.flags = 0x13;
    model.near_levels = 0xC1;
    // Words 0, 1, 3, 4, 6 and 7 are floats that the load scales. Words 2, 5, 8 and 9 are plain bit
    // patterns that must come through unchanged, so a scale applied to the wrong word is caught.
    model.extra = sr::ModelExtra{{bits(2.0f), bits(3.0f), 0xDEADBEEFu, bits(-4.0f), bits(5.5f), 0x0BADF00Du, bits(6.0f),
                                  bits(8.0f), 0x01020304u, 0xA0B0C0D0u},
                                 {1, -1, 2},
                                 0x7Eu};
    model.radius = 12.75f;
    // Multiplies the corners of every part's box at load: the -1, -2, -3 of part 0 becomes -1.5,
    // -3.0, -4.5.
    model.bounds_scale = 1.5f;
    model.colour_weight = 0.625f;
    model.levels = {
        {0x01,
         3.0f,
         {{4, 0, 0x02, {-1, -2, -3, 1, 2, 3}, 0xBEEF, {lit, plain}}, {2, 1, 0x01, {0, 0, 0, 4, 4, 4}, 0, {}}}},
        {0x00, 9.0f, {{1, 0, 0x00, {1, 1, 1, 2, 2, 2}, 0, {far}}}},
    };
    model.matrices = {matrix(1.0f), matrix(-2.0f), matrix(100.0f)};
    return model;
}

/// A small model without an extra record, for the nested load.
sr::ModelAsset small_model() {
    // The fields left alone keep the builder's defaults. Other tests lean on this, for example on
    // the default radius of 1.0, and corrupt single fields of this model to provoke one refusal at
    // a time.
    sr::ModelMaterial material;
    material.vertices = vertices(1, 40);
    material.words = {sr::packed_vertex_load(0, 1, 0)};
    sr::ModelAsset model;
    model.levels = {{0, 0.0f, {{0, 0, 0, {}, 0, {material}}}}};
    model.matrices = {matrix(0.0f)};
    return model;
}

class ModelAssets : public ObjectsWorld {
protected:
    // The scale factors are read from the module's own data, so the expected products follow the
    // module's constants instead of repeating them here.
    float image_float(uint32_t offset) { return std::bit_cast<float>(image_word(model_type, offset)); }

    // Takes the address in the physical form in which a material record stores it. A command is
    // two 32-bit words, so command i lies 8 * i bytes on.
    std::vector<std::pair<uint32_t, uint32_t>> commands_at(uint32_t list_physical, uint32_t count) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        const uint32_t at = list_physical + 0x80000000u;
        for (uint32_t i = 0; i < count; ++i) {
            out.emplace_back(ram.read_u32(at + 8 * i), ram.read_u32(at + 8 * i + 4));
        }
        return out;
    }

    /// The list of the first material of part 0 of level 0 of a one-material model.
    std::vector<std::pair<uint32_t, uint32_t>> expand(const std::vector<sr::PackedModelWord>& words,
                                                      uint32_t vertex_count, uint32_t& vertex_base) {
        // The model is the smallest that can carry the words: one level, one part, one material,
        // one matrix. It stays loaded on return because the caller still compares addresses inside
        // it, so the caller must release asset 0 before the next round.
        sr::ModelMaterial material;
        material.vertices = vertices(vertex_count, 3);
        material.words = words;
        sr::ModelAsset model;
        model.levels = {{0, 0.0f, {{0, 0, 0, {}, 0, {material}}}}};
        model.matrices = {matrix(0.0f)};
        install({sr::write_model_file(model)});
        const uint32_t address = acquire_asset(model_type, 0);
        EXPECT_NE(address, 0u);
        // Follows the pointers of the loaded records from model to level to part to material, so
        // the result also depends on those links being right.
        const auto level = record(record(address).u32(rec::model::levels));
        const auto part = record(level.u32(rec::level::parts));
        const auto first = record(part.u32(rec::part::materials));
        vertex_base = first.u32(rec::material::vertices);
        // The count comes from the builder's own rule for the words, including the end command: an
        // empty word list still gives one command.
        return commands_at(first.u32(rec::material::display_list), sr::expanded_command_count(words));
    }
};

TEST_F(ModelAssets, ARichModelLaysOutEveryRecordAndUnloadsToTheByte) {
    // The order of the files sets the ids: the rich model is model 0 and the small one is model 1,
    // which the rich model's extra record names and so loads as well.
    install({sr::write_model_file(rich_model()), sr::write_model_file(small_model())});
    const uint32_t free_before = free_total();

    const uint32_t address = acquire_asset(model_type, 0);
    ASSERT_NE(address, 0u);
    const auto model = record(address);
    // One block holds it all: six vertices (96 bytes), then three material records and nine
    // commands (72 + 72 bytes), then the model record at block + 240. The nine commands are the
    // lit list's reserved five plus a load and an end for each of the other two.
    const uint32_t block = model.u32(rec::model::block);
    // V = 6, M = 3, C = 5 + 2 + 2.
    EXPECT_EQ(address, block + 16 * 6 + 24 * 3 + 8 * 9);
    EXPECT_EQ(block % 8, 0u);
    // The model record takes 36 bytes and the levels follow at once, 12 bytes each.
    EXPECT_EQ(model.u32(rec::model::levels), address + 36);
    EXPECT_EQ(model.u8(rec::model::level_count), 2);
    EXPECT_EQ(model.u8(rec::model::flags), 0x93);
    EXPECT_EQ(model.u8(rec::model::matrix_count), 3);
    EXPECT_EQ(model.u8(rec::model::near_levels), 0xC1);
    EXPECT_EQ(model.f32(rec::model::radius), 12.75f);
    EXPECT_EQ(model.f32(rec::model::bounds_scale), 1.5f);
    EXPECT_EQ(model.f32(rec::model::colour_weight), 0.625f);
    EXPECT_EQ(model.u16(rec::model::vertex_count), 6);

    // Levels: distances squared, parts packed from the end of the level array.
    const uint32_t parts = address + 36 + 2 * 12;
    // With two levels the parts start at address + 60. Level 1 has its parts after the two of
    // level 0, 88 bytes further on.
    const auto level0 = record(address + 36);
    const auto level1 = record(address + 48);
    EXPECT_EQ(level0.u32(rec::level::parts), parts);
    // The file gives 3.0 and 9.0; the records hold the squares, 9.0 and 81.0.
    EXPECT_EQ(level0.f32(rec::level::switch_distance), 9.0f);
    EXPECT_EQ(level0.u8(rec::level::part_count), 2);
    EXPECT_EQ(level0.u8(rec::level::facing), 1);
    EXPECT_EQ(level1.u32(rec::level::parts), parts + 2 * 44);
    EXPECT_EQ(level1.f32(rec::level::switch_distance), 81.0f);
    EXPECT_EQ(level1.u8(rec::level::part_count), 1);
    EXPECT_EQ(level1.u8(rec::level::facing), 0);

    // Parts: the materials of part 0 first in the display area, then their lists.
    const uint32_t display = block + 16 * 6;
    const auto part0 = record(parts);
    const auto part1 = record(parts + 44);
    const auto part2 = record(parts + 88);
    EXPECT_EQ(part0.u32(rec::part::materials), display);
    EXPECT_EQ(part0.u8(rec::part::material_count), 2);
    EXPECT_EQ(part0.u8(rec::part::joint), 4);
    EXPECT_EQ(part0.u8(rec::part::depth), 0);
    EXPECT_EQ(part0.u8(rec::part::part_flags), 2);
    EXPECT_EQ(floats_at(parts + rec::part::box, 6), (std::vector<float>{-1.5f, -3.0f, -4.5f, 1.5f, 3.0f, 4.5f}));
    // Set because one of the part's two materials carries the marks_part bit. The parts without
    // such a material must read 0.
    EXPECT_EQ(part0.u8(rec::part::marked), 1);
    EXPECT_EQ(part1.u32(rec::part::materials), 0u) << "a part without materials takes no display room";
    EXPECT_EQ(part1.u8(rec::part::material_count), 0);
    EXPECT_EQ(part1.u8(rec::part::joint), 2);
    EXPECT_EQ(part1.u8(rec::part::depth), 1);
    EXPECT_EQ(part1.u8(rec::part::marked), 0);
    // Part 0 takes two 24-byte records and 56 bytes of lists, so level 1's material starts at
    // display + 104. The lit list counts with its reserved five commands, not the three it uses;
    // otherwise this address would be 16 bytes too low.
    const uint32_t far_materials = display + 2 * 24 + 8 * (5 + 2);
    EXPECT_EQ(part2.u32(rec::part::materials), far_materials);
    EXPECT_EQ(part2.u8(rec::part::marked), 0);
    EXPECT_EQ(floats_at(parts + 88 + rec::part::box, 6), (std::vector<float>{1.5f, 1.5f, 1.5f, 3.0f, 3.0f, 3.0f}));

    // Materials.
    const auto lit = record(display);
    const auto plain = record(display + 24);
    const auto far = record(far_materials);
    EXPECT_EQ(lit.u32(rec::material::vertices), block);
    EXPECT_EQ(lit.u32(rec::material::state), 0x0A040005u);
    // The lists of a part start after all its material records, hence 48 bytes in. The record
    // keeps the physical address, the form the display list commands use as well.
    EXPECT_EQ(lit.u32(rec::material::display_list), physical(display + 48));
    EXPECT_EQ(lit.s16(rec::material::light_response), first_response);
    EXPECT_EQ(lit.s16(rec::material::vertex_count), 3);
    EXPECT_EQ(lit.s16(rec::material::count_b), 0x0304);
    EXPECT_EQ(lit.s16(rec::material::count_a), 0x0102);
    EXPECT_EQ(lit.s16(rec::material::count_c), 0x0506);
    // Vertex pointers advance by what earlier materials took: three vertices put this one at 48,
    // and one more puts the far material at 64.
    EXPECT_EQ(plain.u32(rec::material::vertices), block + 48);
    EXPECT_EQ(plain.u32(rec::material::state), 0xFFFu);
    // Starts after the full five commands reserved for the lit material, that is 48 + 40 = 88
    // bytes into the display area.
    EXPECT_EQ(plain.u32(rec::material::display_list), physical(display + 48 + 5 * 8));
    // A material that asks for no light response holds -1, and the unload must not release
    // anything for it.
    EXPECT_EQ(plain.s16(rec::material::light_response), -1);
    EXPECT_EQ(plain.s16(rec::material::count_a), 7);
    EXPECT_EQ(far.u32(rec::material::vertices), block + 64);
    EXPECT_EQ(far.u32(rec::material::display_list), physical(far_materials + 24));
    EXPECT_EQ(far.s16(rec::material::light_response), -1);

    // The vertices as the file holds them, in file order.
    std::vector<uint8_t> expected_vertices;
    for (const auto& v : vertices(3, 1)) {
        expected_vertices.insert(expected_vertices.end(), v.begin(), v.end());
    }
    const std::array<uint8_t, 16> plain_vertex = vertex(9);
    expected_vertices.insert(expected_vertices.end(), plain_vertex.begin(), plain_vertex.end());
    for (const auto& v : vertices(2, 20)) {
        expected_vertices.insert(expected_vertices.end(), v.begin(), v.end());
    }
    // Compares all 96 bytes at once, so a gap or a swap between the materials' vertices fails even
    // where the pointers are right.
    EXPECT_EQ(ram.read_bytes(block, 16 * 6), expected_vertices);

    // The lists: the lit material's three commands (room for five), the far one's load of
    // its second vertex.
    EXPECT_EQ(commands_at(lit.u32(rec::material::display_list), 3),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {0x01003006u, physical(block)}, {0x05000204u, 0}, {0xDF000000u, 0}}));
    // In a vertex load the count sits at bit 12 and the low byte is twice the slot after the last
    // one filled. One vertex into slot 31 gives 1 << 12 and (31 + 1) * 2 = 0x40, hence 0x01001040.
    // The lit load of three from slot 0 gives 0x3000 and 6.
    EXPECT_EQ(commands_at(plain.u32(rec::material::display_list), 2),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0x01001040u, physical(block + 48)}, {0xDF000000u, 0}}));
    EXPECT_EQ(commands_at(far.u32(rec::material::display_list), 1),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0x01001008u, physical(block + 64 + 16)}}));

    // The matrices start right after the three part records used, not after six.
    EXPECT_EQ(model.u32(rec::model::matrices), parts + 3 * 44);
    // Matrices are 64 bytes each, so the second lies at + 64. Checking it rather than the first
    // also proves the spacing.
    const std::array<float, 16> second = matrix(-2.0f);
    EXPECT_EQ(floats_at(parts + 3 * 44 + 64, 16), std::vector<float>(second.begin(), second.end()));

    // The extra record: words scaled by the module's K0, K1 and K2.
    const uint32_t extra_address = model.u32(rec::model::extra);
    // Stops here on a null pointer, since the reads below would otherwise go through address 0.
    ASSERT_NE(extra_address, 0u);
    const auto extra = record(extra_address);
    // K0 scales words 0, 1, 3 and 4; words 6 and 7 have a factor of their own each.
    const float k0 = image_float(qzmd::state::extra_scale);
    EXPECT_EQ(extra.f32(0), 2.0f * k0);
    EXPECT_EQ(extra.f32(4), 3.0f * k0);
    EXPECT_EQ(extra.u32(8), 0xDEADBEEFu);
    EXPECT_EQ(extra.f32(12), -4.0f * k0);
    EXPECT_EQ(extra.f32(16), 5.5f * k0);
    EXPECT_EQ(extra.u32(20), 0x0BADF00Du);
    EXPECT_EQ(extra.f32(24), 6.0f * image_float(qzmd::state::extra_k1_scale));
    EXPECT_EQ(extra.f32(28), 8.0f * image_float(qzmd::state::extra_k2_scale));
    EXPECT_EQ(extra.u32(32), 0x01020304u);
    EXPECT_EQ(extra.u32(36), 0xA0B0C0D0u);
    EXPECT_EQ(extra.u8(rec::extra::final_byte), 0x7E);
    EXPECT_EQ(extra.s32(rec::extra::first_model), 1);
    EXPECT_EQ(extra.s32(rec::extra::second_model), -1);
    EXPECT_EQ(extra.s32(rec::extra::effect), 2);
    EXPECT_EQ(extra.f32(rec::extra::value), 0.0f);

    // What the model holds: its textures, its light response (colours at +44, +40, +36
    // in file order), the model and effect its extra record names.
    EXPECT_EQ(references(texture_type, 5), 1u);
    EXPECT_EQ(references(texture_type, 0x11), 1u);
    EXPECT_EQ(references(model_type, 1), 1u);
    EXPECT_EQ(references(effect_type, 2), 1u);
    // The request carries ambient_base first, then directional, then ambient, which is the reverse
    // of the order in which rich_model sets them.
    EXPECT_EQ(response_requests_, (std::vector<ResponseRequest>{{0x99AABBCCu, 0x55667788u, 0x11223344u}}));

    // A texture id changed since the load is the one released.
    record(display + 4).set_u32(0, 0x0A040006u);
    // The unload will now give back texture 6, so the test takes a reference to it first. Texture
    // 5 keeps the reference from the load, which the test has to release by hand further down
    // before the heap can match.
    acquire_asset(texture_type, 6);
    release_asset(model_type, 0);
    EXPECT_EQ(references(texture_type, 5), 1u);
    EXPECT_EQ(references(texture_type, 6), 0u);
    EXPECT_EQ(references(texture_type, 0x11), 0u);
    EXPECT_EQ(references(model_type, 1), 0u);
    EXPECT_EQ(references(effect_type, 2), 0u);
    // Exactly one release is expected although the model has three materials, since the other two
    // hold -1.
    const auto released = calls_to(light_tag, light_slot::release_response);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].word(0), static_cast<uint32_t>(first_response));
    release_asset(texture_type, 5);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(ModelAssets, TheDefaultResponseIsReleasedAndAMissingOneIsNot) {
    sr::ModelAsset model = small_model();
    // Bit 18 asks for a light response, and the low twelve bits are set as in the plain material
    // of the rich model.
    model.levels[0].parts[0].materials[0].state = 0x00040FFFu;
    install({sr::write_model_file(model)});
    // The index LGHT hands out, and the one the unload gives back (none for -1).
    const std::pair<int32_t, std::vector<uint32_t>> cases[] = {{-2, {0xFFFFFFFEu}}, {-1, {}}, {0x1234, {0x1234u}}};
    for (const auto& [index, released] : cases) {
        SCOPED_TRACE(index);
        // Forgets the calls of the previous round, so the releases collected below belong to this
        // index alone.
        engine_test::spy_calls().clear();
        // Makes the light module's acquire return the chosen index in r2, the MIPS return
        // register. The lambda holds its own copy of the index.
        engine_test::spy_behaviours()[{light_tag, light_slot::acquire_response}] =
            [index](uint8_t*, trelic_context* ctx) { ctx->r2 = index; };
        const uint32_t address = acquire_asset(model_type, 0);
        ASSERT_NE(address, 0u);
        const auto level = record(record(address).u32(rec::model::levels));
        const auto material = record(record(level.u32(rec::level::parts)).u32(rec::part::materials));
        // The record keeps the index as a signed 16-bit value. On release it is widened again with
        // its sign: -2 is stored as 0xFFFE and must be passed on as 0xFFFFFFFE.
        EXPECT_EQ(material.s16(rec::material::light_response), index);
        release_asset(model_type, 0);
        std::vector<uint32_t> seen;
        for (const engine_test::SpyCall& call : calls_to(light_tag, light_slot::release_response)) {
            seen.push_back(call.word(0));
        }
        // For -1 both lists are empty: it means no response, while the equally negative -2 is a
        // real one that has to be given back.
        EXPECT_EQ(seen, released);
    }
}

TEST_F(ModelAssets, AnExtraRecordNamingNothingGetsTheDefaultRangeScaled) {
    sr::ModelAsset model = small_model();
    // All three ids are -1, so the record names no model and no effect. The two floats, 1.0 and
    // 77.0, are there to show that neither of them ends up as the range.
    model.extra = sr::ModelExtra{{bits(1.0f), bits(77.0f)}, {-1, -1, -1}, 0};
    install({sr::write_model_file(model)});
    const uint32_t address = acquire_asset(model_type, 0);
    ASSERT_NE(address, 0u);
    const auto extra = record(record(address).u32(rec::model::extra));
    // The default of 1000 takes the place of the file's value and is then scaled by K0 like any
    // other range.
    EXPECT_EQ(extra.f32(rec::extra::range), 1000.0f * image_float(qzmd::state::extra_scale));
    EXPECT_EQ(extra.s32(rec::extra::first_model), -1);
    EXPECT_EQ(extra.s32(rec::extra::effect), -1);
}

TEST_F(ModelAssets, PackedWordsExpandIntoExactCommands) {
    struct Case {
        const char* name;
        std::vector<sr::PackedModelWord> words;
        uint32_t vertex_count;
        // Command words with V standing for the physical address of the material's vertex 0.
        std::vector<std::pair<uint32_t, uint32_t>> commands;
        // Addresses depend on where the heap puts the model, so a case names the vertex by index
        // and the loop turns it into an address: index 6 means vertex_base + 96.
        std::vector<uint32_t> vertex_index; // the vertex of each gSPVertex's address, else ~0
    };
    const uint32_t none = ~0u;
    // Triangle commands hold slot numbers doubled, and two neighbouring triangles share one 0x06
    // command. (0, 1, 2) and (2, 3, 0) become 0x06000204 and 0x00040600; a triangle left alone,
    // such as (1, 2, 3), becomes 0x05020406 with a zero second word.
    const Case cases[] = {
        {"no words: only the end", {}, 1, {{0xDF000000u, 0}}, {none}},
        {"an odd run of triangles ends with one",
         {sr::packed_vertex_load(0, 4, 0), sr::packed_triangle(0, 1, 2), sr::packed_triangle(2, 3, 0),
          sr::packed_triangle(1, 2, 3)},
         4,
         {{0x01004008u, 0}, {0x06000204u, 0x00040600u}, {0x05020406u, 0}, {0xDF000000u, 0}},
         {0, none, none, none}},
        {"a load between triangles breaks the pair",
         {sr::packed_triangle(0, 1, 2), sr::packed_vertex_load(2, 3, 4), sr::packed_triangle(4, 5, 6)},
         5,
         {{0x05000204u, 0}, {0x0100300Eu, 0}, {0x05080A0Cu, 0}, {0xDF000000u, 0}},
         {none, 2, none, none}},
        {"both count fields at their maximum load 32",
         {sr::packed_vertex_load(0, 32, 0), sr::packed_triangle(31, 30, 29)},
         32,
         {{0x01020040u, 0}, {0x053E3C3Au, 0}, {0xDF000000u, 0}},
         {0, none, none}},
        {"both count fields 0 load one into the last slot",
         {sr::packed_vertex_load(6, 1, 31)},
         7,
         {{0x01001040u, 0}, {0xDF000000u, 0}},
         {6, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t vertex_base = 0;
        const auto commands = expand(c.words, c.vertex_count, vertex_base);
        // Must hold before the loop, which indexes both lists of the case by the position in
        // commands.
        ASSERT_EQ(commands.size(), c.commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            const uint32_t w1 =
                c.vertex_index[i] == none ? c.commands[i].second : physical(vertex_base + 16 * c.vertex_index[i]);
            EXPECT_EQ(commands[i], std::make_pair(c.commands[i].first, w1)) << i;
        }
        // Every round installs its file as model 0, so the model of this round has to go before
        // the next one is loaded.
        release_asset(model_type, 0);
    }
}

TEST_F(ModelAssets, APackedChunkLoadsAsThePlainOne) {
    // The second argument stores the model chunk packed. The nested small model stays plain, so
    // one load goes through both forms.
    install({sr::write_model_file(rich_model(), true), sr::write_model_file(small_model())});
    const uint32_t free_before = free_total();
    const uint32_t address = acquire_asset(model_type, 0);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(record(address).u8(rec::model::flags), 0x93);
    // Level 1 lies 12 bytes after level 0. Its squared distance is deep enough in the data to show
    // that the unpacked bytes were read in step.
    EXPECT_EQ(record(record(address).u32(rec::model::levels) + 12).f32(rec::level::switch_distance), 81.0f);
    release_asset(model_type, 0);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(ModelAssets, OtherChunksAndASecondModelInTheFileAreDropped) {
    sr::ModelAsset second = small_model();
    second.radius = 99.0f;
    // Adds one zero byte to data of odd length and leaves even data alone: 7 bytes become 8, 8
    // stay 8.
    const auto even = [](std::vector<uint8_t> data) {
        data.resize(data.size() + data.size() % 2, 0);
        return data;
    };
    const std::vector<uint8_t> file =
        sr::write_chunk_file(four_cc("QZMD"), {{four_cc("INFO"), {1, 2, 3, 4, 5, 6}},
                                               {four_cc("COMM"), even(sr::model_chunk_data(small_model()))},
                                               {four_cc("COMM"), even(sr::model_chunk_data(second))}});
    install({file});
    const uint32_t free_before = free_total();
    const uint32_t address = acquire_asset(model_type, 0);
    ASSERT_NE(address, 0u);
    // 1.0 is the default radius of the first model. The value 99.0 would mean that the second COMM
    // chunk had replaced it.
    EXPECT_EQ(record(address).f32(rec::model::radius), 1.0f);
    release_asset(model_type, 0);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_TRUE(every_file_slot_free());
}

TEST_F(ModelAssets, ReloadingTheModuleStartsItsNeighboursOver) {
    install({sr::write_model_file(small_model())});
    // The asset directory holds the module only for each load and unload.
    const uint32_t first = acquire(model_type);
    ASSERT_NE(first, 0u);
    // On start the module stores the addresses of the light and matrix modules in its own data,
    // and these must match what the module directory hands out.
    EXPECT_EQ(ram.read_u32(image_of(model_type, first) + qzmd::state::light_module), get(light_tag));
    EXPECT_EQ(ram.read_u32(image_of(model_type, first) + qzmd::state::matrix_module), get(four_cc("FMTX")));
    release(model_type);
    EXPECT_EQ(get(light_tag), 0u) << "the shutdown released LGHT";
    EXPECT_EQ(get(four_cc("FMTX")), 0u);
    // Takes up heap space before the second load so that the module lands at another address. Its
    // data is then fresh, and the neighbour's address in it must have been stored by this start.
    ASSERT_NE(alloc(0x40), 0u);
    const uint32_t second = acquire(model_type);
    EXPECT_NE(second, first);
    EXPECT_EQ(ram.read_u32(image_of(model_type, second) + qzmd::state::light_module), get(light_tag));
    release(model_type);
}

TEST_F(ModelAssets, AHeapThatRunsOutOnTheWayLeavesNoModelAndNothingHeld) {
    install({sr::write_model_file(rich_model()), sr::write_model_file(small_model())});
    const uint32_t free_before = free_total();
    uint32_t refused = 0;
    uint32_t loaded = 0;
    // From no room at all to room for everything, eight bytes at a time.
    for (uint32_t spare = 0; spare < 0x2000 && loaded == 0; spare += 8) {
        // Fills the heap down to the given spare room, so that successive rounds fail at later and
        // later points of the load, including after some references may have been taken.
        const std::vector<uint32_t> filler = fill_heap_leaving(spare);
        const uint32_t address = acquire_asset(model_type, 0);
        if (address == 0) {
            ++refused;
            EXPECT_EQ(references(texture_type, 5), 0u) << spare;
            EXPECT_EQ(references(model_type, 1), 0u) << spare;
            EXPECT_EQ(references(effect_type, 2), 0u) << spare;
        } else {
            ++loaded;
        }
        // The unload loads the asset module again: the heap has its room back first.
        give_back(filler);
        // Also runs after a refused load. The total checked next must come out the same in both
        // cases.
        release_asset(model_type, 0);
        // An assertion that ends the test, because a leak in one round would shift the starting
        // point of every later one.
        ASSERT_EQ(free_total(), free_before) << spare;
    }
    // Guards the test itself: at least one load must have failed, and the room must have become
    // enough before 0x2000 bytes, or the loop would have proved nothing.
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(loaded, 1u);
}

TEST_F(ModelAssets, CorruptFilesAreRefusedAndLeaveTheHeapAsItWas) {
    // Cuts bytes off the end of valid chunk data and then evens the length. The length goes into
    // the chunk after the cut, so the chunk itself is well formed and just the model inside is
    // short.
    const auto truncated = [](sr::ModelAsset model, size_t cut) {
        std::vector<uint8_t> data = sr::model_chunk_data(model);
        data.resize(data.size() - cut);
        data.resize(data.size() + data.size() % 2, 0);
        return sr::write_chunk_file(four_cc("QZMD"), {{four_cc("COMM"), data}});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    cases.push_back({"an empty chunk", sr::write_chunk_file(four_cc("QZMD"), {{four_cc("COMM"), {}}})});
    // The file claims five levels but holds one. The matrices are left out as well, since their
    // bytes could otherwise be read as the missing levels.
    cases.push_back({"a level count past the file", [&] {
                         sr::ModelAsset m = small_model();
                         m.level_count = 5;
                         m.matrices.clear();
                         m.matrix_count = 3;
                         return sr::write_model_file(m);
                     }()});
    cases.push_back({"matrices cut off", truncated(rich_model(), 6)});
    // Flag 0x80 announces an extra record, but the data ends after 30 bytes, while the ten words
    // of such a record alone take 40.
    cases.push_back({"an extra record cut off", [&] {
                         sr::ModelAsset m;
                         m.flags = 0x80;
                         std::vector<uint8_t> data = sr::model_chunk_data(m);
                         data.resize(10 + 20);
                         return sr::write_chunk_file(four_cc("QZMD"), {{four_cc("COMM"), data}});
                     }()});
    // The model needs 3 + 1 + 2 = 6 vertices. With a total of 5 the first two materials still fit
    // and the last one runs over.
    cases.push_back({"vertices past the model's total", [&] {
                         sr::ModelAsset m = rich_model();
                         m.vertex_total = 5;
                         return sr::write_model_file(m);
                     }()});
    // One vertex is present where 400 are claimed, 6400 bytes. The total is raised to 400 too, so
    // that the refusal has to come from the end of the file and not from the total.
    cases.push_back({"a vertex count past the file", [&] {
                         sr::ModelAsset m = small_model();
                         m.levels[0].parts[0].materials[0].vertex_count = 400;
                         m.vertex_total = 400;
                         return sr::write_model_file(m);
                     }()});
    // The third material, in level 1, is the one too many, so the refusal comes after the whole of
    // level 0 was acceptable.
    cases.push_back({"materials past the model's total", [&] {
                         sr::ModelAsset m = rich_model();
                         m.material_total = 2;
                         return sr::write_model_file(m);
                     }()});
    // The lists reserve 5 + 2 + 2 = 9 commands, one more than the 8 declared.
    cases.push_back({"command room past the model's total", [&] {
                         sr::ModelAsset m = rich_model();
                         m.command_total = 8;
                         return sr::write_model_file(m);
                     }()});
    cases.push_back({"a zero-sized list", [&] {
                         sr::ModelAsset m = small_model();
                         m.levels[0].parts[0].materials[0].capacity = 0;
                         return sr::write_model_file(m);
                     }()});
    // The lit material expands to a load, a triangle and the end command, three in all, so room
    // for two would be overrun by the end.
    cases.push_back({"a list too small for its commands", [&] {
                         sr::ModelAsset m = rich_model();
                         m.levels[0].parts[0].materials[0].capacity = 2;
                         return sr::write_model_file(m);
                     }()});
    // The model has one vertex, index 0, and the load asks for index 1.
    cases.push_back({"a vertex load outside the model's vertices", [&] {
                         sr::ModelAsset m = small_model();
                         m.levels[0].parts[0].materials[0].words = {sr::packed_vertex_load(1, 1, 0)};
                         return sr::write_model_file(m);
                     }()});
    // The rich model's room of six part records matches its two levels times three matrices. Here
    // one level and one matrix leave room for one part, and the copy is the second. Its materials
    // are removed so that the part count is what goes wrong.
    cases.push_back({"more parts than the part room", [&] {
                         sr::ModelAsset m = small_model();
                         m.levels[0].parts.push_back(m.levels[0].parts[0]);
                         m.levels[0].parts[1].materials.clear();
                         return sr::write_model_file(m);
                     }()});
    // Nine words are claimed and one is present. A capacity of 20 keeps the list from being too
    // small, and dropping the matrices keeps their bytes from passing for words.
    cases.push_back({"a word count past the file", [&] {
                         sr::ModelAsset m = small_model();
                         m.levels[0].parts[0].materials[0].word_count = 9;
                         m.levels[0].parts[0].materials[0].capacity = 20;
                         m.matrices.clear();
                         m.matrix_count = 1;
                         return sr::write_model_file(m);
                     }()});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The small model is installed as model 1 in every round because the cases built from the
        // rich model name it in their extra record.
        install({c.file, sr::write_model_file(small_model())});
        const uint32_t free_before = free_total();
        EXPECT_EQ(acquire_asset(model_type, 0), 0u);
        release_asset(model_type, 0);
        EXPECT_EQ(free_total(), free_before);
        EXPECT_EQ(references(texture_type, 5), 0u);
        EXPECT_EQ(references(model_type, 1), 0u);
        // No light response may be requested for a file that is refused, even where the fault lies
        // near its end, as with the matrices cut off.
        EXPECT_TRUE(calls_to(light_tag, light_slot::acquire_response).empty());
        EXPECT_TRUE(every_file_slot_free());
    }
}

} // namespace
} // namespace model_assets_test
} // namespace objects_test

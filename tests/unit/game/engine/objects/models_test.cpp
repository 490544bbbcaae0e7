// The model module: loaded at two addresses with its slots answering; its entry sizing
// the matrix stack and taking its neighbours and the query cells; level selection,
// the keyed information list, part matrices, the first material's state word, texture
// edits through the render state's slots, the extra value; the matrix stack; a reload
// starting its state over.
#include <gtest/gtest.h>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/animation_assets.h"
#include "game/engine/objects/model_assets.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "objects_world.h"
#include "synthetic_rom/model_asset_builder.h"
#include "trelic/function_lookup.h"

namespace objects_test {
namespace models_test {
namespace {

namespace modl = game::engine::models;
namespace rec = game::engine::model_records;
namespace qery = game::engine::query_buffer;
namespace sr = synthetic_rom;

constexpr uint32_t modl_tag = four_cc("MODL");

// The smallest material the tests need: one vertex and one word that loads it, with no triangle.
// Only the state word differs between materials, so a test can tell them apart by it.
sr::ModelMaterial material_with(uint32_t state) {
    sr::ModelMaterial material;
    material.state = state;
    material.vertices.resize(1);
    material.words = {sr::packed_vertex_load(0, 1, 0)};
    return material;
}

/// Level 0: part 0 (depth 0) with two materials, part 1 (depth 2) with one; level 1: one
/// part. Bounds scale 4; matrix 1's translation (8, -12, 2).
sr::ModelAsset queried_model() {
    sr::ModelAsset model;
    // The information list reads this back through key 8 as 0xC6, which is 0x46 with 0x80 set as
    // well.
    model.flags = 0x46;
    model.radius = 3.5f;
    model.bounds_scale = 4.0f;
    model.extra = sr::ModelExtra{};
    model.levels = {
        {0,
         10.0f,
         {{0, 0, 0, {}, 0, {material_with(0x02000123u), material_with(0x00000456u)}},
          {1, 2, 0, {}, 0, {material_with(0x00000123u)}}}},
        {0, 20.0f, {{0, 0, 0, {}, 0, {material_with(0x00000789u)}}}},
    };
    // An identity matrix with its translation in elements 12 to 14. Each translation component
    // divides exactly by the bounds scale of 4, so the part matrix test can compare floats for
    // equality.
    std::array<float, 16> second{};
    second[0] = second[5] = second[10] = second[15] = 1.0f;
    second[12] = 8.0f;
    second[13] = -12.0f;
    second[14] = 2.0f;
    model.matrices = {{}, second};
    return model;
}

// Every test starts with the queried model loaded as asset 0 and the model module loaded with a
// stack of three matrices. Tests that reload the module must store the new address in modl_,
// because image() and the slot calls work from it.
class Models : public ObjectsWorld {
protected:
    void SetUp() override {
        ObjectsWorld::SetUp();
        install({sr::write_model_file(queried_model())});
        model_ = acquire_asset(model_type, 0);
        ASSERT_NE(model_, 0u);
        // This has to come before the acquire below, since the module's entry reads the parameter
        // when it sizes the stack.
        set_stack_depth_parameter(3); // not the default, and small enough to push past
        modl_ = acquire(modl_tag);
        ASSERT_NE(modl_, 0u);
    }

    uint32_t image() { return image_of(modl_tag, modl_); }
    /// Engine parameter 9 with `depth` as its first word; 0 leaves it unset.
    void set_stack_depth_parameter(int32_t depth) {
        // The parameter word holds the address of a block, and the depth is that block's first
        // word. A depth of 0 therefore stores a null address, not a block containing 0; the entry
        // test builds that second case by hand.
        uint32_t block = 0;
        if (depth != 0) {
            block = alloc(4);
            ram.write_u32(block, static_cast<uint32_t>(depth));
        }
        ram.write_u32(game::main_segment::engine_parameter_word(modl::stack_depth_parameter), block);
    }
    // Reads a word of the module's state as signed, so that the empty stack's -1 compares
    // directly. Tests that expect an address cast the result back to unsigned.
    int32_t cell(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(image() + offset)); }

    /// A bare QzModel record with levels of these squared switch distances.
    uint32_t model_with_distances(std::initializer_list<float> squared) {
        // The record and its levels share one allocation, with the levels straight after the
        // record. Only the level pointer, the level count and the switch distances are filled in,
        // so the result suits only calls that need no other field. An empty list gives a model
        // with a count of 0.
        const uint32_t model = alloc(rec::model::bytes + rec::level::bytes * static_cast<uint32_t>(squared.size()));
        ram.write_u32(model + rec::model::levels, model + rec::model::bytes);
        ram.write_u8(model + rec::model::level_count, static_cast<uint8_t>(squared.size()));
        uint32_t level = model + rec::model::bytes;
        for (const float d : squared) {
            ram.write_u32(level + rec::level::switch_distance, bits(d));
            level += rec::level::bytes;
        }
        return model;
    }

    // The distance travels as the float's bit pattern in an integer argument. The result is a
    // level index, or 255 when no level is chosen.
    uint32_t select(uint32_t model, float squared) {
        return call_slot(modl_, modl::slot::select_level, {model, bits(squared)}).v0;
    }

    uint32_t model_ = 0;
    uint32_t modl_ = 0;
};

TEST_F(Models, EachModuleLoadsAtTwoAddressesWithEverySlotAtItsRoutine) {
    // Checks one loaded copy in two ways: each export slot must hold the load address plus that
    // export's offset, and looking up each routine's guest address must give its native function.
    // Both depend on where the image lies, which is why the test runs this at two addresses.
    const auto expect_slots = [&](const game::kit::GuestModule& module, uint32_t block) {
        const uint32_t start = image_of(module.tag(), block);
        // A failed assertion here leaves only the lambda, not the whole test. It also keeps the
        // loop below from comparing slots when the table's size is wrong.
        ASSERT_EQ(module.exports().size(), file_of(module.tag()).export_slots);
        for (uint32_t slot = 0; slot < module.exports().size(); ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), start + module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(start + routine.position), routine.function) << std::hex << routine.position;
        }
    };
    // Gives up the fixture's hold on the model module, so that the loop's first acquire loads it
    // afresh.
    release(modl_tag);
    const std::pair<const game::kit::GuestModule*, uint32_t> modules[] = {
        {&modl::module, modl::state::bss_end},
        {&game::engine::model_assets::module, game::engine::model_assets::state::bss_end},
        {&game::engine::animation_assets::module, game::engine::animation_assets::code_bytes},
    };
    for (const auto& [module, image_bytes] : modules) {
        SCOPED_TRACE(testing::Message() << std::hex << module->tag());
        const uint32_t first = acquire(module->tag());
        ASSERT_NE(first, 0u);
        expect_slots(*module, first);
        release(module->tag());
        ASSERT_NE(alloc(image_bytes), 0u); // the module's old place taken, the next load lies elsewhere
        const uint32_t second = acquire(module->tag());
        EXPECT_NE(second, first);
        expect_slots(*module, second);
        release(module->tag());
    }
    // The loop ends with each module released, so the fixture's member is pointed at a loaded
    // module again.
    modl_ = acquire(modl_tag);
}

TEST_F(Models, TheEntrySizesTheStackAndTakesItsNeighboursAndTheQueryCells) {
    EXPECT_EQ(cell(modl::state::stack_depth), 3) << "engine parameter 9's first word";
    // A matrix is 16 floats of 4 bytes, so three of them take 192 bytes, all expected to be zero
    // after the entry has run.
    EXPECT_EQ(ram.read_bytes(static_cast<uint32_t>(cell(modl::state::stack)), 64 * 3), std::vector<uint8_t>(64 * 3, 0));
    const std::pair<uint32_t, uint32_t> neighbours[] = {
        {modl::state::matrix_module, four_cc("FMTX")}, {modl::state::vector_module, four_cc("FVEC")},
        {modl::state::query_module, four_cc("QERY")},  {modl::state::intersection_module, four_cc("ISCT")},
        {modl::state::math_module, four_cc("MATH")},   {modl::state::render_state_module, four_cc("STAT")},
    };
    for (const auto& [offset, tag] : neighbours) {
        EXPECT_EQ(static_cast<uint32_t>(cell(offset)), get(tag)) << std::hex << tag;
        // Without this, a neighbour that failed to load would pass the comparison above as 0 equal
        // to 0.
        EXPECT_NE(get(tag), 0u) << std::hex << tag;
    }
    const uint32_t query = get(four_cc("QERY"));
    const uint32_t query_image = image_of(four_cc("QERY"), query);
    // The cells come in two kinds. Depths, ids, normals and flags hold pointers read out of the
    // query module's state, while the count, the object and the pole count hold the addresses of
    // words inside its image. The expected values differ accordingly: a read for the first kind, a
    // plain sum for the second.
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_depths)), ram.read_u32(query_image + qery::state::keys));
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_ids)), ram.read_u32(query_image + qery::state::ids));
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_normals)),
              ram.read_u32(query_image + qery::state::vectors));
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_count)), query_image + qery::state::count);
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_object)), query_image + qery::state::tag_word);
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::contact_flags)), ram.read_u32(query_image + qery::state::flags));
    EXPECT_EQ(static_cast<uint32_t>(cell(modl::state::pole_count)), query_image + qery::state::counter_word);

    // The shutdown releases every neighbour; with engine parameter 9 unset, or its word
    // 0, the depth is 5.
    set_stack_depth_parameter(0);
    release(modl_tag);
    EXPECT_EQ(get(four_cc("QERY")), 0u);
    EXPECT_EQ(get(four_cc("STAT")), 0u);
    modl_ = acquire(modl_tag);
    EXPECT_EQ(cell(modl::state::stack_depth), 5);
    EXPECT_EQ(ram.read_bytes(static_cast<uint32_t>(cell(modl::state::stack)), 64 * 5), std::vector<uint8_t>(64 * 5, 0));
    // Here the block exists and its first word is 0, unlike the null block address used just
    // before. Both must fall back to a depth of 5.
    const uint32_t zero_word = alloc(4);
    ram.write_u32(zero_word, 0);
    ram.write_u32(game::main_segment::engine_parameter_word(modl::stack_depth_parameter), zero_word);
    release(modl_tag);
    modl_ = acquire(modl_tag);
    EXPECT_EQ(cell(modl::state::stack_depth), 5);
}

TEST_F(Models, LevelSelectionComparesSquaredDistances) {
    const uint32_t two = model_with_distances({100.0f, 400.0f});
    // A distance equal to the first level's 100 still picks level 0, but one equal to the last
    // level's 400 is already out of range and gives 255.
    const std::pair<float, uint32_t> cases[] = {{50.0f, 0},  {100.0f, 0},   {150.0f, 1},
                                                {399.0f, 1}, {400.0f, 255}, {1000.0f, 255}};
    for (const auto& [d, level] : cases) {
        EXPECT_EQ(select(two, d), level) << d;
    }
    // With a third level added, 400 is no longer the last distance, so the same input that gave
    // 255 above now gives level 1.
    const uint32_t three = model_with_distances({100.0f, 400.0f, 900.0f});
    EXPECT_EQ(select(three, 400.0f), 1u) << "equal to an earlier level's distance: that level";
    EXPECT_EQ(select(three, 401.0f), 2u);
    EXPECT_EQ(select(model_with_distances({0.0f, 400.0f}), 1.0e9f), 0u) << "a first distance of 0: always level 0";
    // Negative zero has the bits 0x80000000, so this passes only if the first distance is tested
    // as a float and not as a word. Otherwise 5 would lie past the only level and give 255.
    EXPECT_EQ(select(model_with_distances({-0.0f}), 5.0f), 0u);
}

TEST_F(Models, TheInformationListReadsKeysAndOutputsInTurn) {
    const uint32_t out = alloc(64);
    // The fill pattern shows which words the call left alone, and which bytes of a word it wrote.
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_u32(out + 4 * i, 0xAAAAAAAAu);
    }
    // Keys 3 and 6 take no output; key 7 takes a part index and an output; key 5 writes a byte.
    game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
    // The first word is the model id and the rest is the list: key 1 with out, key 3 alone, key 2
    // with out + 4, and so on. A key that consumed one word too many or too few would shift
    // everything after it, so the later outputs also check the earlier keys. Key 12 is followed
    // directly by the closing 0.
    call.word(0).word(1).word(out).word(3).word(2).word(out + 4).word(4).word(out + 8).word(5).word(out + 12);
    call.word(6).word(7).word(1).word(out + 16).word(8).word(out + 20).word(9).word(out + 24).word(12).word(0);
    call.call_export(modl_, modl::slot::get_info);
    EXPECT_EQ(ram.read_u32(out), bits(3.5f));
    EXPECT_EQ(ram.read_u32(out + 4), 2u);
    EXPECT_EQ(ram.read_u32(out + 8), 2u);
    // The state 0x02000123 has bit 25 set, so the byte is 1. It lands in the word's top byte
    // because guest memory is big-endian, and the other three bytes keep the fill.
    EXPECT_EQ(ram.read_u32(out + 12), 0x01AAAAAAu) << "one byte: part 0's first material has bit 25";
    EXPECT_EQ(ram.read_u32(out + 16), 2u);
    EXPECT_EQ(ram.read_u32(out + 20), 0xC6u);
    EXPECT_EQ(ram.read_u32(out + 24), bits(4.0f));
    // This word lies just past the last output, so it must still hold the fill.
    EXPECT_EQ(ram.read_u32(out + 28), 0xAAAAAAAAu);

    // An id of 0xFFFF or of a model not loaded writes nothing.
    for (const uint32_t id : {0xFFFFu, 1u}) {
        game::kit::GuestCall none(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        // Key 1 would store the radius at out + 28 if the id were accepted, so the unchanged fill
        // shows that the call stopped at the id.
        none.word(id).word(1).word(out + 28).word(0).call_export(modl_, modl::slot::get_info);
        EXPECT_EQ(ram.read_u32(out + 28), 0xAAAAAAAAu);
    }
}

TEST_F(Models, PartMatricesComeBackWithTheirTranslationUnscaled) {
    const uint32_t out = alloc(64);
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_u32(out + 4 * i, bits(-1.0f));
    }
    call_slot(modl_, modl::slot::get_part_matrix, {0, 1, out});
    // The translation (8, -12, 2) is divided by the bounds scale of 4 to give (2, -3, 0.5). The
    // rest of the matrix is returned as stored.
    EXPECT_EQ(floats_at(out, 16), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -3, 0.5f, 1}));
    // Index 2 is the first one past the end. 0xFFFFFFFF is -1 when taken as signed, so it would
    // slip through a signed comparison against the upper bound alone.
    for (const uint32_t index : {2u, 0xFFFFFFFFu}) {
        // The buffer is filled again for each index, because the successful call above left a real
        // matrix in it.
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(out + 4 * i, bits(-1.0f));
        }
        call_slot(modl_, modl::slot::get_part_matrix, {0, index, out});
        EXPECT_EQ(floats_at(out, 16), std::vector<float>(16, -1.0f)) << "level 0 has two parts";
    }
}

TEST_F(Models, TheMaterialStateAndTheExtraValueAreFoundById) {
    // The call returns two values: v0 is the address of the state word in the first material of
    // level 0's first part, and v1 is the model's address. For an id that is not loaded, both are
    // 0.
    const auto found = call_slot(modl_, modl::slot::get_material_state, {0});
    const auto part = record(record(record(model_).u32(rec::model::levels)).u32(rec::level::parts));
    EXPECT_EQ(found.v0, part.u32(rec::part::materials) + rec::material::state);
    EXPECT_EQ(found.v1, model_);
    const auto missing = call_slot(modl_, modl::slot::get_material_state, {1});
    EXPECT_EQ(missing.v0, 0u);
    EXPECT_EQ(missing.v1, 0u);

    // The value goes in as float bits and is stored in the extra record that the model points to,
    // which exists here because queried_model gives the model one.
    call_slot(modl_, modl::slot::set_extra_value, {0, bits(42.5f)});
    EXPECT_EQ(record(record(model_).u32(rec::model::extra)).f32(rec::extra::value), 42.5f);
}

TEST_F(Models, TextureIdsAreReplacedAndFoundInPlace) {
    // Collects the state words in level, part, material order, which gives 0x02000123, 0x456,
    // 0x123, 0x789 for the untouched model. The strides 12, 44 and 24 are the byte sizes of the
    // level, part and material records, and the two levels are those of queried_model.
    const auto state_words = [&] {
        std::vector<uint32_t> states;
        const auto model = record(model_);
        for (uint32_t l = 0; l < 2; ++l) {
            const auto level = record(model.u32(rec::model::levels) + 12 * l);
            for (uint32_t p = 0; p < level.u8(rec::level::part_count); ++p) {
                const auto part = record(level.u32(rec::level::parts) + 44 * p);
                for (uint32_t m = 0; m < part.u8(rec::part::material_count); ++m) {
                    states.push_back(record(part.u32(rec::part::materials) + 24 * m).u32(rec::material::state));
                }
            }
        }
        return states;
    };
    const std::vector<uint32_t> before = state_words();
    call_slot(modl_, modl::slot::replace_texture, {model_, 0xABC, 0x001});
    EXPECT_EQ(state_words(), before) << "an id no material uses changes nothing";
    // The model has 2 + 1 + 1 materials, so the render state's slot 9 is called once for each of
    // them even though none matches.
    EXPECT_EQ(calls_to(render_state_tag, 9).size(), 4u);

    call_slot(modl_, modl::slot::replace_texture, {model_, 0x123, 0x0FE});
    // Both materials using 0x123 change, in different parts, and the first keeps its upper bits:
    // 0x02000123 becomes 0x020000FE.
    EXPECT_EQ(state_words(), (std::vector<uint32_t>{0x020000FEu, 0x456u, 0x0FEu, 0x789u}));

    const uint32_t out = alloc(16);
    // The result is the number of matching materials, and their addresses are written to out in
    // the order they are met. The id searched for is the one the replacement above has just put
    // in.
    EXPECT_EQ(call_slot(modl_, modl::slot::find_texture, {model_, out, 0x0FE}).v0, 2u);
    const auto level0 = record(record(model_).u32(rec::model::levels));
    const uint32_t first_part_materials = record(level0.u32(rec::level::parts)).u32(rec::part::materials);
    EXPECT_EQ(ram.read_u32(out), first_part_materials);
    EXPECT_EQ(ram.read_u32(out + 4), record(level0.u32(rec::level::parts) + 44).u32(rec::part::materials));
    EXPECT_EQ(call_slot(modl_, modl::slot::find_texture, {model_with_distances({}), out, 0x0FE}).v0, 0u);
}

TEST_F(Models, TheMatrixStackKeepsProductsAndCountsPushesPastItsDepth) {
    // The entry leaves this word as the module's data has it, so callers have to reset the stack
    // before the first push.
    EXPECT_EQ(cell(modl::state::stack_top), static_cast<int32_t>(image_word(modl_tag, modl::state::stack_top)))
        << "before the first reset, the module's data";
    const uint32_t depth = static_cast<uint32_t>(cell(modl::state::stack_depth));
    ASSERT_EQ(depth, 3u);
    call_slot(modl_, modl::slot::stack_reset);
    EXPECT_EQ(cell(modl::state::stack_top), -1);
    call_slot(modl_, modl::slot::stack_pop);
    EXPECT_EQ(cell(modl::state::stack_top), -1) << "a pop of the empty stack stays at -1";

    // One push more than the depth of 3. Different scales show in the product which matrices took
    // part.
    const float scales[] = {2.0f, 3.0f, 5.0f, 7.0f};
    for (const float s : scales) {
        const uint32_t m = alloc(64);
        put_floats(m, {s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
        call_slot(modl_, modl::slot::stack_push, {m});
    }
    // The top is an index: three pushes fill entries 0 to 2, and the fourth raises it to 3 without
    // storing a matrix. Counting it keeps pushes and pops paired.
    EXPECT_EQ(cell(modl::state::stack_top), 3) << "the fourth push is counted";
    call_slot(modl_, modl::slot::stack_pop);
    const uint32_t top = call_slot(modl_, modl::slot::stack_top).v0;
    // The pop undoes only the counted push, so the top is again the third matrix, two entries of
    // 64 bytes into the stack. The factor 7 is absent from the product: 2 * 3 * 5 = 30.
    EXPECT_EQ(top, static_cast<uint32_t>(cell(modl::state::stack)) + 2 * 64);
    // m3 x m2 x m1 (the pushed one applied first): x scaled by 30, the translations
    // carried through the scales of the ones below: 1 * 3 * 2 + 1 * 2 + 1 = 9.
    EXPECT_EQ(floats_at(top, 16), (std::vector<float>{30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 0, 0, 1}));
    // The first push has nothing below it and is a copy; the second and third are multiplications.
    // The fourth calls neither.
    EXPECT_EQ(calls_to(four_cc("FMTX"), modl::fmtx_slot::copy).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("FMTX"), modl::fmtx_slot::mul).size(), 2u);
}

TEST_F(Models, AReloadStartsTheStackOver) {
    // The reset writes -1 to the top, so the word has been changed at run time before the module
    // is released. After the reload it must match the module's own data again.
    call_slot(modl_, modl::slot::stack_reset);
    release(modl_tag);
    modl_ = acquire(modl_tag);
    EXPECT_EQ(cell(modl::state::stack_top), static_cast<int32_t>(image_word(modl_tag, modl::state::stack_top)));
}

} // namespace
} // namespace models_test
} // namespace objects_test

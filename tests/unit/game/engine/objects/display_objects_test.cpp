// The display-object module: loaded at two addresses with its slots answering and the
// suspend word's address in its last slot; its entry sizing the pool from engine
// parameter 10 or the defaults 100, 100 and 300, taking its neighbours, the channel count and
// the query module's cells; allocation, release and the model an object names with its
// matrix array; the keyed setter and getter; joint matrices in the model's scaled space;
// joint rotations; light colours; the frame callback's place on a channel's list; bad
// indices kept inside the pool; a reload starting over and giving the heap back.
#include <gtest/gtest.h>

#include "display_objects_world.h"
#include "game/engine/collision/query_buffer.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "trelic/function_lookup.h"

namespace objects_test {
namespace display_objects_test {
namespace {

namespace d = game::engine::display_objects;
namespace sr = synthetic_rom;
using Prototype = game::kit::ArgumentLayout::Prototype;

// The index that alloc returns when the pool has no free record. Its value is also what an empty
// record's model field holds and what get_model answers for an index past the pool.
constexpr uint32_t no_object = 0xFFFF;

/// A model of `matrices` joint matrices (matrix k translated by (k, 10k, 100k) and
/// scaled by k + 1 on x), one level of `parts` parts, these flags and bounds scale.
sr::ModelAsset model_with(uint32_t matrices, float bounds_scale = 1.0f, uint8_t flags = 0, uint32_t parts = 1) {
    sr::ModelAsset model;
    model.flags = flags;
    // The radius gives away the matrix count, so a test can tell which model an object took it
    // from: 3 matrices give 5.5 and 4 give 6.5.
    model.radius = 2.5f + static_cast<float>(matrices);
    model.bounds_scale = bounds_scale;
    sr::ModelLevel level{0, 0.0f, {}};
    for (uint32_t p = 0; p < parts; ++p) {
        level.parts.push_back({static_cast<uint8_t>(p), 0, 0, {}, 0, {}});
    }
    model.levels = {level};
    for (uint32_t k = 0; k < matrices; ++k) {
        std::array<float, 16> m =
            translation(static_cast<float>(k), 10.0f * static_cast<float>(k), 100.0f * static_cast<float>(k));
        // With a different x scale and translation in each matrix, a copy from the wrong joint
        // cannot compare equal. Matrix 0 comes out as the identity.
        m[0] = static_cast<float>(k + 1);
        model.matrices.push_back(m);
    }
    return model;
}

/// Model ids of the fixture's directory.
namespace id {
// The ids are positions in the list that SetUp installs, so the two must keep the same order.
constexpr uint32_t four = 0;       // 4 matrices, scale 1, query flags
constexpr uint32_t six = 1;        // 6 matrices, scale 1
constexpr uint32_t two = 2;        // 2 matrices
constexpr uint32_t scaled = 3;     // 3 matrices, bounds scale 2
constexpr uint32_t one = 4;        // 1 matrix
constexpr uint32_t not_loaded = 5; // a file never acquired
} // namespace id

// Loads the module with a small pool and a directory of models that differ in matrix count, bounds
// scale and flags. The tests call the module through its export slots and then read its records
// and state cells straight from guest memory.
class DisplayObjects : public DisplayObjectsWorld {
protected:
    void SetUp() override {
        DisplayObjectsWorld::SetUp();
        install({sr::write_model_file(model_with(4, 1.0f, 0x04, 3)), sr::write_model_file(model_with(6)),
                 sr::write_model_file(model_with(2)), sr::write_model_file(model_with(3, 2.0f)),
                 sr::write_model_file(model_with(1)), sr::write_model_file(model_with(2))});
        // The loop stops at id::one, so the last file is in the directory but stays unloaded,
        // which the failed model changes rely on.
        for (uint32_t m = id::four; m <= id::one; ++m) {
            ASSERT_NE(acquire_asset(model_type, m), 0u);
        }
        // A pool of 6, so that the tests fill it; sizes other than the defaults.
        set_pool_parameter(6, 7, 9);
        // The module must be acquired after the parameter is written, because its entry sizes the
        // pool from it while loading.
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
    }

    uint32_t alloc_object() { return call_dobj(d::slot::alloc); }
    void set_model(uint32_t index, uint32_t model) { call_dobj(d::slot::set_model, {index, model}); }
    // The allocation is not checked here, so a caller must leave room in the pool of 6; with a
    // full pool the model would be set on no_object.
    uint32_t with_model(uint32_t model) {
        const uint32_t index = alloc_object();
        set_model(index, model);
        return index;
    }
    // Word 8 of the loaded model record is the address of its matrix array. A matrix is 16 floats,
    // or 64 bytes, so matrix 2 lies 128 bytes in.
    uint32_t model_matrix(uint32_t model, uint32_t k) {
        return record(call(qzAssetGet, {model_type, model})).u32(8) + 64 * k;
    }
};

// Runs the same checks at two load addresses, so an address that was not relocated with the image
// shows up in the second round.
TEST_F(DisplayObjects, LoadsAtTwoAddressesWithEverySlotAtItsRoutineAndTheSuspendWordInTheLast) {
    for (int round = 0; round < 2; ++round) {
        const uint32_t start = image_of(d::module.tag(), dobj_);
        ASSERT_EQ(d::module.exports().size(), file_of(d::module.tag()).export_slots);
        // The loop stops short of the last slot, which holds the address of a data word and not a
        // routine, and so is checked separately.
        for (uint32_t slot = 0; slot < d::slot::suspend_word; ++slot) {
            const uint32_t offset = d::module.exports()[slot];
            // An export without a routine is marked by a sentinel offset. Its slot must read 0,
            // not the image start plus that sentinel.
            const uint32_t expected = offset == game::kit::empty_export_slot ? 0 : start + offset;
            EXPECT_EQ(game::kit::export_slot(rdram(), dobj_, slot), expected) << slot;
        }
        EXPECT_EQ(game::kit::export_slot(rdram(), dobj_, d::slot::suspend_word), start + d::state::suspend);
        for (const game::kit::Routine& routine : d::module.routines()) {
            // The slots hold guest addresses; this checks that the function table leads from such
            // an address to the native routine, including routines that have no slot.
            EXPECT_EQ(LOOKUP_FUNC(start + routine.position), routine.function) << std::hex << routine.position;
        }
        const uint32_t first = dobj_;
        release(d::module.tag());
        ASSERT_NE(alloc(d::state::data_end), 0u); // the old place taken: the next load lies elsewhere
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
        EXPECT_NE(dobj_, first);
    }
}

// The fixture's sizes 6, 7 and 9 differ from each other and from the defaults, so swapped or
// ignored parameter words would be noticed.
TEST_F(DisplayObjects, EntryTakesThePoolSizesTheNeighboursTheChannelsAndTheQueryCells) {
    EXPECT_EQ(cells().s32(d::state::capacity), 6);
    EXPECT_EQ(cells().s32(d::state::second_count), 7);
    EXPECT_EQ(cells().s32(d::state::third_count), 9);
    EXPECT_EQ(cells().s32(d::state::high_water), 0);
    // A filter of -1 means no filter, so queries after a load consider all objects and parts.
    EXPECT_EQ(cells().s32(d::state::object_filter), -1);
    EXPECT_EQ(cells().s32(d::state::part_filter), -1);
    EXPECT_EQ(cells().s32(d::state::channel_count), 3);
    for (uint32_t channel = 0; channel < 3; ++channel) {
        // A factor of 1 leaves distances as they are until set_distance_scale changes a channel.
        EXPECT_EQ(float_at(cells().u32(d::state::distance_factors) + 4 * channel), 1.0f);
    }
    for (uint32_t index = 0; index < 6; ++index) {
        EXPECT_EQ(object(index).u16(d::dobj::model), 0xFFFFu);
        EXPECT_EQ(object(index).u8(d::dobj::in_use), 0u);
    }
    const std::pair<uint32_t, uint32_t> neighbours[] = {
        {four_cc("FMTX"), d::state::matrix_module},       {four_cc("QUAT"), d::state::quaternion_module},
        {four_cc("FVEC"), d::state::vector_module},       {four_cc("IMTX"), d::state::fixed_matrix_module},
        {four_cc("STAT"), d::state::render_state_module}, {four_cc("GMGR"), d::state::graphics_module},
        {four_cc("MODL"), d::state::model_module},        {four_cc("MATH"), d::state::math_module},
        {four_cc("CHAN"), d::state::channel_module},      {four_cc("CBCK"), d::state::callback_module},
        {four_cc("QERY"), d::state::query_module},        {four_cc("ISCT"), d::state::intersection_module},
        {four_cc("TERR"), d::state::terrain_module},      {four_cc("LGHT"), d::state::light_module},
    };
    // The expected value is asked of the module manager at run time, so the check does not depend
    // on where the neighbours were loaded.
    for (const auto& [tag, cell] : neighbours) {
        EXPECT_EQ(cells().u32(cell), call(qzModuleGet, {tag})) << std::hex << tag;
    }
    namespace q = game::engine::query_buffer;
    const uint32_t qery = cells().u32(d::state::query_module);
    const std::pair<uint32_t, uint32_t> query_cells[] = {
        {d::qery_slot::get_keys, d::state::contact_depths},      {d::qery_slot::get_ids, d::state::contact_ids},
        {d::qery_slot::get_vectors, d::state::contact_normals},    {d::qery_slot::get_flags, d::state::contact_flags},
        {d::qery_slot::get_tag_ptr, d::state::contact_object}, {d::qery_slot::get_count_ptr, d::state::contact_count},
        {d::qery_slot::get_counter_ptr, d::state::pole_count},
    };
    for (const auto& [getter, cell] : query_cells) {
        // Without this check a getter that answered 0 would agree with a cell that was not filled
        // in, and the comparison below would pass.
        EXPECT_NE(cells().u32(cell), 0u) << getter;
        EXPECT_EQ(cells().u32(cell), call_slot(qery, getter).v0) << getter;
    }
}

TEST_F(DisplayObjects, ParameterSizesThePoolAndAZeroWordOrNoParameterTakesTheDefault) {
    release(d::module.tag());
    // A zero in the parameter word stands for no parameter at all, so all three sizes fall back to
    // their defaults.
    ram.write_u32(game::main_segment::engine_parameter_word(d::pool_parameter), 0);
    dobj_ = acquire_dobj();
    EXPECT_EQ(cells().s32(d::state::capacity), 100);
    EXPECT_EQ(cells().s32(d::state::second_count), 100);
    EXPECT_EQ(cells().s32(d::state::third_count), 300);
    // Allocating to the end proves that the default capacity is backed by real records, handed out
    // in index order; the next request must fail.
    for (uint32_t index = 0; index < 100; ++index) {
        ASSERT_EQ(alloc_object(), index);
    }
    EXPECT_EQ(alloc_object(), no_object);

    release(d::module.tag());
    // Just the middle word is zero, so that one size takes its default of 100 while its neighbours
    // keep 5 and 44.
    set_pool_parameter(5, 0, 44);
    dobj_ = acquire_dobj();
    EXPECT_EQ(cells().s32(d::state::capacity), 5);
    EXPECT_EQ(cells().s32(d::state::second_count), 100);
    EXPECT_EQ(cells().s32(d::state::third_count), 44);
    for (uint32_t index = 0; index < 5; ++index) {
        EXPECT_EQ(alloc_object(), index);
    }
    EXPECT_EQ(alloc_object(), no_object);
    // The refused allocation above must not raise the mark, which would otherwise pass the
    // capacity and let index checks admit a record outside the pool.
    EXPECT_EQ(cells().s32(d::state::high_water), 5);
}

// Follows record 1 through free and reuse. The flags outlive both, and setting a model is what
// brings them in line with that model.
TEST_F(DisplayObjects, AFreedRecordIsReusedFirstAndKeepsItsFlagsUntilAModelIsSet) {
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(alloc_object(), k);
    }
    set_model(1, id::six);
    call_dobj(d::slot::set_flags, {1, d::flag::drawable});
    call_dobj(d::slot::free, {1});
    EXPECT_EQ(object(1).u16(d::dobj::model), 0xFFFFu);
    EXPECT_EQ(object(1).u32(d::dobj::matrices), 0u);
    EXPECT_EQ(object(1).u8(d::dobj::in_use), 0u);
    // The hole at index 1 is filled before record 3 is touched, so the high water mark stays at 3.
    EXPECT_EQ(alloc_object(), 1u);
    EXPECT_EQ(cells().s32(d::state::high_water), 3);
    // A light of -1 means that the object holds no response handle, so the first set_light_colours
    // has nothing to release.
    EXPECT_EQ(object(1).s16(d::dobj::light), -1);
    EXPECT_EQ(call_dobj(d::slot::get_flags, {1}), d::flag::drawable);
    // This model was built with flags 0x04, so the object becomes queried as well as drawable;
    // model six has flags 0 and gives drawable alone.
    set_model(1, id::four); // a model with query flags
    EXPECT_EQ(call_dobj(d::slot::get_flags, {1}), uint32_t{d::flag::queried | d::flag::drawable});
    set_model(2, id::six);
    EXPECT_EQ(call_dobj(d::slot::get_flags, {2}), d::flag::drawable);
}

TEST_F(DisplayObjects, FlagOperationsActBelowTheHighWaterMarkOnly) {
    const uint32_t index = with_model(id::six);
    call_dobj(d::slot::set_flags, {index, 0x12});
    call_dobj(d::slot::add_flags, {index, 0x41});
    call_dobj(d::slot::clear_flags, {index, 0x10});
    // Set to 0x12, with 0x41 added it is 0x53, and with 0x10 cleared it is 0x43.
    EXPECT_EQ(call_dobj(d::slot::get_flags, {index}), 0x43u);
    // One object is allocated, so the mark is 1 and record 1 is real memory that is not in use.
    // Writes to it must be dropped, and reading it gives 0.
    const uint32_t beyond = index + 1; // in the pool, above the mark
    for (const uint32_t slot : {d::slot::set_flags, d::slot::add_flags}) {
        call_dobj(slot, {beyond, 0xFF});
    }
    EXPECT_EQ(object(beyond).u8(d::dobj::flags), 0u);
    EXPECT_EQ(call_dobj(d::slot::get_flags, {beyond}), 0u);
    EXPECT_EQ(call_dobj(d::slot::get_flags, {0xFFFFFFFFu}), 0u);
}

TEST_F(DisplayObjects, IndicesPastThePoolWriteNothing) {
    // Fill the pool, then aim every operation at indices past it: the heap past the pool
    // (the drawn list and whatever follows) stays as it was.
    for (uint32_t k = 0; k < 6; ++k) {
        set_model(alloc_object(), id::two);
    }
    const uint32_t pose = new_matrix(translation(1, 2, 3));
    const uint32_t quaternions = alloc(64);
    const uint32_t joints = alloc(4);
    const uint32_t pool_end = cells().u32(d::state::pool) + 6 * d::dobj::bytes;
    // A snapshot of the 0x400 bytes after the last record, taken once the pool is full, since
    // setting the models itself allocates from the heap.
    std::vector<uint32_t> before;
    for (uint32_t at = pool_end; at < pool_end + 0x400; at += 4) {
        before.push_back(ram.read_u32(at));
    }
    // The values cover the first index past the end, larger ones, the greatest signed value and
    // -1, which a signed comparison with the upper limit alone would let through.
    for (const uint32_t bad : {6u, 7u, 100u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        call_dobj(d::slot::swap_model, {bad, id::six});
        call_dobj(d::slot::set_model, {bad, id::six});
        call_dobj(d::slot::free, {bad});
        call_dobj(d::slot::set_flags, {bad, 0xFF});
        call_dobj(d::slot::add_flags, {bad, 0xFF});
        call_dobj(d::slot::clear_flags, {bad, 0xFF});
        call_dobj(d::slot::set_light_colours, {bad, 1, 2, 3});
        call_dobj(d::slot::set_joint_matrix, {bad, 0, pose, 0});
        caller().word(bad).word(d::set_key::part_mask).word(0xFFFFFFFFu).word(0).call_export(dobj_, d::slot::set);
        EXPECT_EQ(call_dobj(d::slot::get_model, {bad}), 0xFFFFu);
        EXPECT_EQ(call_dobj(d::slot::get_joint_rotations, {bad, quaternions, joints}), 0u);
    }
    // A joint past the object's array is not written either.
    call_dobj(d::slot::set_joint_matrix, {0, 2, pose, 0});
    call_dobj(d::slot::set_joint_matrix, {0, 0xFFFFFFFFu, pose, 0});
    for (uint32_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(ram.read_u32(pool_end + 4 * k), before[k]) << k;
    }
    // The pool must still be full: had one of the bad free calls released a real record, this
    // allocation would get it.
    EXPECT_EQ(alloc_object(), no_object);
}

// The model's bounds scale is 2. The root's axes are stored divided by it and the joints'
// translations multiplied by it, and the getter reverses both.
TEST_F(DisplayObjects, SetModelCopiesTheModelsMatricesWithTheRootInScaledSpace) {
    const uint32_t index = with_model(id::scaled);
    const game::kit::GuestRecord o = object(index);
    EXPECT_EQ(o.u16(d::dobj::model), id::scaled);
    EXPECT_EQ(o.u16(d::dobj::matrix_count), 3u);
    // 2.5 plus the model's 3 matrices.
    EXPECT_EQ(o.f32(d::dobj::radius), 5.5f);
    EXPECT_EQ(o.u32(d::dobj::part_mask), 0u);
    std::array<float, 16> root = matrix_at(model_matrix(id::scaled, 0));
    // The first 12 floats are the three axis rows; the translation in floats 12 to 14 is not
    // scaled on the root.
    for (uint32_t k = 0; k < 12; ++k) {
        root[k] *= 0.5f;
    }
    EXPECT_EQ(matrix_at(joint_matrix(index, 0)), root);
    // The model's own joint matrices are copied as they are, because they are already in the
    // scaled space.
    EXPECT_EQ(matrix_at(joint_matrix(index, 2)), matrix_at(model_matrix(id::scaled, 2)));

    // Reading back undoes the scaled space: the root unscaled, a joint's translation divided.
    const uint32_t out = alloc(64);
    call_dobj(d::slot::get_joint_matrix, {index, 0, out});
    EXPECT_EQ(matrix_at(out), matrix_at(model_matrix(id::scaled, 0)));
    call_dobj(d::slot::get_joint_matrix, {index, 2, out});
    // The stored translation (2, 20, 200) is divided by 2, while the x scale of 3 comes back
    // untouched.
    EXPECT_EQ(matrix_at(out), (std::array<float, 16>{3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 10, 100, 1}));

    // Writing a joint goes the other way; a part index past level 0 leaves it unscaled.
    call_dobj(d::slot::set_joint_matrix, {index, 1, new_matrix(translation(1, 2, 3)), 0});
    // The translation (1, 2, 3) times the bounds scale 2.
    EXPECT_EQ(matrix_at(joint_matrix(index, 1)), translation(2, 4, 6));
    call_dobj(d::slot::set_joint_matrix, {index, 0, new_matrix(translation(4, 4, 4)), 0});
    EXPECT_EQ(matrix_at(joint_matrix(index, 0)),
              (std::array<float, 16>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 4, 4, 4, 1}));
    // The last argument is a part index. This model has a single part, so index 1 is past its
    // level and the translation is stored as given.
    call_dobj(d::slot::set_joint_matrix, {index, 1, new_matrix(translation(1, 2, 3)), 1});
    EXPECT_EQ(matrix_at(joint_matrix(index, 1)), translation(1, 2, 3));
}

// Poses all four joints, then moves to a larger model and to a smaller one. Joints that both
// models have keep their pose, and joints new to the object start from the model's matrices.
TEST_F(DisplayObjects, ChangingModelsKeepsTheMatricesBothHaveAndTheSameIdChangesNothing) {
    const uint32_t index = with_model(id::four);
    const std::array<float, 16> posed = translation(7, 8, 9);
    for (uint32_t joint = 0; joint < 4; ++joint) {
        call_dobj(d::slot::set_joint_matrix, {index, joint, new_matrix(posed), 0});
    }
    set_model(index, id::four); // the same id: the pose stays
    EXPECT_EQ(matrix_at(joint_matrix(index, 3)), posed);

    set_model(index, id::six);
    EXPECT_EQ(object(index).u16(d::dobj::matrix_count), 6u);
    for (uint32_t joint = 0; joint < 4; ++joint) {
        EXPECT_EQ(matrix_at(joint_matrix(index, joint)), posed) << joint;
    }
    for (uint32_t joint = 4; joint < 6; ++joint) {
        EXPECT_EQ(matrix_at(joint_matrix(index, joint)), matrix_at(model_matrix(id::six, joint))) << joint;
    }
    set_model(index, id::two);
    EXPECT_EQ(object(index).u16(d::dobj::matrix_count), 2u);
    EXPECT_EQ(matrix_at(joint_matrix(index, 1)), posed);

    // A model that is not loaded changes nothing; a swap keeps the matrices.
    const uint32_t matrices = object(index).u32(d::dobj::matrices);
    set_model(index, id::not_loaded);
    call_dobj(d::slot::swap_model, {index, id::not_loaded});
    EXPECT_EQ(object(index).u16(d::dobj::model), id::two);
    call_dobj(d::slot::swap_model, {index, id::six});
    EXPECT_EQ(call_dobj(d::slot::get_model, {index}), id::six);
    EXPECT_EQ(object(index).u32(d::dobj::matrices), matrices);
    // A swap changes the model id but neither the array nor its count, so the count still says how
    // many matrices the object owns, although model six has 6.
    EXPECT_EQ(object(index).u16(d::dobj::matrix_count), 2u);
}

TEST_F(DisplayObjects, KeyedSetterReadsWordsAndDoublesAndTheGetterSkipsUnknownKeysAlone) {
    const uint32_t index = with_model(id::four);
    // The arguments are a run of keys, each followed by its values, and a key of 0 ends it. The
    // variadic prototype is needed because the radius keys take a double among the words.
    game::kit::GuestCall(rdram(), &ctx_, Prototype::variadic)
        .word(index)
        .word(d::set_key::hide_part)
        .word(33)
        .word(d::set_key::scaled_radius)
        .double_precision(2.0)
        .word(d::set_key::pre_draw)
        .word(0x80400000u)
        .word(0x11)
        .word(d::set_key::post_draw)
        .word(0x80400100u)
        .word(0x22)
        .word(0x10000 | d::set_key::user_byte) // only the low 16 bits are the key
        .word(0x1FE)
        .word(0)
        .call_export(dobj_, d::slot::set);
    const game::kit::GuestRecord o = object(index);
    // The part number wraps at 32, so hiding part 33 sets bit 1, which is the value 2. A set bit
    // means hidden.
    EXPECT_EQ(o.u32(d::dobj::part_mask), 2u);
    // The scaled radius multiplies the model's radius: 2.0 times 6.5, as this model has 4
    // matrices.
    EXPECT_EQ(o.f32(d::dobj::radius), 13.0f);
    EXPECT_EQ(o.u32(d::dobj::pre_draw), 0x80400000u);
    EXPECT_EQ(o.u32(d::dobj::pre_draw_argument), 0x11u);
    EXPECT_EQ(o.u32(d::dobj::post_draw), 0x80400100u);
    EXPECT_EQ(o.u32(d::dobj::post_draw_argument), 0x22u);
    // The field is one byte, so 0x1FE keeps its low byte.
    EXPECT_EQ(o.u8(d::dobj::user_byte), 0xFEu);

    game::kit::GuestCall(rdram(), &ctx_, Prototype::variadic)
        .word(index)
        .word(d::set_key::part_mask)
        .word(0xF0F0F0F0u)
        .word(d::set_key::show_part)
        .word(36)
        .word(d::set_key::radius)
        .double_precision(0.1)
        .word(0)
        .call_export(dobj_, d::slot::set);
    // Showing part 36 clears bit 4, again modulo 32, and turns the low byte 0xF0 into 0xE0. The
    // mask key comes first in the list, so the later key works on its result.
    EXPECT_EQ(o.u32(d::dobj::part_mask), 0xF0F0F0E0u);
    EXPECT_EQ(o.f32(d::dobj::radius), 0.1f);

    const uint32_t words = alloc(12);
    // Keys 5 and 9 are unknown and come without a pointer. The getter must step over that one word
    // alone, or it would take the next key for an address and lose its place.
    call_dobj(d::slot::get, {index, 5, d::get_key::model, words, d::get_key::part_mask, words + 4, 9,
                             d::get_key::radius, words + 8, 0});
    EXPECT_EQ(ram.read_u32(words), id::four);
    EXPECT_EQ(ram.read_u32(words + 4), 0xF0F0F0E0u);
    EXPECT_EQ(float_at(words + 8), 0.1f);
}

TEST_F(DisplayObjects, JointRotationsAreQuaternionsOfEveryJointButTheRoot) {
    const uint32_t index = with_model(id::four);
    // Joint 2 turned a quarter about z.
    call_dobj(d::slot::set_joint_matrix, {index, 2, new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0});
    const uint32_t quaternions = alloc(64);
    const uint32_t joints = alloc(8);
    // The filler shows how far the joint list is written: three bytes, with the fourth left at
    // 0xEE.
    call(qzMemSet, {joints, 0xEE, 8});
    EXPECT_EQ(call_dobj(d::slot::get_joint_rotations, {index, quaternions, joints}), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        // The list holds joint numbers as bytes, starting at 1 because the root is left out.
        EXPECT_EQ(ram.read_u8(joints + k), k + 1);
    }
    EXPECT_EQ(ram.read_u8(joints + 3), 0xEEu);
    // Joint 2 is the second entry, 16 bytes in, with z at offset 8 and w at 12. A quarter turn has
    // a half angle of 45 degrees, so both have the size of the square root of 0.5. The sign is
    // ignored since a quaternion and its negative are the same rotation.
    const float w = float_at(quaternions + 16 + 12);
    EXPECT_NEAR(std::abs(w), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(std::abs(float_at(quaternions + 16 + 8)), std::sqrt(0.5f), 1e-6f);

    // An object with just a root has no rotations to report: the count is 0 and the joint list is
    // not touched.
    const uint32_t single = with_model(id::one);
    call(qzMemSet, {joints, 0xEE, 8});
    EXPECT_EQ(call_dobj(d::slot::get_joint_rotations, {single, quaternions, joints}), 0u);
    EXPECT_EQ(ram.read_u8(joints), 0xEEu);
}

TEST_F(DisplayObjects, LightColoursGoToTheResponseDescriptionAndReplaceTheHandle) {
    const uint32_t index = with_model(id::four);
    call_dobj(d::slot::set_light_colours, {index, 0x11111111u, 0x22222222u, 0x33333333u});
    ASSERT_EQ(response_requests_.size(), 1u);
    // The colours reach the response description in the reverse of the order in which the slot
    // takes them.
    EXPECT_EQ(response_requests_[0], (ResponseRequest{0x33333333u, 0x22222222u, 0x11111111u}));
    EXPECT_EQ(object(index).s16(d::dobj::light), first_response);
    // The object's handle was still -1, so there was nothing to give back.
    EXPECT_TRUE(calls_to(light_tag, light_slot::release_response).empty());
    call_dobj(d::slot::set_light_colours, {index, 1, 2, 3});
    const auto releases = calls_to(light_tag, light_slot::release_response);
    ASSERT_EQ(releases.size(), 1u);
    // The second call must release the handle from the first, or that response would be lost once
    // the object stores the new one.
    EXPECT_EQ(releases[0].word(0), static_cast<uint32_t>(first_response));
    EXPECT_EQ(object(index).s16(d::dobj::light), first_response + 1);
}

TEST_F(DisplayObjects, SmallSlotsKeepTheFiltersTheFactorsAndTheChannelsCallback) {
    call_dobj(d::slot::set_query_filter, {4, 0xFFFFFFFFu});
    EXPECT_EQ(cells().s32(d::state::object_filter), 4);
    EXPECT_EQ(cells().s32(d::state::part_filter), -1);
    EXPECT_EQ(call_dobj(d::slot::stub, {1, 2, 3}), 0u);
    caller().word(2).single(4.0f).call_export(dobj_, d::slot::set_distance_scale);
    const uint32_t factors = cells().u32(d::state::distance_factors);
    // The slot stores the reciprocal, so a scale of 4 becomes 0.25, and channel 2 is the third
    // float of the array.
    EXPECT_EQ(float_at(factors + 8), 0.25f);
    // Channels the array lacks write nothing.
    std::vector<uint32_t> before;
    for (uint32_t at = factors; at < factors + 0x400; at += 4) {
        before.push_back(ram.read_u32(at));
    }
    // With three channels, 3 is the first index past the array, and 0xFFFFFFFF would address the
    // word before it.
    for (const uint32_t channel : {3u, 40u, 0xFFFFFFFFu}) {
        caller().word(channel).single(8.0f).call_export(dobj_, d::slot::set_distance_scale);
    }
    for (uint32_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(ram.read_u32(factors + 4 * k), before[k]) << k;
    }

    // The callback has a guest address that depends on the load, so it is worked out from the
    // image start and the routine's offset.
    const uint32_t callback = image_of(d::module.tag(), dobj_) + d::qzDobjFrameCallback_offset;
    // The list of calls may hold callbacks of other modules, so the search keeps those that name
    // this routine.
    const auto frame_callbacks = [&] {
        std::vector<std::array<uint32_t, 4>> found;
        for (const engine_test::SpyCall& add : calls_to(four_cc("CBCK"), d::cbck_slot::add)) {
            if (add.word(1) == callback) {
                found.push_back(add.registers());
            }
        }
        return found;
    };
    // Loading the module does not register the frame callback; attach_channel does.
    EXPECT_TRUE(frame_callbacks().empty());
    call_dobj(d::slot::attach_channel, {1});
    EXPECT_EQ(frame_callbacks(), (std::vector<std::array<uint32_t, 4>>{{channel_list, callback, 0, 60}}));

    const uint32_t word = alloc(4);
    // The list's address is written through the pointer, while the return value is 0, as no frame
    // has been drawn.
    EXPECT_EQ(call_dobj(d::slot::get_drawn_list, {word}), 0u);
    EXPECT_EQ(ram.read_u32(word), cells().u32(d::state::drawn_list));
}

TEST_F(DisplayObjects, UnloadGivesEveryBlockBackButTheFactorsAndReloadStartsOver) {
    release(d::module.tag());
    // The baseline is taken with the module unloaded. Whatever the fixture's own load left behind
    // is already counted in it.
    const uint32_t before = largest_heap_block();
    dobj_ = acquire_dobj();
    // Two objects still own matrix arrays at the release below, so unloading has to free them
    // without any call to free.
    with_model(id::six);
    with_model(id::four);
    call_dobj(d::slot::set_query_filter, {1, 1});
    call_dobj(d::slot::set_flags, {0, 0x40});
    // The address must be read before the release, because the cell that holds it goes away with
    // the module.
    const uint32_t factors = cells().u32(d::state::distance_factors);
    release(d::module.tag());
    // Only the factor array (3 floats) stays taken.
    call(qzMemFree, {factors});
    EXPECT_EQ(largest_heap_block(), before);
    dobj_ = acquire_dobj();
    EXPECT_EQ(cells().s32(d::state::high_water), 0);
    EXPECT_EQ(cells().s32(d::state::object_filter), -1);
    EXPECT_EQ(cells().u16(d::state::drawn_count), 0u);
    EXPECT_EQ(object(0).u16(d::dobj::model), 0xFFFFu);
    // The flag 0x40 set before the release must not survive, although flags do survive freeing a
    // record within one load.
    EXPECT_EQ(object(0).u8(d::dobj::flags), 0u);
}

TEST_F(DisplayObjects, AHeapWithoutRoomLeavesTheObjectAsItWasAndThePoolEmpty) {
    const uint32_t index = with_model(id::two);
    const uint32_t matrices = object(index).u32(d::dobj::matrices);
    const float radius = object(index).f32(d::dobj::radius);
    // Address 0 is where a matrix copy would land if a failed allocation were used as its target.
    // The range is the size of model six's array, 6 matrices of 64 bytes.
    std::vector<uint32_t> low_memory;
    for (uint32_t at = 0x80000000u; at < 0x80000000u + 6 * 64; at += 4) {
        low_memory.push_back(ram.read_u32(at));
    }
    // With nothing left to allocate, the larger matrix array cannot be made. The model, array,
    // count and radius must then all stay as they were, because a half-done change would leave the
    // count out of step with the array.
    const std::vector<uint32_t> taken = fill_heap_leaving(0);
    set_model(index, id::six);
    // The heap is given back before the checks, since the module is released and loaded again
    // further down.
    give_back(taken);
    EXPECT_EQ(object(index).u16(d::dobj::model), id::two);
    EXPECT_EQ(object(index).u32(d::dobj::matrices), matrices);
    EXPECT_EQ(object(index).u16(d::dobj::matrix_count), 2u);
    EXPECT_EQ(object(index).f32(d::dobj::radius), radius);
    for (uint32_t k = 0; k < low_memory.size(); ++k) {
        ASSERT_EQ(ram.read_u32(0x80000000u + 4 * k), low_memory[k]) << "nothing is written through address 0";
    }

    // A pool the heap cannot hold: no pool at all, and no object is handed out.
    release(d::module.tag());
    // Over a million records is more than the heap can hold, and the zeros leave the other two
    // sizes at their defaults.
    set_pool_parameter(0x100000, 0, 0);
    dobj_ = acquire_dobj();
    // The load itself still succeeds. The capacity drops to 0 with the missing pool, so the later
    // slots find no valid index.
    ASSERT_NE(dobj_, 0u);
    EXPECT_EQ(cells().s32(d::state::capacity), 0);
    EXPECT_EQ(cells().u32(d::state::pool), 0u);
    EXPECT_EQ(call_dobj(d::slot::alloc), no_object);
    // Index 0 is out of range in an empty pool; without that check the flags would be written
    // relative to a null pool address, which the loop below would notice.
    call_dobj(d::slot::set_flags, {0, 0x02});
    for (uint32_t k = 0; k < low_memory.size(); ++k) {
        ASSERT_EQ(ram.read_u32(0x80000000u + 4 * k), low_memory[k]);
    }
}

} // namespace
} // namespace display_objects_test
} // namespace objects_test

// The environment asset type QZEN as the asset service loads it: the file's record
// byte for byte with its addresses rebuilt, a reference on every backdrop model, the
// depth-fog table built by UENV, everything given back at unload, and files whose
// record chunk is shorter than it says refused with the heap as it was.
#include <gtest/gtest.h>

#include "environment_world.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace environment_asset_test {
namespace {

namespace flag = game::engine::environment_model_flag;
using game::kit::GuestRecord;

// Tests reach the load code in two ways: acquire_environment goes through the asset service by id,
// while call_slot on the load slot with an address from place takes a file built in the test
// itself.
class EnvironmentAsset : public EnvironmentWorld {
protected:
    /// A file placed in RAM, where QZEN's load slot reads it as well as from ROM.
    uint32_t place(const std::vector<uint8_t>& file) {
        // The eight extra bytes leave room after the file that still belongs to this allocation.
        // Nothing here frees it, so a test must place its file before it notes the free heap
        // total.
        const uint32_t at = alloc(static_cast<uint32_t>(file.size()) + 8);
        ram.write_bytes(at, file);
        return at;
    }
};

// Two rounds at different addresses show that the exports, the routine lookup and the load and
// unload slots follow the image wherever it lies.
TEST_F(EnvironmentAsset, LoadsAtTwoAddressesAndItsSlotsLoadAndUnload) {
    const std::vector<uint8_t> file = synthetic_rom::write_environment_file(plain_environment());
    uint32_t first_block = 0;
    for (int load = 0; load < 2; ++load) {
        const uint32_t block = acquire(env_asset::asset_type);
        ASSERT_NE(block, 0u);
        // In the first round this compares with 0; in the second it compares with the first
        // round's block, so it fails if the module came back to the same place.
        EXPECT_NE(block, first_block);
        first_block = block;
        const uint32_t image = image_of(env_asset::asset_type, block);
        // An export slot holds an absolute address, so it must equal this load's image address
        // plus the offset the module declares for that slot.
        for (uint32_t slot = 0; slot < env_asset::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + env_asset::module.exports()[slot]);
        }
        // Calls by address find their function through the lookup, so each routine must be
        // registered at its position within this image, not the previous one.
        for (const game::kit::Routine& routine : env_asset::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        const uint32_t at = place(file);
        // Taken after the module and the file are in memory, so the difference at the end is down
        // to load and unload alone.
        const uint32_t free_before = free_total();
        const uint32_t record = call_slot(block, env_asset::slot::load, {at}).v0;
        ASSERT_NE(record, 0u);
        EXPECT_EQ(GuestRecord(rdram(), record).u8(env_record::clear_color + 1), 0x34u);
        call_slot(block, env_asset::slot::unload, {record});
        EXPECT_EQ(free_total(), free_before);
        // The release has to come before the allocation below, which can only take up the freed
        // space once the module has let go of it.
        release(env_asset::asset_type);
        ASSERT_NE(alloc(0x100), 0u); // the next load lies elsewhere
    }
}

// The record is compared with the file byte by byte, then field by field with literal values. The
// first shows a faithful copy; the second ties each offset to a known value, which a comparison
// with the writer's own output can't do.
TEST_F(EnvironmentAsset, RecordKeepsTheFileBytesAndRebuildsItsAddresses) {
    const uint32_t record = acquire_environment(environment_id::plain);
    ASSERT_NE(record, 0u);
    const std::vector<uint8_t> file = synthetic_rom::environment_record_data(plain_environment());
    const std::vector<uint8_t> held = ram.read_bytes(record, env_record::bytes);
    for (uint32_t at = 0; at < env_record::bytes; ++at) {
        // Four words of the record hold addresses, which mean nothing in a file. In this
        // environment they all come out as 0: it has no models, no hooks set and no fog table.
        const bool rebuilt = (at >= env_record::models && at < env_record::models + 4) ||
                             (at >= env_record::after_draw_hook && at < env_record::after_draw_hook + 4) ||
                             (at >= env_record::fog_table && at < env_record::fog_table + 4) ||
                             (at >= env_record::before_draw_hook && at < env_record::before_draw_hook + 4);
        EXPECT_EQ(held[at], rebuilt ? 0u : file[at]) << "offset " << at;
    }
    const GuestRecord r(rdram(), record);
    EXPECT_EQ(r.u8(env_record::fog_color), 0x9Au);
    EXPECT_EQ(r.u8(env_record::color_f + 2), 12u);
    EXPECT_EQ(r.u8(env_record::fog_enabled), 1u);
    EXPECT_EQ(r.u8(env_record::clear_enabled), 1u);
    EXPECT_EQ(r.u8(env_record::model_count), 0u);
    // The floats are compared exactly, which works because 0.375, 0.625, 17.5 and 50 all have
    // exact binary forms.
    EXPECT_EQ(r.f32(env_record::fog_start), 0.375f);
    EXPECT_EQ(r.f32(env_record::fog_strength), 0.625f);
    EXPECT_EQ(r.f32(env_record::float_value), 17.5f);
    EXPECT_EQ(r.f32(env_record::float_color + 8), 50.0f);
    EXPECT_EQ(r.u8(env_record::draw_models), 1u);
    // Table fog off in the file: no table, whatever the file's word held.
    EXPECT_EQ(r.u32(env_record::fog_table), 0u);
}

// Follows one environment with two models and table fog from load to release, checking the heap
// and the model reference counts at both ends.
TEST_F(EnvironmentAsset, BackdropModelsAreHeldAndTheFogTableBuiltThenAllGivenBack) {
    make_model(model_id::sky, {{{0, 0, 0, 1, 1, 1}, {0}}});
    make_model(model_id::scenery, {{{0, 0, 0, 1, 1, 1}, {0}}});
    // Noted before the acquire, so the equality at the end covers the record, its model list, its
    // fog table and whatever loading the models took.
    const uint32_t free_before = free_total();
    // The file's chunk is packed; its model list is 3 bytes an entry.
    const uint32_t record = acquire_environment(environment_id::backdrop);
    ASSERT_NE(record, 0u);
    const GuestRecord r(rdram(), record);
    ASSERT_EQ(r.u8(env_record::model_count), 2u);
    // In RAM an entry takes 4 bytes, with the id in the first two and the flags in the third. The
    // second entry therefore starts at 4 and has its flags at 6.
    const GuestRecord models(rdram(), r.u32(env_record::models));
    EXPECT_EQ(models.u16(0), model_id::sky);
    EXPECT_EQ(models.u8(2), flag::sky);
    EXPECT_EQ(models.u16(4), model_id::scenery);
    EXPECT_EQ(models.u8(6), flag::fogged);
    EXPECT_EQ(model_refs(model_id::sky), 1u);
    EXPECT_EQ(model_refs(model_id::scenery), 1u);
    EXPECT_EQ(r.u32(env_record::after_draw_hook), 0u);
    EXPECT_EQ(r.u32(env_record::before_draw_hook), 0u);

    // Start 0.5, strength 0.25, a sky model: 0 up to index 124, the ramp to 63 at 248, then 0.
    const uint32_t table = r.u32(env_record::fog_table);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(table % 8, 0u);
    const GuestRecord entries(rdram(), table);
    // Each entry repeats one 8-bit level in both its bytes, so level 31 reads 0x1F1F and level 63
    // reads 0x3F3F. The ramp begins at 124 because 0.5 x 248 = 124.
    EXPECT_EQ(entries.u16(2 * 0), 0u);
    EXPECT_EQ(entries.u16(2 * 124), 0u);
    EXPECT_EQ(entries.u16(2 * 186), 0x1F1Fu); // trunc(62 / 124 * 0.25 * 255) = 31
    EXPECT_EQ(entries.u16(2 * 248), 0x3F3Fu);
    // Entries past 248 are the far ones. They drop to 0 instead of staying at 63 because one of
    // the models carries the sky flag.
    EXPECT_EQ(entries.u16(2 * 249), 0u);
    EXPECT_EQ(entries.u16(2 * 255), 0u);

    release_environment(environment_id::backdrop);
    EXPECT_EQ(model_refs(model_id::sky), 0u);
    EXPECT_EQ(model_refs(model_id::scenery), 0u);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(EnvironmentAsset, MissingOrUnloadableEnvironmentsLoadNothing) {
    const uint32_t free_before = free_total();
    EXPECT_EQ(acquire_environment(environment_id::absent), 0u);
    EXPECT_EQ(acquire_environment(environment_id::no_record), 0u);
    // Asking again without acquiring must also give 0, which shows that the failed load left
    // nothing behind for a later caller to find.
    EXPECT_EQ(call(qzAssetGet, {env_asset::asset_type, environment_id::no_record}), 0u);
    EXPECT_EQ(free_total(), free_before);
}

// The two environments differ in models, colours and table fog, so the checks can tell which one
// was kept and whether the other was fully given back.
TEST_F(EnvironmentAsset, WithSeveralRecordChunksTheLastOneIsTheEnvironment) {
    make_model(model_id::sky, {{{0, 0, 0, 1, 1, 1}, {0}}});
    make_model(model_id::spare, {{{0, 0, 0, 1, 1, 1}, {0}}});
    synthetic_rom::Environment first = backdrop_environment();
    first.models = {{model_id::sky, 0}};
    synthetic_rom::Environment last = plain_environment();
    last.models = {{model_id::spare, flag::follow_eye}};
    // An unrelated chunk stands between the two records, so the load must pass over it and go on
    // to the last one.
    const std::vector<uint8_t> file = synthetic_rom::write_chunk_file(
        synthetic_rom::environment_form_type,
        {{synthetic_rom::environment_record_chunk, synthetic_rom::environment_record_data(first), true},
         {synthetic_rom::four_cc("JUNK"), {1, 2}},
         {synthetic_rom::environment_record_chunk, synthetic_rom::environment_record_data(last), true}});
    const uint32_t handle = acquire(env_asset::asset_type);
    const uint32_t at = place(file);
    const uint32_t free_before = free_total();
    const uint32_t record = call_slot(handle, env_asset::slot::load, {at}).v0;
    ASSERT_NE(record, 0u);
    const GuestRecord r(rdram(), record);
    EXPECT_EQ(r.u8(env_record::clear_color), 0x12u);
    // Off in the last environment but on in the first, so a leftover from the first record would
    // show here.
    EXPECT_EQ(r.u8(env_record::table_fog_enabled), 0u);
    EXPECT_EQ(GuestRecord(rdram(), r.u32(env_record::models)).u16(0), model_id::spare);
    // The first record went back with its model reference and its table.
    EXPECT_EQ(model_refs(model_id::sky), 0u);
    EXPECT_EQ(model_refs(model_id::spare), 1u);
    call_slot(handle, env_asset::slot::unload, {record});
    // Unloading the kept record restores the whole total, so the table and model list built for
    // the first record can't still be held.
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(model_refs(model_id::spare), 0u);
}

// Each case must return 0 and leave the heap, the model references and the file slots as they
// were, including the case that fails only after a good record has been read.
TEST_F(EnvironmentAsset, RecordChunksShorterThanTheyStateAreRefusedWithTheHeapAsItWas) {
    make_model(model_id::sky, {{{0, 0, 0, 1, 1, 1}, {0}}});
    make_model(model_id::scenery, {{{0, 0, 0, 1, 1, 1}, {0}}});
    const auto record_of = [](synthetic_rom::Environment e) { return synthetic_rom::environment_record_data(e); };
    // The data comes in by value, so cutting it leaves the good record whole for the later cases
    // that use it.
    const auto cut = [](std::vector<uint8_t> data, size_t keep) {
        data.resize(keep);
        return data;
    };
    synthetic_rom::Environment overstated = backdrop_environment();
    // Three models need 9 bytes of list at 3 bytes an entry, but the two listed give only 6, so
    // the stated count can't be taken without checking it against the chunk's length.
    overstated.stated_model_count = 3;
    synthetic_rom::Environment all_stated = plain_environment();
    // 255 is the largest count the record's one-byte field can state, here with no list behind it.
    all_stated.stated_model_count = 255;
    const std::vector<uint8_t> good = record_of(backdrop_environment());
    struct Case {
        const char* name;
        std::vector<synthetic_rom::Chunk> chunks;
    };
    const uint32_t comm = synthetic_rom::environment_record_chunk;
    // The cuts fall at different points: 95 bytes is one short of the fixed record, one byte off
    // the end hits the model list, and 0x40 stops inside the fixed part of a second record.
    const std::vector<Case> cases = {
        {"no chunks at all", {}},
        {"an empty record chunk", {{comm, {}, false}}},
        {"one byte short of the record", {{comm, cut(record_of(plain_environment()), 95), true}}},
        {"the last model entry cut short", {{comm, cut(good, good.size() - 1), true}}},
        {"more models stated than listed", {{comm, record_of(overstated), false}}},
        {"255 models stated, none listed", {{comm, record_of(all_stated), false}}},
        {"a good record, then a short one", {{comm, good, false}, {comm, cut(good, 0x40), false}}},
    };
    const uint32_t handle = acquire(env_asset::asset_type);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file =
            synthetic_rom::write_chunk_file(synthetic_rom::environment_form_type, c.chunks);
        const uint32_t at = place(file);
        // Measured afresh for each case, because every placed file stays allocated and lowers the
        // total for the next one.
        const uint32_t free_before = free_total();
        EXPECT_EQ(call_slot(handle, env_asset::slot::load, {at}).v0, 0u);
        EXPECT_EQ(free_total(), free_before);
        EXPECT_EQ(model_refs(model_id::sky), 0u);
        EXPECT_EQ(model_refs(model_id::scenery), 0u);
        // A refused load leaves early, so this checks that it still gives back the file slot it
        // was reading through.
        EXPECT_TRUE(every_file_slot_free());
    }
}

} // namespace
} // namespace environment_asset_test
} // namespace engine_test

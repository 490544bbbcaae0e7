// Loading an environment file into a QzEnvironment and giving it all back.
// MENDED: a chunk shorter than its record names, or blocks the heap cannot give, refuse the file (0, heap as it was).
#include "game/engine/environment/environment.h"
#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_chunk.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace environment_asset_load_cpp {

using namespace game::engine;
using namespace game::engine::environment_asset;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t environment_tag = game::kit::four_cc("UENV");

// Calls qzEnvAssetParse by its offset in the module and takes the result from v0: the address of
// the finished record, or 0 when the chunk was refused.
uint32_t parse(uint8_t* rdram, trelic_context* ctx, uint32_t data, uint32_t size) {
    return module.call(rdram, ctx, qzEnvAssetParse_offset, {data, size}).v0;
}

void unload(uint8_t* rdram, trelic_context* ctx, uint32_t record) {
    module.call(rdram, ctx, qzEnvAssetUnload_offset, {record});
}

// Drops one reference per entry, matching the one that qzEnvAssetParse takes per entry, so a model
// listed twice is released twice. The ids are read from the array itself, which must therefore
// still be allocated.
void release_models(uint8_t* rdram, trelic_context* ctx, const GuestRecord& models, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        game::kit::engine_asset_release(rdram, ctx, model_asset_type,
                                        models.u16(environment_model::bytes * i + environment_model::id));
    }
}

/// Has UENV fill the record's new table for its fog start and strength.
void build_fog_table(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record, uint32_t table) {
    const uint32_t handle = game::kit::acquire_module(rdram, ctx, environment_tag);
    if (handle != 0) {
        // The argument order is the one qzEnvBuildFogTable reads: start, strength, table, record.
        GuestCall(rdram, ctx)
            .single(record.f32(environment_record::fog_start))
            .single(record.f32(environment_record::fog_strength))
            .word(table)
            .word(record.address())
            .call_export(handle, environment::slot::build_fog_table);
    } else {
        // Without UENV the table is zeroed. Every entry then has alpha 0, so the overlay blends in
        // no fog instead of reading leftover heap contents.
        game::kit::engine_fill_memory(rdram, ctx, table, 0, fog_table::bytes);
    }
    game::kit::release_module(rdram, ctx, environment_tag);
}

} // namespace

TRELIC_FUNC void qzEnvAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    // A later record replaces an earlier one, which goes back whole before the later is
    // read; a record that cannot be read refuses the file. The other chunks' contents are not used.
    const uint32_t loaded = game::kit::load_chunk_file(
        rdram, ctx, location,
        {record_chunk_tag,
         {.kept = game::kit::KeptRecord::last, .replaced_before_parse = true, .refusal_ends_file = true}},
        [&](uint32_t data, uint32_t size) { return parse(rdram, ctx, data, size); },
        [&](uint32_t earlier) { unload(rdram, ctx, earlier); });
    game::kit::return_unsigned(ctx, loaded);
}

// Turns a chunk into a record that owns its model array, one reference per model and, with table
// fog enabled, a fog table. Each failure gives back what was taken so far and returns 0.
TRELIC_FUNC void qzEnvAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The chunk is checked and copied to host memory before anything is allocated, so a refused
    // one leaves nothing to undo.
    const std::optional<EnvironmentChunk> chunk = read_environment_chunk(rdram, args.word(0), args.word(1));
    const uint32_t address = chunk ? game::kit::engine_heap_allocate(rdram, ctx, environment_record::bytes) : 0;
    if (address == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord record(rdram, address);
    for (uint32_t i = 0; i < environment_record::bytes; ++i) {
        record.set_u8(i, chunk->record[i]);
    }
    // The file's bytes at the two hook offsets must not survive: the drawing calls any nonzero
    // address it finds there. Hooks are set later through qzEnvSetHook.
    record.set_u32(environment_record::after_draw_hook, 0);
    record.set_u32(environment_record::before_draw_hook, 0);
    // The count comes from one byte of the record, so it is at most 255 and the array size below
    // cannot overflow.
    const auto count = static_cast<uint32_t>(chunk->models.size());
    const uint32_t models =
        count > 0 ? game::kit::engine_heap_allocate(rdram, ctx, count * environment_model::bytes) : 0;
    record.set_u32(environment_record::models, models);
    // The pointer is cleared even when no table follows, because qzEnvAssetUnload frees any
    // nonzero value here.
    record.set_u32(environment_record::fog_table, 0);
    // A zero array address means failure only when there are models to store; a record with no
    // models is valid and keeps 0.
    if (count > 0 && models == 0) {
        game::kit::engine_heap_free(rdram, ctx, address);
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord entries(rdram, models);
    for (uint32_t i = 0; i < count; ++i) {
        entries.set_u16(environment_model::bytes * i + environment_model::id, chunk->models[i].id);
        // The reference keeps the model loaded; the drawing finds it again by its id.
        game::kit::engine_asset_acquire(rdram, ctx, model_asset_type, chunk->models[i].id);
        entries.set_u8(environment_model::bytes * i + environment_model::flags, chunk->models[i].flags);
    }
    if (record.u8(environment_record::table_fog_enabled) != 0) {
        const uint32_t table =
            game::kit::engine_heap_allocate_aligned(rdram, ctx, fog_table::bytes, fog_table::alignment);
        if (table == 0) {
            // Undoes the steps in reverse: the references first, since their ids are read from the
            // array, then the array, then the record.
            release_models(rdram, ctx, entries, count);
            game::kit::engine_heap_free(rdram, ctx, models);
            game::kit::engine_heap_free(rdram, ctx, address);
            game::kit::return_unsigned(ctx, 0);
            return;
        }
        record.set_u32(environment_record::fog_table, table);
        // This has to follow the loop above: the table builder looks through the record's model
        // flags for a sky, which decides whether the farthest depths get fog.
        build_fog_table(rdram, ctx, record, table);
    }
    game::kit::return_unsigned(ctx, address);
}

// Gives back everything qzEnvAssetParse took. A null record is ignored.
TRELIC_FUNC void qzEnvAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord record(rdram, game::kit::Arguments(rdram, ctx).word(0));
    if (record.address() == 0) {
        return;
    }
    const uint32_t table = record.u32(environment_record::fog_table);
    if (table != 0) {
        game::kit::engine_heap_free(rdram, ctx, table);
    }
    const uint32_t count = record.u8(environment_record::model_count);
    if (count != 0) {
        const uint32_t models = record.u32(environment_record::models);
        // The references go before the array that holds their ids, and the record goes last
        // because the table, count and array address are all read from it.
        release_models(rdram, ctx, GuestRecord(rdram, models), count);
        game::kit::engine_heap_free(rdram, ctx, models);
    }
    game::kit::engine_heap_free(rdram, ctx, record.address());
}

} // namespace environment_asset_load_cpp

// One environment made into another: the copy takes the whole record, the blend mixes
// the colours, fog and float values of two (used for transitions). Each record keeps
// owning what it frees at its unload: a copy gets its own depth-fog table and its own
// model list with a reference on each model, and what the destination owned before is
// given back, so that unloading both records returns every byte and every reference.
#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_calls.h"
#include "game/kit/guest_arguments.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace environment_transfer_cpp {

using namespace game::engine;
using namespace game::engine::environment;
using game::kit::GuestRecord;

namespace {

uint32_t environment(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, id);
}

void release_models(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        game::kit::engine_asset_release(
            rdram, ctx, environment_asset::model_asset_type,
            GuestRecord(rdram, list).u16(environment_model::bytes * i + environment_model::id));
    }
}

/// The destination's own model list: the source's entries, each model referenced once more.
void own_models(uint8_t* rdram, trelic_context* ctx, const GuestRecord& dst) {
    const uint32_t count = dst.u8(environment_record::model_count);
    const uint32_t shared = dst.u32(environment_record::models);
    if (count == 0 || shared == 0) {
        dst.set_u32(environment_record::models, 0);
        return;
    }
    const uint32_t own = game::kit::engine_heap_allocate(rdram, ctx, environment_model::bytes * count);
    game::kit::engine_copy_memory(rdram, ctx, own, shared, environment_model::bytes * count);
    dst.set_u32(environment_record::models, own);
    for (uint32_t i = 0; i < count; ++i) {
        game::kit::engine_asset_acquire(
            rdram, ctx, environment_asset::model_asset_type,
            GuestRecord(rdram, own).u16(environment_model::bytes * i + environment_model::id));
    }
}

/// The integer part of a mixed colour byte, stored as the setter stores its bytes.
uint8_t mixed_byte(float value) {
    const int32_t whole = trelic::truncate_to_word(value);
    return whole < 0 ? uint8_t{0xFF} : static_cast<uint8_t>(whole);
}

// Every colour byte the blend mixes: the clear, fog, C and D colours.
constexpr uint32_t mixed_bytes = 12;
constexpr uint32_t mixed_floats[] = {environment_record::fog_start,       environment_record::fog_strength,
                                     environment_record::float_value,     environment_record::float_color,
                                     environment_record::float_color + 4, environment_record::float_color + 8};
constexpr uint32_t either_switches[] = {environment_record::fog_enabled, environment_record::table_fog_enabled,
                                        environment_record::clear_enabled};

} // namespace

TRELIC_FUNC void qzEnvCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t dst_record = environment(rdram, ctx, args.word(0));
    const uint32_t src_record = environment(rdram, ctx, args.word(1));
    // A record copied onto itself stays as it is (and keeps what it owns).
    if (dst_record == 0 || src_record == 0 || dst_record == src_record) {
        return;
    }
    const GuestRecord dst(rdram, dst_record);
    const uint32_t old_table = dst.u32(environment_record::fog_table);
    const uint32_t old_models = dst.u32(environment_record::models);
    const uint32_t old_model_count = dst.u8(environment_record::model_count);
    game::kit::engine_copy_memory(rdram, ctx, dst_record, src_record, environment_record::bytes);
    const uint32_t table = dst.u32(environment_record::fog_table);
    if (table != 0) {
        const uint32_t own =
            game::kit::engine_heap_allocate_aligned(rdram, ctx, fog_table::bytes, fog_table::alignment);
        dst.set_u32(environment_record::fog_table, own);
        game::kit::engine_copy_memory(rdram, ctx, own, table, fog_table::bytes);
    }
    own_models(rdram, ctx, dst);
    // What the destination had goes back only now: a model both name stays loaded throughout.
    if (old_table != 0) {
        game::kit::engine_heap_free(rdram, ctx, old_table);
    }
    if (old_models != 0) {
        release_models(rdram, ctx, old_models, old_model_count);
        game::kit::engine_heap_free(rdram, ctx, old_models);
    }
}

TRELIC_FUNC void qzEnvBlend(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t a_id = args.word(1);
    const uint32_t b_id = args.word(2);
    const float t = std::bit_cast<float>(args.word(3));
    if (t == 0.0f || t == 1.0f) {
        module.call(rdram, ctx, qzEnvCopy_offset, {destination, t == 0.0f ? a_id : b_id});
        return;
    }
    const uint32_t d_record = environment(rdram, ctx, destination);
    const uint32_t a_record = environment(rdram, ctx, a_id);
    const uint32_t b_record = environment(rdram, ctx, b_id);
    if (d_record == 0 || a_record == 0 || b_record == 0) {
        return;
    }
    const GuestRecord d(rdram, d_record);
    const GuestRecord a(rdram, a_record);
    const GuestRecord b(rdram, b_record);
    const float u = 1.0f - t;
    // Each field is read from A and B before D's is written: D may be either of them.
    for (uint32_t i = 0; i < mixed_bytes; ++i) {
        const float mixed = static_cast<float>(a.u8(i)) * u + static_cast<float>(b.u8(i)) * t;
        d.set_u8(i, mixed_byte(mixed));
    }
    for (const uint32_t field : either_switches) {
        d.set_u8(field, (a.u8(field) != 0 || b.u8(field) != 0) ? 1 : 0);
    }
    for (const uint32_t field : mixed_floats) {
        d.set_f32(field, a.f32(field) * u + b.f32(field) * t);
    }
}

} // namespace environment_transfer_cpp

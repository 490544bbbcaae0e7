// An environment's colours and fog through keyed lists: the setter takes colour
// components as 0..1 doubles (a C variable argument list) and stores bytes, the getter
// hands them back as floats; the two fog kinds exclude each other.
#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace environment_properties_cpp {

using namespace game::engine;
using namespace game::engine::environment;
using game::kit::GuestRecord;

namespace {

/// A component times the set scale, in double precision and truncated; a negative
/// integer stores 0xFF, a larger one than 255 its low byte.
uint8_t color_byte(double component, double scale) {
    const int32_t whole = trelic::truncate_to_word(component * scale);
    // Truncation goes toward zero, so a product of -0.5 becomes 0 and stores 0, while -1.0 stores
    // 0xFF; 127.9 stores 127 and 256.0 wraps to 0.
    return whole < 0 ? uint8_t{0xFF} : static_cast<uint8_t>(whole);
}

// Takes three doubles off the caller's list, in order, into three consecutive bytes. The list
// position is shared with the key loop, so a colour key has to pass through here exactly once.
void set_color(const GuestRecord& env, uint32_t field, game::kit::ArgumentList& args, double scale) {
    for (uint32_t c = 0; c < 3; ++c) {
        env.set_u8(field + c, color_byte(args.double_precision(), scale));
    }
}

/// The fog range a key takes: 0..1, both ends included.
bool fog_start_in_range(float start) {
    // Written as the negation of "out of range", so a NaN, which fails both comparisons, counts as
    // in range; testing for start >= 0 and start <= 1 instead would turn it away.
    return !(start > 1.0f || start < 0.0f);
}

void put_f32(uint8_t* rdram, uint32_t address, float value) {
    game::kit::guest_put_f32(rdram, address, value);
}

// The list supplies three separate float addresses, one for each byte, so the caller's components
// need not be adjacent. The product is single precision here, where the setter works in doubles.
void get_color(uint8_t* rdram, const GuestRecord& env, uint32_t field, game::kit::ArgumentList& args, float scale) {
    for (uint32_t c = 0; c < 3; ++c) {
        put_f32(rdram, args.word(), static_cast<float>(env.u8(field + c)) * scale);
    }
}

/// Start and strength of one fog kind, or 0s when that kind is off.
void get_fog(uint8_t* rdram, const GuestRecord& env, uint32_t enabled_field, game::kit::ArgumentList& args) {
    // Both fog kinds share one start and strength pair, so only the switch tells whose values they
    // are. Both addresses are taken from the list even when the kind is off; otherwise the next
    // key would be read from an address.
    const bool on = env.u8(enabled_field) != 0;
    put_f32(rdram, args.word(), on ? env.f32(environment_record::fog_start) : 0.0f);
    put_f32(rdram, args.word(), on ? env.f32(environment_record::fog_strength) : 0.0f);
}

} // namespace

// The arguments are an environment id, then keys, each followed by its own values, up to the end
// key. An id without a record returns before any key is read.
TRELIC_FUNC void qzEnvSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentList::Prototype::variadic);
    const uint32_t record = game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, args.word());
    if (record == 0) {
        return;
    }
    const GuestRecord env(rdram, record);
    const GuestRecord s = module.cells(rdram);
    // The game's own code takes the scale from a different word of its data once a fog
    // key was applied in the same list.
    double scale = game::kit::guest_f64(rdram, s.field_address(state::color_set_scale));
    // Nothing in the list tells how long a key's values are: a case that took too few or too many
    // would make the loop read a value as the next key.
    for (uint32_t key = args.word(); key != set_key::end; key = args.word()) {
        switch (key) {
        case set_key::fog_color: set_color(env, environment_record::fog_color, args, scale); break;
        case set_key::fog: {
            // Both doubles are read before the range check, so a rejected pair is still consumed
            // and the next word is a key again. Separate statements also fix the order, start
            // before strength.
            const auto start = static_cast<float>(args.double_precision());
            const auto strength = static_cast<float>(args.double_precision());
            if (!fog_start_in_range(start)) {
                break;
            }
            set_fog(rdram, ctx, start, strength);
            // Either end of the range means off: only this kind's switch is cleared, while the
            // stored start and strength and the other kind's switch stay. A start of 0.5 turns
            // this kind on and the other one off.
            if (start == 0.0f || start == 1.0f) {
                env.set_u8(environment_record::fog_enabled, 0);
            } else {
                env.set_u8(environment_record::fog_enabled, 1);
                env.set_u8(environment_record::table_fog_enabled, 0);
                env.set_f32(environment_record::fog_start, start);
                env.set_f32(environment_record::fog_strength, strength);
            }
            // Affects just the colours that come later in this list, and is also reached when the
            // key switched the fog off. A rejected start leaves the scale as it was.
            scale = game::kit::guest_f64(rdram, s.field_address(state::color_set_scale_2));
            break;
        }
        case set_key::table_fog: {
            const auto start = static_cast<float>(args.double_precision());
            const auto strength = static_cast<float>(args.double_precision());
            if (!fog_start_in_range(start)) {
                break;
            }
            if (start == 0.0f || start == 1.0f) {
                env.set_u8(environment_record::table_fog_enabled, 0);
            } else {
                env.set_f32(environment_record::fog_start, start);
                env.set_f32(environment_record::fog_strength, strength);
                env.set_u8(environment_record::table_fog_enabled, 1);
                env.set_u8(environment_record::fog_enabled, 0);
                // The table is allocated the first time this kind is turned on. Switching the fog
                // off leaves the pointer in place, so turning it on again refills the same block
                // instead of allocating another.
                if (env.u32(environment_record::fog_table) == 0) {
                    env.set_u32(environment_record::fog_table, game::kit::engine_heap_allocate_aligned(
                                                                   rdram, ctx, fog_table::bytes, fog_table::alignment));
                }
                // Runs after the allocation because the builder is handed the table's address,
                // read back from the record; it runs again for each accepted start between the
                // ends, as the table depends on the pair.
                module.call(game::kit::GuestCall(rdram, ctx)
                                .single(start)
                                .single(strength)
                                .word(env.u32(environment_record::fog_table))
                                .word(record),
                            qzEnvBuildFogTable_offset);
            }
            scale = game::kit::guest_f64(rdram, s.field_address(state::color_set_scale_3));
            break;
        }
        case set_key::color_f: set_color(env, environment_record::color_f, args, scale); break;
        case set_key::color_e: set_color(env, environment_record::color_e, args, scale); break;
        case set_key::float_color:
            for (uint32_t c = 0; c < 3; ++c) {
                // The components go through the byte conversion first, so these floats hold whole
                // numbers from 0 to 255: a product of 127.9 is stored as 127.0.
                env.set_f32(environment_record::float_color + 4 * c,
                            static_cast<float>(color_byte(args.double_precision(), scale)));
            }
            break;
        case set_key::float_value:
            env.set_f32(environment_record::float_value, static_cast<float>(args.double_precision()));
            break;
        case set_key::color_c: set_color(env, environment_record::color_c, args, scale); break;
        case set_key::color_d: set_color(env, environment_record::color_d, args, scale); break;
        case set_key::clear_color: set_color(env, environment_record::clear_color, args, scale); break;
        case set_key::draw_models:
            // Only the low byte of the word is kept, so 1 stores 1 but 0x100 stores 0.
            env.set_u8(environment_record::draw_models, static_cast<uint8_t>(args.word()));
            break;
        case set_key::clear_enabled:
            env.set_u8(environment_record::clear_enabled, static_cast<uint8_t>(args.word()));
            break;
        default: break; // key 11, and keys the setter does not know, carry no value
        }
    }
}

TRELIC_FUNC void qzEnvGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentList::Prototype::variadic);
    const uint32_t record = game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, args.word());
    if (record == 0) {
        return;
    }
    const GuestRecord env(rdram, record);
    // One scale serves the whole list; unlike in the setter, a fog key does not change it.
    const float scale = module.cells(rdram).f32(state::color_get_scale);
    for (uint32_t key = args.word(); key != get_key::end; key = args.word()) {
        switch (key) {
        case get_key::fog_color: get_color(rdram, env, environment_record::fog_color, args, scale); break;
        case get_key::fog: get_fog(rdram, env, environment_record::fog_enabled, args); break;
        case get_key::table_fog: get_fog(rdram, env, environment_record::table_fog_enabled, args); break;
        case get_key::color_f: get_color(rdram, env, environment_record::color_f, args, scale); break;
        case get_key::color_e: get_color(rdram, env, environment_record::color_e, args, scale); break;
        case get_key::float_color:
            for (uint32_t c = 0; c < 3; ++c) {
                // Handed back without the scale, so a component set as a fraction returns as the
                // whole number the setter stored.
                put_f32(rdram, args.word(), env.f32(environment_record::float_color + 4 * c));
            }
            break;
        case get_key::float_value: put_f32(rdram, args.word(), env.f32(environment_record::float_value)); break;
        case get_key::color_c: get_color(rdram, env, environment_record::color_c, args, scale); break;
        case get_key::color_d: get_color(rdram, env, environment_record::color_d, args, scale); break;
        case get_key::clear_color: get_color(rdram, env, environment_record::clear_color, args, scale); break;
        case get_key::models: {
            // The count's address comes first in the list, then the id array's. No array size is
            // passed: the caller needs room for one word per model, at most 255 since the count is
            // a byte. The 16-bit ids are widened to words.
            const uint32_t count_address = args.word();
            const GuestRecord ids(rdram, args.word());
            const uint32_t count = env.u8(environment_record::model_count);
            game::kit::guest_word(rdram, count_address) = count;
            const GuestRecord models(rdram, env.u32(environment_record::models));
            for (uint32_t i = 0; i < count; ++i) {
                ids.set_u32(4 * i, models.u16(environment_model::bytes * i + environment_model::id));
            }
            break;
        }
        case get_key::draw_models:
        case get_key::draw_models_2:
            game::kit::guest_word(rdram, args.word()) = env.u8(environment_record::draw_models);
            break;
        default: break; // key 13, and keys the getter does not know, take no address
        }
    }
}

} // namespace environment_properties_cpp

// What LGHT writes into the display list: the light block of a group or of the
// fallback, and the colours of a response, compared with a one-entry cache so that
// only the parts that changed are emitted, and nothing for the response applied last.
#include "game/engine/objects/lights_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace lights_emission_cpp {

using namespace game::engine::lights;
namespace kit = game::kit;

namespace {

// Lights are numbered from 1: the directional ones first, then the ambient one right after the
// last of them.
void emit_colour(uint8_t* rdram, trelic_context* ctx, uint32_t light, uint32_t word) {
    module.call(rdram, ctx, qzLightEmitColour_offset, {light, word});
}

// The address must be a KSEG0 one, since the subtraction simply drops its base: 0x80123450 becomes
// 0x00123450.
void load_light(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t light) {
    append(rdram, ctx, command::load_light(light), address - kseg0_to_physical);
}

} // namespace

// The microcode keeps two copies of each light's colour, so both words are patched with the same
// value. Light 3 has them at (3 - 1) * 24 = 48 and 52. Each call appends three commands.
TRELIC_FUNC void qzLightEmitColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t light = args.word(0);
    const uint32_t word = args.word(1);
    append(rdram, ctx, command::pipe_sync, 0);
    append(rdram, ctx, command::light_colour(light, 0), word);
    append(rdram, ctx, command::light_colour(light, 1), word);
}

// Needs a valid current group, since the index is used unsigned here; qzLightSelectGroup checks
// that and a non-zero slot count before calling.
TRELIC_FUNC void qzLightEmitGroup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t slots = s.u8(state::slots_in_use);
    const auto group = static_cast<uint32_t>(s.s32(state::current_group));
    const uint32_t groups = s.u8(state::group_count);
    append(rdram, ctx, command::pipe_sync, 0);
    // Only directional lights are counted, as bytes of the light table: three slots give 72. The
    // ambient light is loaded one place after them.
    append(rdram, ctx, command::num_lights, slots * command::light_bytes);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        load_light(rdram, ctx, s.u32(state::current_lights) + (slot * groups + group) * light::size, slot + 1);
    }
    load_light(rdram, ctx, s.u32(state::current_ambients) + group * light::ambient_size, slots + 1);
    // The loaded structures bring directions but no colours of this module, so the next
    // application must emit all of them, even for an unchanged response.
    s.set_u8(state::dirty, 1);
    s.set_u8(state::fallback_loaded, 0);
}

// Loads a block of one directional light and the ambient as light 2, then marks the colours stale
// as qzLightEmitGroup does.
TRELIC_FUNC void qzLightEmitFallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    append(rdram, ctx, command::pipe_sync, 0);
    append(rdram, ctx, command::num_lights, 1 * command::light_bytes);
    load_light(rdram, ctx, module.address_of(state::fallback_light), 1);
    load_light(rdram, ctx, module.address_of(state::fallback_ambient), 2);
    s.set_u8(state::dirty, 1);
    s.set_u8(state::fallback_loaded, 1);
}

TRELIC_FUNC void qzLightSelectGroup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t group = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // MENDED: a group past the configured ones has no buffer entries: the call changes nothing.
    if (group >= static_cast<int32_t>(s.u8(state::group_count))) {
        return;
    }
    s.set_s32(state::current_group, group);
    // A negative group only deselects. With no group or no slots nothing is loaded here, and
    // qzLightApply brings in the fallback when needed.
    if (group >= 0 && s.u8(state::slots_in_use) != 0) {
        module.call(rdram, ctx, qzLightEmitGroup_offset);
    }
}

TRELIC_FUNC void qzLightApply(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    if (index == default_response_index) {
        index = s.s32(state::default_response);
    }
    // Other negative indices, and those past the array, leave the lighting as it is. The default
    // response's index passes through the same check.
    if (!is_response_index(rdram, index)) {
        return;
    }
    const int32_t group = s.s32(state::current_group);
    const uint32_t slots = s.u8(state::slots_in_use);
    // Must come before the early return below: loading the fallback sets the dirty flag, which
    // forces its colours out even when the response is the one applied last.
    if ((group < 0 || slots == 0) && s.u8(state::fallback_loaded) == 0) {
        module.call(rdram, ctx, qzLightEmitFallback_offset);
    }
    if (index == s.s32(state::last_applied) && s.u8(state::dirty) == 0) {
        return;
    }
    const auto i = static_cast<uint32_t>(index);
    const kit::GuestRecord r = response_record(rdram, i);
    const kit::GuestRecord cache(rdram, s.field_address(state::colour_cache));
    const bool dirty = s.u8(state::dirty) != 0;
    // Read after the possible fallback load. When it is false, a group is selected and has slots,
    // so the unsigned group index below is valid.
    const bool fallback = s.u8(state::fallback_loaded) != 0;
    // Compares the responses' own words, so two responses that differ only in ambient skip the
    // directional part. With three slots that is 3 commands instead of 12.
    if (dirty || r.u32(response::light_word) != cache.u32(response::light_word)) {
        if (fallback) {
            emit_colour(rdram, ctx, 1, kit::guest_word(rdram, s.u32(state::fallback_light_words) + 4 * i));
        } else {
            for (uint32_t slot = 0; slot < slots; ++slot) {
                emit_colour(rdram, ctx, slot + 1,
                            kit::guest_word(rdram, group_light_word(rdram, static_cast<uint32_t>(group), slot, i)));
            }
        }
        cache.set_u32(response::light_word, r.u32(response::light_word));
    }
    // Either word can change the result, because the ambient colour is the base plus the ambient
    // response times the group's ambient.
    if (dirty || r.u32(response::ambient_word) != cache.u32(response::ambient_word) ||
        r.u32(response::ambient_base_word) != cache.u32(response::ambient_base_word)) {
        if (fallback) {
            emit_colour(rdram, ctx, 2, kit::guest_word(rdram, s.u32(state::fallback_ambient_words) + 4 * i));
        } else {
            emit_colour(rdram, ctx, slots + 1,
                        kit::guest_word(rdram, group_ambient_word(rdram, static_cast<uint32_t>(group), i)));
        }
        cache.set_u32(response::ambient_word, r.u32(response::ambient_word));
        cache.set_u32(response::ambient_base_word, r.u32(response::ambient_base_word));
    }
    // Recorded only after both parts are out, so from here the cache, the index and the display
    // list agree.
    s.set_s32(state::last_applied, index);
    s.set_u8(state::dirty, 0);
}

} // namespace lights_emission_cpp

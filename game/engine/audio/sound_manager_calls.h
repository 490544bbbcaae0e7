#pragma once
// What the sound manager's routines share: its cells, the emitter records and the
// sound table (read through the table pointer, as the game does), handle validity,
// and calls of its own routines and of the neighbours through their module slots.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"

namespace game::engine::sound_manager {

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// The record of emitter handle `e` (0..39).
inline kit::GuestRecord emitter_record(uint8_t* rdram, uint32_t e) {
    return module.record(rdram, state::emitters + emitter::size * e);
}

/// The sound table's record of `id`, through the relocated table pointer.
inline kit::GuestRecord sound_def(uint8_t* rdram, int32_t id) {
    return {rdram, module.cells(rdram).u32(state::sound_table_pointer) + sound::size * static_cast<uint32_t>(id)};
}

/// A sound's table rate as a pitch ratio: its whole part over one of the divisors.
inline float natural_pitch(uint8_t* rdram, int32_t id, uint32_t divisor) {
    const int32_t whole = truncate_to_word(sound_def(rdram, id).f32(sound::rate));
    return static_cast<float>(whole) / module.cells(rdram).f32(divisor);
}

inline float clamp_pitch(uint8_t* rdram, float pitch, uint32_t lowest) {
    return std::clamp(pitch, module.cells(rdram).f32(lowest), 2.0f);
}

/// The emitter a handle names when it is valid: its byte is not 255 and its stamp is that of the record's.
/// MENDED: bytes past the 40 records name no record and are never valid, so a corrupt handle is not used.
inline bool handle_valid(uint8_t* rdram, uint32_t handle_address, uint32_t& e) {
    const kit::GuestRecord h(rdram, handle_address);
    e = h.u8(handle::emitter);
    if (e == emitter::none || e > emitter::last) {
        return false;
    }
    return h.f32(handle::stamp) == emitter_record(rdram, e).f32(emitter::stamp);
}

/// Calls EMIT's export `slot` with word arguments.
inline kit::CallResult emit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                            std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::emitters, slot, words);
}
inline kit::CallResult emit_float(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t e, float value) {
    return emit(rdram, ctx, slot, {e, bits(value)});
}
inline float emit_volume(uint8_t* rdram, trelic_context* ctx, uint32_t e) {
    return emit(rdram, ctx, emit_slot::get_volume, {e}).f0;
}

/// EMIT's distance setting: the keys in the order given, the distances as doubles.
inline void emit_distances(uint8_t* rdram, trelic_context* ctx, uint32_t e, uint32_t first_key, float first,
                           uint32_t second_key, float second) {
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(e)
        .word(first_key)
        .double_precision(first)
        .word(second_key)
        .double_precision(second)
        .word(emit_param::end)
        .call_export(kit::guest_word(rdram, neighbours::emitters), emit_slot::set_params);
}

/// Calls the module at qzModuleSlots word `slot_word` with word arguments.
inline kit::CallResult neighbour(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

} // namespace game::engine::sound_manager

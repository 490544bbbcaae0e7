/*
 * Thin wrappers turn typed arguments into the 32-bit words that the other modules' routines take,
 * and pick the answer out of v0 for integers or f0 for floats. A target is named by the slot-table
 * word of its module plus a slot number, and nothing is kept in C++ between calls. Voices are
 * reached in two ways: by the guest address of a handle through the sound manager, or by voice
 * number through the emitters. The number for the second way comes from a play or allocate call,
 * or from the handle itself.
 */
#pragma once
// What the car audio routines share: the sound manager's handle operations, the emitter's
// per-voice setters, the matrix, vector, random and curve services, all through the words of
// the main data's module slot table (read at every call), and the module's own cells.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/car/car_audio.h"
#include "game/car/car.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"

namespace game::car::car_audio {

namespace sndm_slot = engine::sound_manager::slot;
namespace emit_slot = engine::emitters::slot;
namespace emit_param = engine::emitters::param;
namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace math_slot = engine::scalar_math::slot;
namespace grph_slot = engine::curves::slot;

// The voice number that means no voice was obtained. The play and allocate wrappers cut their
// answer to a byte, so a word of -1 (0xFFFFFFFF) also compares equal to it.
constexpr uint8_t no_voice = 255;

// Floats travel in integer argument words by bit pattern: 1.0f goes as 0x3F800000, where a numeric
// cast would send 1.
inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The lower bound is tested first and wins if the bounds are crossed. A NaN fails both comparisons
// and comes back unchanged. Between 0.5 and 1.0, a value of 0.2 gives 0.5 and 1.7 gives 1.0.
inline float clamp_between(float value, float lowest, float highest) {
    if (value < lowest) {
        return lowest;
    }
    return value > highest ? highest : value;
}

// The keys are the `state` offsets. What one routine writes through this view, another reads back
// later, as with the surface cell that the frame sets for the road and skid updates.
inline kit::GuestRecord cells(uint8_t* rdram) {
    return module.cells(rdram);
}
inline float constant(uint8_t* rdram, uint32_t offset) {
    return cells(rdram).f32(offset);
}
/// The guest address of a cell (a handle, a table).
inline uint32_t cell(uint32_t offset) {
    return module.address_of(offset);
}
// Gives the address of the handle, not its contents. Handles lie handle_bytes apart, so player 2's
// is at table + 2 * handle_bytes. The player number must already be within the table.
inline uint32_t player_handle(uint32_t table, uint32_t player) {
    return cell(table + foreign::handle_bytes * player);
}
// The engine code compares this with exactly 1 to decide whether the low voice is used.
inline int32_t players(uint8_t* rdram) {
    return kit::guest_s32(rdram, main_data::players);
}
inline int32_t current_track(uint8_t* rdram) {
    return kit::guest_s32(rdram, main_data::current_track);
}
inline bool paused(uint8_t* rdram) {
    return kit::guest_s16(rdram, main_data::paused) != 0;
}
// Set by caud_applyView from the camera's preset and left until the next view change; the engine,
// road, bump and skid levels are all multiplied by it.
inline float view_volume(uint8_t* rdram) {
    return cells(rdram).f32(state::view_volume);
}

// ---- the sound manager ------------------------------------------------------------------

inline kit::CallResult sound(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                             std::initializer_list<uint32_t> words = {}) {
    // Returns the whole call result, since some slots answer in v0 and others in f0; the wrappers
    // below choose. The getters without arguments rely on the empty default list.
    return kit::call_module_slot(rdram, ctx, neighbour_words::sound_manager, slot, words);
}
// A reset does not stand in for a stop: restarting an engine stops the handle first and resets it
// afterwards.
inline void reset_handle(uint8_t* rdram, trelic_context* ctx, uint32_t h) {
    sound(rdram, ctx, sndm_slot::init_handle, {h});
}
inline void stop_handle(uint8_t* rdram, trelic_context* ctx, uint32_t h) {
    sound(rdram, ctx, sndm_slot::stop_handle, {h});
}
// Carries neither sound nor level, so sample, volume, pitch and position are set on the handle
// beforehand, as the bump and zone updates do.
inline void play_handle(uint8_t* rdram, trelic_context* ctx, uint32_t h) {
    sound(rdram, ctx, sndm_slot::start_handle, {h});
}
// The level is passed on as given. A caller that wants volume_factor in it multiplies it in first.
inline void set_volume(uint8_t* rdram, trelic_context* ctx, uint32_t h, float volume) {
    sound(rdram, ctx, sndm_slot::set_handle_volume, {h, bits(volume)});
}
inline void set_pitch(uint8_t* rdram, trelic_context* ctx, uint32_t h, float pitch) {
    sound(rdram, ctx, sndm_slot::set_handle_pitch, {h, bits(pitch)});
}
/// The sound manager's per-voice byte of the handle's voice.
inline void set_voice_byte(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t value) {
    sound(rdram, ctx, sndm_slot::set_handle_restart, {h, value});
}
// `matrix` is a guest address and may lie in a guest stack frame, as it does for the road and zone
// sounds.
inline void set_position_from_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t matrix) {
    sound(rdram, ctx, sndm_slot::set_handle_matrix, {h, matrix});
}
inline void select_sample(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t sample) {
    sound(rdram, ctx, sndm_slot::set_handle_sound, {h, sample});
}
/// Keeps the handle's voice while it is live, else allocates one; not started.
inline uint8_t allocate_voice(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t sound_id, uint32_t priority,
                              uint32_t mode) {
    // The caller still has to compare the result with no_voice, set the levels and call
    // play_handle.
    return static_cast<uint8_t>(sound(rdram, ctx, sndm_slot::prepare_handle, {h, sound_id, priority, mode}).v0);
}
/// Started at the sound's natural pitch.
inline uint8_t play_natural(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t sound_id, uint32_t priority,
                            float volume) {
    return static_cast<uint8_t>(
        sound(rdram, ctx, sndm_slot::play_handle_persistent, {h, sound_id, priority, bits(volume)}).v0);
}
// The pitch goes along in the start call itself, after the volume and also as a bit pattern, so no
// separate set_pitch has to follow.
inline uint8_t play_pitched(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t sound_id, uint32_t priority,
                            float volume, float pitch) {
    return static_cast<uint8_t>(
        sound(rdram, ctx, sndm_slot::play_handle, {h, sound_id, priority, bits(volume), bits(pitch)}).v0);
}
// Asked for again whenever a volume is computed, so a changed factor takes effect the next time a
// routine sets its volume.
inline float volume_factor(uint8_t* rdram, trelic_context* ctx) {
    return sound(rdram, ctx, sndm_slot::get_volume_scale_a).f0;
}
inline float second_volume_factor(uint8_t* rdram, trelic_context* ctx) {
    return sound(rdram, ctx, sndm_slot::get_volume_scale_b).f0;
}
/// The natural sample rate of a sound id, as the integer the sound manager answers.
inline int32_t natural_rate(uint8_t* rdram, trelic_context* ctx, uint32_t sound_id) {
    return static_cast<int32_t>(sound(rdram, ctx, sndm_slot::get_sound_rate, {sound_id}).v0);
}
// Cut to a signed half word, so 0xFFFF reads as -1.
inline int16_t handle_sound(uint8_t* rdram, trelic_context* ctx, uint32_t h) {
    return static_cast<int16_t>(sound(rdram, ctx, sndm_slot::get_handle_sound_id, {h}).v0);
}
// Reads the byte straight from the handle in guest memory without calling the sound manager, which
// is why it needs no context.
inline uint8_t handle_voice(uint8_t* rdram, uint32_t h) {
    return kit::guest_u8(rdram, h + foreign::handle_voice);
}

// ---- the emitters, by voice number ------------------------------------------------------

inline void emit_volume(uint8_t* rdram, trelic_context* ctx, uint32_t voice, float volume) {
    // Takes a voice number where set_volume takes a handle address. Both are plain words, so the
    // compiler does not catch one passed for the other.
    kit::call_module_slot(rdram, ctx, neighbour_words::emitters, emit_slot::set_volume, {voice, bits(volume)});
}
inline void emit_effect_level(uint8_t* rdram, trelic_context* ctx, uint32_t voice, float level) {
    kit::call_module_slot(rdram, ctx, neighbour_words::emitters, emit_slot::set_fx_mix, {voice, bits(level)});
}
/// The voice's far and near distances, in that order.
inline void emit_distances(uint8_t* rdram, trelic_context* ctx, uint32_t voice, float far, float near) {
    // The callee takes a list of parameter and value pairs of open length. Floats go as doubles,
    // as C passes them in variadic calls, and the `end` word marks where the list stops; without
    // it the callee could not tell where the pairs end.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(voice)
        .word(emit_param::far_distance)
        .double_precision(far)
        .word(emit_param::near_distance)
        .double_precision(near)
        .word(emit_param::end)
        .call_export(kit::guest_word(rdram, neighbour_words::emitters), emit_slot::set_params);
}
/// The same with the near distance first.
inline void emit_near_far(uint8_t* rdram, trelic_context* ctx, uint32_t voice, float near, float far) {
    // The C++ parameters are swapped along with the pairs. Replacing one of these two functions by
    // the other therefore means swapping the arguments too, which the compiler does not notice.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(voice)
        .word(emit_param::near_distance)
        .double_precision(near)
        .word(emit_param::far_distance)
        .double_precision(far)
        .word(emit_param::end)
        .call_export(kit::guest_word(rdram, neighbour_words::emitters), emit_slot::set_params);
}

// ---- matrices, vectors, random, curves -------------------------------------------------

inline void matrix_copy(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    // Destination first, as with memcpy; both are guest addresses.
    kit::call_module_slot(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::copy, {dst, src});
}
inline void matrix_identity(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    kit::call_module_slot(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::identity, {m});
}
inline float vector_dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::vectors, fvec_slot::dot, {a, b}).f0;
}
// No square root is taken, so compare it with a squared distance: a vector of length 5 gives 25.
inline float vector_length_squared(uint8_t* rdram, trelic_context* ctx, uint32_t v) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::vectors, fvec_slot::length_sq, {v}).f0;
}
inline void vector_normalize(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    kit::call_module_slot(rdram, ctx, neighbour_words::vectors, fvec_slot::normalize, {dst, src});
}
inline float random_unit(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::scalar_math, math_slot::random).f0;
}
// `curve` is the guest address of the curve, for instance cell(state::engine_cross_fade), and x
// goes as a bit pattern.
inline float curve_at(uint8_t* rdram, trelic_context* ctx, uint32_t curve, float x) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::curves, grph_slot::eval, {curve, bits(x)}).f0;
}

} // namespace game::car::car_audio

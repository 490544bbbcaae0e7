// The play variants: on a caller's handle (prepared, then distances, placement,
// volume, pitch and pan through the handle setters, then started), on the manager's
// scratch handle, and on bare emitters that carry no record and no stamp.
#include <algorithm>

#include "game/engine/audio/sound_manager_calls.h"
#include "qev/translated_function.h"

namespace sound_manager_play_cpp {

using namespace game::engine::sound_manager;
namespace kit = game::kit;

/// Prepares the handle with the play's flags; 255 when it got no emitter.
uint32_t prepare(uint8_t* rdram, trelic_context* ctx, uint32_t handle_address, uint32_t id, uint32_t priority,
                 uint32_t flags) {
    // The guest routine takes handle, id, priority and flags in that order. Only the low byte of
    // v0 is kept, so the result can be compared directly with emitter::none.
    kit::GuestCall call(rdram, ctx);
    call.word(handle_address).word(id).word(priority).word(flags);
    return module.call(call, sndm_prepareHandle_offset).v0 & 0xFFu;
}

// Common path to the handle setters: the handle's address goes first, then one raw word, which may
// be a float's bits or a guest address depending on the routine.
void handle_call(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t handle_address, uint32_t word) {
    kit::GuestCall call(rdram, ctx);
    call.word(handle_address).word(word);
    module.call(call, routine);
}
// The float crosses as its bit pattern, not as a converted integer: 1.0 travels as 0x3F800000.
void handle_float(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t handle_address, float value) {
    handle_call(rdram, ctx, routine, handle_address, bits(value));
}
// Comes last in the plays that use it, after volume and pitch have been set on the handle.
void start(uint8_t* rdram, trelic_context* ctx, uint32_t handle_address) {
    kit::GuestCall call(rdram, ctx);
    call.word(handle_address);
    module.call(call, sndm_startHandle_offset);
}
// Reads the emitter byte from the handle's record. The plays call it after start, so they report
// what the record holds then, not the earlier result of prepare.
uint32_t emitter_of(uint8_t* rdram, uint32_t handle_address) {
    return kit::GuestRecord(rdram, handle_address).u8(handle::emitter);
}
// Undoes the packing of handle_float: the bits are reinterpreted, so the word 0x3F800000 gives
// 1.0.
float word_float(uint32_t word) {
    return std::bit_cast<float>(word);
}

// Arguments are handle, id, priority, volume and pitch, the last two as float bits. Returns the
// emitter, or 255 when prepare got none. Distances and placement are left alone.
TRELIC_FUNC void sndm_playHandle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    const float volume = word_float(args.word(3));
    const float pitch = word_float(args.word(4));
    if (prepare(rdram, ctx, h, args.word(1), args.word(2), emit_flags::fire_and_forget) == emitter::none) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    // Volume is held between 0 and 1 before it reaches the setter: 1.5 becomes 1.0 and -0.2
    // becomes 0.0.
    handle_float(rdram, ctx, sndm_setHandleVolume_offset, h, std::clamp(volume, 0.0f, 1.0f));
    handle_float(rdram, ctx, sndm_setHandlePitch_offset, h, clamp_pitch(rdram, pitch, state::lowest_pitch_handle));
    start(rdram, ctx, h);
    kit::return_unsigned(ctx, emitter_of(rdram, h));
}

// Arguments are handle, id, priority, volume, pitch, pan and the guest address of a matrix. No
// result is written on either path, so the emitter has to be read from the handle.
TRELIC_FUNC void sndm_playAtMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    const float volume = word_float(args.word(3));
    const float pitch = word_float(args.word(4));
    const float pan = word_float(args.word(5));
    const uint32_t matrix = args.word(6);
    const uint32_t e = prepare(rdram, ctx, h, args.word(1), args.word(2), emit_flags::fire_and_forget);
    if (e == emitter::none) {
        return;
    }
    // Distances go to the emitter itself, by the number prepare returned, while the settings after
    // them go through the handle.
    emit_distances(rdram, ctx, e, emit_param::near_distance, 1.0f, emit_param::far_distance, 250.0f);
    handle_float(rdram, ctx, sndm_setHandleVolume_offset, h, std::clamp(volume, 0.0f, 1.0f));
    handle_float(rdram, ctx, sndm_setHandlePitch_offset, h, clamp_pitch(rdram, pitch, state::lowest_pitch_at_matrix));
    handle_float(rdram, ctx, sndm_setHandlePan_offset, h, std::clamp(pan, -1.0f, 1.0f));
    handle_call(rdram, ctx, sndm_setHandleMatrix_offset, h, matrix);
    start(rdram, ctx, h);
}

// Arguments are handle, id, priority and volume. The caller gives no pitch; it is derived from the
// id. The flags word is 0, so the play is not marked fire-and-forget.
TRELIC_FUNC void sndm_playHandlePersistent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    // The pitch lookup takes the low 16 bits as a signed id, so 0xFFFF becomes -1; prepare still
    // gets the whole word.
    const int32_t id = static_cast<int16_t>(args.word(1));
    const uint32_t e = prepare(rdram, ctx, h, args.word(1), args.word(2), 0);
    if (e == emitter::none) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    emit_distances(rdram, ctx, e, emit_param::near_distance, 0.0f, emit_param::far_distance, 2000.0f);
    // The volume word is forwarded as it came, without the clamp that sndm_playHandle applies.
    handle_call(rdram, ctx, sndm_setHandleVolume_offset, h, args.word(3));
    // The pitch comes from the id and this variant's rate divisor, then passes through clamp_pitch
    // with this variant's own floor.
    handle_float(
        rdram, ctx, sndm_setHandlePitch_offset, h,
        clamp_pitch(rdram, natural_pitch(rdram, id, state::rate_divisor_persistent), state::lowest_pitch_persistent));
    start(rdram, ctx, h);
    kit::return_unsigned(ctx, emitter_of(rdram, h));
}

// Arguments are handle, id, priority, volume, near distance, far distance and the guest address of
// a position. The pitch is derived from the id, and the volume is forwarded unclamped.
TRELIC_FUNC void sndm_playHandle3D(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    const int32_t id = static_cast<int16_t>(args.word(1));
    const float near = word_float(args.word(4));
    const float far = word_float(args.word(5));
    const uint32_t position = args.word(6);
    const uint32_t e = prepare(rdram, ctx, h, args.word(1), args.word(2), emit_flags::positional);
    if (e == emitter::none) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    // Each value travels with its key, so far may go before near; a change of order must move both
    // halves of a pair.
    emit_distances(rdram, ctx, e, emit_param::far_distance, far, emit_param::near_distance, near);
    handle_call(rdram, ctx, sndm_setHandlePosition_offset, h, position);
    handle_call(rdram, ctx, sndm_setHandleVolume_offset, h, args.word(3));
    handle_float(rdram, ctx, sndm_setHandlePitch_offset, h,
                 clamp_pitch(rdram, natural_pitch(rdram, id, state::rate_divisor_3d), state::lowest_pitch_3d));
    start(rdram, ctx, h);
    kit::return_unsigned(ctx, emitter_of(rdram, h));
}

// Arguments are id, priority, volume and delay. The scratch handle serves only to obtain an
// emitter; pitch, volume and the play itself then go straight to that emitter, whose number is
// returned.
TRELIC_FUNC void sndm_playOneShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t id = static_cast<int16_t>(args.word(0));
    const float volume = word_float(args.word(2));
    const uint32_t delay = args.word(3);
    const uint32_t scratch = module.address_of(state::scratch_handle);
    {
        // The scratch record is shared by every call of this routine, so it is initialised again
        // before each prepare.
        kit::GuestCall call(rdram, ctx);
        call.word(scratch);
        module.call(call, sndm_initHandle_offset);
    }
    const uint32_t e = prepare(rdram, ctx, scratch, args.word(0), args.word(1), emit_flags::fire_and_forget);
    if (e == emitter::none) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    emit_float(rdram, ctx, emit_slot::set_pitch, e, natural_pitch(rdram, id, state::rate_divisor_one_shot));
    kit::GuestCall scale(rdram, ctx);
    // The scale routine takes no arguments and returns its float in f0. With a volume of 0.8 and a
    // scale of 0.5 the emitter gets 0.4.
    const float factor = module.call(scale, sndm_getVolumeScaleB_offset).f0;
    emit_float(rdram, ctx, emit_slot::set_volume, e, volume * factor);
    emit(rdram, ctx, emit_slot::play_delayed, {e, delay});
    kit::return_unsigned(ctx, e);
}

// Arguments are id and priority. It allocates an emitter without any handle, so it sets the sound
// and flags itself, and it writes no result.
TRELIC_FUNC void sndm_playDirect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t id = static_cast<int16_t>(args.word(0));
    const uint32_t priority = args.word(1);
    const uint32_t e = emit(rdram, ctx, emit_slot::alloc).v0 & 0xFFu;
    emit(rdram, ctx, emit_slot::set_priority, {e, priority}); // EMIT ignores 255
    if (e == emitter::none) {
        return;
    }
    // The emitter gets the low byte of the id, while the pitch lookup below uses the signed 16-bit
    // id.
    emit(rdram, ctx, emit_slot::set_sound, {e, args.word(0) & 0xFFu});
    emit_float(rdram, ctx, emit_slot::set_pitch, e, natural_pitch(rdram, id, state::rate_divisor_direct));
    // The parameters are a variadic list of key and value pairs closed by the end key, hence the
    // variadic prototype. The call goes through the emitter module whose address is read from
    // guest memory.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(e)
        .word(emit_param::flags)
        .word(emit_flags::fire_and_forget)
        .word(emit_param::end)
        .call_export(kit::guest_word(rdram, neighbours::emitters), emit_slot::set_params);
    kit::GuestCall scale(rdram, ctx);
    const float factor = module.call(scale, sndm_getVolumeScaleA_offset).f0;
    // The base volume is a constant in the module's own data, multiplied by scale A; the caller
    // has no say in it.
    emit_float(rdram, ctx, emit_slot::set_volume, e, module.cells(rdram).f32(state::volume_direct) * factor);
    emit(rdram, ctx, emit_slot::play, {e});
}

// Starts a sound at volume 0 and returns its emitter, or 255, so that the caller can raise the
// volume later, for instance through sndm_setEmitterParams. Priority and pitch are not set here.
TRELIC_FUNC void sndm_startMuted(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    const uint32_t e = emit(rdram, ctx, emit_slot::alloc).v0 & 0xFFu;
    if (e == emitter::none) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    emit(rdram, ctx, emit_slot::set_sound, {e, id & 0xFFu});
    emit_float(rdram, ctx, emit_slot::set_volume, e, 0.0f);
    emit(rdram, ctx, emit_slot::play, {e});
    kit::return_unsigned(ctx, e);
}

// Returns 255 whether or not anything was freed, so a caller can store the result over its old
// emitter number and a second call with it does nothing.
TRELIC_FUNC void sndm_freeEmitter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t e = static_cast<uint32_t>(static_cast<int16_t>(kit::Arguments(rdram, ctx).word(0)));
    if (e != emitter::none) {
        emit(rdram, ctx, emit_slot::free, {e});
    }
    kit::return_unsigned(ctx, emitter::none);
}

// Arguments are emitter, pitch, volume, pan and matrix address; pitch comes before volume here,
// the reverse of sndm_playHandle. An emitter of 255 is ignored.
TRELIC_FUNC void sndm_setEmitterParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t e = static_cast<uint32_t>(static_cast<int16_t>(args.word(0)));
    if (e == emitter::none) {
        return;
    }
    const float pitch = word_float(args.word(1));
    const float volume = word_float(args.word(2));
    const float pan = word_float(args.word(3));
    emit(rdram, ctx, emit_slot::set_position_from_matrix, {e, args.word(4)});
    emit_float(rdram, ctx, emit_slot::set_volume, e, std::clamp(volume, 0.0f, 1.0f));
    emit_float(rdram, ctx, emit_slot::set_pitch, e, clamp_pitch(rdram, pitch, state::lowest_pitch_bare));
    emit_float(rdram, ctx, emit_slot::set_pan, e, std::clamp(pan, -1.0f, 1.0f));
}

} // namespace sound_manager_play_cpp

// Emitters owned through sound handles: allocation with its stamp and the steal of a
// lower-priority emitter, preparation with the restart path, release and the steal
// candidate's search, and the setters and getters that act only on a valid handle.
#include <algorithm>

#include "game/engine/audio/sound_manager_calls.h"
#include "pallix/errors.h"
#include "qev/translated_function.h"

namespace sound_manager_handles_cpp {

using namespace game::engine::sound_manager;
namespace kit = game::kit;

/// The emitter of the handle in a0 when the handle is valid.
bool valid_argument(uint8_t* rdram, trelic_context* ctx, uint32_t& e) {
    // Callers start e at 0 and use it only when the answer is true; on false they leave both EMIT
    // and the records alone.
    return handle_valid(rdram, kit::Arguments(rdram, ctx).word(0), e);
}

// Takes an emitter number, not a handle, and goes through sndm_releaseEmitter so that the steal
// candidate is searched again after the emitter is freed.
void release(uint8_t* rdram, trelic_context* ctx, uint32_t e) {
    kit::GuestCall call(rdram, ctx);
    call.word(e);
    module.call(call, sndm_releaseEmitter_offset);
}

// Arguments are the handle, the sound id, the priority and the flags; the answer is the emitter's
// number, or emitter::none when EMIT has no free emitter and none may be stolen. Only the
// manager's record and the handle are filled here. Loading the sound into EMIT is left to
// sndm_prepareHandle.
TRELIC_FUNC void sndm_allocateEmitter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord h(rdram, args.word(0));
    // The id is a signed halfword: a word of 0x0000FFFF becomes -1, and upper bits of the argument
    // are dropped.
    const int32_t id = static_cast<int16_t>(args.word(1));
    const int32_t priority = args.signed_word(2);
    const int32_t flags = args.signed_word(3);
    const kit::GuestRecord s = module.cells(rdram);

    uint32_t e = emit(rdram, ctx, emit_slot::alloc).v0 & 0xFFu;
    if (e == 0) {
        // EMIT's emitter 0 stays allocated and unused: the records start at 1.
        e = emit(rdram, ctx, emit_slot::alloc).v0 & 0xFFu;
    }
    // EMIT had nothing free, so the one emitter named by the steal candidate is considered. With
    // no candidate the handle is left as it was, while the refusal on priority below writes
    // emitter::none into it.
    if (e == emitter::none) {
        const uint32_t c = s.u8(state::steal_candidate);
        if (c == emitter::none) {
            kit::return_unsigned(ctx, emitter::none);
            return;
        }
        // A tie keeps the sound that is already there: against a candidate of priority 5, a
        // request of 5 is refused and one of 6 takes the emitter.
        if (emitter_record(rdram, c).s32(emitter::priority) >= priority) {
            h.set_u8(handle::emitter, emitter::none);
            kit::return_unsigned(ctx, emitter::none);
            return;
        }
        e = c; // taken as it is: the caller reloads it
    }
    {
        // The reset must come before the writes below, since it puts the stamp back to -1 and the
        // priority and sound id to 0. What is not written afterwards keeps the reset's values:
        // volume 1.0, pan 0.0, follow 1 and restart 1.
        kit::GuestCall call(rdram, ctx);
        call.word(e);
        module.call(call, sndm_resetEmitterInfo_offset);
    }
    // The counter's old value becomes the stamp and the cell moves on by one: with 7 in the cell,
    // this allocation is stamped 7.0 and the next one 8.0. A stamp of 0 or more also marks the
    // record as owned for sndm_update and sndm_shutdown.
    const int32_t counter = s.s32(state::stamp_counter);
    const auto stamp = static_cast<float>(counter);
    s.set_s32(state::stamp_counter, counter + 1);
    const kit::GuestRecord r = emitter_record(rdram, e);
    r.set_f32(emitter::stamp, stamp);
    r.set_u16(emitter::sound_id, static_cast<uint16_t>(id));
    r.set_s32(emitter::priority, priority);
    r.set_f32(emitter::pitch, natural_pitch(rdram, id, state::rate_divisor_allocation));
    r.set_f32(emitter::aux, sound_def(rdram, id).f32(sound::aux));
    r.set_s32(emitter::flags, flags);
    // Record and handle get the same stamp. After a steal, the earlier owner's handle still names
    // this emitter but carries an older stamp than the record.
    h.set_u8(handle::emitter, static_cast<uint8_t>(e));
    h.set_f32(handle::stamp, stamp);
    kit::return_unsigned(ctx, e);
}

// Makes a handle ready to be started. A null handle answers 0, a valid one keeps its emitter, and
// any other gets a new one from sndm_allocateEmitter. Then the sound and its parameters are loaded
// into EMIT from the record, and playing waits for sndm_startHandle.
TRELIC_FUNC void sndm_prepareHandle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t handle_address = args.word(0);
    const int32_t id = static_cast<int16_t>(args.word(1));
    if (handle_address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // sndm_initHandle writes emitter::none here, and emitter 0 is never handed out, so a zero byte
    // can only mean a handle that was not set up.
    if (kit::GuestRecord(rdram, handle_address).u8(handle::emitter) == 0) {
        PALLIX_FATAL("A sound was prepared on a sound handle that was never initialised.");
    }
    uint32_t e = 0;
    if (handle_valid(rdram, handle_address, e)) {
        // The sound is left undisturbed when either side forbids a restart: the emitter's own flag
        // is 0, or the table entry of the requested sound is marked no_restart. Otherwise control
        // falls through and the same emitter is loaded again.
        if (emitter_record(rdram, e).u8(emitter::restart) == 0 || sound_def(rdram, id).u8(sound::no_restart) != 0) {
            kit::return_unsigned(ctx, e);
            return;
        }
    } else {
        kit::GuestCall call(rdram, ctx);
        call.word(handle_address).signed_word(id).word(args.word(2)).word(args.word(3));
        e = module.call(call, sndm_allocateEmitter_offset).v0 & 0xFFu;
        if (e == emitter::none) {
            kit::return_unsigned(ctx, emitter::none);
            return;
        }
    }
    // Sound numbers reach EMIT as a single byte: 254 still goes on to be loaded, 255 answers
    // emitter::none.
    if (id > 254) {
        kit::return_unsigned(ctx, emitter::none);
        return;
    }
    // The restart path reloads the record's sound, priority and flags, not the arguments.
    const kit::GuestRecord r = emitter_record(rdram, e);
    // The guest stores the 16-bit id high byte first, so the byte at +1 is its low half: id 18 is
    // read as 0x12.
    emit(rdram, ctx, emit_slot::set_sound, {e, r.u8(emitter::sound_id + 1)});
    // A list of key and value pairs closed by emit_param::end; without the end key EMIT would not
    // know where to stop. The distances go as doubles because C promotes floats in a variadic
    // call.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(e)
        .word(emit_param::flags)
        .signed_word(r.s32(emitter::flags))
        .word(emit_param::far_distance)
        .double_precision(1000.0)
        .word(emit_param::near_distance)
        .double_precision(0.0)
        .word(emit_param::end)
        .call_export(kit::guest_word(rdram, neighbours::emitters), emit_slot::set_params);
    // A fresh allocation sends volume 1.0, pan 0.0 and the natural pitch. A restart sends what the
    // record holds by then, including changes made by sndm_scaleHandleVolume and
    // sndm_scaleHandlePitch, but not those of the plain setters, which skip the record.
    emit_float(rdram, ctx, emit_slot::set_volume, e, r.f32(emitter::volume));
    emit_float(rdram, ctx, emit_slot::set_pan, e, r.f32(emitter::pan));
    emit_float(rdram, ctx, emit_slot::set_pitch, e, r.f32(emitter::pitch));
    emit(rdram, ctx, emit_slot::set_priority, {e, r.u32(emitter::priority)});
    kit::return_unsigned(ctx, e);
}

// Frees the emitter in EMIT if it is allocated there, then looks for a new steal candidate. The
// record is not reset here, so it keeps its stamp, priority and sound id until
// sndm_resetEmitterInfo runs on it.
TRELIC_FUNC void sndm_releaseEmitter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t e = kit::Arguments(rdram, ctx).word(0);
    if (emit(rdram, ctx, emit_slot::is_allocated, {e}).v0 != 0) {
        emit(rdram, ctx, emit_slot::stop, {e});
        emit(rdram, ctx, emit_slot::free, {e});
    }
    const kit::GuestRecord s = module.cells(rdram);
    // With no candidate recorded there is nothing to replace; sndm_update is where one is named
    // again.
    if (s.u8(state::steal_candidate) == emitter::none) {
        return;
    }
    const float limit = s.f32(state::release_priority_limit);
    uint8_t candidate = emitter::none;
    // Takes the first emitter under the limit, not the lowest one: with a limit of 5 and
    // priorities 9, 4, 2, the second emitter is chosen. Negative priorities are passed over, and
    // if nothing fits the candidate becomes emitter::none.
    for (uint32_t f = emitter::first; f <= emitter::last; ++f) {
        const int32_t priority = emitter_record(rdram, f).s32(emitter::priority);
        if (priority >= 0 && static_cast<float>(priority) < limit) {
            candidate = static_cast<uint8_t>(f);
            break;
        }
    }
    s.set_u8(state::steal_candidate, candidate);
}

// Walks the whole range whether owned or not; sndm_releaseEmitter stops and frees only those that
// EMIT reports as allocated. The handles themselves are not changed.
TRELIC_FUNC void sndm_releaseAllEmitters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
        release(rdram, ctx, e);
    }
}

TRELIC_FUNC void sndm_isHandleValid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    kit::return_unsigned(ctx, valid_argument(rdram, ctx, e) ? 1 : 0);
}

// Must run on a handle before its first sndm_prepareHandle. The stamp -1 is below the stamps that
// mark an owned record. A null address is fatal here, unlike in sndm_prepareHandle, which answers
// 0.
TRELIC_FUNC void sndm_initHandle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    if (at == 0) {
        PALLIX_FATAL("The sound manager was given a null sound handle to initialise.");
    }
    const kit::GuestRecord h(rdram, at);
    h.set_u8(handle::emitter, emitter::none);
    h.set_f32(handle::stamp, -1.0f);
}

// The emitter's number has to be fetched before the handle is cleared. Afterwards the handle names
// no emitter and needs sndm_prepareHandle before it can sound again.
TRELIC_FUNC void sndm_stopHandle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    uint32_t e = 0;
    if (!handle_valid(rdram, at, e)) {
        return;
    }
    release(rdram, ctx, e);
    kit::GuestCall call(rdram, ctx);
    call.word(at);
    module.call(call, sndm_initHandle_offset);
}

// Only plays; the sound must have been loaded by sndm_prepareHandle.
TRELIC_FUNC void sndm_startHandle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit(rdram, ctx, emit_slot::play, {e});
    }
}

// With 0 stored, sndm_prepareHandle on this handle returns the emitter as it is while the handle
// stays valid.
TRELIC_FUNC void sndm_setHandleRestart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emitter_record(rdram, e).set_u8(emitter::restart, static_cast<uint8_t>(kit::Arguments(rdram, ctx).word(1)));
    }
}

void place_handle(uint8_t* rdram, trelic_context* ctx, uint32_t emit_export) {
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit(rdram, ctx, emit_export, {e, kit::Arguments(rdram, ctx).word(1)});
        // Without this, sndm_update would move the emitter back onto the listener matrix at the
        // next frame.
        emitter_record(rdram, e).set_u8(emitter::follow, 0);
    }
}

TRELIC_FUNC void sndm_setHandlePosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    place_handle(rdram, ctx, emit_slot::set_position);
}

TRELIC_FUNC void sndm_setHandleMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    place_handle(rdram, ctx, emit_slot::set_position_from_matrix);
}

/// The float in a1 (its bits).
float float_argument(uint8_t* rdram, trelic_context* ctx) {
    // With an integer in a0, the MIPS calling convention passes a following float in a1, so the
    // bits are reinterpreted, not converted: 0x3F800000 is 1.0.
    return std::bit_cast<float>(kit::Arguments(rdram, ctx).word(1));
}

// Goes to EMIT alone. The record keeps its own volume, which is what sndm_getHandleVolume answers
// and sndm_scaleHandleVolume multiplies.
TRELIC_FUNC void sndm_setHandleVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit_float(rdram, ctx, emit_slot::set_volume, e, float_argument(rdram, ctx));
    }
}

TRELIC_FUNC void sndm_setHandlePitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        // The lower bound differs from the one sndm_scaleHandlePitch uses, so the two routines can
        // stop at different pitches.
        emit_float(rdram, ctx, emit_slot::set_pitch, e,
                   clamp_pitch(rdram, float_argument(rdram, ctx), state::lowest_pitch_set));
    }
}

TRELIC_FUNC void sndm_setHandlePan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit_float(rdram, ctx, emit_slot::set_pan, e, std::clamp(float_argument(rdram, ctx), -1.0f, 1.0f));
    }
}

// Changes the number in EMIT but not the record's sound id: sndm_getHandleSoundId still answers
// the earlier id, and a restart loads it again. Only the low byte is sent, so 0x102 selects sound
// 2.
TRELIC_FUNC void sndm_setHandleSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit(rdram, ctx, emit_slot::set_sound, {e, kit::Arguments(rdram, ctx).word(1) & 0xFFu});
    }
}

/// A getter's answer: the record's field for a valid handle, `otherwise` else.
void answer_field(uint8_t* rdram, trelic_context* ctx, uint32_t field, float otherwise) {
    uint32_t e = 0;
    kit::return_single(ctx, valid_argument(rdram, ctx, e) ? emitter_record(rdram, e).f32(field) : otherwise);
}

/// A null handle, or the value -1 in its place.
bool no_handle(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    return at == 0 || at == 0xFFFFFFFFu;
}

// Three different answers: -1 for a missing handle, the record's id for a valid one, 0 for a
// handle that is no longer valid. The missing handle is tested first so that its address never
// reaches valid_argument.
TRELIC_FUNC void sndm_getHandleSoundId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (no_handle(rdram, ctx)) {
        kit::return_signed(ctx, -1);
    } else if (valid_argument(rdram, ctx, e)) {
        kit::return_signed(ctx, emitter_record(rdram, e).s16(emitter::sound_id));
    } else {
        kit::return_signed(ctx, 0);
    }
}

TRELIC_FUNC void sndm_getHandleFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (!no_handle(rdram, ctx) && valid_argument(rdram, ctx, e)) {
        kit::return_signed(ctx, emitter_record(rdram, e).s32(emitter::flags));
    } else {
        // The same flags that sndm_resetEmitterInfo gives an unused record.
        kit::return_signed(ctx, static_cast<int32_t>(emit_flags::record_reset));
    }
}

TRELIC_FUNC void sndm_getHandleVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    answer_field(rdram, ctx, emitter::volume, 0.0f);
}

TRELIC_FUNC void sndm_getHandlePitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    answer_field(rdram, ctx, emitter::pitch, 0.0f);
}

// The fallback -1.0 is also a pan that sndm_setHandlePan accepts, so the answer alone does not
// reveal an invalid handle; ask sndm_isHandleValid for that.
TRELIC_FUNC void sndm_getHandlePan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    answer_field(rdram, ctx, emitter::pan, -1.0f);
}

TRELIC_FUNC void sndm_scaleHandleVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (!valid_argument(rdram, ctx, e)) {
        return;
    }
    const kit::GuestRecord r = emitter_record(rdram, e);
    // Scaling builds on the stored result: 0.5 scaled by 0.5 gives 0.25, and a second call gives
    // 0.125. What the clamp cuts off is lost: 1.0 scaled by 3 stays 1.0, and a later 0.5 gives
    // 0.5. From 0.0 no factor brings the volume back.
    const float volume = std::clamp(float_argument(rdram, ctx) * r.f32(emitter::volume), 0.0f, 1.0f);
    r.set_f32(emitter::volume, volume);
    emit_float(rdram, ctx, emit_slot::set_volume, e, volume);
}

TRELIC_FUNC void sndm_scaleHandlePitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (!valid_argument(rdram, ctx, e)) {
        return;
    }
    const kit::GuestRecord r = emitter_record(rdram, e);
    const float pitch =
        clamp_pitch(rdram, float_argument(rdram, ctx) * r.f32(emitter::pitch), state::lowest_pitch_scaled);
    // The clamped value is stored, so the next scaling starts from the pitch that EMIT was really
    // given.
    r.set_f32(emitter::pitch, pitch);
    emit_float(rdram, ctx, emit_slot::set_pitch, e, pitch);
}

// The priority arrives as a float and is cut to a whole number. It reaches EMIT only: the steal
// decisions read the record's priority, which stays as allocated.
TRELIC_FUNC void sndm_setHandlePriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        emit(rdram, ctx, emit_slot::set_priority,
             {e, static_cast<uint32_t>(game::engine::truncate_to_word(float_argument(rdram, ctx)))});
    }
}

TRELIC_FUNC void sndm_setHandleAux(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t e = 0;
    if (valid_argument(rdram, ctx, e)) {
        // Copied as a raw word, since the float's bits are already in a1. EMIT is not told.
        emitter_record(rdram, e).set_u32(emitter::aux, kit::Arguments(rdram, ctx).word(1));
    }
}

} // namespace sound_manager_handles_cpp

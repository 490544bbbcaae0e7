// The voices: every frame the update lists the audible emitters by score (final volume
// plus priority; equal scores keep the one listed first, so the lower handle), the
// weakest losing its place when the list is full; the voice pass then gives the listed
// emitters voice slots, starts their sounds, confirms the starts and refreshes playing
// voices, and empties the lists. Slot s always owns the sound player's state ids[s].
// A looping emitter that loses its voice, or whose sound ends, asks to play again.
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/engine/audio/emitters_calls.h"
#include "qev/translated_function.h"

namespace game::engine::emitters {

namespace {

namespace al = audio_library;

/// The sound-player id of voice slot `slot`; -1 (none) before the bank is loaded, when
/// the ids do not exist yet.
int16_t sound_id(uint8_t* rdram, uint32_t slot) {
    const uint32_t ids = module.cells(rdram).u32(state::sound_ids);
    return ids != 0 ? kit::guest_s16(rdram, ids + 2 * slot) : -1;
}

void set_sound_id(uint8_t* rdram, uint32_t slot, int32_t id) {
    kit::guest_put_u16(rdram, module.cells(rdram).u32(state::sound_ids) + 2 * slot, static_cast<uint16_t>(id));
}

uint32_t signed_bits(int32_t value) {
    return static_cast<uint32_t>(value);
}

/// Selects the sound state of voice slot `slot`; the following sound-player calls act on it.
void select_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    sound_player(rdram, ctx, al::alSndpSetSound_address, {signed_bits(sound_id(rdram, slot))});
}

int32_t selected_state(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(sound_player(rdram, ctx, al::alSndpGetState_address).v0);
}

int32_t score(const kit::GuestRecord& e) {
    return e.s32(emitter::final_volume) + e.s32(emitter::priority);
}

uint8_t list_byte(uint8_t* rdram, uint32_t list, uint32_t index) {
    return kit::guest_u8(rdram, list_entry(rdram, list, index));
}

void set_list_byte(uint8_t* rdram, uint32_t list, uint32_t index, uint8_t value) {
    kit::guest_put_u8(rdram, list_entry(rdram, list, index), value);
}

/// Marks the slot `handle` holds, if any, as held by it in this pass.
void claim_own_slot(uint8_t* rdram, uint32_t handle) {
    const uint8_t slot = kit::GuestRecord(rdram, record_address(rdram, handle)).u8(emitter::voice_slot);
    if (slot < voice_count(rdram)) {
        set_list_byte(rdram, state::slot_owner, slot, static_cast<uint8_t>(handle));
    }
}

/// Leaves the emitter without a voice: no slot, idle.
void unbind_voice(uint8_t* rdram, const kit::GuestRecord& e) {
    e.set_u8(emitter::voice_slot, no_slot(rdram));
    e.set_s32(emitter::voice_state, voice::idle);
}

/// The first sound of the bank's instrument `sound`, 0 when the bank lacks it.
uint32_t instrument_sound(uint8_t* rdram, uint8_t sound) {
    const uint32_t bank = module.cells(rdram).u32(state::bank);
    if (bank == 0) {
        return 0;
    }
    const kit::GuestRecord b(rdram, bank);
    if (sound >= b.s16(al::al_bank::inst_count)) {
        return 0;
    }
    const uint32_t instrument = b.u32(al::al_bank::inst_array + 4 * sound);
    return instrument != 0 ? kit::guest_word(rdram, instrument + al::al_instrument::sound_array) : 0;
}

} // namespace

} // namespace game::engine::emitters

namespace emitters_voices_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace al = game::audio_library;

TRELIC_FUNC void qzEmitListInsert(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t h = kit::Arguments(rdram, ctx).word(0) & 0xFFu;
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t capacity = voice_count(rdram);
    const kit::GuestRecord e(rdram, record_address(rdram, h));
    const int32_t own_score = e.s32(emitter::final_volume) == 0 ? 0 : score(e);
    for (int32_t k = 0; k < s.s32(state::list_length); ++k) {
        const uint8_t listed = list_byte(rdram, state::voice_list, static_cast<uint32_t>(k));
        if (score(kit::GuestRecord(rdram, record_address(rdram, listed))) >= own_score) {
            continue;
        }
        int32_t length = s.s32(state::list_length);
        if (length >= capacity) {
            const uint8_t last = list_byte(rdram, state::voice_list, static_cast<uint32_t>(capacity - 1));
            module.call(rdram, ctx, qzEmitEvict_offset, {last});
            length = capacity - 1;
        }
        for (int32_t i = length; i > k; --i) {
            set_list_byte(rdram, state::voice_list, static_cast<uint32_t>(i),
                          list_byte(rdram, state::voice_list, static_cast<uint32_t>(i - 1)));
        }
        set_list_byte(rdram, state::voice_list, static_cast<uint32_t>(k), static_cast<uint8_t>(h));
        s.set_s32(state::list_length, length + 1);
        claim_own_slot(rdram, h);
        return;
    }
    const int32_t length = s.s32(state::list_length);
    if (length < capacity) {
        set_list_byte(rdram, state::voice_list, static_cast<uint32_t>(length), static_cast<uint8_t>(h));
        s.set_s32(state::list_length, length + 1);
        claim_own_slot(rdram, h);
    } else {
        module.call(rdram, ctx, qzEmitEvict_offset, {h});
    }
}

TRELIC_FUNC void qzEmitEvict(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t h = kit::Arguments(rdram, ctx).word(0) & 0xFFu;
    const uint32_t at = record_address(rdram, h);
    const kit::GuestRecord e(rdram, at);
    const uint8_t slot = e.u8(emitter::voice_slot);
    if (slot < voice_count(rdram)) {
        set_list_byte(rdram, state::slot_owner, slot, no_handle);
    }
    if ((e.u32(emitter::flags) & flag::one_shot) != 0) {
        module.call(rdram, ctx, qzEmitStop_offset, {h});
    } else {
        module.call(rdram, ctx, qzEmitStopVoice_offset, {at});
        module.call(rdram, ctx, qzEmitPlay_offset, {h});
    }
}

TRELIC_FUNC void qzEmitVoicePass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t capacity = voice_count(rdram);
    for (int32_t k = 0; k < s.s32(state::list_length); ++k) {
        const uint8_t h = list_byte(rdram, state::voice_list, static_cast<uint32_t>(k));
        const uint32_t at = record_address(rdram, h);
        const kit::GuestRecord e(rdram, at);
        switch (e.s32(emitter::voice_state)) {
        case voice::idle: {
            uint32_t slot = capacity - 1;
            for (uint32_t candidate = 0; candidate + 1 < capacity; ++candidate) {
                if (list_byte(rdram, state::slot_owner, candidate) == no_handle) {
                    slot = candidate;
                    break;
                }
            }
            set_list_byte(rdram, state::slot_owner, slot, h);
            e.set_u8(emitter::voice_slot, static_cast<uint8_t>(slot));
            module.call(rdram, ctx, qzEmitStartVoice_offset, {at});
            break;
        }
        case voice::retry: module.call(rdram, ctx, qzEmitStartVoice_offset, {at}); break;
        case voice::starting:
            if (e.u8(emitter::voice_slot) < capacity) {
                select_slot(rdram, ctx, e.u8(emitter::voice_slot));
                if (selected_state(rdram, ctx) == al::AL_PLAYING) {
                    e.set_s32(emitter::voice_state, voice::playing);
                    e.set_u8(emitter::wait_counter, 0);
                }
            }
            break;
        case voice::playing: module.call(rdram, ctx, qzEmitApplyVoice_offset, {at}); break;
        default:
            break;
        }
    }
    s.set_s32(state::last_list_length, s.s32(state::list_length));
    for (uint32_t slot = 0; slot < capacity; ++slot) {
        set_list_byte(rdram, state::last_voice_list, slot, list_byte(rdram, state::voice_list, slot));
        set_list_byte(rdram, state::voice_list, slot, no_handle);
        set_list_byte(rdram, state::slot_owner, slot, no_handle);
    }
    s.set_s32(state::list_length, 0);
}

TRELIC_FUNC void qzEmitStartVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord e(rdram, at);
    const uint8_t slot = e.u8(emitter::voice_slot);
    if (slot >= voice_count(rdram)) {
        return;
    }
    select_slot(rdram, ctx, slot);
    if (selected_state(rdram, ctx) != al::AL_STOPPED) {
        e.set_s32(emitter::voice_state, voice::retry);
        sound_player(rdram, ctx, al::alSndpStop_address);
        return;
    }
    // MENDED: a sound the bank lacks (or no bank) cannot start: its slot goes back and the emitter is stopped.
    const uint32_t sound = instrument_sound(rdram, e.u8(emitter::sound));
    if (sound == 0) {
        set_list_byte(rdram, state::slot_owner, slot, no_handle);
        unbind_voice(rdram, e);
        module.call(rdram, ctx, qzEmitStop_offset, {handle_of(rdram, at)});
        return;
    }
    sound_player(rdram, ctx, al::alSndpDeallocate_address, {signed_bits(sound_id(rdram, slot))});
    set_sound_id(rdram, slot, static_cast<int32_t>(sound_player(rdram, ctx, al::alSndpAllocate_address, {sound}).v0));
    select_slot(rdram, ctx, slot);
    if (sound_id(rdram, slot) < 0) {
        // Left idle with its request: a later pass tries again.
        unbind_voice(rdram, e);
        return;
    }
    module.call(rdram, ctx, qzEmitApplyVoice_offset, {at});
    if (e.s32(emitter::request) == request::play_delayed) {
        sound_player(rdram, ctx, al::alSndpPlayAt_address, {signed_bits(e.s32(emitter::play_delay))});
    } else {
        sound_player(rdram, ctx, al::alSndpPlay_address);
    }
    e.set_s32(emitter::voice_state, voice::starting);
    e.set_s32(emitter::request, request::none);
}

TRELIC_FUNC void qzEmitApplyVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint8_t slot = e.u8(emitter::voice_slot);
    // MENDED: a slot past the voices, a missing sound state or a pan of 128 or more never reaches the player.
    if (slot >= voice_count(rdram) || sound_id(rdram, slot) < 0 || e.u8(emitter::final_pan) >= 128) {
        return;
    }
    select_slot(rdram, ctx, slot);
    const auto volume = static_cast<int16_t>(e.s32(emitter::final_volume) & 0xFFFF);
    sound_player(rdram, ctx, al::alSndpSetVol_address, {signed_bits(volume)});
    sound_player(rdram, ctx, al::alSndpSetPitch_address, {e.u32(emitter::final_pitch)});
    sound_player(rdram, ctx, al::alSndpSetFXMix_address, {e.u8(emitter::final_fx_mix)});
    sound_player(rdram, ctx, al::alSndpSetPan_address, {e.u8(emitter::final_pan)});
}

TRELIC_FUNC void qzEmitStopVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e(rdram, kit::Arguments(rdram, ctx).word(0));
    if (e.s32(emitter::voice_state) == voice::idle) {
        return;
    }
    const uint8_t slot = e.u8(emitter::voice_slot);
    if (slot < voice_count(rdram)) {
        select_slot(rdram, ctx, slot);
        if (selected_state(rdram, ctx) == al::AL_PLAYING) {
            sound_player(rdram, ctx, al::alSndpSetVol_address, {0});
        }
        sound_player(rdram, ctx, al::alSndpStop_address);
    }
    unbind_voice(rdram, e);
    e.set_u8(emitter::wait_counter, 0);
}

TRELIC_FUNC void qzEmitCheckVoiceEnd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord e(rdram, at);
    const uint8_t slot = e.u8(emitter::voice_slot);
    if (e.s32(emitter::voice_state) != voice::playing || slot >= voice_count(rdram)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    select_slot(rdram, ctx, slot);
    if (selected_state(rdram, ctx) != al::AL_STOPPED) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    unbind_voice(rdram, e);
    if ((e.u32(emitter::flags) & flag::one_shot) != 0) {
        if ((e.u32(emitter::flags) & flag::release_when_done) != 0) {
            module.call(rdram, ctx, qzEmitInitRecord_offset, {at});
        }
        kit::return_unsigned(ctx, 1);
        return;
    }
    // Looping is a restart: the emitter is listed and started again in this frame's pass.
    e.set_u8(emitter::wait_counter, 0);
    e.set_s32(emitter::request, request::play);
    kit::return_unsigned(ctx, 0);
}

} // namespace emitters_voices_cpp

// The sound player's synthesizer callback: runs every event that is due and turns
// it into voice updates. Envelope times are divided by the sound's pitch, so a sound
// played higher runs through its attack, decay and release faster.
#include <bit>
#include <cstdint>
#include <limits>

#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/register_convention.h"
#include "qev/translated_function.h"

namespace sound_player_handler_cpp {

using namespace game::audio_library;
using game::kit::guest_f64;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

/// time / pitch in single precision; beyond the game's limit the longest delay,
/// which is also what trunc.w.s gives where it has no answer (NaN, out of range).
int32_t scaled_by_pitch(uint8_t* rdram, int32_t micros, float pitch) {
    static_assert(AL_EVTQ_END == std::numeric_limits<int32_t>::max());
    const float scaled = static_cast<float>(micros) / pitch;
    if (static_cast<double>(scaled) > guest_f64(rdram, sndp_max_scaled_time)) {
        return AL_EVTQ_END;
    }
    return trelic::truncate_to_word(scaled);
}

uint8_t clamped_pan(int32_t pan) {
    return static_cast<uint8_t>(pan < 0 ? 0 : (pan > 127 ? 127 : pan));
}

/// One event being handled: the player, the sound state it is for, and the voice calls.
class SoundEvent {
public:
    SoundEvent(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t state)
        : rdram_(rdram), ctx_(ctx), player_(rdram, player), state_(rdram, state) {}

    void handle(int16_t type, const GuestRecord& event);

private:
    void play();
    void decay();
    void stop();
    void end();

    bool has_sound() const { return state_.u32(al_sound_state::sound) != 0; }
    bool playing() const { return state_.s32(al_sound_state::state) == AL_PLAYING && has_sound(); }
    GuestRecord sound() const { return GuestRecord(rdram_, state_.u32(al_sound_state::sound)); }
    GuestRecord envelope() const { return GuestRecord(rdram_, sound().u32(al_sound::envelope)); }
    float pitch() const { return state_.f32(al_sound_state::pitch); }
    int16_t volume_times(uint32_t envelope_volume_field) const {
        return static_cast<int16_t>(state_.s16(al_sound_state::vol) * envelope().u8(envelope_volume_field) / 127);
    }
    uint8_t pan_with(uint8_t state_pan) const {
        return clamped_pan(int32_t{sound().u8(al_sound::sample_pan)} + state_pan - centre_pan);
    }

    GuestCall voice_call() const {
        GuestCall call(rdram_, ctx_);
        call.word(player_.u32(al_sound_player::drvr)).word(state_.address() + al_sound_state::voice);
        return call;
    }
    void set_volume(int16_t volume, int32_t micros) const {
        voice_call().signed_word(volume).signed_word(micros).call(alSynSetVol_address);
    }
    void set_pan(uint8_t pan) const { voice_call().word(pan).call(alSynSetPan_address); }
    void set_pitch(float pitch) const { voice_call().word(std::bit_cast<uint32_t>(pitch)).call(alSynSetPitch_address); }
    void set_fx_mix(uint8_t mix) const { voice_call().word(mix).call(alSynSetFXMix_address); }
    void post(int16_t type, int32_t delay) const {
        // MENDED: the longest time is the queue's "with the last event" marker: an endless decay would end next tick.
        const int32_t queue_delay = delay == AL_EVTQ_END ? AL_EVTQ_END - 1 : delay;
        post_sound_event(rdram_, ctx_, player_.address(), type, state_.address(), 0, queue_delay);
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    GuestRecord player_;
    GuestRecord state_;
};

void SoundEvent::handle(int16_t type, const GuestRecord& event) {
    switch (type) {
    case sndp_event_type::api:
        post_sound_event(rdram_, ctx_, player_.address(), sndp_event_type::api, 0, 0,
                         player_.s32(al_sound_player::frame_time));
        break;
    case sndp_event_type::play:
        if (state_.s32(al_sound_state::state) == AL_STOPPED && has_sound()) {
            play();
        }
        break;
    case sndp_event_type::decay:
        // The envelope is read through the sound; a state without one has nothing to shape.
        if (has_sound()) {
            decay();
        }
        break;
    case sndp_event_type::stop:
        if (playing()) {
            stop();
        }
        break;
    case sndp_event_type::end:
        end();
        break;
    case sndp_event_type::pan: {
        const uint8_t pan = event.u8(al_sndp_event::value);
        state_.set_u8(al_sound_state::pan, pan);
        if (playing()) {
            set_pan(pan_with(pan));
        }
        break;
    }
    case sndp_event_type::vol: {
        const int16_t volume = event.s16(al_sndp_event::value);
        state_.set_u16(al_sound_state::vol, static_cast<uint16_t>(volume));
        if (playing()) {
            set_volume(volume_times(al_envelope::decay_volume), volume_change_micros);
        }
        break;
    }
    case sndp_event_type::pitch: {
        float pitch = event.f32(al_sndp_event::value);
        if (guest_f64(rdram_, sndp_min_pitch) > static_cast<double>(pitch)) {
            pitch = GuestRecord(rdram_, sndp_min_pitch_replacement).f32(0);
        }
        state_.set_f32(al_sound_state::pitch, pitch);
        if (playing()) {
            set_pitch(pitch);
        }
        break;
    }
    case sndp_event_type::fx: {
        const uint8_t mix = event.u8(al_sndp_event::value);
        state_.set_u8(al_sound_state::fx_mix, mix);
        if (playing()) {
            set_fx_mix(mix);
        }
        break;
    }
    default:
        break; // includes the empty-queue type
    }
}

void SoundEvent::play() {
    {
        // The allocation request is read through a pointer, so it lives on the guest stack.
        game::kit::GuestStackFrame frame(ctx_, 8);
        const GuestRecord request(rdram_, frame.reserve(8));
        request.set_u16(al_voice_config::priority, state_.u16(al_sound_state::priority));
        request.set_u16(al_voice_config::fx_bus, 0);
        request.set_u8(al_voice_config::unity_pitch, 0);
        // Without a physical voice the updates below do nothing; the sound still counts as playing.
        voice_call().word(request.address()).call(alSynAllocVoice_address);
    }
    const int16_t volume = volume_times(al_envelope::attack_volume);
    const uint8_t pan = pan_with(state_.u8(al_sound_state::pan));
    voice_call().word(sound().u32(al_sound::wavetable)).call(alSynStartVoice_address);
    set_pan(pan);
    set_volume(volume, envelope().s32(al_envelope::attack_time));
    set_pitch(pitch());
    set_fx_mix(state_.u8(al_sound_state::fx_mix));
    post(sndp_event_type::decay, scaled_by_pitch(rdram_, envelope().s32(al_envelope::attack_time), pitch()));
    state_.set_s32(al_sound_state::state, AL_PLAYING);
}

void SoundEvent::decay() {
    const int32_t decay_time = envelope().s32(al_envelope::decay_time);
    if (decay_time == -1) {
        return; // held at the attack level until stopped
    }
    const int32_t delay = scaled_by_pitch(rdram_, decay_time, pitch());
    set_volume(volume_times(al_envelope::decay_volume), delay);
    post(sndp_event_type::stop, delay);
}

void SoundEvent::stop() {
    const int32_t delay = scaled_by_pitch(rdram_, envelope().s32(al_envelope::release_time), pitch());
    set_volume(0, delay);
    if (delay == 0) {
        end();
        return;
    }
    post(sndp_event_type::end, delay);
    state_.set_s32(al_sound_state::state, AL_STOPPING);
}

void SoundEvent::end() {
    voice_call().call(alSynStopVoice_address);
    voice_call().call(alSynFreeVoice_address);
    game::kit::RegisterCall(rdram_, ctx_)
        .word(game::kit::Gpr::s2, player_.address() + al_sound_player::evtq)
        .word(game::kit::Gpr::s3, state_.address())
        .call(_removeEvents);
    state_.set_s32(al_sound_state::state, AL_STOPPED);
}

} // namespace

TRELIC_FUNC void _sndpVoiceHandler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord player(rdram, args.word(0));
    const GuestRecord next_event(rdram, player.field_address(al_sound_player::next_event));

    int32_t delta = 0;
    for (;;) {
        SoundEvent(rdram, ctx, player.address(), next_event.u32(al_sndp_event::state))
            .handle(next_event.s16(al_sndp_event::type), next_event);
        delta = static_cast<int32_t>(GuestCall(rdram, ctx)
                                         .word(player.field_address(al_sound_player::evtq))
                                         .word(next_event.address())
                                         .call(alEvtqNextEvent_address)
                                         .v0);
        if (next_event.s16(al_sndp_event::type) == al_event::none) {
            // MENDED: an empty queue (idle event lost to a full pool) would spin at delta 0: look an idle period later.
            delta = player.s32(al_sound_player::frame_time);
            break;
        }
        if (delta != 0) {
            break;
        }
        player.set_s32(al_sound_player::next_delta, 0);
    }
    player.set_s32(al_sound_player::next_delta, delta);
    // Player time wraps as the console's 32-bit sum does.
    player.set_u32(al_sound_player::cur_time, player.u32(al_sound_player::cur_time) + static_cast<uint32_t>(delta));
    game::kit::return_signed(ctx, delta);
}

} // namespace sound_player_handler_cpp

// The envelope mixer's pull: cuts the request at the sample times of the queued
// updates, renders each piece, applies the update, and renders the rest.
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace envelope_mixer_pull_cpp {

using namespace game::audio_library;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Multiplies by a gain in units of 1/32768: volume 16000 with gain 23170 gives 11313. Two 16-bit
// factors cannot overflow the 32-bit product.
int16_t scaled(int32_t volume, int16_t gain) {
    return static_cast<int16_t>((volume * gain) >> 15);
}

// Before volume, pan or mix change, the current volumes are brought to where the
// running ramp has got them, so the new ramp starts from there.
void settle_volumes(uint8_t* rdram, trelic_context* ctx, const GuestRecord& e) {
    // Once the ramp has run its length, the volumes are worked out exactly from volume and pan
    // instead of through the ramp, so no rounding is carried on.
    if (e.s32(env_mixer::delta) >= e.s32(env_mixer::seg_end)) {
        const int32_t volume = e.s16(env_mixer::volume);
        const int32_t pan = e.s16(env_mixer::pan);
        e.set_u16(env_mixer::ltgt, static_cast<uint16_t>(scaled(volume, equal_power_gain(rdram, pan))));
        // The right side reads the table from the other end: at pan 32 the left gain is entry 32
        // and the right gain entry 95.
        e.set_u16(env_mixer::rtgt, static_cast<uint16_t>(scaled(volume, equal_power_gain(rdram, pan_max - pan))));
        e.set_s32(env_mixer::delta, e.s32(env_mixer::seg_end));
        e.set_u16(env_mixer::cvol_l, e.u16(env_mixer::ltgt));
        e.set_u16(env_mixer::cvol_r, e.u16(env_mixer::rtgt));
    } else {
        // The ramp is still running, so both sides are carried delta samples on from their stored
        // volumes, at their own rates, and cut to whole numbers.
        const int32_t delta = e.s32(env_mixer::delta);
        e.set_u16(env_mixer::cvol_l,
                  static_cast<uint16_t>(TRUNC_W_S(ramp_volume(rdram, ctx, e.s16(env_mixer::cvol_l), delta,
                                                              e.s16(env_mixer::lratm), e.u16(env_mixer::lratl)))));
        e.set_u16(env_mixer::cvol_r,
                  static_cast<uint16_t>(TRUNC_W_S(ramp_volume(rdram, ctx, e.s16(env_mixer::cvol_r), delta,
                                                              e.s16(env_mixer::rratm), e.u16(env_mixer::rratl)))));
    }
    // The cut to a whole number can give zero, from which a multiplying ramp would never rise; 1
    // is the lowest starting volume.
    if (e.s16(env_mixer::cvol_l) == 0) {
        e.set_u16(env_mixer::cvol_l, 1);
    }
    if (e.s16(env_mixer::cvol_r) == 0) {
        e.set_u16(env_mixer::cvol_r, 1);
    }
}

// Both start updates hand the wave down the voice's chain and set it going.
void start_wave(uint8_t* rdram, trelic_context* ctx, const GuestRecord& e, const GuestRecord& u, uint32_t wave) {
    if (u.s16(al_param::start_unity) != 0) {
        set_filter_param(rdram, ctx, e.address(), filter_param::AL_FILTER_SET_UNITY_PITCH, 0);
    }
    // The wave has to be in place before the start goes out, because the start sets the chain in
    // motion.
    set_filter_param(rdram, ctx, e.address(), filter_param::AL_FILTER_SET_WAVETABLE, wave);
    set_filter_param(rdram, ctx, e.address(), filter_param::AL_FILTER_START, 0);
}

// Sets all the mixer's settings from one update. The volumes are overwritten without settling, as
// a newly started voice has no earlier ramp to continue.
void start_voice_with_parameters(uint8_t* rdram, trelic_context* ctx, const GuestRecord& e, const GuestRecord& u) {
    start_wave(rdram, ctx, e, u, u.u32(al_param::alt_wave));
    e.set_s32(env_mixer::first, 1);
    e.set_s32(env_mixer::delta, 0);
    const int32_t samples = u.s32(al_param::alt_samples);
    e.set_s32(env_mixer::seg_end, samples);
    const int32_t requested = u.s16(al_param::alt_volume);
    // Squares the requested volume, so 16384, half of full scale, becomes 8192, a quarter. A
    // request of 32767 gives 32766, which still fits the signed field.
    e.set_u16(env_mixer::volume, static_cast<uint16_t>((requested * requested) >> 15));
    const int32_t pan = u.u8(al_param::alt_pan);
    const int32_t mix = u.u8(al_param::alt_fx_mix);
    e.set_u16(env_mixer::pan, static_cast<uint16_t>(pan));
    // Dry and wet gains come from opposite ends of the table: mix 0 reads entry 0 for dry and 127
    // for wet, and mix 127 the reverse.
    e.set_u16(env_mixer::dryamt, static_cast<uint16_t>(equal_power_gain(rdram, mix)));
    e.set_u16(env_mixer::wetamt, static_cast<uint16_t>(equal_power_gain(rdram, pan_max - mix)));
    // With a ramp length the voice fades in from 1. With a length of zero there is no time to
    // ramp, so the current volumes are put straight at their final values.
    if (samples != 0) {
        e.set_u16(env_mixer::cvol_l, 1);
        e.set_u16(env_mixer::cvol_r, 1);
    } else {
        const int32_t volume = e.s16(env_mixer::volume);
        e.set_u16(env_mixer::cvol_l, static_cast<uint16_t>(scaled(volume, equal_power_gain(rdram, pan))));
        e.set_u16(env_mixer::cvol_r, static_cast<uint16_t>(scaled(volume, equal_power_gain(rdram, pan_max - pan))));
    }
    // Goes directly to the source, since the mixer keeps no pitch itself; the word is passed on
    // unconverted.
    set_source_param(rdram, ctx, e.address(), filter_param::AL_FILTER_SET_PITCH, u.u32(al_param::alt_pitch));
}

} // namespace

// Walks the queue in time order and hands one command pointer through all the pieces. For a pull
// of 160 at offset 1000 with updates at 1040 and 1200, it renders 40 samples, applies the first
// update, leaves the second queued and renders the other 120.
TRELIC_FUNC void alEnvmixerPull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord e(rdram, args.word(0));
    int32_t out_count = args.signed_word(2);
    const int32_t sample_offset = args.signed_word(3);
    uint32_t cmd = args.word(4);

    // The sub-frames read and advance these two offsets through their addresses.
    game::kit::GuestStackFrame frame(ctx, 8);
    const GuestRecord inp(rdram, frame.reserve(2, 2));
    const GuestRecord loutp(rdram, frame.reserve(2, 2));
    inp.set_u16(0, 0);
    loutp.set_u16(0, 0);
    // Replaces cmd with the returned pointer, so the next piece's commands follow directly on the
    // last.
    auto render = [&](int32_t samples) {
        cmd = pull_sub_frame(rdram, ctx, e.address(), inp.address(), loutp.address(), samples, sample_offset, cmd);
    };

    int32_t this_offset = sample_offset;
    while (e.u32(env_mixer::ctrl_list) != 0) {
        const GuestRecord u(rdram, e.u32(env_mixer::ctrl_list));
        const int32_t last_offset = this_offset;
        this_offset = u.s32(al_param::delta);
        const int32_t samples = this_offset - last_offset;
        // An update beyond this request stays at the head of the list for a later pull. One that
        // falls exactly on the end is still applied now, leaving zero samples to render.
        if (samples > out_count) {
            break;
        }
        const int16_t type = u.s16(al_param::type);
        switch (type) {
        case update_type::free_voice: {
            // The voice goes back to the synthesizer, whose address is the first word of
            // alGlobals. Its offset is cleared before it is handed over.
            const uint32_t pvoice_address = u.u32(al_param::free_pvoice);
            GuestRecord(rdram, pvoice_address).set_s32(pvoice::offset, 0);
            GuestCall(rdram, ctx)
                .word(GuestRecord(rdram, alGlobals).u32(0))
                .word(pvoice_address)
                .call(_freePVoice_address);
            break;
        }
        case update_type::set_volume:
        case update_type::set_pan:
        case update_type::set_fx_amount:
            // The samples before the update still use the old settings, and settling needs the old
            // volume and pan, so both steps come before the new values are stored.
            render(samples);
            settle_volumes(rdram, ctx, e);
            if (type == update_type::set_pan) {
                e.set_u16(env_mixer::pan, static_cast<uint16_t>(u.s32(al_param::pan)));
            }
            if (type == update_type::set_volume) {
                // A new volume starts a new ramp with its own length. Pan and mix changes leave
                // delta and seg_end as settle_volumes left them.
                e.set_s32(env_mixer::delta, 0);
                const int32_t requested = u.s32(al_param::volume);
                e.set_u16(env_mixer::volume, static_cast<uint16_t>((requested * requested) >> 15));
                e.set_s32(env_mixer::seg_end, u.s32(al_param::volume_ramp));
            }
            if (type == update_type::set_fx_amount) {
                const int32_t mix = u.s32(al_param::fx_mix);
                e.set_u16(env_mixer::dryamt, static_cast<uint16_t>(equal_power_gain(rdram, mix)));
                e.set_u16(env_mixer::wetamt, static_cast<uint16_t>(equal_power_gain(rdram, pan_max - mix)));
            }
            // Makes the next piece calculate its ramps again from the settled volumes and the new
            // settings.
            e.set_s32(env_mixer::first, 1);
            break;
        case update_type::start_voice_alt:
            // Neither start update renders the samples before it; loutp still steps over them
            // below, so the wave begins at its proper place in the buffer.
            start_voice_with_parameters(rdram, ctx, e, u);
            break;
        case update_type::start_voice:
            start_wave(rdram, ctx, e, u, u.u32(al_param::start_wave));
            break;
        case update_type::stop_voice:
            // The last samples have to be rendered before the reset, which clears motion.
            render(samples);
            set_filter_param(rdram, ctx, e.address(), filter_param::AL_FILTER_RESET, 0);
            break;
        default:
            // Other update types double as the filter parameter's id, and their value is the raw
            // word in the pitch field.
            render(samples);
            set_filter_param(rdram, ctx, e.address(), type, u.u32(al_param::pitch));
            break;
        }
        // Output offsets are in bytes, so 40 samples move it by 80. This also runs for updates
        // that rendered nothing.
        loutp.set_u16(0, static_cast<uint16_t>(loutp.s16(0) + samples * 2));
        out_count -= samples;
        // The link is read before the record is freed. When the list runs empty the tail must be
        // cleared too, or the next AL_FILTER_ADD_UPDATE would write its link into a freed record.
        const uint32_t next = u.u32(al_param::next);
        e.set_u32(env_mixer::ctrl_list, next);
        if (next == 0) {
            e.set_u32(env_mixer::ctrl_tail, 0);
        }
        GuestCall(rdram, ctx).word(u.address()).call(__freeParam_address);
    }
    // Renders what is left after the last applied update, or the whole request when the queue is
    // empty.
    render(out_count);
    // Holds delta at the ramp's end, so it does not keep growing through a long note;
    // settle_volumes counts equal values as a finished ramp.
    if (e.s32(env_mixer::delta) > e.s32(env_mixer::seg_end)) {
        e.set_s32(env_mixer::delta, e.s32(env_mixer::seg_end));
    }
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace envelope_mixer_pull_cpp

// The envelope mixer's construction and parameter handler: updates are queued here,
// start and reset set the mixer's motion, and the rest passes on to the resampler.
#include "game/main_segment/audio_library/envelope_mixer.h"

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace envelope_mixer_cpp {

using namespace game::audio_library;

} // namespace envelope_mixer_cpp
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace game::audio_library {

// Entries are two bytes apart and the index is not checked, so callers must keep it within
// 0..pan_max. The opposite channel's gain is read at pan_max - index.
int16_t equal_power_gain(uint8_t* rdram, int32_t index) {
    return GuestRecord(rdram, equal_power_table + 2 * static_cast<uint32_t>(index)).s16(0);
}

} // namespace game::audio_library

namespace envelope_mixer_cpp {

// alFilterNew runs first to set up the common filter part with this mixer's pull and parameter
// routines; the mixer's own fields follow. The microcode state comes from the caller's heap.
TRELIC_FUNC void alEnvmixerNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t heap = args.word(1);
    GuestCall(rdram, ctx)
        .word(address)
        .word(alEnvmixerPull_address)
        .word(alEnvmixerParam_address)
        .signed_word(filter_type::envelope_mixer)
        .call(alFilterNew);
    const GuestRecord e(rdram, address);
    e.set_u32(env_mixer::state, heap_alloc(rdram, ctx, heap, 1, env_mixer_state_bytes));
    e.set_s32(env_mixer::first, 1);
    e.set_s32(env_mixer::motion, 0);
    // Volumes and targets start at 1, not 0, because a ramp that multiplies could never leave
    // zero. The rates below, integer 1 and fraction 0, make a factor of 1.0, which holds the
    // volume.
    e.set_u16(env_mixer::volume, 1);
    e.set_u16(env_mixer::ltgt, 1);
    e.set_u16(env_mixer::rtgt, 1);
    e.set_u16(env_mixer::cvol_l, 1);
    e.set_u16(env_mixer::cvol_r, 1);
    e.set_u16(env_mixer::dryamt, 0);
    e.set_u16(env_mixer::wetamt, 0);
    e.set_u16(env_mixer::lratm, 1);
    e.set_u16(env_mixer::rratm, 1);
    e.set_u16(env_mixer::lratl, 0);
    e.set_u16(env_mixer::rratl, 0);
    // With both at zero, settle_volumes takes the ramp as finished.
    e.set_s32(env_mixer::delta, 0);
    e.set_s32(env_mixer::seg_end, 0);
    e.set_u16(env_mixer::pan, 0);
    e.set_u32(env_mixer::ctrl_list, 0);
    e.set_u32(env_mixer::ctrl_tail, 0);
    e.set_u32(env_mixer::sources, 0);
}

TRELIC_FUNC void alEnvmixerParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord e(rdram, args.word(0));
    const int32_t id = args.signed_word(1);
    const uint32_t value = args.word(2);
    switch (id) {
    case filter_param::AL_FILTER_SET_SOURCE:
        e.set_u32(filter::source, value);
        break;
    case filter_param::AL_FILTER_ADD_UPDATE: {
        // Updates are appended at the tail, so they are applied in the order sent. The update's
        // own next word is not touched here, and alEnvmixerPull follows it, so it must arrive as
        // zero.
        const uint32_t tail = e.u32(env_mixer::ctrl_tail);
        if (tail != 0) {
            GuestRecord(rdram, tail).set_u32(al_param::next, value);
        } else {
            e.set_u32(env_mixer::ctrl_list, value);
        }
        e.set_u32(env_mixer::ctrl_tail, value);
        break;
    }
    // Stops the mixer and has its ramps and state set up afresh, then passes the reset on to the
    // source. The queued updates stay, which alEnvmixerPull needs when it resets the voice halfway
    // through the list.
    case filter_param::AL_FILTER_RESET:
        e.set_s32(env_mixer::first, 1);
        e.set_s32(env_mixer::motion, 0);
        e.set_u16(env_mixer::volume, 1);
        set_source_param(rdram, ctx, e.address(), filter_param::AL_FILTER_RESET, value);
        break;
    case filter_param::AL_FILTER_START:
        e.set_s32(env_mixer::motion, 1);
        set_source_param(rdram, ctx, e.address(), filter_param::AL_FILTER_START, 0);
        break;
    default:
        // Ids the mixer does not handle, such as pitch or wavetable, go to its source with the
        // value unchanged.
        set_source_param(rdram, ctx, e.address(), id, value);
        break;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace envelope_mixer_cpp

/*
 * Writes the common head of an update record in guest memory and passes finished records on to a
 * physical voice's filter. A caller gets a record and its physical voice from open_update, fills
 * in the body that belongs to the type, and only then lets post_update hand it over. No state is
 * kept here between calls; everything lives in the guest's records.
 */
#include "game/main_segment/audio_library/voice_update_queue.h"

#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::audio_library {

uint32_t take_update_record(uint8_t* rdram, trelic_context* ctx) {
    return kit::GuestCall(rdram, ctx).call(__allocParam_address).v0;
}

void post_update(uint8_t* rdram, trelic_context* ctx, uint32_t pvoice, uint32_t record) {
    const uint32_t knob = kit::GuestRecord(rdram, pvoice).u32(pvoice::channel_knob);
    set_filter_param(rdram, ctx, knob, filter_param::AL_FILTER_ADD_UPDATE, record);
}

int32_t synth_param_samples(uint8_t* rdram, uint32_t synthesizer) {
    return kit::GuestRecord(rdram, synthesizer).s32(synth::param_samples);
}

int32_t pvoice_update_offset(uint8_t* rdram, uint32_t pvoice) {
    return kit::GuestRecord(rdram, pvoice).s32(pvoice::offset);
}

std::optional<PendingUpdate> open_update(uint8_t* rdram, trelic_context* ctx, uint32_t synthesizer, uint32_t voice,
                                         int16_t type) {
    // Tested before a record is taken, so a voice without a physical voice costs the pool nothing.
    const uint32_t pvoice = kit::GuestRecord(rdram, voice).u32(al_voice::pvoice);
    if (pvoice == 0) {
        return std::nullopt;
    }
    const uint32_t record = take_update_record(rdram, ctx);
    if (record == 0) {
        return std::nullopt;
    }
    const kit::GuestRecord update(rdram, record);
    update.set_u32(al_param::next, 0);
    // An absolute sample time, not a distance: with param_samples at 1000 and an offset of 160 the
    // update is stamped 1160.
    update.set_s32(al_param::delta, synth_param_samples(rdram, synthesizer) + pvoice_update_offset(rdram, pvoice));
    update.set_u16(al_param::type, static_cast<uint16_t>(type));
    return PendingUpdate{record, pvoice};
}

} // namespace game::audio_library

// Queueing changes on a client voice's physical voice: start, start with all
// parameters, stop, pitch, volume, pan and effect mix. Each waits in the envelope
// mixer's queue until the frame being built reaches paramSamples + the voice's offset.
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_update_queue.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace voice_updates_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Converts through the guest's own routine, which is a further guest call: whatever the caller
// still needs from its argument registers must be read before this.
int32_t time_to_samples(uint8_t* rdram, trelic_context* ctx, uint32_t synthesizer, int32_t microseconds) {
    return static_cast<int32_t>(
        GuestCall(rdram, ctx).word(synthesizer).signed_word(microseconds).call(_timeToSamples_address).v0);
}

/// Updates whose body is one 32-bit word.
void queue_word_update(uint8_t* rdram, trelic_context* ctx, int16_t type, uint32_t body_offset, uint32_t value) {
    // Reads the synthesizer and the voice from the argument registers of the routine that called
    // it, so that routine must not make a guest call first. The value comes as a parameter because
    // each caller narrows it differently.
    const Arguments args(rdram, ctx);
    const uint32_t synthesizer = args.word(0);
    const uint32_t voice = args.word(1);
    // With no physical voice or no free record the change is dropped silently; the guest caller
    // gets no error.
    if (const auto update = open_update(rdram, ctx, synthesizer, voice, type)) {
        GuestRecord(rdram, update->record).set_u32(body_offset, value);
        queue_update(rdram, ctx, *update);
    }
}

} // namespace

// The type in the record's head says everything, so the record is queued without a body.
TRELIC_FUNC void alSynStopVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    if (const auto update = open_update(rdram, ctx, args.word(0), args.word(1), update_type::stop_voice)) {
        queue_update(rdram, ctx, *update);
    }
}

TRELIC_FUNC void alSynStartVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The arguments are taken out before open_update, because the guest call in it may reuse the
    // argument registers.
    const uint32_t voice = args.word(1);
    const uint32_t wave_table = args.word(2);
    if (const auto update = open_update(rdram, ctx, args.word(0), voice, update_type::start_voice)) {
        const GuestRecord record(rdram, update->record);
        // The unity-pitch setting is copied from the client voice now, at queueing time; a later
        // change to that field does not reach this record. Of the wave table only the address is
        // queued, so the table must still be in place when the update is applied.
        record.set_u16(al_param::start_unity, GuestRecord(rdram, voice).u16(al_voice::unity_pitch));
        record.set_u32(al_param::start_wave, wave_table);
        queue_update(rdram, ctx, *update);
    }
}

// Puts the start and the first pitch, volume, pan and effect mix into one record, so they all
// apply at the same sample time and take one pool entry instead of several. Arguments 4 to 7 lie
// beyond the four argument registers, on the guest stack.
TRELIC_FUNC void alSynStartVoiceParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t synthesizer = args.word(0);
    const uint32_t voice = args.word(1);
    const uint32_t wave_table = args.word(2);
    const uint32_t pitch_bits = args.word(3);
    // Volume keeps its low 16 bits, pan and mix their low 8, matching the widths of the record's
    // fields: a pan word of 0x140 is queued as 0x40.
    const uint16_t volume = static_cast<uint16_t>(args.word(4));
    const uint8_t pan = static_cast<uint8_t>(args.word(5));
    const uint8_t fx_mix = static_cast<uint8_t>(args.word(6));
    const int32_t ramp_microseconds = args.signed_word(7);
    if (const auto update = open_update(rdram, ctx, synthesizer, voice, update_type::start_voice_alt)) {
        const GuestRecord record(rdram, update->record);
        record.set_u16(al_param::start_unity, GuestRecord(rdram, voice).u16(al_voice::unity_pitch));
        record.set_u32(al_param::alt_pitch, pitch_bits);
        record.set_u16(al_param::alt_volume, volume);
        record.set_u8(al_param::alt_pan, pan);
        record.set_u8(al_param::alt_fx_mix, fx_mix);
        // The ramp is queued in samples, the unit the record's time stamp also uses. The
        // conversion runs while the record is still private to this routine; posting comes last,
        // once every field is set.
        record.set_s32(al_param::alt_samples, time_to_samples(rdram, ctx, synthesizer, ramp_microseconds));
        record.set_u32(al_param::alt_wave, wave_table);
        queue_update(rdram, ctx, *update);
    }
}

TRELIC_FUNC void alSynSetPitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The ratio arrives as raw single bits in a2 and is queued unchanged.
    queue_word_update(rdram, ctx, update_type::set_pitch, al_param::pitch, Arguments(rdram, ctx).word(2));
}

TRELIC_FUNC void alSynSetVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t synthesizer = args.word(0);
    const uint32_t voice = args.word(1);
    // Narrowed to a signed 16-bit value and then widened again for the 32-bit field, so an
    // argument of 0x0000FFFF is stored as -1, not as 65535.
    const int16_t volume = static_cast<int16_t>(args.word(2));
    const int32_t ramp_microseconds = args.signed_word(3);
    if (const auto update = open_update(rdram, ctx, synthesizer, voice, update_type::set_volume)) {
        const GuestRecord record(rdram, update->record);
        record.set_s32(al_param::volume, volume);
        record.set_s32(al_param::volume_ramp, time_to_samples(rdram, ctx, synthesizer, ramp_microseconds));
        queue_update(rdram, ctx, *update);
    }
}

// The low byte alone counts, and it fills the whole body word with zeros above it: 0x17F is queued
// as 0x7F.
TRELIC_FUNC void alSynSetPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    queue_word_update(rdram, ctx, update_type::set_pan, al_param::pan, static_cast<uint8_t>(Arguments(rdram, ctx).word(2)));
}

// Takes the same path as the pan, low byte widened to a word, under its own update type and body
// offset.
TRELIC_FUNC void alSynSetFXMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    queue_word_update(rdram, ctx, update_type::set_fx_amount, al_param::fx_mix,
                      static_cast<uint8_t>(Arguments(rdram, ctx).word(2)));
}

} // namespace voice_updates_cpp

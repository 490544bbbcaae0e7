// Giving client voices physical voices and taking them back: allocation with
// take-over from a lower-priority client, freeing, and the priority setter.
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_update_queue.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace voice_allocation_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// Returns 1 with the client voice and a physical voice linked to each other, or 0 when none could
// be had. A voice may come free or be taken from another client; in the second case its old sound
// is faded and stopped through update records before the new owner's updates apply.
TRELIC_FUNC void alSynAllocVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t synthesizer = args.word(0);
    const uint32_t voice_address = args.word(1);
    const GuestRecord request(rdram, args.word(2));
    const GuestRecord voice(rdram, voice_address);

    const int16_t priority = request.s16(al_voice_config::priority);
    voice.set_u16(al_voice::priority, static_cast<uint16_t>(priority));
    voice.set_u16(al_voice::unity_pitch, request.u8(al_voice_config::unity_pitch));
    voice.set_u16(al_voice::fx_bus, request.u16(al_voice_config::fx_bus));
    // The client voice is reset before the search, so a failed request leaves it with no physical
    // voice, a state that alSynFreeVoice accepts and ignores.
    voice.set_u32(al_voice::table, 0);
    voice.set_u16(al_voice::state, 0);
    voice.set_u32(al_voice::pvoice, 0);

    uint32_t pvoice = 0;
    int32_t stolen = 0;
    {
        // The picker writes its choice through a pointer, so the word lives on the guest stack.
        game::kit::GuestStackFrame frame(ctx, 4);
        const uint32_t chosen_word = frame.reserve(4);
        // Zeroed first, so that a picker which finds nothing and writes nothing still reads back
        // as 0.
        GuestRecord(rdram, chosen_word).set_u32(0, 0);
        stolen = static_cast<int32_t>(GuestCall(rdram, ctx)
                                          .word(synthesizer)
                                          .word(chosen_word)
                                          .signed_word(priority)
                                          .call(_allocatePVoice_address)
                                          .v0);
        // The word must be read before the guest stack frame ends with this block, which is why
        // pvoice is declared outside it.
        pvoice = GuestRecord(rdram, chosen_word).u32(0);
    }
    if (pvoice == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }

    const GuestRecord physical(rdram, pvoice);
    if (stolen != 0) {
        physical.set_s32(pvoice::offset, takeover_offset);
        // The previous client loses the voice without notice.
        GuestRecord(rdram, physical.u32(pvoice::vvoice)).set_u32(al_voice::pvoice, 0);

        // Both records are timed from this one reading, which keeps the gap between fade and stop
        // exact.
        const int32_t now = synth_param_samples(rdram, synthesizer);
        const int32_t offset = physical.s32(pvoice::offset);
        // The fade begins now and reaches volume 0 after 512 - 64 = 448 samples. If the pool is
        // empty the fade is skipped, and the stop below is still tried on its own.
        if (const uint32_t fade = take_update_record(rdram, ctx); fade != 0) {
            const GuestRecord record(rdram, fade);
            record.set_u32(al_param::next, 0);
            record.set_s32(al_param::delta, now);
            record.set_u16(al_param::type, static_cast<uint16_t>(update_type::set_volume));
            record.set_s32(al_param::volume, 0);
            record.set_s32(al_param::volume_ramp, offset - takeover_fade_margin);
            post_update(rdram, ctx, pvoice, fade);
        }
        // The stop falls 64 samples after the fade has ended: with now at 1000, the fade runs to
        // 1448 and the stop applies at 1512. It is posted second, so the records are queued in
        // order of time.
        if (const uint32_t stop = take_update_record(rdram, ctx); stop != 0) {
            const GuestRecord record(rdram, stop);
            record.set_u32(al_param::next, 0);
            record.set_s32(al_param::delta, now + offset);
            record.set_u16(al_param::type, static_cast<uint16_t>(update_type::stop_voice));
            post_update(rdram, ctx, pvoice, stop);
        }
    } else {
        // A zero offset marks a voice with no take-over pending, which lets alSynFreeVoice return
        // it directly.
        physical.set_s32(pvoice::offset, 0);
    }

    // The two links must agree: the physical voice names its client so that a later take-over can
    // detach it, and the client names the voice its updates go to.
    physical.set_u32(pvoice::vvoice, voice_address);
    voice.set_u32(al_voice::pvoice, pvoice);
    game::kit::return_signed(ctx, 1);
}

TRELIC_FUNC void alSynFreeVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t synthesizer = args.word(0);
    const GuestRecord voice(rdram, args.word(1));
    const uint32_t pvoice = voice.u32(al_voice::pvoice);
    // A voice that never got a physical voice, was already freed or was taken over has nothing to
    // give back.
    if (pvoice == 0) {
        return;
    }
    if (pvoice_update_offset(rdram, pvoice) != 0) {
        // A take-over fade is still pending: the voice may only go back once it has run.
        const auto update = open_update(rdram, ctx, synthesizer, voice.address(), update_type::free_voice);
        // When no update can be opened, the client keeps its physical voice, so the call can be
        // repeated later.
        if (!update) {
            return;
        }
        // The record carries the physical voice itself, because the client's link to it is cleared
        // below.
        GuestRecord(rdram, update->record).set_u32(al_param::free_pvoice, pvoice);
        queue_update(rdram, ctx, *update);
    } else {
        GuestCall(rdram, ctx).word(synthesizer).word(pvoice).call(_freePVoice_address);
    }
    voice.set_u32(al_voice::pvoice, 0);
}

TRELIC_FUNC void alSynSetPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // Stores the low 16 bits in the client voice at once, without an update record. The
    // synthesizer argument is not read.
    GuestRecord(rdram, args.word(1)).set_u16(al_voice::priority, static_cast<uint16_t>(args.word(2)));
}

} // namespace voice_allocation_cpp

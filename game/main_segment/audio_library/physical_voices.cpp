// Moving physical voices between the synthesizer's lists: retiring one during a frame,
// collecting the retired ones at its end, and picking one for a new client voice.
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/physical_voices.h"

#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace physical_voices_cpp {

using namespace game::audio_library;

} // namespace physical_voices_cpp
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace game::audio_library {

void relink(uint8_t* rdram, trelic_context* ctx, uint32_t element, uint32_t after) {
    GuestCall(rdram, ctx).word(element).call(alUnlink_address);
    GuestCall(rdram, ctx).word(element).word(after).call(alLink_address);
}

} // namespace game::audio_library

namespace physical_voices_cpp {

TRELIC_FUNC void _freePVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    relink(rdram, ctx, args.word(1), args.word(0) + synth::p_lame_list);
}

TRELIC_FUNC void _collectPVoices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord synthesizer(rdram, Arguments(rdram, ctx).word(0));
    while (const uint32_t voice = synthesizer.u32(synth::p_lame_list + al_link::next)) {
        relink(rdram, ctx, voice, synthesizer.field_address(synth::p_free_list));
    }
}

TRELIC_FUNC void _allocatePVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const GuestRecord out(rdram, args.word(1));
    const uint32_t alloc_list = synthesizer.field_address(synth::p_alloc_list);

    for (const uint32_t list : {synth::p_lame_list, synth::p_free_list}) {
        if (const uint32_t voice = synthesizer.u32(list + al_link::next)) {
            out.set_u32(0, voice);
            relink(rdram, ctx, voice, alloc_list);
            game::kit::return_signed(ctx, 0);
            return;
        }
    }

    // Take one over: the last voice of the lowest owner priority not above the request
    // whose fade-out for an earlier take-over is not pending.
    int16_t threshold = static_cast<int16_t>(args.word(2));
    uint32_t stolen = 0;
    for (uint32_t voice = synthesizer.u32(synth::p_alloc_list + al_link::next); voice != 0;
         voice = GuestRecord(rdram, voice).u32(al_link::next)) {
        const GuestRecord record(rdram, voice);
        const int16_t owner_priority = GuestRecord(rdram, record.u32(pvoice::vvoice)).s16(al_voice::priority);
        if (owner_priority <= threshold && record.s32(pvoice::offset) == 0) {
            stolen = voice;
            threshold = owner_priority;
        }
    }
    if (stolen == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    out.set_u32(0, stolen);
    game::kit::return_signed(ctx, 1);
}

} // namespace physical_voices_cpp

// The synthesizer's player list, which alAudioFrame walks to run the players. The
// audio thread may be walking it, so changes happen with interrupts masked.
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace player_list_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestRecord;

TRELIC_FUNC void alSynAddPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const GuestRecord player(rdram, args.word(1));
    const MaskedInterrupts masked(rdram, ctx);
    // Due at once: the player runs in the next frame that is built.
    player.set_s32(al_player::samples_left, synthesizer.s32(synth::cur_samples));
    player.set_u32(al_player::next, synthesizer.u32(synth::head));
    synthesizer.set_u32(synth::head, player.address());
}

TRELIC_FUNC void alSynRemovePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const uint32_t player = args.word(1);
    if (synthesizer.u32(synth::head) == 0) {
        return;
    }
    const MaskedInterrupts masked(rdram, ctx);
    uint32_t previous = 0;
    for (uint32_t current = synthesizer.u32(synth::head); current != 0;
         current = GuestRecord(rdram, current).u32(al_player::next)) {
        if (current == player) {
            const GuestRecord found(rdram, current);
            const uint32_t successor = found.u32(al_player::next);
            if (previous == 0) {
                synthesizer.set_u32(synth::head, successor);
            } else {
                GuestRecord(rdram, previous).set_u32(al_player::next, successor);
            }
            found.set_u32(al_player::next, 0);
            break;
        }
        previous = current;
    }
}

} // namespace player_list_cpp

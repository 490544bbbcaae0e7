// The synthesizer's player list, which alAudioFrame walks to run the players. The
// audio thread may be walking it, so changes happen with interrupts masked.
#include "audio_library/event_queue.h"
#include "audio_library/synthesizer.h"
#include "audio_library/voice_api.h"
#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "kit/guest_record.h"
#include "pallix/libultra_entry_points.h"
#include "translated_function.h"

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Returns the mask that was in force before, which the caller must hand to restore_interrupts.
// Restoring that value rather than enabling everything keeps interrupts masked for a caller that
// had already masked them.
uint32_t mask_interrupts(uint8_t* rdram, trelic_context* ctx) {
    return GuestCall(rdram, ctx).signed_word(interrupts_masked).call(osSetIntMask_trelic).v0;
}

void restore_interrupts(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    GuestCall(rdram, ctx).word(mask).call(osSetIntMask_trelic);
}

} // namespace

// Puts the player at the front of the list, so the latest addition comes first in a walk. The
// player must not be listed already: adding the current head again would make its next point to
// itself, and a walk would never end.
TRELIC_FUNC void alSynAddPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const GuestRecord player(rdram, args.word(1));
    const uint32_t mask = mask_interrupts(rdram, ctx);
    // Due at once: the player runs in the next frame that is built.
    player.set_s32(al_player::samples_left, synthesizer.s32(synth::cur_samples));
    player.set_u32(al_player::next, synthesizer.u32(synth::head));
    synthesizer.set_u32(synth::head, player.address());
    restore_interrupts(rdram, ctx, mask);
}

// A player that is not on the list leaves it unchanged.
TRELIC_FUNC void alSynRemovePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord synthesizer(rdram, args.word(0));
    const uint32_t player = args.word(1);
    // An empty list returns before interrupts are touched, so there is no mask to restore.
    if (synthesizer.u32(synth::head) == 0) {
        return;
    }
    const uint32_t mask = mask_interrupts(rdram, ctx);
    // Zero means that no element precedes the current one, in which case the head itself has to
    // change.
    uint32_t previous = 0;
    for (uint32_t current = synthesizer.u32(synth::head); current != 0;
         current = GuestRecord(rdram, current).u32(al_player::next)) {
        if (current == player) {
            const GuestRecord found(rdram, current);
            // Read before the removed player's own link is cleared. Removing B from A, B, C makes
            // A point to C and leaves B with next = 0.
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
    // Reached whether or not the player was found, since the loop is left by break and not by a
    // return.
    restore_interrupts(rdram, ctx, mask);
}

// Making a sound player and taking it out of the synthesizer again.
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace sound_player_lifecycle_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

/// count × size in the console's 32-bit arithmetic.
int32_t wrapped_product(int32_t count, uint32_t size) {
    // Multiplying as unsigned makes an oversized product wrap modulo 2^32 instead of being signed
    // overflow, which C++ leaves undefined. For example, 0x10000000 x 16 gives 0.
    return static_cast<int32_t>(static_cast<uint32_t>(count) * size);
}

} // namespace

// Takes the player's address and its configuration. The order matters: the event queue must exist
// before the first event is posted to it, and alGlobals must already point at a synthesizer,
// because the player registers itself there.
TRELIC_FUNC void alSndpNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord player(rdram, args.word(0));
    const GuestRecord config(rdram, args.word(1));
    const int32_t max_sounds = config.s32(al_sound_player_config::max_sounds);
    int32_t max_events = config.s32(al_sound_player_config::max_events);
    const uint32_t heap = config.u32(al_sound_player_config::heap);

    player.set_s32(al_sound_player::target, -1);
    player.set_s32(al_sound_player::frame_time, sound_player_frame_time);
    player.set_s32(al_sound_player::max_sounds, max_sounds);
    // The table is requested as one item of the full byte size, so the wrapping happens in
    // wrapped_product.
    const uint32_t states = heap_alloc(rdram, ctx, heap, 1, wrapped_product(max_sounds, al_sound_state::size));
    player.set_u32(al_sound_player::snd_state, states);
    if (states == 0) {
        // A heap too small for the table leaves the player without sound states,
        // rather than with a table at address 0.
        player.set_s32(al_sound_player::max_sounds, 0);
    }
    // The loop counts to the local max_sounds, which keeps the configured number even when the
    // field was set to 0 above. The test of states is what stops it from writing near address 0.
    for (int32_t i = 0; states != 0 && i < max_sounds; ++i) {
        GuestRecord(rdram, states + static_cast<uint32_t>(i) * al_sound_state::size).set_u32(al_sound_state::sound, 0);
    }

    const uint32_t items = heap_alloc(rdram, ctx, heap, 1, wrapped_product(max_events, al_event_item::size));
    if (items == 0) {
        max_events = 0; // the queue stays empty rather than linking items at address 0
    }
    // The queue record is embedded in the player, so its address is passed, while its items come
    // from the separate heap block.
    GuestCall(rdram, ctx)
        .word(player.field_address(al_sound_player::evtq))
        .word(items)
        .signed_word(max_events)
        .call(alEvtqNew_address);

    // The list node is filled in before alSynAddPlayer publishes it. client_data holds the
    // player's own address, so the handler can find its player from the node.
    player.set_u32(al_sound_player::node + al_player::next, 0);
    player.set_u32(al_sound_player::node + al_player::handler, _sndpVoiceHandler_address);
    player.set_u32(al_sound_player::node + al_player::client_data, player.address());
    const uint32_t synthesizer = current_synth(rdram);
    player.set_u32(al_sound_player::drvr, synthesizer);
    GuestCall(rdram, ctx).word(synthesizer).word(player.address()).call(alSynAddPlayer_address);

    // One event is posted and then taken straight out again, so that the player starts with a
    // current event in next_event and a known next_delta. Posting must come first, since a freshly
    // made queue holds nothing to take.
    post_sound_event(rdram, ctx, player.address(), sndp_event_type::api, 0, 0,
                     player.s32(al_sound_player::frame_time));
    // The event itself is written into the player through the second argument; v0 carries the time
    // until it is due, read as signed.
    const auto delta = static_cast<int32_t>(GuestCall(rdram, ctx)
                                                .word(player.field_address(al_sound_player::evtq))
                                                .word(player.field_address(al_sound_player::next_event))
                                                .call(alEvtqNextEvent_address)
                                                .v0);
    player.set_s32(al_sound_player::next_delta, delta);
}

TRELIC_FUNC void alSndpDelete(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The synthesizer is looked up afresh and not taken from the player's drvr field, so the
    // player must belong to the current one. The sound states and event items stay allocated on
    // the heap.
    GuestCall(rdram, ctx).word(current_synth(rdram)).word(args.word(0)).call(alSynRemovePlayer_address);
}

} // namespace sound_player_lifecycle_cpp

/*
 * Builds the standard sequence player and drives it through its own event queue. Construction
 * takes the player's storage from the configured heap and registers the voice handler with the
 * synthesizer. Each handler call deals with the events that are due and returns the time until the
 * next one. Sequence reading is a chain of seq_ref events: handling one reads an event from the
 * file, and seqp_queue_next_event then posts the next, applying the loop on the way.
 */
#include "game/main_segment/audio_library/midi_sequence_player.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace game::audio_library {

namespace {

void construct(uint8_t* rdram, trelic_context* ctx, uint32_t player_address, uint32_t config_address) {
    const GuestRecord player(rdram, player_address);
    const GuestRecord config(rdram, config_address);
    sequence_helpers::init_player(rdram, player_address, config_address, current_synth(rdram));
    player.set_u8(seq_player::debug_flags, config.u8(al_seqp_config::debug_flags));
    // A loop_count of 0 turns looping off, and the two marker addresses are not read while it is
    // 0.
    player.set_u32(seq_player::loop_start, 0);
    player.set_u32(seq_player::loop_end, 0);
    player.set_s32(seq_player::loop_count, 0);
    const uint8_t channels = config.u8(al_seqp_config::max_channels);

    const uint32_t heap = config.u32(al_seqp_config::heap);
    // Stored before the call below, which gets only the player address and has to reach the array
    // through it.
    player.set_u32(seq_player::chan_state, heap_alloc(rdram, ctx, heap, channels, chan_state::size));
    GuestCall(rdram, ctx).word(player_address).call(__initChanState_address);

    const int32_t voices = config.s32(al_seqp_config::max_voices);
    const uint32_t states = heap_alloc(rdram, ctx, heap, voices, voice_state::size);
    player.set_u32(seq_player::v_free_list, 0);
    sequence_helpers::add_voice_states(rdram, player_address, states, voices);
    player.set_u32(seq_player::v_alloc_head, 0);
    player.set_u32(seq_player::v_alloc_tail, 0);

    const int32_t events = config.s32(al_seqp_config::max_events);
    const uint32_t items = heap_alloc(rdram, ctx, heap, events, al_event_item::size);
    GuestCall(rdram, ctx)
        .word(player.field_address(seq_player::evtq))
        .word(items)
        .signed_word(events)
        .call(alEvtqNew_address);

    // Comes last: once registered, the handler can be called, and it needs the channel states,
    // voice states and event queue in place.
    sequence_helpers::add_to_synthesizer(rdram, ctx, player_address, current_synth(rdram), __seqpVoiceHandler_address);
}

// Handles the event left in next_event by the previous call, then keeps fetching until one lies in
// the future; that one waits in next_event. With fetched deltas 0, 0 and 5000, this call handles
// three events and returns 5000. After an empty queue the stored type is none, which the next call
// ignores before it looks again.
int32_t run_handler(uint8_t* rdram, trelic_context* ctx, uint32_t player_address) {
    const GuestRecord player(rdram, player_address);
    const GuestRecord next_event(rdram, player.field_address(seq_player::next_event));
    int32_t delta = 0;
    for (;;) {
        handle_seqp_event(rdram, ctx, player_address, next_event.address());
        delta = static_cast<int32_t>(GuestCall(rdram, ctx)
                                         .word(player.field_address(seq_player::evtq))
                                         .word(next_event.address())
                                         .call(alEvtqNextEvent_address)
                                         .v0);
        if (next_event.s16(al_event::type) == al_event::none) {
            // MENDED: an empty queue (tick lost to a full pool) would spin at delta 0: look one tick period later.
            delta = player.s32(seq_player::frame_time);
            break;
        }
        if (delta != 0) {
            break;
        }
        player.set_s32(seq_player::next_delta, 0);
    }
    player.set_s32(seq_player::next_delta, delta);
    // Moves cur_time to the moment the waiting event falls due, so that event is later handled
    // with cur_time equal to its own time.
    player.set_u32(seq_player::cur_time, player.u32(seq_player::cur_time) + static_cast<uint32_t>(delta));
    return delta;
}

} // namespace

void seqp_queue_next_event(uint8_t* rdram, trelic_context* ctx, uint32_t player_address) {
    const GuestRecord player(rdram, player_address);
    const uint32_t target = player.u32(seq_player::target);
    if (player.s32(seq_player::state) != player_state::playing || target == 0) {
        return;
    }
    uint32_t ticks = 0;
    if (!seq_next_delta(rdram, target, ticks)) {
        return; // the track has ended: its end event stops the player
    }
    const int32_t loops = player.s32(seq_player::loop_count);
    // loop_count is the number of jumps still to make, -1 meaning endless: a count of 2 plays the
    // section three times. While it is not 0, both marker addresses must be valid.
    if (loops != 0) {
        const uint32_t loop_end = player.u32(seq_player::loop_end);
        const uint32_t next_ticks = GuestRecord(rdram, target).u32(al_seq::last_ticks) + ticks;
        // An event exactly on the loop end already triggers the jump and is not played. With
        // last_ticks 1900, a delta of 30 and a loop end at 1920, 1930 is past the end.
        if (next_ticks >= GuestRecord(rdram, loop_end).u32(al_seq_marker::cur_ticks)) {
            seq_set_loc(rdram, target, player.u32(seq_player::loop_start));
            if (loops != -1) {
                player.set_s32(seq_player::loop_count, loops - 1);
            }
        }
    }
    // After a jump, ticks is still the delta measured before it, so the first event of the loop
    // follows after that wait.
    const auto delay = static_cast<int32_t>(ticks * static_cast<uint32_t>(sequence_helpers::sequence_tick_time(rdram, player_address)));
    sequence_helpers::PlayerEvent(rdram, ctx, seq_event::seq_ref).post(player_address, delay);
}

} // namespace game::audio_library

namespace midi_sequence_player_cpp {

using namespace game::audio_library;
using game::kit::Arguments;

TRELIC_FUNC void alSeqpNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    construct(rdram, ctx, args.word(0), args.word(1));
}

TRELIC_FUNC void __seqpVoiceHandler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_signed(ctx, run_handler(rdram, ctx, args.word(0)));
}

TRELIC_FUNC void alSeqpQueueNextEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    seqp_queue_next_event(rdram, ctx, args.word(0));
}

} // namespace midi_sequence_player_cpp

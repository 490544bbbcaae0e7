/*
 * Builds a player in guest memory and hooks it to the synthesizer, or unhooks it again. alCSPNew
 * fills the record, takes channel, voice and event arrays from the configured heap, prepares
 * channels, voice states and queue, and hands __CSPVoiceHandler to the synthesizer last. From then
 * on the handler may run and use the record. alCSPDelete finds the synthesizer through the
 * record's drvr field, so the record must still be intact when it is called.
 */
#include "game/main_segment/audio_library/compact_sequence_player.h"

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"


namespace compact_sequence_player_cpp {

using namespace game::audio_library;

TRELIC_FUNC void alCSPNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player_address = args.word(0);
    const game::kit::GuestRecord player(rdram, player_address);
    const game::kit::GuestRecord config(rdram, args.word(1));
    const uint32_t synthesizer = current_synth(rdram);

    sequence_helpers::init_player(rdram, player_address, config.address(), synthesizer);
    const uint8_t channels = config.u8(csp_config::max_channels);
    player.set_u32(seq_player::v_free_list, 0);
    player.set_u32(seq_player::v_alloc_head, 0);
    player.set_u32(seq_player::v_alloc_tail, 0);

    const uint32_t heap = config.u32(csp_config::heap);
    const int32_t voices = config.s32(csp_config::max_voices);
    const int32_t events = config.s32(csp_config::max_events);
    // The three allocations come before the test below, so one check covers them together.
    const uint32_t channel_array = heap_alloc(rdram, ctx, heap, channels, chan_state::size);
    const uint32_t voice_array = heap_alloc(rdram, ctx, heap, voices, voice_state::size);
    const uint32_t items = heap_alloc(rdram, ctx, heap, events, al_event_item::size);
    // An array counts as missing only when its count is above zero: with 16 channels, 8 voices and
    // 0 events, items may be 0 and construction goes on.
    if ((channels > 0 && channel_array == 0) || (voices > 0 && voice_array == 0) || (events > 0 && items == 0)) {
        // A heap too small for the arrays: an empty queue keeps the setters harmless,
        // and a player that is never registered is never run on missing records.
        player.set_u32(seq_player::chan_state, channel_array);
        game::kit::GuestCall(rdram, ctx).word(player_address + seq_player::evtq).word(0).word(0).call(alEvtqNew);
        return;
    }

    player.set_u32(seq_player::chan_state, channel_array);
    // The channel array's address must be in the record first, since the routine is given just the
    // player.
    game::kit::GuestCall(rdram, ctx).word(player_address).call(__initChanState_address);

    sequence_helpers::add_voice_states(rdram, player_address, voice_array, voices);

    game::kit::GuestCall(rdram, ctx)
        .word(player_address + seq_player::evtq)
        .word(items)
        .signed_word(events)
        .call(alEvtqNew);

    // Registration comes last because it makes the handler callable, and run() needs the queue and
    // lists to be ready.
    sequence_helpers::add_to_synthesizer(rdram, ctx, player_address, synthesizer, __CSPVoiceHandler_address);
}

TRELIC_FUNC void alCSPDelete(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    game::kit::GuestCall(rdram, ctx)
        .word(game::kit::GuestRecord(rdram, player).u32(seq_player::drvr))
        .word(player)
        .call(alSynRemovePlayer_address);
}

} // namespace compact_sequence_player_cpp

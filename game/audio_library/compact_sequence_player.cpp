/*
 * Sets up and retires compact sequence players, which live as big-endian records in guest memory,
 * and pairs the player's routines with their guest addresses. Construction fills in defaults,
 * takes three arrays from the heap named in the config, threads the voice records into a free list
 * and prepares the event queue. Only then does the player join the synthesizer's list, from which
 * audio frames run its handler. Deletion takes it off that list again and gives no heap memory
 * back.
 */
#include "audio_library/compact_sequence_player.h"

#include "audio_library/audio_heap.h"
#include "audio_library/event_queue.h"
#include "audio_library/sequence_player_records.h"
#include "audio_library/synthesizer.h"
#include "audio_library/voice_api.h"
#include "audio_library/voice_states.h"
#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "kit/guest_record.h"
#include "translated_function.h"

namespace game::audio_library {

const std::vector<kit::GuestFunction>& compact_sequence_player_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {alCSPDelete_address, alCSPDelete},
        {alCSPGetChlFXMix_address, alCSPGetChlFXMix},
        {alCSPGetChlPan_address, alCSPGetChlPan},
        {alCSPGetChlPriority_address, alCSPGetChlPriority},
        {alCSPGetChlProgram_address, alCSPGetChlProgram},
        {alCSPGetChlVol_address, alCSPGetChlVol},
        {alCSPGetState_address, alCSPGetState},
        {alCSPGetTempo_address, alCSPGetTempo},
        {__CSPPostNextSequenceEvent_address, __CSPPostNextSequenceEvent},
        {__setUsptFromTempo_address, __setUsptFromTempo},
        {__CSPHandleMetaMsg_address, __CSPHandleMetaMsg},
        {__CSPVoiceHandler_address, __CSPVoiceHandler},
        {alCSPNew_address, alCSPNew},
        {alCSPPlay_address, alCSPPlay},
        {alCSPSendMidi_address, alCSPSendMidi},
        {alCSPSetBank_address, alCSPSetBank},
        {alCSPSetChlFXMix_address, alCSPSetChlFXMix},
        {alCSPSetChlPan_address, alCSPSetChlPan},
        {alCSPSetChlPriority_address, alCSPSetChlPriority},
        {alCSPSetChlProgram_address, alCSPSetChlProgram},
        {alCSPSetChlVol_address, alCSPSetChlVol},
        {alCSPSetSeq_address, alCSPSetSeq},
        {alCSPSetTempo_address, alCSPSetTempo},
        {alCSPSetVol_address, alCSPSetVol},
        {alCSPStop_address, alCSPStop},
    };
    return functions;
}

} // namespace game::audio_library

using namespace game::audio_library;

// The player's record belongs to the caller; only its arrays come from the heap. Every field the
// later steps read back, such as v_free_list, is reset first, so the record may hold old data on
// entry.
TRELIC_FUNC void alCSPNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player_address = args.word(0);
    const game::kit::GuestRecord player(rdram, player_address);
    const game::kit::GuestRecord config(rdram, args.word(1));
    // The synthesizer current at this moment is kept in drvr, and alCSPDelete later uses that
    // copy, so a synthesizer has to exist before a player is made.
    const uint32_t synthesizer = current_synth(rdram);

    player.set_u32(seq_player::bank, 0);
    player.set_u32(seq_player::target, 0);
    player.set_u32(seq_player::drvr, synthesizer);
    player.set_u16(seq_player::chan_mask, seq_player::default_chan_mask);
    player.set_s32(seq_player::uspt, seq_player::default_uspt);
    player.set_s32(seq_player::next_delta, 0);
    player.set_s32(seq_player::state, player_state::stopped);
    player.set_s32(seq_player::cur_time, 0);
    player.set_u16(seq_player::vol, static_cast<uint16_t>(seq_player::full_volume));
    player.set_s32(seq_player::frame_time, seq_player::default_frame_time);
    player.set_u32(seq_player::init_osc, config.u32(csp_config::init_osc));
    player.set_u32(seq_player::update_osc, config.u32(csp_config::update_osc));
    player.set_u32(seq_player::stop_osc, config.u32(csp_config::stop_osc));
    player.set_u16(seq_player::next_event + al_event::type, static_cast<uint16_t>(seq_event::seqp_api));
    const uint8_t channels = config.u8(csp_config::max_channels);
    player.set_u8(seq_player::max_channels, channels);
    player.set_u32(seq_player::v_free_list, 0);
    player.set_u32(seq_player::v_alloc_head, 0);
    player.set_u32(seq_player::v_alloc_tail, 0);

    // The heap hands out memory front to back, so the order of these requests fixes the guest
    // addresses: channels, voices, then event items. A refused request does not return the blocks
    // taken before it.
    const uint32_t heap = config.u32(csp_config::heap);
    const int32_t voices = config.s32(csp_config::max_voices);
    const int32_t events = config.s32(csp_config::max_events);
    const uint32_t channel_array = heap_alloc(rdram, ctx, heap, channels, chan_state::size);
    const uint32_t voice_array = heap_alloc(rdram, ctx, heap, voices, voice_state::size);
    const uint32_t items = heap_alloc(rdram, ctx, heap, events, al_event_item::size);
    // A zero address counts as a failure only when records were asked for, so a player configured
    // with 0 voices still gets built.
    if ((channels > 0 && channel_array == 0) || (voices > 0 && voice_array == 0) || (events > 0 && items == 0)) {
        // A heap too small for the arrays: an empty queue keeps the setters harmless,
        // and a player that is never registered is never run on missing records.
        player.set_u32(seq_player::chan_state, channel_array);
        game::kit::GuestCall(rdram, ctx).word(player_address + seq_player::evtq).word(0).word(0).call(alEvtqNew);
        return;
    }

    player.set_u32(seq_player::chan_state, channel_array);
    // This call is handed nothing but the player, so chan_state must already hold the array's
    // address.
    game::kit::GuestCall(rdram, ctx).word(player_address).call(__initChanState_address);

    // The last record of the array ends up at the head of the free list.
    for (int32_t i = 0; i < voices; ++i) {
        // With 3 voices, record 0 gets next = 0, record 1 points to record 0 and record 2 to
        // record 1, leaving v_free_list at record 2. The zero stored in v_free_list earlier is
        // what ends the chain.
        const uint32_t state = voice_array + voice_state::size * static_cast<uint32_t>(i);
        game::kit::GuestRecord(rdram, state).set_u32(voice_state::next, player.u32(seq_player::v_free_list));
        player.set_u32(seq_player::v_free_list, state);
    }

    game::kit::GuestCall(rdram, ctx)
        .word(player_address + seq_player::evtq)
        .word(items)
        .signed_word(events)
        .call(alEvtqNew);

    // Registration comes last because the audio thread may run the handler as soon as the player
    // is listed; queue, channels and voices must be complete by then. The player's own address is
    // passed as the list element, which relies on node lying at the start of the record.
    player.set_u32(seq_player::node + al_player::next, 0);
    player.set_u32(seq_player::node + al_player::handler, __CSPVoiceHandler_address);
    player.set_u32(seq_player::node + al_player::client_data, player_address);
    game::kit::GuestCall(rdram, ctx).word(synthesizer).word(player_address).call(alSynAddPlayer_address);
}

// Also works for a player whose construction stopped for lack of heap: drvr was set before the
// arrays were requested, and the removal changes nothing when it does not find the player.
TRELIC_FUNC void alCSPDelete(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    game::kit::GuestCall(rdram, ctx)
        .word(game::kit::GuestRecord(rdram, player).u32(seq_player::drvr))
        .word(player)
        .call(alSynRemovePlayer_address);
}

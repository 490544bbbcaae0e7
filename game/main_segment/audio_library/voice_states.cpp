/*
 * Manages the voice states, channel settings and queued events behind a sequence player. A voice
 * state moves from the free list to the allocated list when a note starts and back when its voice
 * is freed, while notes, envelopes and oscillators are driven by timed events in the player's
 * queue. Queued times are deltas from the item before, so code that removes an item must hand its
 * delta on. The helpers hold the logic, and the exported functions at the end unpack guest
 * arguments for them. Some helpers call one another through those guest entry points.
 */
#include "game/main_segment/audio_library/voice_states.h"

#include <bit>

#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::audio_library::sequence_helpers {

namespace {

using kit::GuestRecord;

/// Wrapping 32-bit sum, as the console's deltas behave.
int32_t wrapping_sum(int32_t a, int32_t b) {
    // Adding as unsigned gives the wrap a defined result, since signed overflow is undefined in
    // C++.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A list head is itself a link, so passing the head's address gives the first item, and 0 marks
// the end.
uint32_t next_item(uint8_t* rdram, uint32_t item) {
    return GuestRecord(rdram, item).u32(al_link::next);
}

/// Takes a queued item out, giving its delta to the item after it so later events keep their times.
void drop_queued_item(uint8_t* rdram, uint32_t player, uint32_t item) {
    // With deltas 100, 50 and 30, dropping the second item raises the third to 80, so it is still
    // due at 180. This has to happen while the item is still linked, because its successor is
    // found through it. The last item has no successor and needs no adjustment.
    const uint32_t following = next_item(rdram, item);
    if (following != 0) {
        const GuestRecord after(rdram, following);
        after.set_s32(al_event_item::delta, wrapping_sum(after.s32(al_event_item::delta),
                                                         GuestRecord(rdram, item).s32(al_event_item::delta)));
    }
    unlink(rdram, item);
    // The item goes back to the queue's free list, where a later post can use it again.
    link_after(rdram, item, player + seq_player::evtq + al_event_queue::free_list);
}

GuestRecord queued_event(uint8_t* rdram, uint32_t item) {
    return GuestRecord(rdram, item + al_event_item::event);
}

} // namespace

// Gives 0 for a channel at or past max_channels, and callers taking a channel from outside must
// test for it. The loops in init_channels and init_from_bank skip the test because they count up
// to that same limit.
uint32_t channel_state(uint8_t* rdram, uint32_t player, uint32_t channel) {
    if (channel >= GuestRecord(rdram, player).u8(seq_player::max_channels)) {
        return 0;
    }
    return channel_record(rdram, player, channel);
}

// Sets the player's own fields to a stopped state at time 0. The voice lists, channel records and
// event queue are not written here. init_channels reads the max_channels stored here, so it has to
// run afterwards.
void init_player(uint8_t* rdram, uint32_t player, uint32_t config_address, uint32_t synthesizer) {
    const GuestRecord p(rdram, player);
    const GuestRecord config(rdram, config_address);
    p.set_u32(seq_player::bank, 0);
    p.set_u32(seq_player::target, 0);
    p.set_u32(seq_player::drvr, synthesizer);
    p.set_u16(seq_player::chan_mask, seq_player::default_chan_mask);
    p.set_s32(seq_player::uspt, seq_player::default_uspt);
    p.set_s32(seq_player::next_delta, 0);
    p.set_s32(seq_player::state, player_state::stopped);
    p.set_s32(seq_player::cur_time, 0);
    p.set_u16(seq_player::vol, static_cast<uint16_t>(seq_player::full_volume));
    p.set_s32(seq_player::frame_time, seq_player::default_frame_time);
    p.set_u32(seq_player::init_osc, config.u32(al_seqp_config::init_osc));
    p.set_u32(seq_player::update_osc, config.u32(al_seqp_config::update_osc));
    p.set_u32(seq_player::stop_osc, config.u32(al_seqp_config::stop_osc));
    // A tick first: the first handler call starts the periodic tick.
    p.set_u16(seq_player::next_event + al_event::type, static_cast<uint16_t>(seq_event::seqp_api));
    p.set_u8(seq_player::max_channels, config.u8(al_seqp_config::max_channels));
}

// Each record is pushed on the front of the free list, so the last one in the array is handed out
// first: three records end up in the order 2, 1, 0. A count of 0 or less adds nothing. The
// player's v_free_list must already hold a valid head or 0.
void add_voice_states(uint8_t* rdram, uint32_t player, uint32_t states, int32_t count) {
    const GuestRecord p(rdram, player);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t state = states + voice_state::size * static_cast<uint32_t>(i);
        GuestRecord(rdram, state).set_u32(voice_state::next, p.u32(seq_player::v_free_list));
        p.set_u32(seq_player::v_free_list, state);
    }
}

// The node is filled in before the call that hands it to the synthesizer. The player is stored as
// client data so that the handler can get back to it.
void add_to_synthesizer(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t synthesizer, uint32_t handler) {
    const GuestRecord p(rdram, player);
    p.set_u32(seq_player::node + al_player::next, 0);
    p.set_u32(seq_player::node + al_player::handler, handler);
    p.set_u32(seq_player::node + al_player::client_data, player);
    kit::GuestCall(rdram, ctx).word(synthesizer).word(player).call(alSynAddPlayer_address);
}

// Takes the first free state and appends it to the allocated list, which therefore stays in the
// order the notes started. An empty free list gives 0 and changes nothing, so callers must check
// the result before using it.
uint32_t map_voice(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel) {
    const GuestRecord p(rdram, player);
    const uint32_t vs = p.u32(seq_player::v_free_list);
    if (vs == 0) {
        return 0;
    }
    const GuestRecord state(rdram, vs);
    p.set_u32(seq_player::v_free_list, state.u32(voice_state::next));
    // The state becomes the new tail, so its link into the free list must be cut. Otherwise a walk
    // over the allocated voices would run on into the free ones.
    state.set_u32(voice_state::next, 0);
    // A tail of 0 means that the list is empty, and the state then becomes the head as well.
    const uint32_t tail = p.u32(seq_player::v_alloc_tail);
    if (tail != 0) {
        GuestRecord(rdram, tail).set_u32(voice_state::next, vs);
    } else {
        p.set_u32(seq_player::v_alloc_head, vs);
    }
    p.set_u32(seq_player::v_alloc_tail, vs);
    state.set_u8(voice_state::channel, channel);
    state.set_u8(voice_state::key, key);
    state.set_u8(voice_state::velocity, velocity);
    // This is the way back from a voice to its state: release_voice and envelope_step start from a
    // voice address and read client_private to find the state.
    state.set_u32(voice_state::client_private, vs);
    return vs;
}

// The argument is the address of the voice inside a state, not of the state itself, so the offset
// is added before comparing. The list is singly linked, which is why the walk carries the previous
// state along. A voice that is not on the list leaves everything as it was.
void unmap_voice(uint8_t* rdram, uint32_t player, uint32_t voice) {
    const GuestRecord p(rdram, player);
    uint32_t previous = 0;
    for (uint32_t vs = p.u32(seq_player::v_alloc_head); vs != 0; vs = GuestRecord(rdram, vs).u32(voice_state::next)) {
        if (vs + voice_state::voice != voice) {
            previous = vs;
            continue;
        }
        const GuestRecord state(rdram, vs);
        const uint32_t following = state.u32(voice_state::next);
        if (previous != 0) {
            GuestRecord(rdram, previous).set_u32(voice_state::next, following);
        } else {
            p.set_u32(seq_player::v_alloc_head, following);
        }
        // When the last state leaves, the tail steps back to the one before it. If it was the only
        // one, head and tail both become 0, the empty form that map_voice tests for.
        if (p.u32(seq_player::v_alloc_tail) == vs) {
            p.set_u32(seq_player::v_alloc_tail, previous);
        }
        // This overwrites the link, so the following state must have been read and joined up
        // before it.
        state.set_u32(voice_state::next, p.u32(seq_player::v_free_list));
        p.set_u32(seq_player::v_free_list, vs);
        return;
    }
}

// Tells whether a voice must be released by hand because its note does not end within the given
// time. It adds up the deltas to get each event's due time. With deltas 1000 and 4000 and a limit
// of 3000, a note end in the second item is due at 5000, so it is dropped and the answer is true.
// In the first item it would be due at 1000 and would stay queued, with the answer false. A voice
// with no queued note end also gives true.
bool voice_needs_note_kill(uint8_t* rdram, uint32_t player, uint32_t voice, int32_t time) {
    int32_t event_time = 0;
    for (uint32_t item = next_item(rdram, player + seq_player::evtq_alloc_list); item != 0;
         item = next_item(rdram, item)) {
        event_time = wrapping_sum(event_time, GuestRecord(rdram, item).s32(al_event_item::delta));
        const GuestRecord event = queued_event(rdram, item);
        if (event.s16(al_event::type) != seq_event::note_end || event.u32(note_end_message::voice) != voice) {
            continue;
        }
        if (event_time > time) {
            // The late note end is removed because the caller is expected to release the voice,
            // and release_voice posts a new one. Leaving it would end the same voice twice.
            drop_queued_item(rdram, player, item);
            return true;
        }
        return false;
    }
    return true;
}

// Copies the instrument's defaults into the channel, replacing the pan, volume, priority and bend
// range set before. Effects, sustain and pitch bend are left alone. The instrument address must be
// nonzero, as its record is read straight away.
void set_instrument(uint8_t* rdram, uint32_t player, uint32_t instrument, uint32_t channel) {
    const uint32_t address = channel_state(rdram, player, channel);
    if (address == 0) {
        return; // MENDED: past the player's channel array
    }
    const GuestRecord state(rdram, address);
    const GuestRecord inst(rdram, instrument);
    state.set_u32(chan_state::instrument, instrument);
    state.set_u8(chan_state::pan, inst.u8(al_instrument::pan));
    state.set_u8(chan_state::vol, inst.u8(al_instrument::volume));
    state.set_u8(chan_state::priority, inst.u8(al_instrument::priority));
    state.set_u16(chan_state::bend_range, inst.u16(al_instrument::bend_range));
}

// Puts the channel's controls back to their defaults but keeps its instrument, so init_channels
// clears that separately.
void reset_performance(uint8_t* rdram, uint32_t player, uint32_t channel) {
    const uint32_t address = channel_state(rdram, player, channel);
    if (address == 0) {
        return; // MENDED: past the player's channel array
    }
    const GuestRecord state(rdram, address);
    state.set_u8(chan_state::fx_id, 0);
    state.set_u8(chan_state::fxmix, 0);
    state.set_u8(chan_state::pan, chan_state::reset_pan);
    state.set_u8(chan_state::vol, chan_state::reset_vol);
    state.set_u8(chan_state::priority, chan_state::reset_priority);
    state.set_u8(chan_state::sustain, 0);
    state.set_u16(chan_state::bend_range, static_cast<uint16_t>(chan_state::reset_bend_range));
    // The bend is a ratio multiplied into the pitch, so 1.0 means no bend and 0 would not be
    // neutral.
    state.set_f32(chan_state::pitch_bend, 1.0f);
}

void init_channels(uint8_t* rdram, uint32_t player) {
    const uint32_t channels = GuestRecord(rdram, player).u8(seq_player::max_channels);
    for (uint32_t c = 0; c < channels; ++c) {
        GuestRecord(rdram, channel_state(rdram, player, c)).set_u32(chan_state::instrument, 0);
        reset_performance(rdram, player, c);
    }
}

// Gives every channel the first nonzero instrument in the bank, then puts the percussion
// instrument, if there is one, on its own channel. In a bank whose slots are 0, 0, X, the channels
// all start with X. If none is found, the channels are left without an instrument and lookup_sound
// finds no sounds for them.
void init_from_bank(uint8_t* rdram, uint32_t player, uint32_t bank) {
    const GuestRecord b(rdram, bank);
    // MENDED: only the bank's own entries are searched, never past its array (no instruments: none).
    uint32_t instrument = 0;
    const int16_t count = b.s16(al_bank::inst_count);
    for (int32_t i = 0; i < count && instrument == 0; ++i) {
        instrument = b.u32(al_bank::inst_array + 4u * static_cast<uint32_t>(i));
    }
    const uint32_t channels = GuestRecord(rdram, player).u8(seq_player::max_channels);
    for (uint32_t c = 0; c < channels; ++c) {
        // The reset must come first: set_instrument then overwrites the default pan, volume,
        // priority and bend range with the instrument's own.
        reset_performance(rdram, player, c);
        if (instrument != 0) {
            set_instrument(rdram, player, instrument, c);
        } else {
            GuestRecord(rdram, channel_state(rdram, player, c)).set_u32(chan_state::instrument, 0);
        }
    }
    const uint32_t percussion = b.u32(al_bank::percussion);
    if (percussion != 0) {
        // Index 9 is the tenth channel, the usual MIDI percussion channel. On a player with fewer
        // than ten channels both calls below return without effect, so the percussion is skipped.
        constexpr uint32_t percussion_channel = 9;
        reset_performance(rdram, player, percussion_channel);
        set_instrument(rdram, player, percussion, percussion_channel);
    }
}

// Starts a note's fade: it cancels a pending attack end, marks the state as released, ramps the
// volume to 0 and queues the note's end for when the ramp is over. The voice stays mapped
// throughout, and freeing it is left to whatever handles note_end.
void release_voice(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice, int32_t release_time) {
    const GuestRecord p(rdram, player);
    const uint32_t vs = GuestRecord(rdram, voice).u32(al_voice::client_private);
    const GuestRecord state(rdram, vs);
    // envelope_step moves the phase on to decay when it handles the attack's end, so a voice past
    // its attack skips this search.
    if (state.u8(voice_state::env_phase) == envelope_phase::attack) {
        // The attack's end must not lift the volume again once the release has begun.
        uint32_t item = next_item(rdram, player + seq_player::evtq_alloc_list);
        while (item != 0) {
            // The next item is read first because dropping an item moves it to the free list,
            // where its link no longer leads through the pending events.
            const uint32_t following = next_item(rdram, item);
            const GuestRecord event = queued_event(rdram, item);
            if (event.s16(al_event::type) == seq_event::seqp_env && event.u32(envelope_message::voice) == voice) {
                drop_queued_item(rdram, player, item);
            }
            item = following;
        }
    }
    // Velocity and envelope gain are both factors in voice_volume, so at 0 they keep the voice
    // silent even if its volume is worked out again during the release.
    state.set_u8(voice_state::velocity, 0);
    state.set_u8(voice_state::env_phase, envelope_phase::release);
    state.set_u8(voice_state::env_gain, 0);
    // The end is stored as an absolute player time, the form that envelope_time_left compares with
    // the clock.
    state.set_s32(voice_state::env_end_time, wrapping_sum(p.s32(seq_player::cur_time), release_time));

    const uint32_t synthesizer = p.u32(seq_player::drvr);
    // Priority 0 makes the fading voice the first candidate to give way when a new note needs one.
    kit::GuestCall(rdram, ctx).word(synthesizer).word(voice).word(0).call(alSynSetPriority_address);
    kit::GuestCall(rdram, ctx).word(synthesizer).word(voice).word(0).signed_word(release_time).call(alSynSetVol_address);

    // The note's end has the same delay as the volume ramp, so the voice is not ended before the
    // fade is done.
    PlayerEvent note_end(rdram, ctx, seq_event::note_end);
    note_end.record().set_u32(note_end_message::voice, voice);
    note_end.post(player, release_time);
}

// Ends a voice's tremolo and vibrato by removing their pending events. An oscillator keeps running
// because each step queues the next one, as vibrato_step does, so without its event it is not
// stepped again.
void stop_oscillators(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice_state_address) {
    const GuestRecord state(rdram, voice_state_address);
    uint32_t item = next_item(rdram, player + seq_player::evtq_alloc_list);
    while (item != 0) {
        const uint32_t following = next_item(rdram, item);
        const GuestRecord event = queued_event(rdram, item);
        const int16_t type = event.s16(al_event::type);
        if ((type == seq_event::trem_osc || type == seq_event::vib_osc) &&
            event.u32(oscillator_message::voice_state) == voice_state_address) {
            // The callback runs before the item is dropped, because its argument is read from the
            // event still held in that item.
            const uint32_t stop = GuestRecord(rdram, player).u32(seq_player::stop_osc);
            if (stop != 0) { // a player built without callbacks has nothing to stop
                kit::GuestCall(rdram, ctx).word(event.u32(oscillator_message::osc_state)).call(stop);
            }
            drop_queued_item(rdram, player, item);
            const uint8_t bit = type == seq_event::trem_osc ? oscillator_flag::tremolo : oscillator_flag::vibrato;
            // Clearing one bit at a time lets the walk stop early. With both oscillators running,
            // the first match leaves the other bit set and the search goes on, and the second
            // brings flags to 0 and returns.
            state.set_u8(voice_state::flags, static_cast<uint8_t>(state.u8(voice_state::flags) & ~bit));
            if (state.u8(voice_state::flags) == 0) {
                return;
            }
        }
        item = following;
    }
}

// A channel out of range is ignored, since writing its record would go past the channel array.
void set_channel_priority(uint8_t* rdram, uint32_t player, uint8_t channel, uint8_t priority) {
    if (channel < GuestRecord(rdram, player).u8(seq_player::max_channels)) {
        GuestRecord(rdram, channel_record(rdram, player, channel)).set_u8(chan_state::priority, priority);
    }
}

// Silences and frees the synthesizer's voice, then ends its oscillators and returns the state to
// the free list. Unmapping comes last because the earlier steps still use the state, which
// map_voice may hand out again once it is free.
void free_voice(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice, uint32_t voice_state_address) {
    const GuestRecord p(rdram, player);
    kit::GuestCall(rdram, ctx).word(p.u32(seq_player::drvr)).word(voice).call(alSynStopVoice_address);
    kit::GuestCall(rdram, ctx).word(p.u32(seq_player::drvr)).word(voice).call(alSynFreeVoice_address);
    // The flags show whether an oscillator is still running, so a voice without one avoids the
    // queue search.
    if (GuestRecord(rdram, voice_state_address).u8(voice_state::flags) != 0) {
        kit::GuestCall(rdram, ctx).word(player).word(voice_state_address).call(__seqpStopOsc_address);
    }
    kit::GuestCall(rdram, ctx).word(player).word(voice).call(__unmapVoice_address);
}

// Begins the next envelope segment. The event carries the gain to reach and the time to get there,
// and the synthesizer ramps the voice over that time. The attack phase turns into decay here,
// while a voice in any other phase keeps it.
void envelope_step(uint8_t* rdram, trelic_context* ctx, uint32_t player, const GuestRecord& event) {
    const GuestRecord p(rdram, player);
    const uint32_t voice = event.u32(envelope_message::voice);
    const GuestRecord state(rdram, GuestRecord(rdram, voice).u32(al_voice::client_private));
    const int32_t segment = event.s32(envelope_message::delta);
    if (state.u8(voice_state::env_phase) == envelope_phase::attack) {
        state.set_u8(voice_state::env_phase, envelope_phase::decay);
    }
    state.set_s32(voice_state::env_end_time, wrapping_sum(p.s32(seq_player::cur_time), segment));
    state.set_u8(voice_state::env_gain, event.u8(envelope_message::vol));
    // The new gain must be stored before this call, because the volume is worked out from the
    // state and not from the event.
    const uint32_t volume = kit::GuestCall(rdram, ctx).word(state.address()).word(player).call(__vsVol_address).v0;
    // The volume comes back in a full word, so its low half is sign-extended to recover the 16-bit
    // value before it is passed on.
    kit::GuestCall(rdram, ctx)
        .word(p.u32(seq_player::drvr))
        .word(voice)
        .signed_word(static_cast<int16_t>(volume))
        .signed_word(segment)
        .call(alSynSetVol_address);
}

// Runs the player's update callback once and returns the delay until the next step along with the
// oscillator's new value. The callback writes that value through a guest address, so four bytes
// are reserved on the guest stack for it. They are read back before the frame ends.
std::pair<int32_t, float> step_oscillator(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t oscillator) {
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t value = frame.reserve(4);
    const auto delay = static_cast<int32_t>(kit::GuestCall(rdram, ctx)
                                                .word(oscillator)
                                                .word(value)
                                                .call(GuestRecord(rdram, player).u32(seq_player::update_osc))
                                                .v0);
    return {delay, GuestRecord(rdram, value).f32(0)};
}

// Steps the vibrato, sets the voice's new pitch and queues the following step.
void vibrato_step(uint8_t* rdram, trelic_context* ctx, uint32_t player, const GuestRecord& event) {
    const uint32_t voice_state_address = event.u32(oscillator_message::voice_state);
    const uint32_t oscillator = event.u32(oscillator_message::osc_state);
    const uint8_t channel = event.u8(oscillator_message::chan);
    const auto [delay, value] = step_oscillator(rdram, ctx, player, oscillator);
    const GuestRecord state(rdram, voice_state_address);
    // The value is kept in the state so that a pitch worked out elsewhere can take the current
    // vibrato into account.
    state.set_f32(voice_state::vibrato, value);
    const float bend = GuestRecord(rdram, channel_record(rdram, player, channel)).f32(chan_state::pitch_bend);
    // The three factors are ratios: a base pitch of 1.0, a vibrato of 1.01 and a bend of 2.0 give
    // 2.02.
    const float pitch = bend * (value * state.f32(voice_state::pitch));
    // The pitch is passed as its bit pattern in a word argument. Converting it by value would turn
    // 1.5 into 1.
    kit::GuestCall(rdram, ctx)
        .word(GuestRecord(rdram, player).u32(seq_player::drvr))
        .word(voice_state_address + voice_state::voice)
        .word(std::bit_cast<uint32_t>(pitch))
        .call(alSynSetPitch_address);
    // The oscillator and voice state go into the new event unchanged. This event keeps the vibrato
    // going, and stop_oscillators looks for it to end it.
    PlayerEvent next(rdram, ctx, seq_event::vib_osc);
    next.record().set_u32(oscillator_message::voice_state, voice_state_address);
    next.record().set_u32(oscillator_message::osc_state, oscillator);
    next.record().set_u8(oscillator_message::chan, channel);
    next.post(player, delay);
}

// Winds a playing sequence down without cutting its notes off: it flushes the given event types,
// releases the voices that would sound too long and queues the stop. In any other state it does
// nothing, so a second call while stopping does not queue a second stop event.
void begin_stopping(uint8_t* rdram, trelic_context* ctx, uint32_t player, std::initializer_list<int16_t> flushed) {
    const GuestRecord p(rdram, player);
    if (p.s32(seq_player::state) != player_state::playing) {
        return;
    }
    for (const int16_t type : flushed) {
        kit::GuestCall(rdram, ctx).word(player + seq_player::evtq).signed_word(type).call(alEvtqFlushType_address);
    }
    for (uint32_t vs = p.u32(seq_player::v_alloc_head); vs != 0;) {
        // The link is read before the calls below, so the walk does not depend on what they do to
        // this state.
        const uint32_t following = GuestRecord(rdram, vs).u32(voice_state::next);
        const uint32_t voice = vs + voice_state::voice;
        const bool kill = kit::GuestCall(rdram, ctx)
                              .word(player)
                              .word(voice)
                              .signed_word(stopping_release_time)
                              .call(__voiceNeedsNoteKill_address)
                              .v0 != 0;
        // A voice whose note already ends within stopping_release_time is left to finish by
        // itself, and the others are faded out over that time.
        if (kill) {
            kit::GuestCall(rdram, ctx)
                .word(player)
                .word(voice)
                .signed_word(stopping_release_time)
                .call(__seqpReleaseVoice_address);
        }
        vs = following;
    }
    p.set_s32(seq_player::state, player_state::stopping);
    // AL_EVTQ_END puts the stop behind everything already queued, so it must be posted after the
    // loop. The note ends queued there are then handled before the player stops.
    PlayerEvent(rdram, ctx, seq_event::seqp_stop).post(player, AL_EVTQ_END);
}

// Builds an event in the guest stack frame that this object holds, so the record lasts only as
// long as the object does. The frame has to be set up before the record that reserves space in it.
PlayerEvent::PlayerEvent(uint8_t* rdram, trelic_context* ctx, int16_t type)
    : rdram_(rdram), ctx_(ctx), frame_(ctx, al_event::size), record_(rdram, frame_.reserve(al_event::size)) {
    // Stack space may hold old data, so the record is cleared first and message fields that a
    // caller does not set read as 0.
    for (uint32_t offset = 0; offset < al_event::size; offset += 4) {
        record_.set_u32(offset, 0);
    }
    record_.set_u16(al_event::type, static_cast<uint16_t>(type));
}

// Must be called while the object is alive, since the record's address points into its stack
// frame. begin_stopping posts from a temporary, which is gone at the end of that statement.
void PlayerEvent::post(uint32_t player, int32_t delta) {
    kit::GuestCall(rdram_, ctx_)
        .word(player + seq_player::evtq)
        .word(record_.address())
        .signed_word(delta)
        .call(alEvtqPostEvent_address);
}

} // namespace game::audio_library::sequence_helpers


namespace voice_states_cpp {

namespace helpers = game::audio_library::sequence_helpers;
using game::kit::Arguments;

// After the player come key, velocity and channel, each cut to its low byte.
TRELIC_FUNC void __mapVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, helpers::map_voice(rdram, args.word(0), static_cast<uint8_t>(args.word(1)),
                                                       static_cast<uint8_t>(args.word(2)),
                                                       static_cast<uint8_t>(args.word(3))));
}

TRELIC_FUNC void __unmapVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::unmap_voice(rdram, args.word(0), args.word(1));
}

// The answer is returned as 1 or 0 in a word, and begin_stopping tests it against 0. The call can
// also remove an event from the queue, so it is not a plain query.
TRELIC_FUNC void __voiceNeedsNoteKill(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const bool kill = helpers::voice_needs_note_kill(rdram, args.word(0), args.word(1), args.signed_word(2));
    game::kit::return_unsigned(ctx, kill ? 1u : 0u);
}

// The instrument comes before the channel here, and both are passed on as full words. A large
// channel number is therefore rejected by the range check and not cut down to a valid one.
TRELIC_FUNC void __setInstChanState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::set_instrument(rdram, args.word(0), args.word(1), args.word(2));
}

TRELIC_FUNC void __resetPerfChanState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::reset_performance(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void __initChanState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    helpers::init_channels(rdram, Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void __initFromBank(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::init_from_bank(rdram, args.word(0), args.word(1));
}

// begin_stopping comes through this entry to fade a voice. The release time is read as signed,
// like the other event delays.
TRELIC_FUNC void __seqpReleaseVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::release_voice(rdram, ctx, args.word(0), args.word(1), args.signed_word(2));
}

// The second argument is the voice state and not the voice inside it, unlike __unmapVoice and
// __seqpReleaseVoice, which take the voice.
TRELIC_FUNC void __seqpStopOsc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::stop_oscillators(rdram, ctx, args.word(0), args.word(1));
}

} // namespace voice_states_cpp

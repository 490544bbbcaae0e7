/*
 * Runs one player through the events that are due at the current moment and returns the time until
 * it has to be called again. __CSPVoiceHandler wraps the player in a Handler, whose run()
 * dispatches the event already held in the record's next_event, fetches the following one and
 * repeats while no time lies between them. Handling comes before fetching, because the fetch
 * overwrites next_event. Sequence reads, the frame tick and tremolo keep going by posting their
 * own successor to the same queue. MIDI and meta messages go on to guest routines that take their
 * arguments in private registers.
 */
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/compact_sequence_player_internal.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_messages.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/register_convention.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game::audio_library::compact_player {

namespace {

/// The handler's view of one player while it works through due events.
class Handler {
public:
    Handler(uint8_t* rdram, trelic_context* ctx, uint32_t player)
        : rdram_(rdram), ctx_(ctx), player_(player), record_(rdram, player) {}

    int32_t run();

private:
    uint32_t drvr() const { return record_.u32(seq_player::drvr); }
    int32_t now() const { return record_.s32(seq_player::cur_time); }
    kit::GuestCall call() const { return kit::GuestCall(rdram_, ctx_); }
    uint32_t next_event() const { return player_ + seq_player::next_event; }

    void handle(int16_t type, const kit::GuestRecord& event);
    void read_sequence_event();
    void midi_message(uint32_t event);
    void meta_message(uint32_t event);
    void end_note(uint32_t voice);
    void tremolo_step(const kit::GuestRecord& event);
    void set_volume(int16_t volume);
    void play();
    void stop();
    void set_sequence(uint32_t sequence);
    void set_bank(uint32_t bank);

    /// alSynSetVol with the voice state's volume and its time to the segment end.
    void update_volume(uint32_t voice_state);
    /// Stops and frees the voice state's voice and gives the state back to the pool.
    void free_voice(uint32_t voice_state);

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t player_;
    kit::GuestRecord record_;
};

int32_t Handler::run() {
    const uint32_t queue = player_ + seq_player::evtq;
    const kit::GuestRecord event(rdram_, next_event());
    int32_t delay = 0;
    do {
        handle(event.s16(al_event::type), event);
        delay = call().word(queue).word(next_event()).call(alEvtqNextEvent).v0;
        // Retyping the empty event as seqp_api makes the next run post a fresh frame tick, which
        // puts an item back in the queue.
        if (event.s16(al_event::type) == al_event::none) {
            // MENDED: a dry queue (re-posted tick found no item) waits a frame instead of taking from it for ever.
            event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::seqp_api));
            delay = record_.s32(seq_player::frame_time);
        }
    } while (delay == 0);
    // The clock moves only after the loop, so the events handled in one run share the same now().
    // It is set ahead to the time the next run is due: at 100000 with a delay of 16000 it becomes
    // 116000. The sum is unsigned so that it can wrap.
    record_.set_s32(seq_player::cur_time, static_cast<int32_t>(static_cast<uint32_t>(now()) + static_cast<uint32_t>(delay)));
    record_.set_s32(seq_player::next_delta, delay);
    return delay;
}

void Handler::handle(int16_t type, const kit::GuestRecord& event) {
    switch (type) {
    case seq_event::seq_ref:
        read_sequence_event();
        break;
    case seq_event::seqp_api:
        // The tick posts itself again one frame later, so the handler has something to wait for
        // even when no sequence is playing.
        post_event(rdram_, ctx_, player_, seq_event::seqp_api, record_.s32(seq_player::frame_time));
        break;
    case seq_event::note_end:
        end_note(event.u32(note_end_message::voice));
        break;
    case seq_event::seqp_env:
        sequence_helpers::envelope_step(rdram_, ctx_, player_, event);
        break;
    case seq_event::trem_osc:
        tremolo_step(event);
        break;
    case seq_event::vib_osc:
        sequence_helpers::vibrato_step(rdram_, ctx_, player_, event);
        break;
    // Queued note-offs and the messages from alCSPSendMidi and the channel setters share one path.
    case seq_event::seqp_midi:
    case seq_event::csp_note_off:
        midi_message(event.address());
        break;
    case seq_event::seqp_meta:
        meta_message(event.address());
        break;
    case seq_event::seqp_vol:
        set_volume(event.s16(volume_message::vol));
        break;
    case seq_event::seqp_play:
        play();
        break;
    case seq_event::seqp_stop:
        stop();
        break;
    case seq_event::seqp_stopping:
        sequence_helpers::begin_stopping(rdram_, ctx_, player_,
                                         {seq_event::seq_ref, seq_event::csp_note_off, seq_event::seqp_midi});
        break;
    case seq_event::seqp_priority:
        sequence_helpers::set_channel_priority(rdram_, player_, event.u8(priority_message::chan),
                                               event.u8(priority_message::priority));
        break;
    case seq_event::seqp_seq:
        set_sequence(event.u32(sequence_message::seq));
        break;
    case seq_event::seqp_bank:
        set_bank(event.u32(bank_message::bank));
        break;
    default:
        break;
    }
}

// Reads one event from the sequence into a stack record, acts on it and then schedules the next
// read, so the sequence advances one link at a time.
void Handler::read_sequence_event() {
    const uint32_t target = record_.u32(seq_player::target);
    if (target == 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx_, al_event::size);
    const kit::GuestRecord event(rdram_, frame.reserve(al_event::size, 8));
    call().word(target).word(event.address()).call(alCSeqNextEvent);
    switch (event.s16(al_event::type)) {
    case seq_event::seq_midi:
        midi_message(event.address());
        post_next_sequence_event(rdram_, ctx_, player_);
        break;
    case seq_event::tempo:
        // The tempo is applied before the next read is posted, so the delay to that read is
        // already worked out at the new speed.
        meta_message(event.address());
        post_next_sequence_event(rdram_, ctx_, player_);
        break;
    case seq_event::seq_end:
        // stop() does nothing unless the state is stopping, so the state is set before the stop is
        // posted. AL_EVTQ_END puts the event behind those already queued, which lets pending
        // note-offs run first. No further read is posted.
        record_.set_s32(seq_player::state, player_state::stopping);
        post_event(rdram_, ctx_, player_, seq_event::seqp_stop, AL_EVTQ_END);
        break;
    // These need no action by the player, but the next read must still be posted or the sequence
    // would go no further.
    case seq_event::track_end:
    case seq_event::csp_loop_start:
    case seq_event::csp_loop_end:
        post_next_sequence_event(rdram_, ctx_, player_);
        break;
    default:
        break;
    }
}

void Handler::midi_message(uint32_t event) {
    // Its private convention: player in s2, event in t0.
    kit::RegisterCall(rdram_, ctx_)
        .word(kit::Gpr::s2, player_)
        .word(kit::Gpr::t0, event)
        .call(__CSPHandleMIDIMsg_address);
}

void Handler::meta_message(uint32_t event) {
    // Its private convention: player in s7, event in a1.
    kit::RegisterCall(rdram_, ctx_).word(kit::Gpr::s7, player_).word(kit::Gpr::a1, event).call(
        __CSPHandleMetaMsg);
}

void Handler::free_voice(uint32_t voice_state) {
    sequence_helpers::free_voice(rdram_, ctx_, player_, voice_state + voice_state::voice, voice_state);
}

void Handler::end_note(uint32_t voice) {
    // The event names the synthesizer voice, and its client_private field leads back to the voice
    // state that free_voice needs.
    free_voice(kit::GuestRecord(rdram_, voice).u32(al_voice::client_private));
}

// Works the volume out afresh, so a caller stores its changed value first: set_volume the player's
// vol, tremolo_step the state's tremelo.
void Handler::update_volume(uint32_t voice_state) {
    const uint32_t volume = call().word(voice_state).word(player_).call(__vsVol_address).v0;
    const uint32_t ramp = call().word(voice_state).signed_word(now()).call(__vsDelta_address).v0;
    call()
        .word(drvr())
        .word(voice_state + voice_state::voice)
        .signed_word(static_cast<int16_t>(volume))
        .word(ramp)
        .call(alSynSetVol_address);
}

void Handler::tremolo_step(const kit::GuestRecord& event) {
    const uint32_t voice_state = event.u32(oscillator_message::voice_state);
    const uint32_t oscillator = event.u32(oscillator_message::osc_state);
    const auto [delay, value] = sequence_helpers::step_oscillator(rdram_, ctx_, player_, oscillator);
    kit::GuestRecord(rdram_, voice_state).set_u8(voice_state::tremelo, static_cast<uint8_t>(trelic::truncate_to_word(value)));
    update_volume(voice_state);
    // The same two addresses go into the next step, which keeps the oscillation running.
    post_event(rdram_, ctx_, player_, seq_event::trem_osc, delay, [&](const kit::GuestRecord& next) {
        next.set_u32(oscillator_message::voice_state, voice_state);
        next.set_u32(oscillator_message::osc_state, oscillator);
    });
}

void Handler::set_volume(int16_t volume) {
    record_.set_u16(seq_player::vol, static_cast<uint16_t>(volume));
    // Voices in the allocated list are updated too, so the change does not wait for later notes.
    // The next link is read before the update, so the walk does not depend on the state
    // afterwards.
    for (uint32_t state = record_.u32(seq_player::v_alloc_head); state != 0;) {
        const uint32_t following = kit::GuestRecord(rdram_, state).u32(voice_state::next);
        update_volume(state);
        state = following;
    }
}

void Handler::play() {
    // A second play would otherwise start a second chain of reads on the same sequence, and its
    // events would be used up too early.
    if (record_.s32(seq_player::state) == player_state::playing) {
        return;
    }
    // post_next_sequence_event returns at once unless the state is playing, so the state is set
    // first.
    record_.set_s32(seq_player::state, player_state::playing);
    post_next_sequence_event(rdram_, ctx_, player_);
}

void Handler::stop() {
    // Leaves the voices alone if the state is not stopping, as when playing started again before
    // this event came due.
    if (record_.s32(seq_player::state) != player_state::stopping) {
        return;
    }
    // Each pass takes the head afresh, because free_voice moves that state from the list to the
    // pool; the loop ends when the list is empty.
    for (uint32_t state = record_.u32(seq_player::v_alloc_head); state != 0;
         state = record_.u32(seq_player::v_alloc_head)) {
        free_voice(state);
    }
    record_.set_s32(seq_player::state, player_state::stopped);
}

void Handler::set_sequence(uint32_t sequence) {
    // The target goes in first, since set_uspt_from_tempo reads qnpt from it. No read is posted
    // here; that is left to play().
    record_.set_u32(seq_player::target, sequence);
    const float tempo = kit::GuestRecord(rdram_, default_tempo_address).f32(0);
    set_uspt_from_tempo(rdram_, player_, tempo);
    if (const uint32_t bank = record_.u32(seq_player::bank); bank != 0) {
        call().word(player_).word(bank).call(__initFromBank_address);
    }
}

void Handler::set_bank(uint32_t bank) {
    // The bank is kept for later calls of set_sequence and for the search in alCSPGetChlProgram.
    record_.set_u32(seq_player::bank, bank);
    call().word(player_).word(bank).call(__initFromBank_address);
}

} // namespace

} // namespace game::audio_library::compact_player

namespace compact_sequence_player_handler_cpp {

using namespace game::audio_library;

TRELIC_FUNC void __CSPVoiceHandler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    compact_player::Handler handler(rdram, ctx, args.word(0));
    game::kit::return_signed(ctx, handler.run());
}

} // namespace compact_sequence_player_handler_cpp

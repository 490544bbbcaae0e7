// The standard sequence player's handling of one queued event: sequence reading,
// the API's requests, note ends, envelope steps and oscillator steps.
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_messages.h"
#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/midi_sequence_player.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "trelic/abi.h"

using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace game::audio_library {

namespace {

// Handles one queued event for one player. An instance lives for a single event and keeps only
// addresses; whatever must last is written to the player or voice state in guest memory, or
// carried by a newly posted event.
class SeqpEventHandling {
public:
    SeqpEventHandling(uint8_t* rdram, trelic_context* ctx, uint32_t player)
        : rdram_(rdram), ctx_(ctx), player_(rdram, player) {}

    void handle(const GuestRecord& event) {
        switch (event.s16(al_event::type)) {
        case seq_event::seq_ref: read_sequence_event(); break;
        case seq_event::seqp_midi: midi_message(event.address()); break;
        case seq_event::note_end: end_note(event.u32(note_end_message::voice)); break;
        case seq_event::seqp_env: sequence_helpers::envelope_step(rdram_, ctx_, player_.address(), event); break;
        case seq_event::seqp_meta: meta_message(event.address()); break;
        // Reposts itself one frame_time later, which keeps the handler being called even when no
        // sequence is playing.
        case seq_event::seqp_api:
            sequence_helpers::PlayerEvent(rdram_, ctx_, seq_event::seqp_api).post(player_.address(), player_.s32(seq_player::frame_time));
            break;
        case seq_event::seqp_vol: set_volume(event.s16(volume_message::vol)); break;
        // The markers are kept by address, not copied, and are read again at each loop check, so
        // they must outlive the loop.
        case seq_event::seqp_loop:
            player_.set_u32(seq_player::loop_start, event.u32(loop_message::start));
            player_.set_u32(seq_player::loop_end, event.u32(loop_message::end));
            player_.set_s32(seq_player::loop_count, event.s32(loop_message::count));
            break;
        case seq_event::seqp_priority:
            sequence_helpers::set_channel_priority(rdram_, player_.address(), event.u8(priority_message::chan),
                                                   event.u8(priority_message::priority));
            break;
        case seq_event::seqp_seq: set_sequence(event.u32(sequence_message::seq)); break;
        case seq_event::seqp_bank:
            // Remembered so that set_sequence can apply the same bank again for a later sequence.
            player_.set_u32(seq_player::bank, event.u32(bank_message::bank));
            init_from_bank(event.u32(bank_message::bank));
            break;
        case seq_event::seqp_play: play(); break;
        case seq_event::seqp_stop: stop(); break;
        case seq_event::seqp_stopping:
            sequence_helpers::begin_stopping(rdram_, ctx_, player_.address(), {seq_event::seq_ref, seq_event::seqp_midi});
            break;
        case seq_event::trem_osc: tremolo_step(event); break;
        case seq_event::vib_osc: sequence_helpers::vibrato_step(rdram_, ctx_, player_.address(), event); break;
        default: break; // includes the empty-queue type and everything above the last
        }
    }

private:
    GuestCall call() const { return GuestCall(rdram_, ctx_); }
    uint32_t synthesizer() const { return player_.u32(seq_player::drvr); }
    int32_t now() const { return player_.s32(seq_player::cur_time); }

    void midi_message(uint32_t event) { call().word(player_.address()).word(event).call(__handleMIDIMsg_address); }
    void meta_message(uint32_t event) { call().word(player_.address()).word(event).call(__handleMetaMsg_address); }
    void init_from_bank(uint32_t bank) { call().word(player_.address()).word(bank).call(__initFromBank_address); }

    // The seq_ref event carries no data; it only says that the next file event is due now. That
    // event is read into a guest stack frame because the message routines take a guest address.
    void read_sequence_event() {
        const uint32_t target = player_.u32(seq_player::target);
        if (target == 0) {
            return;
        }
        kit::GuestStackFrame frame(ctx_, al_event::size);
        const GuestRecord event(rdram_, frame.reserve(al_event::size));
        // A meta event the reader does not know leaves the event unset: none is then handled.
        event.set_u16(al_event::type, static_cast<uint16_t>(al_event::none));
        seq_next_event(rdram_, target, event.address());
        switch (event.s16(al_event::type)) {
        case seq_event::seq_midi:
            midi_message(event.address());
            seqp_queue_next_event(rdram_, ctx_, player_.address());
            break;
        case seq_event::tempo:
            // Handled before the next read is queued, so that a tempo change already counts in the
            // delay computed there.
            meta_message(event.address());
            seqp_queue_next_event(rdram_, ctx_, player_.address());
            break;
        case seq_event::seq_end:
            // stop() acts only in the stopping state, so this must be set before the event
            // arrives. AL_EVTQ_END places the stop behind what is already queued, letting pending
            // note ends and envelope steps run first.
            player_.set_s32(seq_player::state, player_state::stopping);
            sequence_helpers::PlayerEvent(rdram_, ctx_, seq_event::seqp_stop).post(player_.address(), AL_EVTQ_END);
            break;
        default: break; // reading stops
        }
    }

    int16_t voice_volume(uint32_t voice_state_address) {
        return static_cast<int16_t>(
            call().word(voice_state_address).word(player_.address()).call(__vsVol_address).v0);
    }

    // Time left in the voice's current envelope segment. Used as the ramp length, it makes a
    // changed volume arrive when the segment ends.
    int32_t time_to_segment_end(const GuestRecord& vs) const {
        return static_cast<int32_t>(call().word(vs.address()).signed_word(now()).call(__vsDelta).v0);
    }

    void ramp_volume(uint32_t voice, int16_t volume, int32_t time) {
        call()
            .word(synthesizer())
            .word(voice)
            .signed_word(volume)
            .signed_word(time)
            .call(alSynSetVol_address);
    }

    // Takes the address of the voice embedded in a voice state, not of the state itself;
    // client_private leads back to the state.
    void release_voice_now(uint32_t voice) {
        sequence_helpers::free_voice(rdram_, ctx_, player_.address(), voice,
                                     GuestRecord(rdram_, voice).u32(al_voice::client_private));
    }

    void end_note(uint32_t voice) { release_voice_now(voice); }

    void set_volume(int16_t volume) {
        // Stored before the walk, because voice_volume hands the player to __vsVol to work out
        // each voice's new level.
        player_.set_u16(seq_player::vol, static_cast<uint16_t>(volume));
        for (uint32_t vs = player_.u32(seq_player::v_alloc_head); vs != 0;
             vs = GuestRecord(rdram_, vs).u32(voice_state::next)) {
            const GuestRecord state(rdram_, vs);
            ramp_volume(vs + voice_state::voice, voice_volume(vs), time_to_segment_end(state));
        }
    }

    void set_sequence(uint32_t seq) {
        player_.set_u32(seq_player::target, seq);
        int32_t uspt = seq_player::default_uspt;
        if (seq != 0) {
            const float tempo = GuestRecord(rdram_, seqp_default_tempo).f32(0);
            // Microseconds per tick, fraction dropped: at 480 ticks per quarter note, a tempo of
            // 500000 gives 1041.67, stored as 1041.
            uspt = trelic::truncate_to_word(GuestRecord(rdram_, seq).f32(al_seq::qnpt) * tempo);
        }
        player_.set_s32(seq_player::uspt, uspt);
        if (const uint32_t bank = player_.u32(seq_player::bank); bank != 0) {
            init_from_bank(bank);
        }
    }

    void play() {
        // A second play request must not post another seq_ref: two reading chains would then
        // consume the sequence at once.
        if (player_.s32(seq_player::state) == player_state::playing) {
            return;
        }
        // Set first, since seqp_queue_next_event posts nothing unless the state is playing.
        player_.set_s32(seq_player::state, player_state::playing);
        seqp_queue_next_event(rdram_, ctx_, player_.address());
    }

    // Does nothing unless the player is still stopping, so a stop event left over from before a
    // new play request is ignored. The sequence's read position is not rewound here.
    void stop() {
        if (player_.s32(seq_player::state) != player_state::stopping) {
            return;
        }
        // Takes the head afresh each time, because releasing a voice changes the list; the loop
        // ends only because each release removes its voice.
        for (uint32_t vs = player_.u32(seq_player::v_alloc_head); vs != 0;
             vs = player_.u32(seq_player::v_alloc_head)) {
            release_voice_now(vs + voice_state::voice);
        }
        player_.set_s32(seq_player::cur_time, 0);
        player_.set_s32(seq_player::state, player_state::stopped);
    }

    void tremolo_step(const GuestRecord& event) {
        const GuestRecord vs(rdram_, event.u32(oscillator_message::voice_state));
        const uint32_t oscillator = event.u32(oscillator_message::osc_state);
        const auto [delay, value] = sequence_helpers::step_oscillator(rdram_, ctx_, player_.address(), oscillator);
        // The console's conversion to an unsigned byte: out of the word range gives all ones.
        const bool in_range = value >= 0.0f && value < 2147483648.0f;
        // In range, the fraction is dropped and the low eight bits kept: 127.9 gives 127 and 300
        // gives 44. A negative value or NaN gives 255. The byte is stored before voice_volume is
        // called so that the new level can include it.
        vs.set_u8(voice_state::tremelo, in_range ? static_cast<uint8_t>(static_cast<uint32_t>(value)) : 0xFF);
        ramp_volume(vs.address() + voice_state::voice, voice_volume(vs.address()), time_to_segment_end(vs));
        // Each step posts its successor, so the oscillator runs as a chain of single events. The
        // event holds the plain addresses of the voice state and oscillator, and both must stay
        // valid while it is queued.
        sequence_helpers::PlayerEvent again(rdram_, ctx_, seq_event::trem_osc);
        again.record().set_u32(oscillator_message::voice_state, vs.address());
        again.record().set_u32(oscillator_message::osc_state, oscillator);
        again.post(player_.address(), delay);
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    GuestRecord player_;
};

} // namespace

// The event may be the player's own next_event record: run_handler fetches into it only after this
// returns, so its fields stay readable throughout the handling.
void handle_seqp_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event) {
    SeqpEventHandling(rdram, ctx, player).handle(GuestRecord(rdram, event));
}

} // namespace game::audio_library

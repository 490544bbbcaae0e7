/*
 * Applies one MIDI channel message to a sequence player kept in guest memory. Both guest entry
 * points lead to handle_midi_message, which splits the status byte, finds the channel record and
 * packs everything into a Message for the function that handles that kind. Handlers write new
 * values into the channel or voice-state record first and then call guest routines with those
 * records' addresses, so the order of store and call matters. Channel values are also kept for
 * notes that start later, while the walk over the player's voice list brings sounding notes into
 * line. Work due later, such as the decay step, is posted to the player as an event.
 */
#include "game/main_segment/audio_library/midi_messages.h"

#include <bit>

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

namespace game::audio_library {

namespace {

using kit::GuestCall;
using kit::GuestRecord;
namespace helpers = sequence_helpers;

/// The compact player also posts a note's own note off when the note carries a duration.
enum class Player { standard, compact };

/// One message being applied: the player, the channel and the message bytes.
struct Message {
    // Passed to each guest call along with the context; the records below are views into this
    // memory.
    uint8_t* rdram;
    trelic_context* ctx;
    GuestRecord player;
    GuestRecord channel;
    // Zero-based channel number, the low bits of the status byte.
    uint8_t chan;
    // Key, controller number, program, channel pressure or low bend bits, depending on the
    // message.
    uint8_t byte1;
    // Velocity, key pressure, controller value or high bend bits; program change and channel
    // pressure do not use it.
    uint8_t byte2;

    uint32_t synthesizer() const { return player.u32(seq_player::drvr); }
    int32_t now() const { return player.s32(seq_player::cur_time); }
};

/// Every voice state of the message's channel, oldest note first.
template <typename Action>
void for_each_channel_voice(const Message& m, Action action) {
    // The link is read from the state after the action has run on it, so an action must leave that
    // link usable.
    for (uint32_t vs = m.player.u32(seq_player::v_alloc_head); vs != 0;
         vs = GuestRecord(m.rdram, vs).u32(voice_state::next)) {
        const GuestRecord state(m.rdram, vs);
        if (state.u8(voice_state::channel) == m.chan) {
            action(state);
        }
    }
}

/// The voice-state routines the handler uses, each reached at its translated entry
/// (where its pre-emption check runs), as the game calls them.
int16_t voice_volume(const Message& m, uint32_t vs) {
    // Only the low 16 bits of v0 count, taken as signed.
    return static_cast<int16_t>(GuestCall(m.rdram, m.ctx).word(vs).word(m.player.address()).call(__vsVol).v0);
}

uint8_t voice_pan(const Message& m, uint32_t vs) {
    return static_cast<uint8_t>(GuestCall(m.rdram, m.ctx).word(vs).word(m.player.address()).call(__vsPan).v0);
}

// Compares the voice's envelope with the player's current time; set_volume uses the result as its
// ramp length.
int32_t envelope_time_left(const Message& m, uint32_t vs) {
    return static_cast<int32_t>(
        GuestCall(m.rdram, m.ctx).word(vs).signed_word(m.now()).call(__vsDelta).v0);
}

// Returns the guest address of the voice state holding this key on the message's channel, or 0,
// which callers treat as nothing to do.
uint32_t lookup_voice(const Message& m, uint8_t key) {
    return GuestCall(m.rdram, m.ctx).word(m.player.address()).word(key).word(m.chan).call(__lookupVoice).v0;
}

// The ratio comes back in the float register f0, unlike the integer results of the other helpers.
float cents_to_ratio(const Message& m, int32_t cents) {
    return GuestCall(m.rdram, m.ctx).signed_word(cents).call(alCents2Ratio).f0;
}

// Moves a voice to its recomputed volume over the time its envelope has left. Volume and ramp are
// fetched first because each needs a guest call of its own. Whatever the volume depends on must
// already be stored in the records.
void set_volume(const Message& m, const GuestRecord& vs) {
    const int16_t volume = voice_volume(m, vs.address());
    const int32_t ramp = envelope_time_left(m, vs.address());
    GuestCall(m.rdram, m.ctx)
        .word(m.synthesizer())
        .word(vs.field_address(voice_state::voice))
        .signed_word(volume)
        .signed_word(ramp)
        .call(alSynSetVol_address);
}

// The pitch follows two integer arguments, so the console's calling convention expects its
// single-precision bits in an integer register; hence the bit cast instead of a conversion.
void set_pitch(const Message& m, const GuestRecord& vs, float pitch) {
    GuestCall(m.rdram, m.ctx)
        .word(m.synthesizer())
        .word(vs.field_address(voice_state::voice))
        .word(std::bit_cast<uint32_t>(pitch))
        .call(alSynSetPitch_address);
}

// Follows the voice state to its sound and on to the envelope, so the state's sound pointer must
// be set; note_on stores it before the voice starts.
int32_t release_time_of(const Message& m, const GuestRecord& vs) {
    const uint32_t envelope = GuestRecord(m.rdram, vs.u32(voice_state::sound)).u32(al_sound::envelope);
    return GuestRecord(m.rdram, envelope).s32(al_envelope::release_time);
}

// Hands the voice to the player's release routine with its sound's release time. Callers set the
// note phase themselves, before this call.
void release(const Message& m, const GuestRecord& vs) {
    GuestCall(m.rdram, m.ctx)
        .word(m.player.address())
        .word(vs.field_address(voice_state::voice))
        .signed_word(release_time_of(m, vs))
        .call(__seqpReleaseVoice);
}

/// Starts an oscillator through the game's callback; returns the first value, or
/// `idle_value` when no oscillator runs. A running one gets its step event posted.
float start_oscillator(const Message& m, const GuestRecord& vs, const GuestRecord& instrument, uint32_t fields,
                       int16_t event_type, uint8_t flag, float idle_value) {
    // The `fields` offset names the oscillator's type byte, and the three bytes after it are its
    // parameters. One function thus serves both the tremolo and the vibrato fields of an
    // instrument.
    const uint32_t init = m.player.u32(seq_player::init_osc);
    const uint8_t type = instrument.u8(fields);
    if (type == 0 || init == 0) {
        return idle_value;
    }
    // The callback writes its two results through guest addresses, so they need guest stack space
    // rather than host variables. The second word is later read at offset 4 from the first, so the
    // reservations must stay adjacent and in this order.
    kit::GuestStackFrame frame(m.ctx, 8);
    const uint32_t state_address = frame.reserve(4);
    const uint32_t value_address = frame.reserve(4);
    const GuestRecord locals(m.rdram, state_address);
    // Both words are preset, so a callback that writes neither still yields a zero state and the
    // idle value.
    locals.set_u32(0, 0);
    locals.set_f32(4, idle_value);
    const auto delay = static_cast<int32_t>(GuestCall(m.rdram, m.ctx)
                                                .word(state_address)
                                                .word(value_address)
                                                .word(type)
                                                .word(instrument.u8(fields + 1))
                                                .word(instrument.u8(fields + 2))
                                                .word(instrument.u8(fields + 3))
                                                .call(init)
                                                .v0);
    // With a delay of 0 no step is posted and no flag is set, yet the value the callback left is
    // still returned below.
    if (delay != 0) {
        helpers::PlayerEvent step(m.rdram, m.ctx, event_type);
        step.record().set_u32(oscillator_message::voice_state, vs.address());
        step.record().set_u32(oscillator_message::osc_state, locals.u32(0));
        // Only the vibrato step carries the channel number.
        if (event_type == seq_event::vib_osc) {
            step.record().set_u8(oscillator_message::chan, m.chan);
        }
        step.post(m.player.address(), delay);
        // The bit is added to the others, so starting vibrato keeps the tremolo bit set just
        // before.
        vs.set_u8(voice_state::flags, static_cast<uint8_t>(vs.u8(voice_state::flags) | flag));
    }
    return locals.f32(4);
}

// Starts a note: finds its sound, takes a voice state, allocates a synthesizer voice, fills in the
// state and starts the voice with all its parameters at once. The state must be complete before
// voice_pan and voice_volume are called with it. Nothing happens unless the player is playing.
void note_on(const Message& m, Player kind, const GuestRecord& event) {
    if (m.player.s32(seq_player::state) != player_state::playing) {
        return;
    }
    const uint8_t key = m.byte1;
    const uint8_t velocity = m.byte2;
    const uint32_t sound = GuestCall(m.rdram, m.ctx)
                               .word(m.player.address())
                               .word(key)
                               .word(velocity)
                               .word(m.chan)
                               .call(__lookupSoundQuick)
                               .v0;
    // A key with no matching sound stops here, before a voice state is requested for it.
    if (sound == 0) {
        return;
    }
    const uint32_t vs_address =
        GuestCall(m.rdram, m.ctx).word(m.player.address()).word(key).word(velocity).word(m.chan).call(__mapVoice).v0;
    // Without a voice state the note is dropped and no event is posted.
    if (vs_address == 0) {
        return;
    }
    const GuestRecord vs(m.rdram, vs_address);
    // The voice record is embedded in the voice state; its address is what the synthesizer calls
    // and the decay event receive.
    const uint32_t voice = vs.field_address(voice_state::voice);
    {
        // The block ends the frame's lifetime right after the allocation call, the only one that
        // reads the request.
        kit::GuestStackFrame frame(m.ctx, 8);
        const GuestRecord request(m.rdram, frame.reserve(8));
        request.set_u16(al_voice_config::priority, m.channel.u8(chan_state::priority));
        request.set_u16(al_voice_config::fx_bus, 0);
        request.set_u8(al_voice_config::unity_pitch, 0);
        GuestCall(m.rdram, m.ctx).word(m.synthesizer()).word(voice).word(request.address()).call(alSynAllocVoice_address);
    }

    const GuestRecord snd(m.rdram, sound);
    const GuestRecord key_map(m.rdram, snd.u32(al_sound::key_map));
    const GuestRecord envelope(m.rdram, snd.u32(al_sound::envelope));
    vs.set_u32(voice_state::sound, sound);
    vs.set_u8(voice_state::env_phase, envelope_phase::attack);
    // A note struck while the pedal is down begins as sustained, so its note off only marks it and
    // the release waits for the pedal.
    vs.set_u8(voice_state::phase, m.channel.u8(chan_state::sustain) >= chan_state::sustain_down ? note_phase::sustained
                                                                                               : note_phase::note_on);
    // Distance from the sound's base key in cents, 100 per semitone, plus the signed detune. Key
    // 64 with base 60 and detune -5 gives 4 * 100 - 5 = 395. Byte-sized inputs keep the result
    // within 16 bits.
    const auto cents =
        static_cast<int16_t>((key - key_map.u8(al_key_map::key_base)) * 100 + key_map.s8(al_key_map::detune));
    vs.set_f32(voice_state::pitch, cents_to_ratio(m, cents));
    const int32_t attack_time = envelope.s32(al_envelope::attack_time);
    vs.set_u8(voice_state::env_gain, envelope.u8(al_envelope::attack_volume));
    // Cleared before the oscillators start, because start_oscillator only adds bits.
    vs.set_u8(voice_state::flags, 0);
    // Added as unsigned words so that a sum past the signed range wraps instead of being
    // undefined.
    vs.set_s32(voice_state::env_end_time,
               static_cast<int32_t>(static_cast<uint32_t>(m.now()) + static_cast<uint32_t>(attack_time)));

    const GuestRecord instrument(m.rdram, m.channel.u32(chan_state::instrument));
    const float tremolo = start_oscillator(m, vs, instrument, al_instrument::trem_type, seq_event::trem_osc,
                                           oscillator_flag::tremolo, 127.0f);
    // Stored before voice_volume is called below with this state; the fraction is dropped and the
    // low byte kept.
    vs.set_u8(voice_state::tremelo, static_cast<uint8_t>(trelic::truncate_to_word(tremolo)));
    // The idle value 1.0 leaves the pitch product below unchanged.
    const float vibrato = start_oscillator(m, vs, instrument, al_instrument::vib_type, seq_event::vib_osc,
                                           oscillator_flag::vibrato, 1.0f);
    vs.set_f32(voice_state::vibrato, vibrato);

    // Multiplied in the same grouping as in pitch_bend, since single-precision rounding depends on
    // the order. The stored pitch stays free of bend and vibrato so that a later bend can start
    // from it.
    const float pitch = (vs.f32(voice_state::pitch) * m.channel.f32(chan_state::pitch_bend)) * vibrato;
    const uint8_t fx_mix = m.channel.u8(chan_state::fxmix);
    const uint8_t pan = voice_pan(m, vs_address);
    const int16_t volume = voice_volume(m, vs_address);
    GuestCall(m.rdram, m.ctx)
        .word(m.synthesizer())
        .word(voice)
        .word(snd.u32(al_sound::wavetable))
        .word(std::bit_cast<uint32_t>(pitch))
        .signed_word(volume)
        .word(pan)
        .word(fx_mix)
        .signed_word(attack_time)
        .call(alSynStartVoiceParams_address);

    {
        // Posted with the attack time as its delay, so the decay step falls due as the attack
        // ends. It carries the decay's own length and target volume.
        helpers::PlayerEvent decay(m.rdram, m.ctx, seq_event::seqp_env);
        decay.record().set_u32(envelope_message::voice, voice);
        decay.record().set_s32(envelope_message::delta, envelope.s32(al_envelope::decay_time));
        decay.record().set_u8(envelope_message::vol, envelope.u8(al_envelope::decay_volume));
        decay.post(m.player.address(), attack_time);
    }

    // The compact player's notes carry a length in ticks, turned into player time by the uspt
    // factor: 48 ticks at 10000 give a delay of 480000. A duration of 0 posts nothing.
    const uint32_t duration = event.u32(midi_message::duration);
    if (kind == Player::compact && duration != 0) {
        helpers::PlayerEvent note_off(m.rdram, m.ctx, seq_event::csp_note_off);
        note_off.record().set_u8(midi_message::status, static_cast<uint8_t>(midi::note_off | m.chan));
        note_off.record().set_u8(midi_message::byte1, key);
        note_off.record().set_u8(midi_message::byte2, 0);
        note_off.post(m.player.address(),
                      static_cast<int32_t>(duration * static_cast<uint32_t>(m.player.s32(seq_player::uspt))));
    }
}

// Ends a note unless the pedal holds it. A sustained note only changes phase here, and the sustain
// branch of control_change releases it when the pedal comes up.
void note_off(const Message& m) {
    const uint32_t vs_address = lookup_voice(m, m.byte1);
    if (vs_address == 0) {
        return;
    }
    const GuestRecord vs(m.rdram, vs_address);
    if (vs.u8(voice_state::phase) == note_phase::sustained) {
        vs.set_u8(voice_state::phase, note_phase::released_sustained);
        return;
    }
    vs.set_u8(voice_state::phase, note_phase::released);
    release(m, vs);
}

void key_pressure(const Message& m) {
    const uint32_t vs_address = lookup_voice(m, m.byte1);
    if (vs_address == 0) {
        return;
    }
    const GuestRecord vs(m.rdram, vs_address);
    // The pressure replaces the note's velocity, and must be stored before set_volume has the
    // volume worked out again.
    vs.set_u8(voice_state::velocity, m.byte2);
    set_volume(m, vs);
}

void control_change(const Message& m) {
    const uint8_t value = m.byte2;
    switch (m.byte1) {
    case midi::controller_volume:
        m.channel.set_u8(chan_state::vol, value);
        for_each_channel_voice(m, [&](const GuestRecord& vs) {
            // A voice already in its release keeps its fade; a new volume ramp would interfere
            // with it.
            if (vs.u8(voice_state::env_phase) != envelope_phase::release) {
                set_volume(m, vs);
            }
        });
        break;
    case midi::controller_pan:
        m.channel.set_u8(chan_state::pan, value);
        // The pan is asked for voice by voice through voice_pan, after the channel value is
        // stored, instead of sending the raw controller value.
        for_each_channel_voice(m, [&](const GuestRecord& vs) {
            GuestCall(m.rdram, m.ctx)
                .word(m.synthesizer())
                .word(vs.field_address(voice_state::voice))
                .word(voice_pan(m, vs.address()))
                .call(alSynSetPan_address);
        });
        break;
    case midi::controller_priority:
        m.channel.set_u8(chan_state::priority, value); // sounding voices keep theirs
        break;
    case midi::controller_sustain:
        m.channel.set_u8(chan_state::sustain, value);
        // The pedal moves notes between phases. Going down turns note_on into sustained. Coming up
        // turns sustained back into note_on, because the key is still held, and really releases
        // notes whose key went up meanwhile. Notes already released are left alone either way.
        for_each_channel_voice(m, [&](const GuestRecord& vs) {
            const uint8_t phase = vs.u8(voice_state::phase);
            if (phase == note_phase::released) {
                return;
            }
            if (value < chan_state::sustain_down) {
                if (phase == note_phase::sustained) {
                    vs.set_u8(voice_state::phase, note_phase::note_on);
                } else if (phase == note_phase::released_sustained) {
                    // The phase changes first, as in note_off, so a further pedal message does not
                    // release this voice again.
                    vs.set_u8(voice_state::phase, note_phase::released);
                    release(m, vs);
                }
            } else if (phase == note_phase::note_on) {
                vs.set_u8(voice_state::phase, note_phase::sustained);
            }
        });
        break;
    case midi::controller_fx_mix:
        m.channel.set_u8(chan_state::fxmix, value);
        for_each_channel_voice(m, [&](const GuestRecord& vs) {
            GuestCall(m.rdram, m.ctx)
                .word(m.synthesizer())
                .word(vs.field_address(voice_state::voice))
                .word(value)
                .call(alSynSetFXMix_address);
        });
        break;
    default:
        break;
    }
}

void program_change(const Message& m) {
    const uint32_t bank = m.player.u32(seq_player::bank);
    if (bank == 0) {
        return; // no instruments to choose from
    }
    const GuestRecord b(m.rdram, bank);
    // The comparison is signed: a count of 10 accepts programs 0 to 9, and a count of zero or less
    // accepts none. Programs beyond the bank leave the channel's instrument as it is.
    if (int32_t{m.byte1} < b.s16(al_bank::inst_count)) {
        // The array holds 4-byte guest addresses, so program 3 is read 12 bytes into it.
        const uint32_t instrument = b.u32(al_bank::inst_array + 4u * m.byte1);
        GuestCall(m.rdram, m.ctx).word(m.player.address()).word(instrument).word(m.chan).call(__setInstChanState);
    }
}

void channel_pressure(const Message& m) {
    // Channel pressure has a single data byte, so the new velocity is in byte1; it overwrites that
    // of each voice on the channel.
    for_each_channel_voice(m, [&](const GuestRecord& vs) {
        vs.set_u8(voice_state::velocity, m.byte1);
        set_volume(m, vs);
    });
}

void pitch_bend(const Message& m) {
    // Two 7-bit halves, the low one first, centred on zero: bytes 0 and 64 give 64 * 128 + 0 -
    // 8192 = 0.
    const int32_t bend = m.byte2 * 128 + m.byte1 - 8192;
    // The range is in cents and is multiplied before the division to keep precision. A range of
    // 200 with a bend of 4096 gives 100 cents, one semitone up; fractions are cut toward zero.
    const int32_t cents = (m.channel.s16(chan_state::bend_range) * bend) / 8192;
    const float ratio = cents_to_ratio(m, cents);
    // Kept for notes started later, which multiply it into their starting pitch in note_on.
    m.channel.set_f32(chan_state::pitch_bend, ratio);
    for_each_channel_voice(m, [&](const GuestRecord& vs) {
        // Built from the voice's unbent pitch, so successive bends do not pile up, and including
        // its current vibrato.
        set_pitch(m, vs, (vs.f32(voice_state::pitch) * ratio) * vs.f32(voice_state::vibrato));
    });
}

void handle_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event, Player kind) {
    const GuestRecord message(rdram, event);
    const uint8_t status = message.u8(midi_message::status);
    const auto kind_of_message = static_cast<uint8_t>(status & midi::status_mask);
    // A value below note off means the byte is no status byte at all.
    if (kind_of_message < midi::note_off || kind_of_message > midi::pitch_bend) {
        return; // system and meta messages are not channel messages
    }
    const auto chan = static_cast<uint8_t>(status & midi::channel_mask);
    const uint32_t channel = helpers::channel_state(rdram, player, chan);
    if (channel == 0) {
        return; // a channel the player has no state for
    }
    const Message m{rdram, ctx, GuestRecord(rdram, player), GuestRecord(rdram, channel),
                    chan, message.u8(midi_message::byte1), message.u8(midi_message::byte2)};
    switch (kind_of_message) {
    case midi::note_on:
        // By MIDI convention a note on with velocity 0 is a note off.
        if (m.byte2 != 0) {
            // The event record goes along because the duration is not part of Message.
            note_on(m, kind, message);
        } else {
            note_off(m);
        }
        break;
    case midi::note_off:
        note_off(m);
        break;
    case midi::key_pressure:
        key_pressure(m);
        break;
    case midi::control_change:
        control_change(m);
        break;
    case midi::program_change:
        program_change(m);
        break;
    case midi::channel_pressure:
        channel_pressure(m);
        break;
    case midi::pitch_bend:
        pitch_bend(m);
        break;
    default:
        break;
    }
}

} // namespace

void handle_standard_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event) {
    handle_midi_message(rdram, ctx, player, event, Player::standard);
}

void handle_compact_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event) {
    handle_midi_message(rdram, ctx, player, event, Player::compact);
}

} // namespace game::audio_library

TRELIC_FUNC void __handleMIDIMsg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::audio_library::handle_standard_midi_message(rdram, ctx, args.word(0), args.word(1));
}

TRELIC_FUNC void __CSPHandleMIDIMsg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Its only caller keeps the player in s2 and the event in t0.
    const uint32_t player = game::kit::register_word(ctx, game::kit::Gpr::s2);
    const uint32_t event = game::kit::register_word(ctx, game::kit::Gpr::t0);
    game::audio_library::handle_compact_midi_message(rdram, ctx, player, event);
}

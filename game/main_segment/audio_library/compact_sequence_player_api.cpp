// The player's public operations: setters that only post an event for the handler,
// and getters that read the record directly.
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/compact_sequence_player_internal.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game::audio_library::compact_player {

namespace {

// Multiplies in 64 bits and keeps the low 32, since signed overflow is undefined in C++: 65536 *
// 65536 gives 0, and 65536 * 32768 gives -2147483648.
int32_t wrap_product(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(int64_t{a} * b)));
}

/// A MIDI message from the game, due now. The channel is or-ed in as given, and
/// the duration is left as the stack held it: only note-ons read it.
void post_channel_message(uint8_t* rdram, trelic_context* ctx, uint8_t status, uint8_t byte1, uint8_t byte2) {
    const kit::Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    // The setters that call this share the layout of arguments 0 and 1, player and channel; they
    // read argument 2 themselves.
    const auto channel = static_cast<uint8_t>(args.word(1));
    post_event(rdram, ctx, player, seq_event::seqp_midi, 0, [&](const kit::GuestRecord& event) {
        event.set_u32(midi_message::ticks, 0);
        // A control change on channel 3 becomes 0xB0 | 0x03 = 0xB3. The channel has to be 0 to 15,
        // since higher bits would run into the message type.
        event.set_u8(midi_message::status, static_cast<uint8_t>(status | channel));
        event.set_u8(midi_message::byte1, byte1);
        event.set_u8(midi_message::byte2, byte2);
    });
}

// Posts argument 1 as a single word. The offset must be the one Handler::handle reads for that
// event type, or the handler picks up leftover stack contents.
void post_word(uint8_t* rdram, trelic_context* ctx, int16_t type, uint32_t offset) {
    const kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(1);
    post_event(rdram, ctx, args.word(0), type, 0,
               [&](const kit::GuestRecord& event) { event.set_u32(offset, value); });
}

// Reads the channel record at once, while the setters wait in the queue, so a value just set shows
// up only after the handler has worked through its event. The channel is cut to its low byte:
// 0x102 reads channel 2.
uint8_t channel_byte(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const kit::Arguments args(rdram, ctx);
    const uint32_t channel = static_cast<uint8_t>(args.word(1));
    return kit::GuestRecord(rdram, sequence_helpers::channel_record(rdram, args.word(0), channel)).u8(field);
}

} // namespace

} // namespace game::audio_library::compact_player

namespace compact_sequence_player_api_cpp {

using namespace game::audio_library;
using namespace game::audio_library::compact_player;

// The state turns to playing when the handler takes this event. The sequence has to be set first,
// as playing without one posts no read.
TRELIC_FUNC void alCSPPlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    post_event(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0), seq_event::seqp_play, 0);
}

// Posts seqp_stopping, not seqp_stop: the handler first goes through begin_stopping, and
// Handler::stop frees voices only if the state is stopping.
TRELIC_FUNC void alCSPStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    post_event(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0), seq_event::seqp_stopping, 0);
}

TRELIC_FUNC void alCSPSendMidi(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    const int32_t ticks = args.signed_word(1);
    const auto status = static_cast<uint8_t>(args.word(2));
    const auto byte1 = static_cast<uint8_t>(args.word(3));
    const auto byte2 = static_cast<uint8_t>(args.word(4));
    // Ticks become microseconds at the tempo in force now: 10 ticks at 5000 microseconds each give
    // 50000. A later tempo change does not move the message, since handle_meta_message rescales
    // just the queued csp_note_off events.
    const int32_t delay = wrap_product(ticks, game::kit::GuestRecord(rdram, player).s32(seq_player::uspt));
    post_event(rdram, ctx, player, seq_event::seqp_midi, delay, [&](const game::kit::GuestRecord& event) {
        event.set_u32(midi_message::ticks, 0);
        event.set_u8(midi_message::status, status);
        event.set_u8(midi_message::byte1, byte1);
        event.set_u8(midi_message::byte2, byte2);
        // A note-on reads the duration, so it gets a definite 0 here instead of leftover stack
        // contents.
        event.set_u32(midi_message::duration, 0);
    });
}

TRELIC_FUNC void alCSPSetBank(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    post_word(rdram, ctx, seq_event::seqp_bank, bank_message::bank);
}

// Takes effect in Handler::set_sequence, which also resets the tempo, so a tempo handled before
// the sequence is overwritten.
TRELIC_FUNC void alCSPSetSeq(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    post_word(rdram, ctx, seq_event::seqp_seq, sequence_message::seq);
}

TRELIC_FUNC void alCSPSetVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The low 16 bits are stored, and the handler reads them back signed: 0x7FFF stays 32767,
    // 0xFFFF becomes -1.
    const auto volume = static_cast<uint16_t>(args.word(1));
    post_event(rdram, ctx, args.word(0), seq_event::seqp_vol, 0,
               [&](const game::kit::GuestRecord& event) { event.set_u16(volume_message::vol, volume); });
}

TRELIC_FUNC void alCSPSetChlFXMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto mix = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(2));
    // In a control change, byte 1 names the controller and byte 2 carries its value. The value was
    // cut to 8 bits above, so a mix of 300 arrives as 44.
    post_channel_message(rdram, ctx, midi::control_change, midi::controller_fx_mix, mix);
}

TRELIC_FUNC void alCSPSetChlPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto pan = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(2));
    post_channel_message(rdram, ctx, midi::control_change, midi::controller_pan, pan);
}

TRELIC_FUNC void alCSPSetChlVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto volume = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(2));
    post_channel_message(rdram, ctx, midi::control_change, midi::controller_volume, volume);
}

TRELIC_FUNC void alCSPSetChlProgram(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto program = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(2));
    // A program change has one data byte, the program number, so byte 2 is filled with 0.
    post_channel_message(rdram, ctx, midi::program_change, program, 0);
}

TRELIC_FUNC void alCSPSetChlPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto channel = static_cast<uint8_t>(args.word(1));
    const auto priority = static_cast<uint8_t>(args.word(2));
    // MIDI has no channel message for priority, so it travels as an event of its own, with the
    // channel in a separate byte instead of merged into a status.
    post_event(rdram, ctx, args.word(0), seq_event::seqp_priority, 0, [&](const game::kit::GuestRecord& event) {
        event.set_u8(priority_message::chan, channel);
        event.set_u8(priority_message::priority, priority);
    });
}

TRELIC_FUNC void alCSPSetTempo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t tempo = args.word(1);
    post_event(rdram, ctx, args.word(0), seq_event::seqp_meta, 0, [&](const game::kit::GuestRecord& event) {
        event.set_u8(tempo_message::status, tempo_message::meta_status);
        event.set_u8(tempo_message::type, tempo_message::tempo_type);
        // The tempo goes in as three bytes, highest first, like a MIDI tempo meta event: 500000 is
        // 0x07A120, stored as 0x07, 0xA1, 0x20. Bits above the 24th are dropped, so the largest
        // tempo is 16777215.
        event.set_u8(tempo_message::tempo_0, static_cast<uint8_t>(tempo >> 16));
        event.set_u8(tempo_message::tempo_1, static_cast<uint8_t>(tempo >> 8));
        event.set_u8(tempo_message::tempo_2, static_cast<uint8_t>(tempo));
    });
}

TRELIC_FUNC void alCSPGetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // This is the state as the handler last left it; a play or stop still in the queue does not
    // show.
    game::kit::return_signed(ctx, game::kit::GuestRecord(rdram, args.word(0)).s32(seq_player::state));
}

TRELIC_FUNC void alCSPGetChlFXMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, channel_byte(rdram, ctx, chan_state::fxmix));
}

TRELIC_FUNC void alCSPGetChlPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, channel_byte(rdram, ctx, chan_state::pan));
}

TRELIC_FUNC void alCSPGetChlPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, channel_byte(rdram, ctx, chan_state::priority));
}

TRELIC_FUNC void alCSPGetChlVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, channel_byte(rdram, ctx, chan_state::vol));
}

// Channels keep the instrument's address, not its number, so the number is found by searching the
// bank's array for that address. An instrument listed twice gives the lower index.
TRELIC_FUNC void alCSPGetChlProgram(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    const uint32_t channel = static_cast<uint8_t>(args.word(1));
    const uint32_t bank_address = game::kit::GuestRecord(rdram, player).u32(seq_player::bank);
    if (bank_address == 0) {
        game::kit::return_signed(ctx, -1); // no bank to find the instrument in
        return;
    }
    const uint32_t instrument =
        game::kit::GuestRecord(rdram, sequence_helpers::channel_record(rdram, player, channel)).u32(chan_state::instrument);
    const game::kit::GuestRecord bank(rdram, bank_address);
    const int16_t count = bank.s16(al_bank::inst_count);
    // A zero or negative count skips the loop and ends in -1.
    for (int32_t i = 0; i < count; ++i) {
        if (bank.u32(al_bank::inst_array + 4 * static_cast<uint32_t>(i)) == instrument) {
            game::kit::return_signed(ctx, i);
            return;
        }
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void alCSPGetTempo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord player(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const uint32_t target = player.u32(seq_player::target);
    if (target == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const float qnpt = game::kit::GuestRecord(rdram, target).f32(compact_seq::qnpt);
    // Reverses set_uspt_from_tempo, with the loss from its truncation: at qnpt 1/128 a tempo of
    // 500000 is kept as uspt 3906 and comes back as 499968.
    game::kit::return_signed(ctx, trelic::truncate_to_word(static_cast<float>(player.s32(seq_player::uspt)) / qnpt));
}

} // namespace compact_sequence_player_api_cpp

/*
 * Walks compact music data in guest memory and hands out the events of up to 16 tracks as one
 * stream in time order. Starting a walk reads the first delta of every track present; each event
 * then comes from the valid track with the fewest ticks pending, and that track's next delta is
 * read after it. The flag delta_flag tells whether the last event's ticks must still come off the
 * pending counts. Loop counters live in the data, so walks over the same data share them and
 * markers do not hold them. The exported routines at the end unpack guest registers for these
 * helpers.
 */
#include "game/main_segment/audio_library/compact_sequence.h"

#include <bit>
#include <cmath>
#include <utility>

#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/guest_ram_bounds.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::audio_library {

namespace {

using sequence_helpers::sequence_byte;

/// The reader trusts the offsets and distances inside the data; a position that
/// has wandered out of the console's memory reads as 0 and is never written.
void set_byte_at(uint8_t* rdram, uint32_t address, uint8_t value) {
    if (in_console_ram(address, 1)) {
        kit::guest_put_u8(rdram, address, value);
    }
}

/// Loop distances sit at any byte position, so they are put together byte by byte.
uint32_t big_endian_u32_at(uint8_t* rdram, uint32_t address) {
    uint32_t value = 0;
    // The first byte is the most significant: 00 00 01 2C builds up to 0x12C, a distance of 300.
    for (uint32_t i = 0; i < 4; ++i) {
        value = (value << 8) | sequence_byte(rdram, address + i);
    }
    return value;
}

// Offset of a track's entry in an array of 4-byte words. The byte arrays, cur_bu_len and
// last_status, are indexed with a plain + track instead.
uint32_t track_word(uint32_t array, uint32_t track) {
    return array + 4 * track;
}

/// Type 3 from a 0xFF 0x51 meta event.
void read_tempo(uint8_t* rdram, uint32_t seq, uint32_t track, const kit::GuestRecord& event) {
    // The three tempo bytes follow the type byte directly, with no length byte between as in a
    // standard MIDI file. They go through compact_read_byte, so a back-reference may supply them,
    // and they must be read in this order: 07 A1 20 is a tempo of 500000.
    event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::tempo));
    event.set_u8(tempo_message::status, compact_format::meta);
    event.set_u8(tempo_message::type, compact_format::meta_tempo);
    event.set_u8(tempo_message::tempo_0, compact_read_byte(rdram, seq, track));
    event.set_u8(tempo_message::tempo_1, compact_read_byte(rdram, seq, track));
    event.set_u8(tempo_message::tempo_2, compact_read_byte(rdram, seq, track));
}

/// A loop end's counters are read and rewritten in the data itself, never through
/// a back-reference; the count byte puts the remaining byte back when a loop completes.
void pass_loop_end(uint8_t* rdram, const kit::GuestRecord& state, uint32_t track) {
    const uint32_t location = track_word(compact_seq::cur_loc, track);
    const uint32_t parameters = state.u32(location);
    // The distance is counted back from here, the first byte after the six parameter bytes. With
    // parameters at 0x1000 and a distance of 0x20, the walk resumes at 0x1006 - 0x20 = 0xFE6.
    const uint32_t after = parameters + compact_format::loop_end_bytes;
    const uint8_t remaining = sequence_byte(rdram, parameters + 1);
    // Zero remaining means the passes are used up: reload the counter for the next time the walk
    // comes by, and go on past the loop end. A count of 2 jumps back twice (2 to 1, 1 to 0) and
    // falls through on the third arrival, so the section is heard three times.
    if (remaining == 0) {
        set_byte_at(rdram, parameters + 1, sequence_byte(rdram, parameters));
        state.set_u32(location, after);
        return;
    }
    // The endless value must stay as it is; counting it down would turn it into a finite loop of
    // 254 more jumps.
    if (remaining != compact_format::loop_forever) {
        set_byte_at(rdram, parameters + 1, static_cast<uint8_t>(remaining - 1));
    }
    // The caller goes on by reading a delta time from the new position, so the distance has to
    // lead to a delta and not to an event byte.
    state.set_u32(location, after - big_endian_u32_at(rdram, parameters + 2));
}

// Expects the leading 0xFF to be consumed already and reads the type byte itself. Tempo and loop
// events clear the track's running status, so the MIDI event after them has to bring its own
// status byte.
void read_meta(uint8_t* rdram, const kit::GuestRecord& state, uint32_t track, const kit::GuestRecord& event) {
    const uint32_t seq = state.address();
    const uint32_t status = compact_seq::last_status + track;
    switch (compact_read_byte(rdram, seq, track)) {
    case compact_format::meta_tempo:
        read_tempo(rdram, seq, track, event);
        state.set_u8(status, 0);
        break;
    case compact_format::meta_end_of_track: {
        // Only this track's bit is dropped. With tracks 0 and 2 left (binary 101), the end of
        // track 2 leaves 001 and reports a track end; when track 0 ends too, the mask is 0 and the
        // same byte reports the end of the sequence.
        const uint32_t valid = state.u32(compact_seq::valid_tracks) & ~(1u << track);
        state.set_u32(compact_seq::valid_tracks, valid);
        event.set_u16(al_event::type, static_cast<uint16_t>(valid == 0 ? seq_event::seq_end : seq_event::track_end));
        break;
    }
    case compact_format::meta_loop_start:
        // Two bytes belong to a loop start and are not used here. They still have to be consumed,
        // or the delta read that follows would begin on them.
        compact_read_byte(rdram, seq, track);
        compact_read_byte(rdram, seq, track);
        event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::csp_loop_start));
        state.set_u8(status, 0);
        break;
    case compact_format::meta_loop_end:
        pass_loop_end(rdram, state, track);
        event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::csp_loop_end));
        state.set_u8(status, 0);
        break;
    default:
        break; // not part of the format: the event keeps whatever type it had
    }
}

void read_midi(uint8_t* rdram, const kit::GuestRecord& state, uint32_t track, uint8_t first,
               const kit::GuestRecord& event) {
    const uint32_t seq = state.address();
    event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::seq_midi));
    uint8_t status = first;
    // A set top bit marks a status byte, which is remembered per track. Otherwise the byte is
    // already the first data byte and the remembered status applies: after 90 3C 64 and its
    // length, a following 40 50 is again a note-on on channel 0, with key 0x40 and velocity 0x50.
    if ((first & 0x80) != 0) {
        event.set_u8(midi_message::status, first);
        event.set_u8(midi_message::byte1, compact_read_byte(rdram, seq, track));
        state.set_u8(compact_seq::last_status + track, first);
    } else {
        status = state.u8(compact_seq::last_status + track);
        event.set_u8(midi_message::status, status);
        event.set_u8(midi_message::byte1, first);
    }
    const uint8_t kind = status & midi::status_mask;
    // These two kinds carry a single data byte. Reading a second one would swallow the start of
    // the next delta and put the whole track out of step.
    if (kind == midi::program_change || kind == midi::channel_pressure) {
        event.set_u8(midi_message::byte2, 0);
        return;
    }
    event.set_u8(midi_message::byte2, compact_read_byte(rdram, seq, track));
    // The length in ticks comes after the velocity and must be read even if nobody wants it, since
    // the next delta starts behind it.
    if (kind == midi::note_on) {
        event.set_u32(midi_message::duration, compact_read_var_len(rdram, seq, track));
    }
}

// One routine serves both directions, so the field pairs are written down once and saving and
// restoring cannot drift apart. The target's base, qnpt and delta_flag are left as they were.
// Positions are copied as absolute guest addresses, so a marker fits only a sequence set up on the
// same data block.
void copy_walk(uint8_t* rdram, uint32_t from, uint32_t to, bool to_marker) {
    const kit::GuestRecord source(rdram, from);
    const kit::GuestRecord target(rdram, to);
    // (state field, marker field) pairs
    const auto field = [to_marker](uint32_t state_offset, uint32_t marker_offset) {
        // The result is ordered as offset to read, then offset to write.
        return to_marker ? std::pair{state_offset, marker_offset} : std::pair{marker_offset, state_offset};
    };
    for (const auto& [state_offset, marker_offset] :
         {std::pair{compact_seq::valid_tracks, compact_marker::valid_tracks},
          std::pair{compact_seq::last_ticks, compact_marker::last_ticks},
          std::pair{compact_seq::last_delta_ticks, compact_marker::last_delta_ticks}}) {
        const auto [read, write] = field(state_offset, marker_offset);
        target.set_u32(write, source.u32(read));
    }
    for (uint32_t track = 0; track < compact_track_count; ++track) {
        for (const auto& [state_array, marker_array] :
             {std::pair{compact_seq::cur_loc, compact_marker::cur_loc},
              std::pair{compact_seq::cur_bu_ptr, compact_marker::cur_bu_ptr},
              std::pair{compact_seq::evt_delta_ticks, compact_marker::evt_delta_ticks}}) {
            const auto [read, write] = field(state_array, marker_array);
            target.set_u32(track_word(write, track), source.u32(track_word(read, track)));
        }
        for (const auto& [state_array, marker_array] :
             {std::pair{compact_seq::cur_bu_len, compact_marker::cur_bu_len},
              std::pair{compact_seq::last_status, compact_marker::last_status}}) {
            const auto [read, write] = field(state_array, marker_array);
            target.set_u8(write + track, source.u8(read + track));
        }
    }
}

} // namespace

// Sets a walk to the start of the data. The pending delta is 0 while delta_flag is 1, so the first
// event subtracts nothing.
void compact_seq_new(uint8_t* rdram, uint32_t seq, uint32_t data) {
    const kit::GuestRecord state(rdram, seq);
    const kit::GuestRecord header(rdram, data);
    state.set_u32(compact_seq::base, data);
    state.set_u32(compact_seq::valid_tracks, 0);
    state.set_u32(compact_seq::last_delta_ticks, 0);
    state.set_u32(compact_seq::last_ticks, 0);
    state.set_u32(compact_seq::delta_flag, 1);
    for (uint32_t track = 0; track < compact_track_count; ++track) {
        state.set_u8(compact_seq::last_status + track, 0);
        state.set_u32(track_word(compact_seq::cur_bu_ptr, track), 0);
        // An empty back-reference must be in place before the delta read below; a leftover length
        // would make compact_read_byte fetch from an old copy position.
        state.set_u8(compact_seq::cur_bu_len + track, 0);
        const uint32_t offset = header.u32(track_word(compact_header::track_offset, track));
        // An absent track keeps its valid bit clear, which makes the merge pass over it, so its
        // evt_delta_ticks needs no value.
        if (offset == 0) {
            state.set_u32(track_word(compact_seq::cur_loc, track), 0);
            continue;
        }
        state.set_u32(compact_seq::valid_tracks, state.u32(compact_seq::valid_tracks) | (1u << track));
        // Offsets count from the start of the data, and the position has to be stored before the
        // first delta is read through it. With data at 0x1000 and an offset of 0x44, the track
        // starts at 0x1044.
        state.set_u32(track_word(compact_seq::cur_loc, track), data + offset);
        state.set_u32(track_word(compact_seq::evt_delta_ticks, track), compact_read_var_len(rdram, seq, track));
    }
    // As the console computes it: unsigned to single, widened, divided in double.
    const float division = static_cast<float>(header.u32(compact_header::division));
    state.set_f32(compact_seq::qnpt, static_cast<float>(1.0 / static_cast<double>(division)));
}

// Returns the track's next unfolded byte and moves the walk on. A running copy is served first;
// only when it is used up does reading go on at cur_loc. Bytes from a copy are returned as they
// stand, so a 0xFE inside one does not start another back-reference.
uint8_t compact_read_byte(uint8_t* rdram, uint32_t seq, uint32_t track) {
    const kit::GuestRecord state(rdram, seq);
    const uint32_t copy_length = compact_seq::cur_bu_len + track;
    const uint32_t copy_position = track_word(compact_seq::cur_bu_ptr, track);
    const auto from_copy = [&]() {
        const uint32_t position = state.u32(copy_position);
        state.set_u32(copy_position, position + 1);
        state.set_u8(copy_length, static_cast<uint8_t>(state.u8(copy_length) - 1));
        return sequence_byte(rdram, position);
    };
    if (state.u8(copy_length) != 0) {
        return from_copy();
    }
    const uint32_t location = track_word(compact_seq::cur_loc, track);
    const uint32_t escape = state.u32(location);
    const uint8_t first = sequence_byte(rdram, escape);
    if (first != compact_format::escape) {
        state.set_u32(location, escape + 1);
        return first;
    }
    const uint8_t high = sequence_byte(rdram, escape + 1);
    // A doubled escape stands for one literal 0xFE and takes up two bytes of data.
    if (high == compact_format::escape) {
        state.set_u32(location, escape + 2);
        return compact_format::escape;
    }
    const uint8_t low = sequence_byte(rdram, escape + 2);
    const uint8_t length = sequence_byte(rdram, escape + 3);
    // Moved past all four escape bytes before the copy begins, so that reading resumes behind them
    // once the copy has run out.
    state.set_u32(location, escape + 4);
    // The distance counts back from the escape byte itself. FE 01 02 05 at 0x2000 gives a distance
    // of 0x102 and a copy from 0x1EFE; the first of its 5 bytes is returned at once, which leaves
    // 4 and cur_loc at 0x2004.
    state.set_u32(copy_position, escape - ((uint32_t{high} << 8) + low));
    state.set_u8(copy_length, length);
    return from_copy();
}

// Seven bits per byte, highest group first, with the top bit set on every byte but the last: 81 48
// gives (1 << 7) + 0x48 = 200.
uint32_t compact_read_var_len(uint8_t* rdram, uint32_t seq, uint32_t track) {
    uint32_t value = 0;
    uint8_t byte = 0;
    do {
        byte = compact_read_byte(rdram, seq, track);
        value = (value << 7) | (byte & 0x7Fu);
    } while ((byte & 0x80) != 0);
    return value;
}

void compact_next_event(uint8_t* rdram, uint32_t seq, uint32_t event_address) {
    const kit::GuestRecord state(rdram, seq);
    const kit::GuestRecord event(rdram, event_address);
    const uint32_t valid = state.u32(compact_seq::valid_tracks);
    if (valid == 0) {
        // Nothing left to pick a track from: report the end again rather than
        // read through a track that does not exist.
        event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::seq_end));
        event.set_u32(track_message::ticks, 0);
        return;
    }
    // Pending counts are relative to the event before the last one until last_delta_ticks is taken
    // off. If __alCSeqNextDelta has run since, it has done this already and cleared the flag;
    // subtracting again would play events too early.
    const bool owe_delta = state.u32(compact_seq::delta_flag) != 0;
    const uint32_t last_delta = state.u32(compact_seq::last_delta_ticks);
    uint32_t chosen = 0;
    uint32_t first = 0xFFFFFFFFu;
    bool found = false;
    for (uint32_t track = 0; track < compact_track_count; ++track) {
        if ((valid & (1u << track)) == 0) {
            continue;
        }
        const uint32_t pending = track_word(compact_seq::evt_delta_ticks, track);
        if (owe_delta) {
            state.set_u32(pending, state.u32(pending) - last_delta);
        }
        // The strict comparison lets the lowest track number win a tie. The found flag lets a
        // first valid track be chosen even when its count is 0xFFFFFFFF. With counts 10 and 4 and
        // 4 ticks owed, they become 6 and 0, and the second track is next with a delta of 0.
        if (!found || state.u32(pending) < first) {
            first = state.u32(pending);
            chosen = track;
            found = true;
        }
    }

    const uint8_t leading = compact_read_byte(rdram, seq, chosen);
    if (leading == compact_format::meta) {
        read_meta(rdram, state, chosen, event);
    } else {
        read_midi(rdram, state, chosen, leading, event);
    }

    event.set_u32(track_message::ticks, first);
    // Deltas add up to the absolute time of the walk; a jump back at a loop end does not turn it
    // back.
    state.set_u32(compact_seq::last_ticks, state.u32(compact_seq::last_ticks) + first);
    state.set_u32(compact_seq::last_delta_ticks, first);
    if (event.s16(al_event::type) != seq_event::track_end) {
        const uint32_t pending = track_word(compact_seq::evt_delta_ticks, chosen);
        // Added and not stored, because the old count still holds the ticks that the next call
        // subtracts: 10 pending plus a new delta of 5 makes 15, and taking off the 10 just played
        // leaves 5.
        state.set_u32(pending, state.u32(pending) + compact_read_var_len(rdram, seq, chosen));
    }
    state.set_u32(compact_seq::delta_flag, 1);
}

void copy_seq_to_marker(uint8_t* rdram, uint32_t seq, uint32_t marker) {
    copy_walk(rdram, seq, marker, true);
}

void copy_marker_to_seq(uint8_t* rdram, uint32_t marker, uint32_t seq) {
    copy_walk(rdram, marker, seq, false);
}

} // namespace game::audio_library

namespace compact_sequence_cpp {

using namespace game::audio_library;

TRELIC_FUNC void alCSeqNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    compact_seq_new(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void __alCSeqGetTrackByte(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, compact_read_byte(rdram, args.word(0), args.word(1)));
}

// The inputs arrive in t2 and t3, not in the argument registers, so they are taken straight from
// the context.
TRELIC_FUNC void __alCSeqReadVarLen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto seq = static_cast<uint32_t>(ctx->r10);   // t2
    const auto track = static_cast<uint32_t>(ctx->r11); // t3
    game::kit::return_unsigned(ctx, compact_read_var_len(rdram, seq, track));
}

TRELIC_FUNC void alCSeqNextEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    compact_next_event(rdram, args.word(0), args.word(1));
}

// Tells how many ticks lie before the next event without consuming it. Returns 1 and stores the
// ticks at the second argument, or returns 0 and leaves that word untouched when no track is left.
TRELIC_FUNC void __alCSeqNextDelta(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord state(rdram, args.word(0));
    const uint32_t valid = state.u32(compact_seq::valid_tracks);
    if (valid == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const bool owe_delta = state.u32(compact_seq::delta_flag) != 0;
    const uint32_t last_delta = state.u32(compact_seq::last_delta_ticks);
    uint32_t smallest = 0xFFFFFFFFu;
    for (uint32_t track = 0; track < compact_track_count; ++track) {
        if ((valid & (1u << track)) == 0) {
            continue;
        }
        const uint32_t pending = compact_seq::evt_delta_ticks + 4 * track;
        if (owe_delta) {
            state.set_u32(pending, state.u32(pending) - last_delta);
        }
        // No found flag is needed here: if every count were 0xFFFFFFFF, the starting value would
        // already be the answer.
        if (state.u32(pending) < smallest) {
            smallest = state.u32(pending);
        }
    }
    // The debt is settled for all valid tracks, so a repeated call gives the same answer and the
    // next event does not subtract it again.
    state.set_u32(compact_seq::delta_flag, 0);
    game::kit::GuestRecord(rdram, args.word(1)).set_u32(0, smallest);
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void alCSeqNewMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord seq(rdram, args.word(0));
    const uint32_t marker = args.word(1);
    const uint32_t ticks = args.word(2);

    game::kit::GuestStackFrame frame(ctx, compact_seq::size + al_event::size + 8);
    const uint32_t scratch = frame.reserve(compact_seq::size, 8);
    const game::kit::GuestRecord event(rdram, frame.reserve(al_event::size, 8));
    // An unknown meta type leaves the event type alone, and the loop below tests it, so it needs a
    // defined start value.
    event.set_u16(al_event::type, 0);
    // Scans a fresh walk of the same data, so the caller's walk stays where it is.
    compact_seq_new(rdram, scratch, seq.u32(compact_seq::base));
    const game::kit::GuestRecord walk(rdram, scratch);
    for (;;) {
        // The snapshot is taken before each event is read, so the last one stands just ahead of
        // the event that reached the wanted time or ended the sequence. With events at 0, 96 and
        // 192, asking for 100 leaves the marker after the event at 96; asking for 96 leaves it
        // before that event, which is then still to come.
        copy_seq_to_marker(rdram, scratch, marker);
        compact_next_event(rdram, scratch, event.address());
        if (event.s16(al_event::type) == seq_event::seq_end || walk.u32(compact_seq::last_ticks) >= ticks) {
            break;
        }
    }
}

TRELIC_FUNC void alCSeqSetLoc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The guest passes the sequence first and the marker second, while the copy wants its source
    // first.
    copy_marker_to_seq(rdram, args.word(1), args.word(0));
}

TRELIC_FUNC void alCSeqGetLoc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    copy_seq_to_marker(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void alCSeqGetTicks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, game::kit::GuestRecord(rdram, args.word(0)).u32(compact_seq::last_ticks));
}

TRELIC_FUNC void alCSeqSecToTicks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord seq(rdram, args.word(0));
    const float seconds = std::bit_cast<float>(args.word(1)); // a float behind an integer: in a1
    const uint32_t tempo = args.word(2);
    const uint32_t data = seq.u32(compact_seq::base);
    const double factor = game::kit::guest_f64(rdram, seconds_to_ticks_factor);
    const double division = static_cast<double>(game::kit::GuestRecord(rdram, data).u32(compact_header::division));
    // A tempo of 0 gives an infinite or undefined quotient, which lands in the
    // out-of-range answer below like any other.
    const double ticks = std::trunc(division * (factor * static_cast<double>(seconds)) / static_cast<double>(tempo));
    // The limit is the first value too large for a signed 32-bit word. Truncation comes before the
    // test, so -0.5 becomes a negative zero and passes as 0, while -1 gives 0xFFFFFFFF.
    const bool fits = ticks >= 0.0 && ticks < 2147483648.0; // false for NaN too
    game::kit::return_unsigned(ctx, fits ? static_cast<uint32_t>(trelic::truncate_to_word(ticks)) : 0xFFFFFFFFu);
}

TRELIC_FUNC void alCSeqTicksToSec(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord seq(rdram, args.word(0));
    const int32_t ticks = args.signed_word(1);
    const uint32_t tempo = args.word(2);
    const double factor = game::kit::guest_f64(rdram, ticks_to_seconds_factor);
    const uint32_t data = seq.u32(compact_seq::base);
    const float division = static_cast<float>(game::kit::GuestRecord(rdram, data).u32(compact_header::division));
    // The product is made in single precision and only then widened, so large values are rounded
    // to 24 significant bits here; computing it in double could change the last digits of the
    // result. Ticks are signed, so a negative count gives negative seconds.
    const float product = static_cast<float>(ticks) * static_cast<float>(tempo);
    const double seconds = static_cast<double>(product) / (factor * static_cast<double>(division));
    game::kit::return_single(ctx, static_cast<float>(seconds));
}

} // namespace compact_sequence_cpp

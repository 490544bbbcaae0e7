/*
 * Reads a single-track Standard MIDI File from guest memory as a stream of events. The sequence
 * record holds the cursor: read position, last status byte and elapsed ticks. parse_header must
 * fill it before anything else is used, and the byte readers then advance the position for the
 * header and for seq_next_event alike. Markers are saved copies of the cursor, made by scanning
 * from the track start or by copying the present location, and written back to jump. The guest
 * entry points at the end unpack their arguments, call these functions and put results into the
 * context.
 */
#include "game/main_segment/audio_library/midi_sequence.h"

#include <bit>
#include <cmath>
#include <limits>

#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::GuestRecord;

namespace game::audio_library {

namespace {

// Moves the position on by one and returns the byte it stood at. It does not compare the position
// with the length; seq_next_delta and make_marker do that before they read.
uint8_t read_byte(uint8_t* rdram, uint32_t seq) {
    const GuestRecord state(rdram, seq);
    const uint32_t position = state.u32(al_seq::cur_ptr);
    state.set_u32(al_seq::cur_ptr, position + 1);
    return sequence_helpers::sequence_byte(rdram, position);
}

uint16_t read_16(uint8_t* rdram, uint32_t seq) {
    // Files store the high byte first: 0x01 then 0xE0 gives 480. The first read needs its own
    // statement, because C++ does not fix which operand of the | is evaluated first.
    const uint32_t high = read_byte(rdram, seq);
    return static_cast<uint16_t>((high << 8) | read_byte(rdram, seq));
}

uint32_t read_32(uint8_t* rdram, uint32_t seq) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // High byte first, as in read_16; each step makes room for the next byte.
        value = (value << 8) | read_byte(rdram, seq);
    }
    return value;
}

// Sets the cursor to the file's start and checks the header field by field. The reads themselves
// move the cursor, so their order is the file's layout and none may be skipped, even where the
// value is not used.
void parse_header(uint8_t* rdram, uint32_t seq, uint32_t file, int32_t length) {
    const GuestRecord state(rdram, seq);
    state.set_u32(al_seq::base, file);
    state.set_s32(al_seq::len, length);
    state.set_u16(al_seq::last_status, 0);
    state.set_s32(al_seq::last_ticks, 0);
    // Must precede the first read, since read_byte takes its position from the record.
    state.set_u32(al_seq::cur_ptr, file);

    // Each refusal leaves the rest as it is: the caller sees it only in the fields.
    if (read_32(rdram, seq) != midi_file::header_chunk) {
        return;
    }
    read_32(rdram, seq); // the header length: the header is always read as these fields
    if (read_16(rdram, seq) != midi_file::only_format) {
        return;
    }
    if (read_16(rdram, seq) != midi_file::only_track_count) {
        return;
    }
    const uint16_t division = read_16(rdram, seq);
    // Stored before the check, so a refused time-code division still shows in the record.
    state.set_u16(al_seq::division, division);
    // The top bit of the division marks a time-code format instead of ticks per quarter note.
    if (static_cast<int16_t>(division) < 0) {
        return; // time-code divisions are not played
    }
    // The stored value is the length of one tick in quarter notes, divided in double precision and
    // then rounded to single: a division of 480 gives about 0.00208.
    const float division_single = static_cast<float>(static_cast<int16_t>(division));
    // A division of 0 gives the console's quotient, infinity, without a host division by zero.
    const float qnpt = division == 0 ? std::numeric_limits<float>::infinity()
                                     : static_cast<float>(1.0 / static_cast<double>(division_single));
    state.set_f32(al_seq::qnpt, qnpt);
    if (read_32(rdram, seq) != midi_file::track_chunk) {
        return;
    }
    read_32(rdram, seq); // the track length: the end-of-track event ends the track
    // Reached only when all checks have passed. The cursor now stands at the first event's delta
    // time, where make_marker begins its scans.
    state.set_u32(al_seq::track_start, state.u32(al_seq::cur_ptr));
}

// Copies position, running status and ticks between a sequence and a marker. The field offsets are
// passed in so that one function serves both directions. A marker's cur_ticks is not copied.
void copy_location(const GuestRecord& from, uint32_t from_ptr, uint32_t from_status, uint32_t from_ticks,
                   const GuestRecord& to, uint32_t to_ptr, uint32_t to_status, uint32_t to_ticks) {
    to.set_u32(to_ptr, from.u32(from_ptr));
    to.set_u16(to_status, from.u16(from_status));
    to.set_s32(to_ticks, from.s32(from_ticks));
}

// Finds the location just before the first event at or after `ticks`, borrowing the sequence's own
// cursor and restoring it afterwards. With events at 0, 96 and 192, asking for 100 marks the third
// event: last_ticks is 96, the time before it, and cur_ticks is 192, its own time.
void make_marker(uint8_t* rdram, trelic_context* ctx, uint32_t seq, uint32_t marker, uint32_t ticks) {
    const GuestRecord state(rdram, seq);
    const GuestRecord mark(rdram, marker);
    // Tick 0 is the track start itself, so no scan is needed and the sequence is not touched.
    if (ticks == 0) {
        mark.set_u32(al_seq_marker::cur_ptr, state.u32(al_seq::track_start));
        mark.set_u16(al_seq_marker::last_status, 0);
        mark.set_s32(al_seq_marker::last_ticks, 0);
        mark.set_s32(al_seq_marker::cur_ticks, 0);
        return;
    }
    // seq_next_event moves these three fields, and the scan must not disturb playback.
    const uint32_t saved_ptr = state.u32(al_seq::cur_ptr);
    const uint16_t saved_status = state.u16(al_seq::last_status);
    const int32_t saved_ticks = state.s32(al_seq::last_ticks);
    state.set_u32(al_seq::cur_ptr, state.u32(al_seq::track_start));
    state.set_u16(al_seq::last_status, 0);
    state.set_s32(al_seq::last_ticks, 0);

    kit::GuestStackFrame frame(ctx, al_event::size);
    const GuestRecord event(rdram, frame.reserve(al_event::size));
    // seq_next_event leaves the record unwritten for some meta events, so the type needs a defined
    // value before the first test.
    event.set_u16(al_event::type, static_cast<uint16_t>(al_event::none));
    const uint32_t end = state.u32(al_seq::base) + state.u32(al_seq::len);

    uint32_t chosen_ptr = 0;
    uint16_t chosen_status = 0;
    int32_t chosen_ticks = 0;
    for (;;) {
        // Taken before each read, so that the marker leads to the event that reaches the requested
        // tick and not past it.
        chosen_ptr = state.u32(al_seq::cur_ptr);
        chosen_status = state.u16(al_seq::last_status);
        chosen_ticks = state.s32(al_seq::last_ticks);
        // MENDED: a track lacking its end event would be read forever: its end stops the search.
        if (chosen_ptr >= end) {
            break;
        }
        seq_next_event(rdram, seq, event.address());
        if (event.s16(al_event::type) == seq_event::seq_end) {
            // When the track ends first, the marker takes the location after the end event
            // instead.
            chosen_ptr = state.u32(al_seq::cur_ptr);
            chosen_status = state.u16(al_seq::last_status);
            chosen_ticks = state.s32(al_seq::last_ticks);
            break;
        }
        // Compared as unsigned words, like the `ticks` argument.
        if (state.u32(al_seq::last_ticks) >= ticks) {
            break;
        }
    }
    mark.set_u32(al_seq_marker::cur_ptr, chosen_ptr);
    mark.set_u16(al_seq_marker::last_status, chosen_status);
    mark.set_s32(al_seq_marker::last_ticks, chosen_ticks);
    // Time of the last event read, while last_ticks above may hold the time before it.
    mark.set_s32(al_seq_marker::cur_ticks, state.s32(al_seq::last_ticks));

    state.set_u32(al_seq::cur_ptr, saved_ptr);
    state.set_u16(al_seq::last_status, saved_status);
    state.set_s32(al_seq::last_ticks, saved_ticks);
}

// Computes ticks * tempo / (scale * division). The product is rounded to single precision before
// the division is done in double, so merging the steps could change the last bits of the result.
float ticks_to_seconds(uint8_t* rdram, uint32_t seq, int32_t ticks, uint32_t tempo) {
    const float product = static_cast<float>(ticks) * static_cast<float>(tempo);
    const double scale = kit::guest_f64(rdram, seq_ticks_to_seconds_scale);
    const double division = static_cast<double>(GuestRecord(rdram, seq).s16(al_seq::division));
    return static_cast<float>(static_cast<double>(product) / (scale * division));
}

// The inverse of ticks_to_seconds, cut down to a whole tick. All bits set is the answer when no
// tick count can be given.
uint32_t seconds_to_ticks(uint8_t* rdram, uint32_t seq, float seconds, uint32_t tempo) {
    constexpr uint32_t out_of_range = 0xFFFFFFFFu;
    // MENDED: the console would divide by zero here; a tempo of 0 has no tick count.
    if (tempo == 0) {
        return out_of_range;
    }
    const double scale = kit::guest_f64(rdram, seq_seconds_to_ticks_scale);
    const double division = static_cast<double>(GuestRecord(rdram, seq).s16(al_seq::division));
    const double ticks = std::trunc(scale * static_cast<double>(seconds) * division / static_cast<double>(tempo));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper bound is 2^31, the first value a signed word cannot hold.
    if (!(ticks >= 0.0 && ticks < 2147483648.0)) {
        return out_of_range;
    }
    return static_cast<uint32_t>(trelic::truncate_to_word(ticks));
}

} // namespace

// Reads a MIDI variable-length number: seven bits per byte, highest first, with the top bit set on
// all but the last. The bytes 0x81 0x48 give 1 * 128 + 72 = 200.
uint32_t seq_read_var_len(uint8_t* rdram, uint32_t seq) {
    uint32_t value = read_byte(rdram, seq);
    if ((value & 0x80) != 0) {
        value &= 0x7F;
        uint32_t byte = 0;
        do {
            byte = read_byte(rdram, seq);
            value = (value << 7) + (byte & 0x7F);
        } while ((byte & 0x80) != 0);
    }
    return value;
}

// Decodes the event at the cursor into the caller's record and leaves the cursor behind what was
// read. The delta time is added to last_ticks, which therefore holds the time since the track
// start, while the event itself carries only the delta.
void seq_next_event(uint8_t* rdram, uint32_t seq, uint32_t event_address) {
    const GuestRecord state(rdram, seq);
    const GuestRecord event(rdram, event_address);
    const uint32_t delta = seq_read_var_len(rdram, seq);
    state.set_u32(al_seq::last_ticks, state.u32(al_seq::last_ticks) + delta);
    const uint8_t status = read_byte(rdram, seq);

    if (status == midi_file::meta_status) {
        const uint8_t meta_type = read_byte(rdram, seq);
        // A meta event ends running status, so the status of an earlier channel message is not
        // carried across it.
        state.set_u16(al_seq::last_status, 0);
        if (meta_type == midi_file::meta_tempo) {
            event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::tempo));
            event.set_u32(tempo_message::ticks, delta);
            event.set_u8(tempo_message::status, status);
            event.set_u8(tempo_message::type, meta_type);
            event.set_u8(tempo_message::len, read_byte(rdram, seq));
            // The tempo is left as three separate bytes, highest first: 07 A1 20 means 500000
            // microseconds per quarter note.
            event.set_u8(tempo_message::tempo_0, read_byte(rdram, seq));
            event.set_u8(tempo_message::tempo_1, read_byte(rdram, seq));
            event.set_u8(tempo_message::tempo_2, read_byte(rdram, seq));
        } else if (meta_type == midi_file::meta_end_of_track) {
            event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::seq_end));
            event.set_u32(tempo_message::ticks, delta);
            event.set_u8(tempo_message::status, status);
            event.set_u8(tempo_message::type, meta_type);
            // The length byte is consumed as well, so the cursor ends up past the whole event.
            event.set_u8(tempo_message::len, read_byte(rdram, seq));
        }
        // Any other meta event is not read further and leaves the event as it was.
        return;
    }

    event.set_u16(al_event::type, static_cast<uint16_t>(seq_event::seq_midi));
    event.set_u32(midi_message::ticks, delta);
    uint8_t running = status;
    // The top bit tells a status byte from a data byte. After 90 3C 64, an event whose delta is
    // followed by 3E 64 reuses status 90, with 3E as byte1 and 64 as byte2.
    if ((status & 0x80) != 0) {
        event.set_u8(midi_message::status, status);
        event.set_u8(midi_message::byte1, read_byte(rdram, seq));
        state.set_u16(al_seq::last_status, status);
    } else {
        // A data byte: the status of the event before it still holds.
        running = static_cast<uint8_t>(state.u16(al_seq::last_status));
        event.set_u8(midi_message::status, running);
        // The byte already read was the first data byte, so it is used here and not read again.
        event.set_u8(midi_message::byte1, status);
    }
    const uint8_t kind = running & midi::status_mask;
    // These two kinds have no second data byte; reading one would swallow the start of the next
    // delta time.
    const bool one_data_byte = kind == midi::program_change || kind == midi::channel_pressure;
    event.set_u8(midi_message::byte2, one_data_byte ? 0 : read_byte(rdram, seq));
}

// Looks at the next delta time without consuming it. At or past the end it returns false and
// leaves `delta` as it was.
bool seq_next_delta(uint8_t* rdram, uint32_t seq, uint32_t& delta) {
    const GuestRecord state(rdram, seq);
    const uint32_t position = state.u32(al_seq::cur_ptr);
    if (position >= state.u32(al_seq::base) + state.u32(al_seq::len)) {
        return false;
    }
    delta = seq_read_var_len(rdram, seq);
    // Restoring the position is enough, because seq_read_var_len changes nothing else in the
    // record.
    state.set_u32(al_seq::cur_ptr, position);
    return true;
}

// Base, length and division stay as they are, so the marker must have been made from this same
// sequence.
void seq_set_loc(uint8_t* rdram, uint32_t seq, uint32_t marker) {
    copy_location(GuestRecord(rdram, marker), al_seq_marker::cur_ptr, al_seq_marker::last_status,
                  al_seq_marker::last_ticks, GuestRecord(rdram, seq), al_seq::cur_ptr, al_seq::last_status,
                  al_seq::last_ticks);
}

} // namespace game::audio_library

namespace midi_sequence_cpp {

using namespace game::audio_library;
using game::kit::Arguments;

// Gives no result to the caller, whether or not the header is accepted.
TRELIC_FUNC void alSeqNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    parse_header(rdram, args.word(0), args.word(1), args.signed_word(2));
}

TRELIC_FUNC void __alSeqRead16(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The value is sign-extended: bytes FF FE come back as -2.
    game::kit::return_signed(ctx, static_cast<int16_t>(read_16(rdram, args.word(0))));
}

TRELIC_FUNC void __alSeqRead32(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, read_32(rdram, args.word(0)));
}

TRELIC_FUNC void __alSeqReadVarLen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, seq_read_var_len(rdram, args.word(0)));
}

TRELIC_FUNC void __alSeqNextDelta(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    uint32_t delta = 0;
    const bool more = seq_next_delta(rdram, args.word(0), delta);
    // At the end of the data the caller's word is not written; only the result 0 tells it so.
    if (more) {
        GuestRecord(rdram, args.word(1)).set_u32(0, delta);
    }
    game::kit::return_signed(ctx, more ? 1 : 0);
}

TRELIC_FUNC void alSeqNextEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    seq_next_event(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void alSeqTicksToSec(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_single(ctx, ticks_to_seconds(rdram, args.word(0), args.signed_word(1), args.word(2)));
}

TRELIC_FUNC void alSeqSecToTicks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The seconds arrive as single bits in a1, not in a float register.
    const float seconds = std::bit_cast<float>(args.word(1));
    game::kit::return_unsigned(ctx, seconds_to_ticks(rdram, args.word(0), seconds, args.word(2)));
}

TRELIC_FUNC void alSeqNewMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    make_marker(rdram, ctx, args.word(0), args.word(1), args.word(2));
}

// Records the present location. The marker's cur_ticks is not written, unlike with alSeqNewMarker.
TRELIC_FUNC void alSeqGetLoc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    copy_location(GuestRecord(rdram, args.word(0)), al_seq::cur_ptr, al_seq::last_status, al_seq::last_ticks,
                  GuestRecord(rdram, args.word(1)), al_seq_marker::cur_ptr, al_seq_marker::last_status,
                  al_seq_marker::last_ticks);
}

TRELIC_FUNC void alSeqSetLoc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    seq_set_loc(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void alSeqGetTicks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_signed(ctx, GuestRecord(rdram, args.word(0)).s32(al_seq::last_ticks));
}

TRELIC_FUNC void alSeqEmpty183A0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace midi_sequence_cpp

// Standard MIDI file reading: the header checks, events with running status and
// meta events, the look-ahead, markers, and the tick and second conversions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "emulated_ram.h"

namespace audio_midi_sequence_test {
namespace {

namespace al = game::audio_library;

// The records sit 0x100 bytes apart and the file image starts 0xB0000 above the first of them, so
// bytes written for one test object do not land in another. A longer record or track has to keep
// within that spacing.
constexpr uint32_t seq = 0x80150000u;
constexpr uint32_t marker = 0x80150100u;
constexpr uint32_t event = 0x80150200u;
constexpr uint32_t out_word = 0x80150300u;
constexpr uint32_t file = 0x80200000u;
// Sum of the fields midi_file writes ahead of the events: 4 + 4 + 2 + 2 + 2 for the header chunk
// and 4 + 4 for the track chunk. Expected positions in the track are counted from here.
constexpr uint32_t header_bytes = 22;

using Bytes = std::vector<uint8_t>;

/// "MThd", length 6, format, tracks, division, "MTrk", track length, then the events.
Bytes midi_file(const Bytes& events, uint16_t format = 0, uint16_t tracks = 1, uint16_t division = 96,
                uint32_t header_tag = 0x4D546864u, uint32_t track_tag = 0x4D54726Bu) {
    Bytes out;
    auto u32 = [&](uint32_t v) {
        // The shift is signed because the loop ends when it drops from 0 to -8; an unsigned
        // counter would wrap and keep going. 0x4D546864 comes out as 4D 54 68 64, high byte first.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    u32(header_tag);
    u32(6);
    u16(format);
    u16(tracks);
    u16(division);
    u32(track_tag);
    // The track length follows the events that were passed, so it stays true even for tracks that
    // lack an end event.
    u32(static_cast<uint32_t>(events.size()));
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

// Each test gets its own fixture object and so its own emulated RAM. The sequence is checked
// through the bytes of its record, with offsets from al::al_seq, rather than through a host
// structure.
class AudioMidiSequence : public ::testing::Test {
protected:
    uint8_t* rdram() { return ram.rdram(); }

    // The record is filled with 0xCD before alSeqNew runs, so a field the parser does not reach
    // still reads 0xCDCD or 0xCDCDCDCD. Filling after the call, or not at all, would make an unset
    // field look like a real value.
    void open(const Bytes& bytes) {
        ram.fill(seq, al::al_seq::size, 0xCD);
        ram.write_bytes(file, bytes);
        test::call(rdram(), alSeqNew, {seq, file, static_cast<uint32_t>(bytes.size())});
    }
    uint32_t field(uint32_t offset) const { return ram.read_u32(seq + offset); }
    uint16_t half(uint32_t offset) const { return ram.read_u16(seq + offset); }

    // One decoded event as the tests compare it. The ticks member is the delta from the event
    // record, while last_ticks is the running total kept in the sequence, so a single comparison
    // covers both. The defaulted operator checks every member.
    struct Event {
        int16_t type;
        uint32_t ticks;
        uint8_t status, byte1, byte2;
        uint32_t last_ticks;
        bool operator==(const Event&) const = default;
    };
    // Advances the sequence by one event, then copies the result out of the shared event record,
    // which the next call may overwrite. Type is at offset 0, the delta at 4, and status and data
    // bytes at 8, 9 and 10.
    Event next_event() {
        test::call(rdram(), alSeqNextEvent, {seq, event});
        return {static_cast<int16_t>(ram.read_u16(event)), ram.read_u32(event + 4), ram.read_u8(event + 8),
                ram.read_u8(event + 9), ram.read_u8(event + 10), field(al::al_seq::last_ticks)};
    }

    test::EmulatedRam ram;
};

TEST_F(AudioMidiSequence, HeaderChecksStopWhereTheyFail) {
    struct Case {
        const char* name;
        Bytes bytes;
        // Tells which read came last, since every read moves the pointer: 4 is after the tag, 10
        // after the format, 12 after the track count, 14 after the division, 18 after the track
        // tag and 22 after the track length.
        uint32_t cur_ptr_offset;  // from the file start, after parsing
        bool track_start_set;
        // The division is stored before its top bit is tested, so 0xE250 remains in the record
        // although parsing stops there and qnpt stays unset.
        uint16_t division;        // as stored, 0xCDCD when never reached
        bool qnpt_set;
    };
    // The shortest complete track: delta 0 followed by the end-of-track meta event.
    const Bytes track = {0x00, 0xFF, 0x2F, 0x00};
    const Case cases[] = {
        {"valid", midi_file(track), header_bytes, true, 96, true},
        {"not MThd", midi_file(track, 0, 1, 96, 0x4D546865u), 4, false, 0xCDCD, false},
        {"format 1", midi_file(track, 1), 10, false, 0xCDCD, false},
        {"two tracks", midi_file(track, 0, 2), 12, false, 0xCDCD, false},
        {"time-code division", midi_file(track, 0, 1, 0xE250), 14, false, 0xE250, false},
        {"not MTrk", midi_file(track, 0, 1, 96, 0x4D546864u, 0x4D54726Cu), 18, false, 96, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        EXPECT_EQ(field(al::al_seq::base), file);
        EXPECT_EQ(field(al::al_seq::len), c.bytes.size());
        EXPECT_EQ(field(al::al_seq::last_ticks), 0u);
        EXPECT_EQ(half(al::al_seq::last_status), 0u);
        EXPECT_EQ(field(al::al_seq::cur_ptr), file + c.cur_ptr_offset);
        EXPECT_EQ(field(al::al_seq::track_start), c.track_start_set ? file + header_bytes : 0xCDCDCDCDu);
        EXPECT_EQ(half(al::al_seq::division), c.division);
        if (c.qnpt_set) {
            // Exact equality holds only when the quotient is formed in double and then rounded
            // once to float, as the expected value is.
            EXPECT_EQ(ram.read_f32(seq + al::al_seq::qnpt), static_cast<float>(1.0 / 96.0));
        } else {
            EXPECT_EQ(field(al::al_seq::qnpt), 0xCDCDCDCDu);
        }
    }
}

TEST_F(AudioMidiSequence, EventsFollowRunningStatusAndMetaEvents) {
    // Deltas use seven bits per byte with the top bit as a continuation mark, so 0x81 0x00 is 1 x
    // 128 + 0 = 128. A data byte below 0x80 where a status would stand reuses the last channel
    // status.
    const Bytes track = {
        0x00, 0x90, 0x3C, 0x64,             // note on
        0x60, 0x40, 0x50,                   // running status: another note on
        0x81, 0x00, 0x80, 0x3C, 0x00,       // delta 128, note off with its status
        0x00, 0xC3, 0x05,                   // program change: one data byte
        0x05, 0xD3, 0x22,                   // channel pressure: one data byte
        0x10, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000
        0x00, 0xB1, 0x07, 0x7F,             // a status byte is needed again
        0x00, 0x0A, 0x40,                   // running status of the controller
        0x08, 0xFF, 0x2F, 0x00,             // end of track
    };
    open(midi_file(track));
    // The second column is the delta and the last one its running sum: 0x60, then 0x60 + 0x80 =
    // 0xE0, 0xE5, 0xF5 and finally 0xFD. Messages with one data byte report 0 as the second.
    const Event expected[] = {
        {al::seq_event::seq_midi, 0, 0x90, 0x3C, 0x64, 0},
        {al::seq_event::seq_midi, 0x60, 0x90, 0x40, 0x50, 0x60},
        {al::seq_event::seq_midi, 128, 0x80, 0x3C, 0x00, 0xE0},
        {al::seq_event::seq_midi, 0, 0xC3, 0x05, 0x00, 0xE0},
        {al::seq_event::seq_midi, 5, 0xD3, 0x22, 0x00, 0xE5},
        {al::seq_event::tempo, 0x10, 0xFF, 0x51, 0x03, 0xF5},
        {al::seq_event::seq_midi, 0, 0xB1, 0x07, 0x7F, 0xF5},
        {al::seq_event::seq_midi, 0, 0xB1, 0x0A, 0x40, 0xF5},
        {al::seq_event::seq_end, 8, 0xFF, 0x2F, 0x00, 0xFD},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(next_event(), expected[i]);
        // The meta event puts 0xFF, its type and its length in bytes 8 to 10 of the record, so the
        // tempo value begins at 0xB. 07 A1 20 is 500000 microseconds per quarter note.
        if (expected[i].type == al::seq_event::tempo) {
            EXPECT_EQ(ram.read_bytes(event + 0xB, 3), (Bytes{0x07, 0xA1, 0x20}));
            EXPECT_EQ(half(al::al_seq::last_status), 0u) << "a meta event clears the running status";
        }
    }
    // Ending exactly behind the track shows that each event consumed its own bytes, neither more
    // nor fewer.
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + header_bytes + track.size());
    EXPECT_EQ(half(al::al_seq::last_status), 0u);
}

TEST_F(AudioMidiSequence, AnUnknownMetaEventLeavesTheEventAndStopsInsideIt) {
    // The second event is delta 7 with meta type 0x01 and length 2. Its bytes start at track
    // offset 4, which puts the length byte at offset 7.
    open(midi_file({0x00, 0x93, 0x30, 0x40, 0x07, 0xFF, 0x01, 0x02, 0x41, 0x42}));
    next_event();
    // These marks replace what the first event left behind, so an untouched record can be told
    // from one rewritten with similar values.
    ram.write_u16(event, 0x1234);
    ram.write_u32(event + 4, 0xAAAAAAAAu);
    next_event();
    EXPECT_EQ(ram.read_u16(event), 0x1234u);
    EXPECT_EQ(ram.read_u32(event + 4), 0xAAAAAAAAu);
    EXPECT_EQ(half(al::al_seq::last_status), 0u);
    // The delta is added to the running time even though no event is delivered for it.
    EXPECT_EQ(field(al::al_seq::last_ticks), 7u);
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + header_bytes + 7) << "left at the meta event's length byte";
}

TEST_F(AudioMidiSequence, ReadsVariableLengthsAndBigEndianWords) {
    struct Case {
        Bytes bytes;
        uint32_t value;
    };
    // Each byte adds seven bits: 81 80 80 00 is 1 shifted left by 21, or 0x200000. Four bytes
    // reach 28 bits, which gives 0x0FFFFFFF as the largest value here.
    const Case cases[] = {
        {{0x00}, 0}, {{0x7F}, 0x7F}, {{0x81, 0x00}, 0x80}, {{0xFF, 0x7F}, 0x3FFF},
        {{0x81, 0x80, 0x80, 0x00}, 0x200000}, {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF},
    };
    for (const Case& c : cases) {
        ram.write_bytes(file, c.bytes);
        // The read helpers need only the current pointer, so the test sets it directly instead of
        // parsing a header, and rewinds it for every case.
        ram.write_u32(seq + al::al_seq::cur_ptr, file);
        EXPECT_EQ(test::v0(test::call(rdram(), __alSeqReadVarLen, {seq})), c.value);
        EXPECT_EQ(field(al::al_seq::cur_ptr), file + c.bytes.size());
    }
    ram.write_bytes(file, {0xFE, 0xDC, 0x12, 0x34, 0x56, 0x78});
    ram.write_u32(seq + al::al_seq::cur_ptr, file);
    // 0xFEDC is 65244, and 65244 - 65536 = -292. The whole register is compared, so a
    // zero-extended result would fail.
    EXPECT_EQ(test::call(rdram(), __alSeqRead16, {seq}).r2, static_cast<gpr>(-292)) << "sign-extended s16";
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + 2);
    // Starting at an odd address requires the word to be put together from single bytes: DC 12 34
    // 56.
    ram.write_u32(seq + al::al_seq::cur_ptr, file + 1);
    EXPECT_EQ(test::v0(test::call(rdram(), __alSeqRead32, {seq})), 0xDC123456u);
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + 5);
}

TEST_F(AudioMidiSequence, NextDeltaPeeksAndStopsAtTheEndOfTheFile) {
    const Bytes bytes = midi_file({0x83, 0x60, 0x90, 0x3C, 0x64});
    open(bytes);
    ram.write_u32(out_word, 0xEEEEEEEEu);
    // The delta 83 60 is 3 x 128 + 96 = 480. The return value reports whether a delta was there,
    // and the value itself goes to out_word.
    EXPECT_EQ(test::v0(test::call(rdram(), __alSeqNextDelta, {seq, out_word})), 1u);
    EXPECT_EQ(ram.read_u32(out_word), 480u);
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + header_bytes) << "a peek does not move";

    // The pointer is placed exactly at base plus length, the first position that counts as the
    // end. The refilled out_word then shows that nothing is stored when 0 is returned.
    ram.write_u32(seq + al::al_seq::cur_ptr, file + static_cast<uint32_t>(bytes.size()));
    ram.write_u32(out_word, 0xEEEEEEEEu);
    EXPECT_EQ(test::v0(test::call(rdram(), __alSeqNextDelta, {seq, out_word})), 0u);
    EXPECT_EQ(ram.read_u32(out_word), 0xEEEEEEEEu);
}

TEST_F(AudioMidiSequence, MarkersStandBeforeTheFirstEventAtOrAfterTheirTime) {
    const Bytes track = {
        0x00, 0x90, 0x3C, 0x64, // tick 0
        0x0A, 0x3E, 0x64,       // tick 10, running status
        0x0A, 0x80, 0x3C, 0x00, // tick 20
        0x05, 0xFF, 0x2F, 0x00, // tick 25, end
    };
    open(midi_file(track));
    next_event(); // the sequence's own position must survive every marker
    const uint32_t own_ptr = field(al::al_seq::cur_ptr);

    struct Case {
        uint32_t ticks;
        uint32_t ptr_offset; // into the track
        uint32_t last_ticks, cur_ticks;
        uint16_t last_status;
    };
    // The marker's last_ticks is the time of the event before it and cur_ticks that of the event
    // it stands in front of. For 11 the events at 0 and 10 are passed, leaving offset 4 + 3 = 7,
    // last 10 and current 20.
    const Case cases[] = {
        {0, 0, 0, 0, 0},        // the track start, without reading
        {1, 4, 0, 10, 0x90},    // before the tick-10 event
        {10, 4, 0, 10, 0x90},
        {11, 7, 10, 20, 0x90},
        {20, 7, 10, 20, 0x90},
        {21, 15, 25, 25, 0},    // the end event comes first: the marker stands after it
        {1000, 15, 25, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        // Refilled for every case, so values from the previous marker cannot satisfy the checks.
        ram.fill(marker, 16, 0xCD);
        test::call(rdram(), alSeqNewMarker, {seq, marker, c.ticks});
        EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::cur_ptr), file + header_bytes + c.ptr_offset);
        EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::last_ticks), c.last_ticks);
        EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::cur_ticks), c.cur_ticks);
        EXPECT_EQ(ram.read_u16(marker + al::al_seq_marker::last_status), c.last_status);
        EXPECT_EQ(field(al::al_seq::cur_ptr), own_ptr);
        EXPECT_EQ(half(al::al_seq::last_status), 0x90u);
        EXPECT_EQ(field(al::al_seq::last_ticks), 0u);
    }

    // Moving to a marker and back through get and set.
    test::call(rdram(), alSeqNewMarker, {seq, marker, 11});
    // The marker for 11 stands in front of the tick-20 event, so the next read yields its delta of
    // 10 and brings the running time from 10 to 20.
    test::call(rdram(), alSeqSetLoc, {seq, marker});
    EXPECT_EQ(next_event(), (Event{al::seq_event::seq_midi, 10, 0x80, 0x3C, 0x00, 20}));
    EXPECT_EQ(test::v0(test::call(rdram(), alSeqGetTicks, {seq})), 20u);
    ram.fill(marker, 16, 0xCD);
    test::call(rdram(), alSeqGetLoc, {seq, marker});
    EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::cur_ptr), file + header_bytes + 11);
    EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::last_ticks), 20u);
    EXPECT_EQ(ram.read_u16(marker + al::al_seq_marker::last_status), 0x80u);
    EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::cur_ticks), 0xCDCDCDCDu) << "not part of a location";
}

TEST_F(AudioMidiSequence, AMarkerPastATrackWithoutItsEndStopsAtTheEndOfTheFile) {
    const Bytes bytes = midi_file({0x00, 0x90, 0x3C, 0x64, 0x0A, 0x80, 0x3C, 0x00});
    open(bytes);
    // With no end event to stop at, the search runs out of bytes. The marker keeps the time of the
    // last event, 10, and the sequence itself remains at the track start.
    test::call(rdram(), alSeqNewMarker, {seq, marker, 1000});
    EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::cur_ptr), file + static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(ram.read_u32(marker + al::al_seq_marker::last_ticks), 10u);
    EXPECT_EQ(field(al::al_seq::cur_ptr), file + header_bytes);
}

TEST_F(AudioMidiSequence, ConvertsBetweenSecondsAndTicksWithTheGamesScales) {
    // The conversions take only the division from the sequence, so no file is opened. The first
    // case is 1.0 x 1000000 x 480 / 500000 = 960.
    ram.write_u16(seq + al::al_seq::division, 480);
    struct Case {
        double scale;
        float seconds;
        uint32_t tempo;
        uint32_t ticks;
    };
    const Case cases[] = {
        {1000000.0, 1.0f, 500000, 960},
        {1000000.0, 0.5f, 500000, 480},
        {3.0, 1000.0f, 7, 205714},          // 1440000 / 7, truncated
        {1000000.0, -1.0f, 500000, 0xFFFFFFFFu},
        {1000000.0, 5000.0f, 1, 0xFFFFFFFFu}, // does not fit in 31 bits
        {1000000.0, 1.0f, 0, 0xFFFFFFFFu},    // no tempo: no division by zero
    };
    for (const Case& c : cases) {
        // The scale lives in emulated RAM. Writing 3.0 there shows that the routine reads it
        // rather than using a built-in constant.
        ram.write_f64(al::seq_seconds_to_ticks_scale, c.scale);
        // Arguments are passed as 32-bit words, so the seconds travel as the float's bit pattern;
        // a numeric cast would turn 0.5 into 0.
        EXPECT_EQ(test::v0(test::call(rdram(), alSeqSecToTicks, {seq, std::bit_cast<uint32_t>(c.seconds), c.tempo})),
                  c.ticks)
            << c.scale << " " << c.seconds << " " << c.tempo;
    }

    ram.write_u16(seq + al::al_seq::division, 96);
    ram.write_f64(al::seq_ticks_to_seconds_scale, 2500000.0);
    const trelic_context ctx = test::call(rdram(), alSeqTicksToSec, {seq, 192, 500000});
    // Mirrors the precision of each step: the product in float, the division in double, the result
    // rounded to float. By hand it is 96000000 / 240000000 = 0.4, which the last check confirms
    // independently.
    const float expected = static_cast<float>(static_cast<double>(192.0f * 500000.0f) / (2500000.0 * 96.0));
    EXPECT_EQ(ctx.f0.fl, expected);
    EXPECT_FLOAT_EQ(ctx.f0.fl, 0.4f);
}

} // namespace
} // namespace audio_midi_sequence_test

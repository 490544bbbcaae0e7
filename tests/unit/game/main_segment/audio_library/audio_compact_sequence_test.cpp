// The compact sequence reader: tracks merged by time, running status, note-on
// durations, meta events, back-references, loop counters kept in the data, the
// peek at the next delta, markers, and the tick and time conversions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio_compact_sequence_fixture.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "emulated_ram.h"

namespace audio_compact_sequence_test {
namespace {

namespace al = game::audio_library;
using compact_sequence_test::write_sequence;

constexpr uint32_t block = 0x80200000u;
constexpr uint32_t seq = 0x80210000u;
constexpr uint32_t event = 0x80211000u;
constexpr uint32_t marker = 0x80212000u;
constexpr uint32_t out_word = 0x80213000u;

// One table row: track bytes by track number, and the text that `next` should give for each event
// read from them.
struct Case {
    const char* name;
    std::map<uint32_t, std::vector<uint8_t>> tracks;
    std::vector<std::string> events; // until the sequence end
};

// Builds a sequence in emulated RAM, starts the real reader on it and turns each event into text,
// so a whole walk can be compared as a list of strings.
class AudioCompactSequence : public ::testing::Test {
protected:
    uint8_t* rdram() { return ram.rdram(); }

    // May be called again within a test. It rewrites the track bytes along with the reader state,
    // which matters because loop counters live in the track data. `starts` is kept so tests can
    // find single bytes there.
    void make(const std::map<uint32_t, std::vector<uint8_t>>& tracks, uint32_t division = 96) {
        starts = write_sequence(ram, block, division, tracks);
        ram.fill(seq, al::compact_seq::size, 0xCD);
        test::call(rdram(), alCSeqNew, {seq, block});
    }

    /// One event as "type@ticks" plus what it carries.
    std::string next() {
        // Cleared first, so a field the reader does not write prints as 0 and not as the previous
        // event's value.
        ram.fill(event, al::al_event::size, 0);
        test::call(rdram(), alCSeqNextEvent, {seq, event});
        // The types these tests meet are 1 for MIDI, 3 for tempo, 4 for the end of the sequence,
        // 18 for the end of one track while others go on, and 19 and 20 for loop start and loop
        // end.
        const auto type = static_cast<int16_t>(ram.read_u16(event));
        char text[64];
        int used = std::snprintf(text, sizeof text, "%d@%u", type, ram.read_u32(event + 4));
        if (type == 1) {
            const uint8_t status = ram.read_u8(event + 8);
            used += std::snprintf(text + used, sizeof text - used, " %02X %02X %02X", status, ram.read_u8(event + 9),
                                  ram.read_u8(event + 10));
            if ((status & 0xF0) == 0x90) {
                std::snprintf(text + used, sizeof text - used, " d%u", ram.read_u32(event + 12));
            }
        } else if (type == 3) {
            // Offset 10, between the two type bytes and the three tempo bytes, is the length and
            // is left out of the text.
            std::snprintf(text + used, sizeof text - used, " %02X%02X tempo %02X%02X%02X", ram.read_u8(event + 8),
                          ram.read_u8(event + 9), ram.read_u8(event + 11), ram.read_u8(event + 12),
                          ram.read_u8(event + 13));
        }
        return text;
    }

    // Collects events up to and including the first of type 4. The limit ends the walk for a loop
    // that repeats forever.
    std::vector<std::string> read_all(size_t limit = 64) {
        std::vector<std::string> out;
        while (out.size() < limit) {
            out.push_back(next());
            // Tests for a prefix: `rfind` from position 0 can match only at the start, so "4@128"
            // ends the walk.
            if (out.back().rfind("4@", 0) == 0) {
                break;
            }
        }
        return out;
    }

    uint32_t track_delta(uint32_t track) const { return ram.read_u32(seq + al::compact_seq::evt_delta_ticks + 4 * track); }

    test::EmulatedRam ram;
    std::map<uint32_t, uint32_t> starts;
};

// Loop: start marker, a note 10 ticks later, the loop end 10 ticks after that with
// count 2 and remaining 2, jumping back 14 bytes to the delta before the note.
const std::vector<uint8_t> loop_track = {
    0x00, 0xFF, 0x2E, 0x01, 0x02,                         // 0: loop start
    0x0A, 0x90, 0x3C, 0x40, 0x05,                         // 5: note on, duration 5
    0x0A, 0xFF, 0x2D, 0x02, 0x02, 0x00, 0x00, 0x00, 0x0E, // 10: loop end, back to 5
    0x00, 0xFF, 0x2F,                                     // 19: end of track
};

// The number after @ is the distance from the previous event of any track. In the tie, both notes
// are due at tick 10, so the second reads @0. In the back-reference case the escape is at 12, and
// 0x0B back from there is 1. The delta 0x81 0x00 is 1 x 128 + 0.
const Case cases[] = {
    {"RunningStatusDurationsAndTempo",
     {{0,
       {0x00, 0x90, 0x3C, 0x40, 0x10,       // note on, duration 16
        0x05, 0x3E, 0x41, 0x20,             // running status: note on 3E, duration 32
        0x00, 0xC2, 0x07,                   // program change: one data byte
        0x00, 0x45,                         // running status C2
        0x00, 0xFF, 0x51, 0x07, 0xA1, 0x20, // tempo clears the running status
        0x00, 0x3E, 0x40,                   // read under status 0: two data bytes, no duration
        0x81, 0x00, 0xFF, 0x2F}}},          // a two-byte delta of 128
     {"1@0 90 3C 40 d16", "1@5 90 3E 41 d32", "1@0 C2 07 00", "1@0 C2 45 00", "3@0 FF51 tempo 07A120", "1@0 00 3E 40",
      "4@128"}},
    {"LowerTrackWinsATie",
     {{5, {0x0A, 0x91, 0x3E, 0x41, 0x00, 0x00, 0xFF, 0x2F}},
      {2, {0x0A, 0x90, 0x3C, 0x40, 0x00, 0x03, 0xFF, 0x2F}}},
     {"1@10 90 3C 40 d0", "1@0 91 3E 41 d0", "18@0", "4@3"}},
    {"BackReferencesAndEscapedFE",
     {{0,
       {0x00, 0x90, 0x3C, 0x40, 0x00,       // 0
        0x05, 0x90, 0xFE, 0xFE, 0x40, 0x00, // 5: key 0xFE through the escape
        0x05, 0xFE, 0x00, 0x0B, 0x04,       // 11: replays the four bytes at 1
        0x00, 0xFF, 0x2F}}},
     {"1@0 90 3C 40 d0", "1@5 90 FE 40 d0", "1@5 90 3C 40 d0", "4@0"}},
    {"LoopCountTwoPlaysTheBodyThreeTimes",
     {{0, loop_track}},
     {"19@0", "1@10 90 3C 40 d5", "20@10", "1@10 90 3C 40 d5", "20@10", "1@10 90 3C 40 d5", "20@10", "4@0"}},
};

class AudioCompactSequenceCases : public AudioCompactSequence, public ::testing::WithParamInterface<Case> {};

TEST_P(AudioCompactSequenceCases, ReadsTheEventStream) {
    make(GetParam().tracks);
    EXPECT_EQ(read_all(), GetParam().events);
    // A track's bit is cleared when it ends, so the mask must be empty once the sequence has
    // ended.
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::valid_tracks), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sequences, AudioCompactSequenceCases, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioCompactSequence, NewStartsEveryPresentTrackAndComputesQuarterNotesPerTick) {
    make({{3, {0x83, 0x60, 0xFF, 0x2F}}}, 96);
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::base), block);
    // The mask has one bit per track, so track 3 alone gives 1 << 3 = 8.
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::valid_tracks), 0x0008u);
    // 1 means that the ticks of the last event are still to be taken off the waiting deltas. At
    // the start there are none, so the subtraction changes nothing.
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::delta_flag), 1u);
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::last_ticks), 0u);
    // Seven bits per byte, high part first: 3 x 128 + 0x60 = 480 = 0x1E0. Reading it ahead leaves
    // the track's position two bytes on, as checked next.
    EXPECT_EQ(track_delta(3), 0x1E0u) << "the first delta, 0x83 0x60";
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::cur_loc + 12), starts[3] + 2);
    for (uint32_t track = 0; track < 16; ++track) {
        if (track != 3) {
            EXPECT_EQ(ram.read_u32(seq + al::compact_seq::cur_loc + 4 * track), 0u) << track;
            EXPECT_EQ(track_delta(track), 0xCDCDCDCDu) << "an absent track's delta is left alone";
        }
        EXPECT_EQ(ram.read_u8(seq + al::compact_seq::last_status + track), 0);
        EXPECT_EQ(ram.read_u8(seq + al::compact_seq::cur_bu_len + track), 0);
    }
    EXPECT_EQ(ram.read_f32(seq + al::compact_seq::qnpt), static_cast<float>(1.0 / 96.0));
}

TEST_F(AudioCompactSequence, LoopCountIsRestoredAndAForeverLoopNeverChangesIt) {
    make({{0, loop_track}});
    // The loop end's delta is at 10, its two type bytes at 11 and 12, its count at 13 and its
    // remaining count at 14. The reader counts that last byte down in place.
    const uint32_t remaining = starts[0] + 14;
    read_all();
    EXPECT_EQ(ram.read_u8(remaining), 2) << "re-armed for the next time the loop is reached";

    std::vector<uint8_t> forever = loop_track;
    forever[14] = 0xFF;
    make({{0, forever}});
    const std::vector<std::string> events = read_all(20);
    EXPECT_EQ(events.size(), 20u) << "never reaches the end";
    // Event 0 is the loop start; after it, notes have odd indexes and loop ends even ones, so
    // index 18 must be a loop end.
    EXPECT_EQ(events[18], "20@10");
    EXPECT_EQ(ram.read_u8(starts[0] + 14), 0xFF);
}

TEST_F(AudioCompactSequence, ByteAndVarLenRoutinesServeBackReferencesInPlace) {
    // These bytes form no valid event stream. Only the byte-level routines read them, so no event
    // is ever decoded here.
    make({{0, {0x00, 0x11, 0x82, 0x33, 0x44, 0xFE, 0x00, 0x04, 0x03, 0x55}}});
    // The first delta is already read; the next bytes come straight from the track.
    EXPECT_EQ(test::v0(test::call(rdram(), __alCSeqGetTrackByte, {seq, 0})), 0x11u);
    // Var-len under its private convention, sequence in t2 and track in t3.
    trelic_context ctx = test::make_context();
    ctx.r10 = static_cast<int32_t>(seq);
    ctx.r11 = 0;
    __alCSeqReadVarLen(rdram(), &ctx);
    // 0x82 0x33 is 2 x 128 + 0x33 = 0x133. The number ends at the byte without the top bit, so the
    // next read gives 0x44.
    EXPECT_EQ(test::v0(ctx), 0x133u);
    EXPECT_EQ(test::v0(test::call(rdram(), __alCSeqGetTrackByte, {seq, 0})), 0x44u);
    // 0xFE 0x00 0x04 0x03: the three bytes starting 4 before the escape, then on after it.
    std::vector<uint32_t> copied;
    for (int i = 0; i < 4; ++i) {
        copied.push_back(test::v0(test::call(rdram(), __alCSeqGetTrackByte, {seq, 0})));
    }
    EXPECT_EQ(copied, (std::vector<uint32_t>{0x11, 0x82, 0x33, 0x55}));
}

TEST_F(AudioCompactSequence, NextDeltaPeeksWithoutSubtractingTwice) {
    make({{0, {0x0A, 0x90, 0x3C, 0x40, 0x00, 0x14, 0xFF, 0x2F}}, {1, {0x0F, 0xC0, 0x01, 0x00, 0xFF, 0x2F}}});
    const auto peek = [&]() {
        // The marker value shows whether the peek wrote its result at all, which the last check
        // below depends on.
        ram.write_u32(out_word, 0xDEADBEEFu);
        return test::v0(test::call(rdram(), __alCSeqNextDelta, {seq, out_word}));
    };
    EXPECT_EQ(peek(), 1u);
    EXPECT_EQ(ram.read_u32(out_word), 10u);
    EXPECT_EQ(next(), "1@10 90 3C 40 d0");
    EXPECT_EQ(peek(), 1u);
    // Track 1 waited 15 ticks and 10 have passed, so 5 are left, less than the 20 that track 0 has
    // just read. The peek does the subtraction itself and clears the flag, so neither a second
    // peek nor the next read may do it again.
    EXPECT_EQ(ram.read_u32(out_word), 5u);
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::delta_flag), 0u);
    EXPECT_EQ(peek(), 1u) << "a second peek subtracts nothing";
    EXPECT_EQ(ram.read_u32(out_word), 5u);
    EXPECT_EQ(next(), "1@5 C0 01 00");
    EXPECT_EQ(next(), "18@0");
    // Track 0 had 20 ticks to go after its note, and 5 of them passed with track 1's program
    // change.
    EXPECT_EQ(next(), "4@15");
    EXPECT_EQ(peek(), 0u);
    EXPECT_EQ(ram.read_u32(out_word), 0xDEADBEEFu) << "left alone after the end";
}

TEST_F(AudioCompactSequence, MarkersSnapshotAndRestoreTheWalk) {
    const std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x40, 0x00, 0x0A, 0x90, 0x3E, 0x40, 0x00,
                                        0x0A, 0x90, 0x40, 0x40, 0x00, 0x00, 0xFF, 0x2F};
    make({{0, track}});
    next(); // the caller's walk is one event in; a marker is made from the start regardless
    test::call(rdram(), alCSeqNewMarker, {seq, marker, 15});
    // The events are at 0, 10 and 20. For a request of 15 the marker stops before the first event
    // beyond it, so the last ticks it holds are 10.
    EXPECT_EQ(ram.read_u32(marker + al::compact_marker::last_ticks), 10u) << "just before the event at 20";
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::last_ticks), 0u) << "the walk passed in is untouched";
    EXPECT_EQ(next(), "1@10 90 3E 40 d0");

    test::call(rdram(), alCSeqSetLoc, {seq, marker});
    EXPECT_EQ(next(), "1@10 90 40 40 d0");
    EXPECT_EQ(ram.read_u32(seq + al::compact_seq::last_ticks), 20u);

    test::call(rdram(), alCSeqNewMarker, {seq, marker, 0});
    test::call(rdram(), alCSeqSetLoc, {seq, marker});
    EXPECT_EQ(read_all(), (std::vector<std::string>{"1@0 90 3C 40 d0", "1@10 90 3E 40 d0", "1@10 90 40 40 d0", "4@0"}));

    // GetLoc then SetLoc brings back every field of the walk.
    make({{0, track}});
    next();
    test::call(rdram(), alCSeqGetLoc, {seq, marker});
    // Begins after the first word, the sequence's base address.
    const std::vector<uint8_t> saved = ram.read_bytes(seq + 4, al::compact_seq::size - 4);
    next();
    next();
    test::call(rdram(), alCSeqSetLoc, {seq, marker});
    std::vector<uint8_t> restored = ram.read_bytes(seq + 4, al::compact_seq::size - 4);
    // The flag is a big-endian word, so its value is in byte 3, and 4 is taken off because the
    // copy starts at `seq + 4`. It is carried over so that the comparison covers just the fields a
    // marker holds.
    restored[al::compact_seq::delta_flag - 4 + 3] = saved[al::compact_seq::delta_flag - 4 + 3]; // not in a marker
    EXPECT_EQ(restored, saved);
}

TEST_F(AudioCompactSequence, GetTicksAndTimeConversionsUseTheGameConstants) {
    make({{0, {0x00, 0x90, 0x3C, 0x40, 0x00, 0x81, 0x40, 0xFF, 0x2F}}}, 120);
    read_all();
    // Only the second delta adds time: 0x81 0x40 is 128 + 64 = 192 = 0xC0.
    EXPECT_EQ(test::v0(test::call(rdram(), alCSeqGetTicks, {seq})), 0xC0u);

    // Deliberately unusual factors: the conversions must use these, not 1e6.
    ram.write_f64(al::seconds_to_ticks_factor, 2000000.0);
    ram.write_f64(al::ticks_to_seconds_factor, 500000.0);
    const auto to_ticks = [&](float seconds, uint32_t tempo) {
        // The float is passed as its bit pattern because it follows an integer argument and so
        // travels in an integer register.
        return test::v0(test::call(rdram(), alCSeqSecToTicks, {seq, std::bit_cast<uint32_t>(seconds), tempo}));
    };
    EXPECT_EQ(to_ticks(1.5f, 500000), 720u); // 120 x 2e6 x 1.5 / 5e5
    // 120 x 2e6 x 0.001 / 3e6 is 0.08, which is cut to 0.
    EXPECT_EQ(to_ticks(0.001f, 3000000), 0u);
    EXPECT_EQ(to_ticks(-1.0f, 500000), 0xFFFFFFFFu);
    EXPECT_EQ(to_ticks(1.0e6f, 1), 0xFFFFFFFFu) << "does not fit in 31 bits";
    EXPECT_EQ(to_ticks(1.0f, 0), 0xFFFFFFFFu) << "a tempo of 0 is out of range, not a trap";

    const trelic_context ctx = test::call(rdram(), alCSeqTicksToSec, {seq, 240, 500000});
    const float expected = static_cast<float>(static_cast<double>(240.0f * 500000.0f) / (500000.0 * 120.0));
    EXPECT_EQ(ctx.f0.fl, expected);
    // 240 x 500000 / (500000 x 120) is 2. A factor of 1e6 would have given 1, so this shows that
    // the written constant is used.
    EXPECT_EQ(ctx.f0.fl, 2.0f);
}

TEST_F(AudioCompactSequence, ReadingPastTheEndReportsTheEndAgain) {
    make({{0, {0x00, 0xFF, 0x2F}}});
    EXPECT_EQ(next(), "4@0");
    // With no tracks left, the reader gives the end event again with no ticks added, so a caller
    // may keep asking.
    EXPECT_EQ(next(), "4@0");
}

} // namespace
} // namespace audio_compact_sequence_test

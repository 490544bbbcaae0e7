// Replay files through the file module's spy: the name, the open flags, the bytes of a
// saved file by their table, a file loaded back, and the files refused whole (a wrong
// format byte, counts larger than the buffer, negative counts) or never opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "replay_world.h"

namespace replay_files_test {

using namespace replay_world;
namespace filr_slot = game::front_end::file_reader::slot;

// Appends the value most significant byte first, the order the file's counts use: 3600, which is
// 0x0E10, becomes 00 00 0E 10. The shift has to be signed, because the loop ends when it reaches
// -8; an unsigned one would wrap and never fall below zero.
void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The controller module is loaded once per test, but record() loads the replay module on each
// call, so a test that records in a loop releases "rply" at the end of each pass.
class ReplayFiles : public ReplayWorld {
protected:
    void SetUp() override {
        ReplayWorld::SetUp();
        pads()[0].present = true;
        pads()[1].present = true;
        load_controller();
        set_game_state(5);
    }

    /// A recording of `players` whose entries and frames all differ.
    void record(int32_t players, int frames) {
        load_replay(players);
        // Sets the entry and frame indices to 0, so frame f of the loop lands in duration f.
        slot(rply::slot::start_session);
        for (int f = 0; f < frames; ++f) {
            // The stick's x equals f, so no two neighbouring frames match and each one opens a new
            // entry: entry k holds frame k's input. The callers record 12 frames, which keeps 2 *
            // f well inside int8_t.
            pads()[0] = {true, false, static_cast<uint16_t>(f % 3 == 0 ? 0x8000 : 0x0200), static_cast<int8_t>(f),
                         static_cast<int8_t>(-f)};
            pads()[1] = {true, false, 0x0001, static_cast<int8_t>(2 * f), 0};
            set_frame_time(static_cast<float>(20 + f) / 1000.0f);
            frame();
        }
    }

    /// The file the buffer's table gives: format, counts, run lengths, pad 0's entries, durations.
    std::vector<uint8_t> file_of_buffer() {
        // Works only from the counts and blocks in guest memory, so it can check a save against
        // the buffer and equally a buffer just filled by a load.
        const game::kit::GuestRecord b = buffer();
        const auto entries = b.u32(rply::buffer::entry_count);
        const auto frames = b.u32(rply::buffer::frame_count);
        std::vector<uint8_t> file{2};
        put_be32(file, entries);
        put_be32(file, frames);
        // One byte for each run length, four for each entry and one for each frame. Pad 1's
        // entries have no place in the file.
        for (const auto& [offset, count] :
             {std::pair{rply::buffer::run_lengths, entries}, std::pair{rply::buffer::pad0_entries, 4 * entries},
              std::pair{rply::buffer::frame_millis, frames}}) {
            const std::vector<uint8_t> bytes = ram.read_bytes(rply::buffer::address + offset, count);
            file.insert(file.end(), bytes.begin(), bytes.end());
        }
        return file;
    }
};

TEST_F(ReplayFiles, ASavedFileHoldsTheCountedEntriesOfPadZeroAndTheFramesDurations) {
    for (const int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        // The logs and the written bytes outlive a pass, and the checks below expect those of one
        // save.
        written.clear();
        opened_names.clear();
        spy_calls().clear();
        record(players, 12);
        slot(rply::slot::save_demo, {rply::buffer::address});
        EXPECT_EQ(opened_names, (std::vector<std::string>{"rsave_tk04.rpy"}));
        const SpyCall open = calls_to(filr_tag, filr_slot::open).at(0);
        EXPECT_EQ(open.word(1), 769u);
        EXPECT_EQ(open.word(2), 438u);
        // As many writes as the file has parts: the format byte, two counts and three blocks.
        EXPECT_EQ(calls_to(filr_tag, filr_slot::write).size(), 6u);
        EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), 1u);
        // Twelve frames leave the entry index at 11, but the count is the index from before the
        // last frame moved it on. Entries 0 to 9 and durations 0 to 10 are therefore saved, for
        // two players as for one.
        EXPECT_EQ(buffer().s32(rply::buffer::entry_count), 10) << "the last frame's starting entry";
        EXPECT_EQ(buffer().s32(rply::buffer::frame_count), 11);
        const std::vector<uint8_t> expected = file_of_buffer();
        EXPECT_EQ(written, expected);
        // Stops the test on a wrong size, since the lines below index into the bytes directly.
        ASSERT_EQ(written.size(), 1u + 8u + 10u + 40u + 11u);
        EXPECT_EQ(std::vector<uint8_t>(written.begin() + 1, written.begin() + 9),
                  (std::vector<uint8_t>{0, 0, 0, 10, 0, 0, 0, 11}));
        // Index 31 is 9 bytes of format and counts, 10 run lengths, three entries of 4 bytes, then
        // 2 stick bytes. Frame 3 is a multiple of 3 and held 0x8000; frame 4 held 0x0200.
        EXPECT_EQ(written[9 + 10 + 4 * 3 + 2], 0x80) << "entry 3 of pad 0: its buttons, high byte first";
        EXPECT_EQ(written[9 + 10 + 4 * 4 + 2], 0x02);
        EXPECT_EQ(written.back(), 30) << "frame 10 lasted 30 ms";
        release(four_cc("rply"));
    }
}

TEST_F(ReplayFiles, ALoadedFileFillsTheBufferAndRestartsPlayback) {
    record(1, 12);
    slot(rply::slot::save_demo, {rply::buffer::address});
    const std::vector<uint8_t> saved = ram.read_bytes(rply::buffer::address, rply::buffer::size);
    // With every byte at 0xEE, the zero indices and the counts checked below can only come from
    // the load.
    game::kit::fill_guest_bytes(rdram(), rply::buffer::address, rply::buffer::size, 0xEE);
    file_bytes = written;
    slot(rply::slot::load_demo, {rply::buffer::address});
    EXPECT_EQ(opened_names.back(), "rload-tk04.rpy");
    EXPECT_EQ(calls_to(filr_tag, filr_slot::open).back().word(1), 0u);
    const game::kit::GuestRecord b = buffer();
    EXPECT_EQ(b.s32(rply::buffer::entry_index), 0);
    EXPECT_EQ(b.s32(rply::buffer::frame_index), 0);
    EXPECT_EQ(b.s32(rply::buffer::entry_count), 10);
    EXPECT_EQ(b.s32(rply::buffer::frame_count), 11);
    EXPECT_EQ(file_of_buffer(), written);
    // Past the counted parts nothing is read: the last entry and frame are not in the file.
    EXPECT_EQ(b.u8(rply::buffer::run_lengths + 10), 0xEE);
    EXPECT_EQ(b.u8(rply::buffer::frame_millis + 11), 0xEE);
    // The recording did have a duration for its twelfth frame, so the 0xEE above shows a byte left
    // alone, not one copied back.
    EXPECT_NE(saved[rply::buffer::frame_millis + 11], 0xEE);
    // One close from the save and one from the load, as the log is not cleared between them.
    EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), 2u);
}

TEST_F(ReplayFiles, DamagedOversizeAndUnopenedFilesLeaveTheBufferAsItWas) {
    load_replay();
    // Builds a file with any header, even one that its body does not match. A negative count goes
    // in as its two's complement, so -1 is written as FF FF FF FF.
    const auto file = [](uint8_t format, int32_t entries, int32_t frames, uint32_t body) {
        std::vector<uint8_t> bytes{format};
        put_be32(bytes, static_cast<uint32_t>(entries));
        put_be32(bytes, static_cast<uint32_t>(frames));
        bytes.resize(bytes.size() + body, 0x5A);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t open_answer;
        bool accepted;
    };
    // The limits are tried from both sides: 3600 entries and 9899 frames load, one more of either
    // is refused. A matching body takes 5 bytes per entry and 1 per frame, so 2 and 2 need 12.
    const Case cases[] = {
        {"format 1", file(1, 2, 2, 12), 0, false},
        {"format 3", file(3, 2, 2, 12), 0, false},
        {"an empty file", {}, 0, false},
        {"one entry too many", file(2, 3601, 10, 0), 0, false},
        {"one frame too many", file(2, 10, 9900, 0), 0, false},
        {"negative entries", file(2, -1, 10, 0), 0, false},
        {"negative frames", file(2, 10, -5, 0), 0, false},
        {"an unopenable file", file(2, 2, 2, 12), -1, false},
        {"the largest file", file(2, 3600, 9899, 3600 * 5 + 9899), 0, true},
        {"an empty replay", file(2, 0, 0, 0), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, with 16 guard bytes on either side of the buffer to show a write
        // outside it.
        game::kit::fill_guest_bytes(rdram(), rply::buffer::address - 16, rply::buffer::size + 32, 0xC3);
        const std::vector<uint8_t> before = ram.read_bytes(rply::buffer::address - 16, rply::buffer::size + 32);
        spy_calls().clear();
        file_bytes = c.bytes;
        open_answer = c.open_answer;
        slot(rply::slot::load_demo, {rply::buffer::address});
        const std::vector<uint8_t> after = ram.read_bytes(rply::buffer::address - 16, rply::buffer::size + 32);
        // A file that was opened is closed once even when its contents are refused; a failed open
        // leaves nothing to close.
        EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), c.open_answer < 0 ? 0u : 1u);
        if (!c.accepted) {
            // Covers the indices and counts too, so a refused file must not even reset the
            // playback position.
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 16), std::vector<uint8_t>(16, 0xC3))
            << "nothing before the buffer";
        EXPECT_EQ(std::vector<uint8_t>(after.end() - 16, after.end()), std::vector<uint8_t>(16, 0xC3))
            << "nothing past it";
        // Reassembles the count from bytes 1 to 4, after the format byte. The first three are
        // widened to uint32_t before shifting, so a high byte cannot run into the sign bit of an
        // int.
        EXPECT_EQ(buffer().u32(rply::buffer::entry_count),
                  uint32_t{c.bytes[1]} << 24 | uint32_t{c.bytes[2]} << 16 | uint32_t{c.bytes[3]} << 8 | c.bytes[4]);
        EXPECT_EQ(buffer().s32(rply::buffer::entry_index), 0);
    }
}

} // namespace replay_files_test

// The audio microcode's frame: chunked reading of the command list, dispatch
// through the jump table in the microcode data, and how a task ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "rsp/audio_microcode_state.h"
#include "trelic/rsp.h"

namespace audio_frame_test {
namespace {

using namespace rsp::audio;

constexpr uint32_t kseg0 = 0x80000000u;
constexpr uint32_t list_address = 0x10000; // physical

// Handler addresses of commands 1 to 15 as the game's microcode data holds them.
constexpr uint16_t game_jump_table[16] = {0x1118, 0x1470, 0x11DC, 0x1B38, 0x1214, 0x187C, 0x1254, 0x12D0,
                                          0x12EC, 0x1328, 0x140C, 0x1294, 0x1E24, 0x138C, 0x170C, 0x144C};

struct Command {
    uint32_t w0;
    uint32_t w1;
};

/// A set-segment command whose segment number puts `value` at DMEM 0x5E0 + 4 × slot
/// (past the table), so every command that ran leaves its own mark.
Command mark(uint32_t slot, uint32_t value, uint32_t code = 7) {
    return {code << 24, (0xB0 + slot) << 24 | value};
}
uint32_t mark_address(uint32_t slot) { return 0x5E0 + 4 * slot; }

class AudioFrame : public testing::Test {
protected:
    AudioFrame() : state_(trelic::dmem()) {
        std::memset(trelic::dmem(), 0, trelic::dmem_size);
        for (uint32_t code = 0; code < 16; ++code) {
            state_.write_u16(dmem_jump_table + 2 * code, game_jump_table[code]);
        }
    }

    /// Writes the list to RAM and the task record's data fields to DMEM.
    void submit(const std::vector<Command>& list, uint32_t size_in_bytes) {
        for (size_t i = 0; i < list.size(); ++i) {
            ram_.write_u32(kseg0 + list_address + 8 * i, list[i].w0);
            ram_.write_u32(kseg0 + list_address + 8 * i + 4, list[i].w1);
        }
        state_.write_u32(dmem_task_data_ptr, list_address);
        state_.write_u32(dmem_task_data_size, size_in_bytes);
    }
    void submit(const std::vector<Command>& list) { submit(list, static_cast<uint32_t>(8 * list.size())); }

    int run() { return aspMain(ram_.rdram(), 0x1234); }

    test::EmulatedRam ram_;
    State state_; // a view on the process-wide image that aspMain uses
};

TEST_F(AudioFrame, ReadsTheListInChunksOfFortyCommands) {
    std::vector<Command> list;
    for (uint32_t i = 0; i < 41; ++i) {
        list.push_back(mark(i, 0x100 + i));
    }
    submit(list);
    state_.write_u32(dmem_segment_table, 0xABCDEF);
    EXPECT_EQ(run(), 1);
    for (uint32_t i = 0; i < 41; ++i) {
        EXPECT_EQ(state_.u32(mark_address(i)), 0x100 + i) << i;
    }
    EXPECT_EQ(state_.u32(dmem_segment_table), 0u); // segment 0 is reset by every task
    // The 41st command came from a second chunk of exactly 8 bytes at 0x380.
    EXPECT_EQ(state_.u32(dmem_command_chunk + 4), list[40].w1);
    EXPECT_EQ(state_.u32(dmem_command_chunk + 12), list[1].w1);
}

TEST_F(AudioFrame, APartialLastSlotRunsAsAWholeCommand) {
    // Bytes 12..15 of the chunk are not part of the list: the second command
    // takes its w1 from what the chunk area held.
    state_.write_u32(dmem_command_chunk + 12, (0xB0 + 5) << 24 | 0x77);
    submit({mark(0, 0x11), mark(1, 0x22)}, 12);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(state_.u32(mark_address(0)), 0x11u);
    EXPECT_EQ(state_.u32(mark_address(1)), 0u);
    EXPECT_EQ(state_.u32(mark_address(5)), 0x77u);
}

TEST_F(AudioFrame, DispatchUsesTheLowSevenBitsOfTheCodeAndTwelveBitsOfTheTarget) {
    struct Case {
        const char* name;
        uint32_t code;
        uint32_t table_index; // entry that the code reads
        uint16_t entry;
        bool runs_set_segment;
    };
    const Case cases[] = {
        {"code 0x87 is code 7", 0x87, 7, 0x12D0, true},
        {"entry 0x02D0 is 0x12D0", 0x13, 0x13, 0x02D0, true},
        {"entry 0xF2D0 is 0x12D0", 0x7F, 0x7F, 0xF2D0, true},
        {"code 0x90 reads entry 0x10", 0x90, 0x10, 0x12D0, true},
        {"a continuation label does nothing", 0x20, 0x20, 0x1240, false},
        {"an end-of-command label does nothing", 0x21, 0x21, 0x1E10, false},
        {"a label inside a signal command is skipped", 0x22, 0x22, 0x14FC, false},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_.write_u32(mark_address(0), 0);
        state_.write_u16(dmem_jump_table + 2 * c.table_index, c.entry);
        submit({mark(0, 0x5A, c.code), mark(1, 0x6B)});
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(state_.u32(mark_address(0)), c.runs_set_segment ? 0x5Au : 0u);
        EXPECT_EQ(state_.u32(mark_address(1)), 0x6Bu); // the list goes on
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(AudioFrame, AnUnhandledTargetEndsTheTaskWithReasonThree) {
    state_.write_u16(dmem_jump_table + 2 * 0x30, 0x1000);
    submit({mark(0, 0x11), {0x30000000, 0xCAFEF00D}, mark(1, 0x22)});
    testing::internal::CaptureStdout();
    const int reason = run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reason, 3);
    EXPECT_NE(out.find("Unhandled jump target 0x1000 in microcode aspMain, coming from [aspmain.cpp:"),
              std::string::npos)
        << out;
    // The dump shows the command's words among the registers.
    EXPECT_NE(out.find("Register dump: r0  = 00000000 r1  = "), std::string::npos) << out;
    EXPECT_NE(out.find("r24 = 30000000 r25 = CAFEF00D"), std::string::npos) << out;
    EXPECT_EQ(state_.u32(mark_address(0)), 0x11u); // what ran before stays done
    EXPECT_EQ(state_.u32(mark_address(1)), 0u);
}

TEST_F(AudioFrame, RestartingTheChunkAfterTheListEndedStops) {
    // Entry 0x1178 returns to where the chunk load came from: the task's start.
    state_.write_u16(dmem_jump_table + 2 * 0x31, 0x1178);
    submit({mark(0, 0x11), {0x31000000, 0}, mark(1, 0x22)}, 16);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(state_.u32(mark_address(0)), 0x11u);
    EXPECT_EQ(state_.u32(mark_address(1)), 0u);
}

TEST_F(AudioFrame, AnEmptyListRunsNothing) {
    state_.write_u32(dmem_command_chunk, 7u << 24);
    state_.write_u32(dmem_command_chunk + 4, (0xB0u << 24) | 0x99);
    submit({}, 0);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(state_.u32(mark_address(0)), 0u);
}

TEST_F(AudioFrame, AFrameEndInterleavesAndSavesTheOutput) {
    // Load two mono buffers, interleave them and save the stereo result, as the
    // last commands of every game list do; RAM addresses go through segment 1.
    const uint32_t mono = 0x20000, stereo = 0x30000;
    for (uint32_t i = 0; i < 8; ++i) {
        ram_.write_u16(kseg0 + mono + 2 * i, static_cast<uint16_t>(0x1100 + i));
        ram_.write_u16(kseg0 + mono + 16 + 2 * i, static_cast<uint16_t>(0xE200 + i));
    }
    submit({
        {7u << 24, 0x01000000 | 0x20000},          // segment 1 = 0x20000
        {8u << 24 | 0x0000, 0x0000'0020},          // in = 0x5C0, 32 bytes
        {4u << 24, 0x01000000},                    // load both channels
        {8u << 24 | 0x0000, 0x0100'0010},          // out = 0x6C0, 16 bytes a channel
        {13u << 24, 0x0000'0010},                  // interleave 0x5C0 and 0x5D0
        {8u << 24 | 0x0000, 0x0100'0020},          // 32 bytes to save
        {6u << 24, 0x01000000 | (stereo - 0x20000)},
    });
    EXPECT_EQ(run(), 1);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ram_.read_u16(kseg0 + stereo + 4 * i), 0x1100 + i);
        EXPECT_EQ(ram_.read_u16(kseg0 + stereo + 4 * i + 2), 0xE200 + i);
    }
}

} // namespace
} // namespace audio_frame_test

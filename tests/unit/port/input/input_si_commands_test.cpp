// The SI handler's answers to the game's PIF command blocks: controller status,
// four-channel status and button reads, the block range, the Rumble Pak probe and
// motor, and the duties of every poll (frame divider, QEV_FORCESTATE, QEV_HUD_TRACE, the
// pause and replay flags handed to the HUD).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guest_map/controller_pak/link_globals.h"
#include "guest_map/main_segment/frame_pacing.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/input/hud_game_state.h"
#include "qev/input/motor_activity.h"
#include "qev/input/si_poll_duties.h"
#include "platform/clock.h"
#include "settings_test_support.h"
#include "si_test_support.h"

namespace input_si_commands_test {
namespace {

using qev::input_config::PakType;
using settings_test::ScopedEnv;
using si_test::block_address;
using si_test::bytes_of;
using si_test::Tally;

// The fixture only supplies fresh emulated RAM. Port wiring and the fitted pak are set through
// si_test::connect_ports, outside this object, so each test calls it before its first transfer.
class SiCommands : public ::testing::Test {
protected:
    test::EmulatedRam ram;
};

// Covers the short block form, where a three-byte command (tx count, rx count, command) starts at
// the offset equal to its channel number and the reply follows directly. The third reply byte
// tells whether a pak is fitted: 0x01 for either pak type, 0x00 for none.
TEST_F(SiCommands, ShortStatusAnswersPakPresenceOrNoController) {
    struct Case {
        uint32_t channel;
        PakType pak;
        std::vector<uint8_t> expected; // bytes ch .. ch + 5 after the transfer
    };
    const std::vector<Case> cases = {
        {0, PakType::None, {1, 3, 0, 0x05, 0x00, 0x00}},
        {0, PakType::ControllerPak, {1, 3, 0, 0x05, 0x00, 0x01}},
        {2, PakType::RumblePak, {1, 3, 0, 0x05, 0x00, 0x01}},
        {1, PakType::ControllerPak, {1, 0x83, 0, 0xEE, 0xEE, 0xEE}}, // port 1 is not connected
    };
    for (const Case& c : cases) {
        si_test::connect_ports({true, false, true, true}, c.pak);
        // Without clearing, the command or reply of the previous case would still lie at another
        // channel's offset in the same block.
        si_test::clear_block(ram);
        // The 0xEE filler shows which reply bytes the handler touched. For the unconnected port it
        // must survive, while the rx count 3 gains bit 7 and becomes 0x83.
        ram.write_bytes(block_address + c.channel, {1, 3, 0, 0xEE, 0xEE, 0xEE});
        si_test::transfer(ram);
        EXPECT_EQ(ram.read_bytes(block_address + c.channel, 6), c.expected) << "channel " << c.channel;
    }
}

TEST_F(SiCommands, FourChannelBlockAnswersStatusAndButtons) {
    si_test::connect_ports({true, false, true, false}, PakType::RumblePak);
    // Port 0 holds A + C-right with the stick at (40, -80).
    std::array<qev::PortPadState, 4> states{};
    // The button word is stored high byte first, so 0x8001 comes back as 0x80, 0x01. The stick
    // values are signed bytes: 40 stays 40 and -80 becomes 256 - 80 = 176 = 0xB0.
    states[0] = qev::pack_port_pad_state(0x8001, 40, -80, true);
    states[2] = qev::pack_port_pad_state(0, 0, 0, true);
    qev::store_port_pad_states(states, states);

    si_test::clear_block(ram);
    // In this form each channel owns eight bytes: a 0xFF lead, tx count, rx count, command and
    // four reply bytes. The four commands differ, so a handler that gave every channel the same
    // kind of answer would fail.
    ram.write_bytes(block_address + 0, {0xFF, 1, 4, 1, 0xEE, 0xEE, 0xEE, 0xEE});  // buttons, port 0
    ram.write_bytes(block_address + 8, {0xFF, 1, 3, 0, 0xEE, 0xEE, 0xEE, 0xEE});  // status, port 1
    ram.write_bytes(block_address + 16, {0xFF, 1, 3, 0, 0xEE, 0xEE, 0xEE, 0xEE}); // status, port 2
    ram.write_bytes(block_address + 24, {0xFF, 1, 1, 7, 0xEE, 0xEE, 0xEE, 0xEE}); // unknown command
    si_test::transfer(ram);
    EXPECT_EQ(ram.read_bytes(block_address + 0, 8), (std::vector<uint8_t>{0xFF, 1, 4, 1, 0x80, 0x01, 40, 0xB0}));
    // An absent port gives exactly 0x80 in the rx byte here, whereas the short form keeps the
    // count and gives 0x83.
    EXPECT_EQ(ram.read_bytes(block_address + 8, 8), (std::vector<uint8_t>{0xFF, 1, 0x80, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    // A status reply has three bytes, but the eighth byte of the slot is also expected to change,
    // from the 0xEE filler to 0.
    EXPECT_EQ(ram.read_bytes(block_address + 16, 8), (std::vector<uint8_t>{0xFF, 1, 3, 0, 0x05, 0x00, 0x01, 0x00}));
    // An unknown command leaves its whole slot alone; not even the error bit is set in the rx
    // byte.
    EXPECT_EQ(ram.read_bytes(block_address + 24, 8), (std::vector<uint8_t>{0xFF, 1, 1, 7, 0xEE, 0xEE, 0xEE, 0xEE}));
    // The count is expected to be 4 although only ports 0 and 2 are connected, so it does not
    // reflect how many pads are present.
    EXPECT_EQ(ram.read_u8(game::controller_pak::link_globals::max_controllers), 4);
}

TEST_F(SiCommands, OnlyReadDirectionBlocksInsideRdramAreAnswered) {
    si_test::connect_ports({true, true, true, true}, PakType::None);
    struct Case {
        uint32_t direction;
        uint32_t block;
        bool answered;
    };
    // The block is 64 bytes long and must fit entirely below 0x80800000. 0x807FFFC0 + 0x40 ends
    // exactly there and is accepted; one byte higher no longer fits. 0x7FFFFFF0 lies below the
    // start of RDRAM, and the last case has a valid address but direction 1.
    for (const Case& c : std::vector<Case>{
             {0, 0x807FFFC0u, true}, {0, 0x807FFFC1u, false}, {0, 0x7FFFFFF0u, false}, {1, block_address, false}}) {
        const uint32_t at = c.block >= 0x80000000u ? c.block : block_address; // out-of-range blocks: watch ours
        // Rounding down moves the start back by at most 3 bytes, so 68 bytes still cover a 64-byte
        // block at an unaligned address.
        ram.fill(at & ~3u, 68, 0);
        ram.write_bytes(at, {1, 3, 0});
        test::call(ram.rdram(), &qev::si_raw_start_dma, {c.direction, c.block});
        // Offset 3 is the first reply byte after the three command bytes. It turns into 0x05 if
        // the status was answered and otherwise keeps the 0 from the fill.
        EXPECT_EQ(ram.read_u8(at + 3), c.answered ? 0x05 : 0x00) << std::hex << c.block << " dir " << c.direction;
    }
}

TEST_F(SiCommands, PakCommandsWithoutPakOrOnAnotherPakType) {
    // No pak: bit 7 of the rx byte, data untouched.
    si_test::connect_ports({true, true, true, true}, PakType::None);
    uint32_t lead = si_test::direct_pak_command(ram, 0, false, 0x0000, bytes_of(0x11));
    si_test::transfer(ram);
    // The rx count of a pak read is 0x21, that is 32 data bytes plus one CRC byte; with bit 7 set
    // it reads 0xA1.
    EXPECT_EQ(ram.read_u8(lead + 2), 0xA1);
    EXPECT_EQ(ram.read_bytes(lead + 6, 32), bytes_of(0x11));

    // A padded command on channel 2 is taken only when bytes 0 and 1 are zero.
    si_test::connect_ports({true, true, true, true}, PakType::RumblePak);
    lead = si_test::padded_pak_command(ram, 2, false, 0x0100, bytes_of(0x11));
    si_test::transfer(ram);
    EXPECT_EQ(ram.read_bytes(lead + 6, 32), bytes_of(0x00)) << "a Rumble Pak reads zeros below 0x8000";
    // The byte behind the 32 data bytes holds their CRC, which is 0 for all-zero data.
    EXPECT_EQ(ram.read_u8(lead + 38), 0x00);

    // The command is built again because the previous answer replaced its 0x11 filler with zeros,
    // and the next check needs that filler to show that nothing was written.
    lead = si_test::padded_pak_command(ram, 2, false, 0x0100, bytes_of(0x11));
    ram.write_u8(block_address + 1, 0x42);
    si_test::transfer(ram);
    EXPECT_EQ(ram.read_bytes(lead + 6, 32), bytes_of(0x11)) << "taken although byte 1 is not zero";
}

// ---- the Rumble Pak ------------------------------------------------------------------

int64_t motor_on_time(uint32_t port) { return qev::motor_on_time_ns(port, platform::monotonic_ns()); }

// Every step is a separate transfer: a write command is sent first, then a read command is built
// over it in the same block to see what the pak kept. The motor has no readable state in the
// block, so it is observed through its accumulated on-time.
TEST_F(SiCommands, RumbleProbeAndMotor) {
    si_test::connect_ports({true, true, true, true}, PakType::RumblePak);
    const uint32_t port = 3;

    // The probe: 0xFE and then 0x80 written to 0x8000 both read back as 0x80.
    for (uint8_t written : {0xFE, 0x80}) {
        // The low five bits of a pak address carry its checksum, not part of the location. The
        // write uses 0x1F there and the read below uses 0, yet both must reach the same 32 bytes.
        si_test::padded_pak_command(ram, port, true, 0x8000 | 0x1F, bytes_of(written));
        si_test::transfer(ram);
        const uint32_t lead = si_test::padded_pak_command(ram, port, false, 0x8000);
        si_test::transfer(ram);
        EXPECT_EQ(ram.read_bytes(lead + 6, 32), bytes_of(0x80)) << "after writing " << int(written);
        EXPECT_EQ(ram.read_u8(lead + 38), 0xB8);
    }
    // A probe write without bit 7 in its last byte reads back as written.
    std::vector<uint8_t> plain(32, 0x12);
    si_test::padded_pak_command(ram, port, true, 0x8000, plain);
    si_test::transfer(ram);
    uint32_t lead = si_test::padded_pak_command(ram, port, false, 0x8000);
    si_test::transfer(ram);
    // This also shows that the 0x80 answers above are not a constant: the pak returns the last
    // written data unless its final byte has bit 7 set.
    EXPECT_EQ(ram.read_bytes(lead + 6, 32), plain);

    // Motor writes at 0xC000: a non-zero first byte switches the motor on, 0 off.
    const int64_t before = motor_on_time(port);
    lead = si_test::padded_pak_command(ram, port, true, 0xC000 | 0x1B, bytes_of(0x01));
    si_test::transfer(ram);
    // A write is answered with a single CRC byte over the data sent. It lands at the same offset
    // as the CRC of a read, because the 32 data bytes come before it in both cases.
    EXPECT_EQ(ram.read_u8(lead + 38), 0xEB);
    platform::sleep_ns(20'000'000);
    const int64_t while_on = motor_on_time(port);
    // Only a lower bound is checked, since a sleep may last longer than asked.
    EXPECT_GE(while_on - before, 20'000'000);

    // Only the first byte is 0 and the other 31 stay 0x01, so the motor stops only if the handler
    // decides by the first byte alone.
    std::vector<uint8_t> off(32, 0x01);
    off[0] = 0;
    si_test::padded_pak_command(ram, port, true, 0xC000, off);
    si_test::transfer(ram);
    const int64_t stopped = motor_on_time(port);
    platform::sleep_ns(20'000'000);
    // motor_on_time passes in the current clock, so a motor still running would give a larger
    // value after the sleep. Exact equality therefore proves it stopped.
    EXPECT_EQ(motor_on_time(port), stopped) << "the motor kept running";
    EXPECT_GE(stopped, while_on);
}

// Runs in the child process of a death test. Checks go through Tally because a failed EXPECT in
// the child would not reach the parent; the parent sees only the exit code.
[[noreturn]] void rumble_pak_refused() {
    Tally tally;
    test::EmulatedRam ram;
    si_test::connect_ports({true, true, true, true}, PakType::RumblePak);
    tally.check(!qev::rumble_pak_allowed(), "Rumble Pak still allowed");
    si_test::padded_pak_command(ram, 0, true, 0x8000, bytes_of(0xFE));
    si_test::transfer(ram);
    const uint32_t lead = si_test::padded_pak_command(ram, 0, false, 0x8000);
    si_test::transfer(ram);
    // An accepted Rumble Pak would turn 0xFE into 0x80. Getting 0xFE back unchanged is how a
    // refused one differs, although the port still answers pak commands.
    tally.check(ram.read_bytes(lead + 6, 32) == bytes_of(0xFE), "probe did not read back what was written");
    tally.check(ram.read_u8(lead + 38) == 0xE1, "probe CRC %02X", ram.read_u8(lead + 38));
    si_test::padded_pak_command(ram, 0, true, 0xC000, bytes_of(0x01));
    si_test::transfer(ram);
    platform::sleep_ns(5'000'000);
    // Comparing with zero, not with an earlier reading, works because no motor write has taken
    // effect in this fresh process.
    tally.check(motor_on_time(0) == 0, "motor write took effect");
    tally.finish();
}

TEST(SiRumbleRefused, ProbeEchoesAndMotorIsIgnored) {
    // The threadsafe style starts the test binary again for the child, so the switch is read anew
    // there. The variable must be set before EXPECT_EXIT for the child to inherit it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv refuse("QEV_NO_RUMBLE_PAK", "1");
    EXPECT_EXIT(rumble_pak_refused(), ::testing::ExitedWithCode(0), "");
}

TEST(SiRumbleAllowed, SwitchValues) {
    // Read once per process: check the rule on fresh processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty value or one starting with 0 leaves the pak allowed, even "0yes"; "yes" below
    // refuses it. The exit code carries the answer: 0 for allowed, 1 for refused.
    for (const char* value : {"", "0", "0yes"}) {
        ScopedEnv env("QEV_NO_RUMBLE_PAK", value);
        EXPECT_EXIT(std::exit(qev::rumble_pak_allowed() ? 0 : 1), ::testing::ExitedWithCode(0), "") << value;
    }
    ScopedEnv env("QEV_NO_RUMBLE_PAK", "yes");
    EXPECT_EXIT(std::exit(qev::rumble_pak_allowed() ? 0 : 1), ::testing::ExitedWithCode(1), "");
}

// ---- duties of every poll ----------------------------------------------------------

TEST(SiPollDuties, AttractDividerFromHz) {
    // The results match 60 / hz - 1 in integer division: 20 gives 3 - 1 = 2, 7 gives 8 - 1 = 7 and
    // 59 gives 1 - 1 = 0. Unset behaves like 30, while zero and text without a number give 0.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {nullptr, 1}, {"30", 1}, {"20", 2}, {"7", 7}, {"1", 59}, {"59", 0}, {"60", 0}, {"0", 0}, {"abc", 0}};
    for (const auto& [hz, divider] : cases) {
        EXPECT_EQ(qev::attract_frame_divider_for(hz), divider) << (hz ? hz : "unset");
    }
}

TEST(SiPollDuties, ForcedStateEntries) {
    struct Case {
        const char* text;
        uint64_t poll;
        bool matched;
        int32_t value;
    };
    // Entries have the form poll:value, and a bare poll number means value 0. Characters before
    // the digits are skipped, the later of two entries for one poll wins, and the poll count is
    // compared by its low 32 bits, so 2^32 + 5 matches entry 5.
    for (const Case& c : std::vector<Case>{{"3:14 10", 3, true, 14},
                                          {"3:14 10", 10, true, 0},
                                          {"3:14 10", 4, false, 0},
                                          {"  x5:-2", 5, true, -2},
                                          {"7:1 7:2", 7, true, 2},
                                          {"5:9", (uint64_t{1} << 32) + 5, true, 9}}) {
        int32_t value = 0;
        EXPECT_EQ(qev::forced_state_for_poll(c.text, c.poll, value), c.matched) << c.text << " @" << c.poll;
        if (c.matched) {
            EXPECT_EQ(value, c.value) << c.text << " @" << c.poll;
        }
    }
}

// Needs its own process because polls are counted from the first one in the process, and the
// entries 3 and 10 refer to that count.
[[noreturn]] void first_polls_write_divider_and_forced_state() {
    Tally tally;
    test::EmulatedRam ram;
    namespace globals = game::main_segment::game_globals;
    constexpr uint32_t frame_divider = game::main_segment::scheduler::frameDivider;
    constexpr uint32_t next_game_state = globals::record + globals::next_game_state;
    constexpr uint32_t current_game_state = globals::record + globals::current_game_state;
    // 0x55 and 0x66 are marker values that no expected write produces, so an untouched field can
    // be told from a written one.
    ram.write_u32(frame_divider, 0x55);
    ram.write_u32(next_game_state, 0x66);
    ram.write_u32(current_game_state, 2);
    for (int poll = 1; poll <= 10; ++poll) {
        // Direction 1 blocks get no controller answer, but they still count as polls and run the
        // duties.
        test::call(ram.rdram(), &qev::si_raw_start_dma, {1, block_address});
        if (poll == 1) {
            tally.check(ram.read_u32(frame_divider) == 1, "state 2 divider %u", ram.read_u32(frame_divider));
            ram.write_u32(frame_divider, 9); // the game's own change is kept while d stays 1
        }
        if (poll == 2) {
            tally.check(ram.read_u32(frame_divider) == 9, "divider rewritten without a change");
            // Leaving state 2 changes the computed divider from 1 to 0. That change makes poll 3
            // write it, replacing the 9 that poll 2 left alone.
            ram.write_u32(current_game_state, 4);
        }
        if (poll == 3) {
            tally.check(ram.read_u32(frame_divider) == 0, "divider outside state 2: %u", ram.read_u32(frame_divider));
            tally.check(ram.read_u32(next_game_state) == 14, "poll 3 next state %u", ram.read_u32(next_game_state));
            // Restoring the marker lets the check at poll 9 cover polls 4 to 9 at once, and keeps
            // the 14 from poll 3 out of the check after poll 10.
            ram.write_u32(next_game_state, 0x66);
        }
        if (poll == 9) {
            tally.check(ram.read_u32(next_game_state) == 0x66, "written at a poll without an entry");
        }
    }
    tally.check(ram.read_u32(next_game_state) == 0, "poll 10 next state %u", ram.read_u32(next_game_state));
    tally.finish();
}

TEST(SiPollDuties, FrameDividerAndForcedStateOverPolls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv force("QEV_FORCESTATE", "3:14 10");
    // A null value removes the variable for this test, so a setting in the caller's environment
    // cannot alter the divider of 1 expected in state 2.
    ScopedEnv hz("QEV_ATTRACT_HZ", nullptr);
    EXPECT_EXIT(first_polls_write_divider_and_forced_state(), ::testing::ExitedWithCode(0), "");
}

// The poll's HUD line and the HUD state's racing line follow one reading of QEV_HUD_TRACE.
[[noreturn]] void hud_lines_of_first_poll(bool traced) {
    Tally tally;
    test::EmulatedRam ram;
    // Capture has to start before the first poll, which prints the state line. hud_set_racing then
    // provides the second line by switching racing on.
    testing::internal::CaptureStdout();
    test::call(ram.rdram(), &qev::si_raw_start_dma, {1, block_address});
    qev::hud_set_racing(true);
    const std::string out = testing::internal::GetCapturedStdout();
    // Comparing with traced checks both directions: the line must appear when tracing is on and
    // must be absent when it is off.
    tally.check((out.find("[hud] state=0 ") != std::string::npos) == traced, "poll line: \"%s\"", out.c_str());
    tally.check((out.find("[hud] racing=1\n") != std::string::npos) == traced, "racing line: \"%s\"", out.c_str());
    tally.finish();
}

TEST(SiPollDuties, HudTraceOnlyForAValueNotStartingWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Here an empty value switches tracing on, unlike QEV_NO_RUMBLE_PAK, where an empty value
    // counts as not set.
    const std::vector<std::pair<const char*, bool>> cases = {
        {nullptr, false}, {"0", false}, {"0yes", false}, {"", true}, {"1", true}, {"yes", true}};
    for (const auto& [value, traced] : cases) {
        ScopedEnv hud("QEV_HUD_TRACE", value);
        EXPECT_EXIT(hud_lines_of_first_poll(traced), ::testing::ExitedWithCode(0), "") << (value ? value : "unset");
    }
}

// The game pauses a race by setting its pause flag (the s16 at 0x80025D76, which
// the replay module sets and clears); the replay flag (the s16 at 0x80025D8C) makes
// the race a playback, which is not driven. The poll hands both to the HUD.
[[noreturn]] void pause_and_replay_flags_reach_the_hud() {
    Tally tally;
    namespace globals = game::main_segment::game_globals;
    struct Case {
        const char* what;
        uint32_t flag; // 0: none set
        bool paused;
        bool racing;
    };
    // Each flag is set once through its guest_map name and once through its literal address, so an
    // offset that drifts in the map fails one case of the pair. Pausing leaves racing true; replay
    // clears racing without pausing.
    const Case cases[] = {
        {"no flag", 0, false, true},
        {"the game's pause flag", globals::record + globals::paused, true, true},
        {"the pause flag's address", 0x80025D76u, true, true},
        {"the game's replay flag", globals::record + globals::replay, false, false},
        {"the replay flag's address", 0x80025D8Cu, false, false},
    };
    for (const Case& c : cases) {
        // New RAM keeps one case's flag out of the next. The HUD state is not part of it and
        // carries over, so the replay cases also show that a poll clears an earlier pause.
        test::EmulatedRam ram;
        // A one-player race being driven: state 5, racing phase, the player's car.
        ram.write_u32(globals::record + globals::current_game_state, 5);
        ram.write_u16(globals::record + globals::race_phase, 3);
        ram.write_u32(globals::record + globals::players, 1);
        // In the guest's big-endian order this puts 1 in the first byte of the car data and 0 in
        // the next three.
        ram.write_u32(globals::record + globals::cars, 0x01000000u);
        if (c.flag != 0) {
            ram.write_u16(c.flag, 1);
        }
        test::call(ram.rdram(), &qev::si_raw_start_dma, {1, block_address});
        tally.check(qev::hud_is_paused() == c.paused, "%s: paused %d", c.what, qev::hud_is_paused());
        tally.check(qev::hud_is_racing() == c.racing, "%s: racing %d", c.what, qev::hud_is_racing());
    }
    tally.finish();
}

TEST(SiPollDuties, PauseAndReplayFlagsReachTheHud) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(pause_and_replay_flags_reach_the_hud(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace input_si_commands_test

// CONT's accessories: the answers of the pak and motor set-up folded into pakFlags, the
// pak id repair, and the motor switched on, off and reset, with the failures that stop it.
#include <gtest/gtest.h>

#include "controller_world.h"

namespace engine_test {
namespace controller_accessories_test {
namespace {

using namespace controller_world;

// Port 0 has a present pad before load() runs, and the single-port tests work on it. They write
// pakFlags directly and set the answers of the pak and motor routines, so each case starts from a
// state it chose itself.
class ControllerAccessories : public ControllerWorld {
protected:
    void SetUp() override {
        ControllerWorld::SetUp();
        pads()[0] = {.present = true};
        load();
    }
    uint8_t flags() { return port(0).u8(cont::port_state::pak_flags); }
    void set_flags(uint8_t value) { port(0).set_u8(cont::port_state::pak_flags, value); }
    // The status word of the pak handle of port 0, signed so that it compares with the PFS
    // constants.
    int32_t handle_status() { return static_cast<int32_t>(ram.read_u32(handle_of(0) + cp::pfs::status)); }
};

TEST_F(ControllerAccessories, ThePakProbeFoldsTheMountsAnswerIntoTheFlags) {
    // Each pair is the mount's answer and the flags expected after it. Starting from 0x2A (bits
    // 0x20, 0x08 and 0x02) shows that a recognised answer replaces the whole byte: answer 0 leaves
    // 0x01, not 0x2B. Answers 3 and 6 leave 0x2A as it was.
    const std::pair<int32_t, uint8_t> cases[] = {
        {0, 0x01}, {1, 0x00}, {2, 0x11}, {4, 0x20}, {10, 0x09}, {11, 0x04}, {3, 0x2A}, {6, 0x2A},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer);
        set_flags(0x2A); // kept by the answers without a meaning of their own
        answers()[init_pak] = {answer};
        // The counter is not reset between cases, so only the difference shows that one probe
        // makes one query.
        const int queries = status_queries();
        routine(cont::qzContProbePak_offset, {0});
        EXPECT_EQ(flags(), expected);
        EXPECT_EQ(status_queries(), queries + 1); // the status is queried first
    }
}

TEST_F(ControllerAccessories, TheRumbleProbeFoldsTheMotorsAnswerIntoTheFlags) {
    // mounted_again tells whether the probe must put PFS_INITIALIZED back into the handle's status
    // beside the motor's bit.
    struct Case {
        uint8_t before;
        int32_t answer;
        uint8_t after;
        bool mounted_again;
    };
    // Answer 0 sets 0x02 and keeps 0x01 but drops 0x10, so 0x11 becomes 0x03. Answer 4 gives 0x0A,
    // a motor marked as failed. Answer 11 gives 0x04 only when 0x01 is clear; 0x01 and 0x09 stay
    // as they are. Answer 5 changes nothing.
    const Case cases[] = {
        {0x00, 0, 0x02, false}, {0x01, 0, 0x03, true}, {0x11, 0, 0x03, true}, {0x00, 4, 0x0A, false},
        {0x01, 1, 0x00, false}, {0x00, 11, 0x04, false}, {0x01, 11, 0x01, false}, {0x09, 11, 0x09, false},
        {0x04, 5, 0x04, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int{c.before} << ", answer " << c.answer);
        set_flags(c.before);
        // Seeded with the motor's bit alone, so a PFS_INITIALIZED found afterwards can only come
        // from the probe.
        ram.write_u32(handle_of(0) + cp::pfs::status, static_cast<uint32_t>(cp::pfs::PFS_MOTOR_INITIALIZED));
        answers()[motor_init] = {c.answer};
        controller_world::calls().clear();
        routine(cont::qzContProbeRumble_offset, {0});
        EXPECT_EQ(flags(), c.after);
        ASSERT_EQ(calls_of(motor_init).size(), 1u);
        EXPECT_EQ(calls_of(motor_init)[0].words[1], handle_of(0));
        EXPECT_EQ(handle_status(),
                  cp::pfs::PFS_MOTOR_INITIALIZED | (c.mounted_again ? cp::pfs::PFS_INITIALIZED : 0));
    }
}

TEST_F(ControllerAccessories, RumbleStartNeedsAWorkingMotorAndAFailedWriteMarksThePak) {
    struct Case {
        uint8_t flags;
        bool resetting;
        uint32_t result;
        bool addressed;
    };
    // A start needs 0x02 set, 0x08 clear and no reset under way; 0x0A fails on its 0x08. A refused
    // start returns 0 without touching the motor.
    const Case cases[] = {
        {0x02, false, 1, true}, {0x03, false, 1, true}, {0x0A, false, 0, false},
        {0x00, false, 0, false}, {0x01, false, 0, false}, {0x02, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int{c.flags} << (c.resetting ? ", resetting" : ""));
        set_flags(c.flags);
        set_resetting(c.resetting);
        controller_world::calls().clear();
        EXPECT_EQ(slot(cont::slot::rumble_start, {0}).v0, c.result);
        ASSERT_EQ(calls_of(motor_access).size(), c.addressed ? 1u : 0u);
        if (c.addressed) {
            EXPECT_EQ(calls_of(motor_access)[0].words[0], handle_of(0));
            EXPECT_EQ(calls_of(motor_access)[0].words[1], 1u);
        }
    }
    set_resetting(false);

    // A failing write turns 0x02 into 0x0A, and that 0x08 then blocks the later start and stop
    // before they reach the motor.
    set_flags(0x02);
    answers()[motor_access] = {4};
    EXPECT_EQ(slot(cont::slot::rumble_start, {0}).v0, 0u);
    EXPECT_EQ(flags(), 0x0A);
    controller_world::calls().clear();
    EXPECT_EQ(slot(cont::slot::rumble_start, {0}).v0, 0u);
    EXPECT_EQ(slot(cont::slot::rumble_stop, {0}).v0, 0u);
    EXPECT_TRUE(calls_of(motor_access).empty());
}

TEST_F(ControllerAccessories, RumbleStopAddressesAWorkingMotorWhateverItAnswers) {
    // The second value serves both as the expected result and as the expected number of motor
    // accesses, since a stop that is let through makes exactly one.
    const std::pair<uint8_t, uint32_t> cases[] = {{0x02, 1}, {0x03, 1}, {0x0A, 0}, {0x00, 0}};
    for (const auto& [value, result] : cases) {
        SCOPED_TRACE(int{value});
        set_flags(value);
        set_resetting(true); // a stop does not look at the reset
        // A failing answer: unlike a start, the stop still returns 1 and leaves 0x08 clear.
        answers()[motor_access] = {4};
        controller_world::calls().clear();
        EXPECT_EQ(slot(cont::slot::rumble_stop, {0}).v0, result);
        EXPECT_EQ(calls_of(motor_access).size(), result);
        EXPECT_EQ(flags(), value);
        answers()[motor_access].clear();
    }
}

TEST_F(ControllerAccessories, RumbleResetSetsThePakUpAgainAndSendsFourMotorOffs) {
    struct Case {
        uint8_t flags;
        uint32_t result;
        bool mounted_again;
    };
    // Bit 0x02 alone decides here: 0x0A is reset although start and stop refuse it. Bit 0x01
    // decides only whether PFS_INITIALIZED is put back, as for 0x03.
    const Case cases[] = {{0x03, 1, true}, {0x02, 1, false}, {0x0A, 1, false}, {0x01, 0, false}, {0x00, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.flags});
        set_flags(c.flags);
        ram.write_u32(handle_of(0) + cp::pfs::status, static_cast<uint32_t>(cp::pfs::PFS_MOTOR_INITIALIZED));
        answers()[init_pak] = {3};
        answers()[motor_init] = {4}; // both answers are ignored
        controller_world::calls().clear();
        EXPECT_EQ(slot(cont::slot::rumble_reset, {0}).v0, c.result);
        // The order matters: pak set-up, motor set-up, then four writes. Without 0x02 no routine
        // is called at all.
        const std::vector<std::string> expected =
            c.result == 0 ? std::vector<std::string>{}
                          : std::vector<std::string>{init_pak, motor_init, motor_access, motor_access, motor_access,
                                                     motor_access};
        EXPECT_EQ(routines_called(), expected);
        for (const PakCall& call : calls_of(motor_access)) {
            EXPECT_EQ(call.words[1], 0u);
        }
        // The probes would have folded motor answer 4 into 0x0A; a reset leaves the flags alone.
        EXPECT_EQ(flags(), c.flags);
        EXPECT_EQ(handle_status(),
                  cp::pfs::PFS_MOTOR_INITIALIZED | (c.mounted_again ? cp::pfs::PFS_INITIALIZED : 0));
        answers().clear();
    }
}

TEST_F(ControllerAccessories, RumbleResetAllResetsThePortsInOrder) {
    for (uint32_t p = 0; p < 4; ++p) {
        // Only ports 1 and 3 have the motor bit, so ports 0 and 2 must be passed over.
        port(p).set_u8(cont::port_state::pak_flags, p == 1 || p == 3 ? 0x02 : 0x00);
    }
    slot(cont::slot::rumble_reset_all);
    std::vector<uint32_t> channels;
    for (const PakCall& call : calls_of(motor_init)) {
        // Word 2 of the motor set-up is the channel, which shows the order in which the ports were
        // visited.
        channels.push_back(call.words[2]);
    }
    EXPECT_EQ(channels, (std::vector<uint32_t>{1, 3}));
    // Two ports with four motor-offs each.
    EXPECT_EQ(calls_of(motor_access).size(), 8u);
}

TEST_F(ControllerAccessories, RepairMountsRepairsAndMountsAgainOnlyAWorkingPak) {
    struct Case {
        uint8_t flags;
        int32_t repair;
        uint32_t result;
        std::vector<std::string> routines;
        uint8_t after;
    };
    // Bit 0x01 lets the repair run, whether 0x10 or 0x08 is set beside it, and success leaves
    // plain 0x01. Repair answer 10 stops before the second mount and keeps 0x11. With 0x20 nothing
    // is called.
    const Case cases[] = {
        {0x11, 0, 1, {init_pak, repair_id, init_pak}, 0x01},
        {0x09, 0, 1, {init_pak, repair_id, init_pak}, 0x01},
        {0x11, 10, 0, {init_pak, repair_id}, 0x11},
        {0x20, 0, 0, {}, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.flags});
        set_flags(c.flags);
        // The pak probe would turn a mount answer of 2 into 0x11, yet a successful repair still
        // ends at 0x01.
        answers()[init_pak] = {2, 2}; // ignored
        answers()[repair_id] = {c.repair};
        controller_world::calls().clear();
        EXPECT_EQ(slot(cont::slot::pak_repair, {0}).v0, c.result);
        EXPECT_EQ(routines_called(), c.routines);
        EXPECT_EQ(flags(), c.after);
        for (const PakCall& call : calls_of(repair_id)) {
            EXPECT_EQ(call.words[0], handle_of(0));
        }
        answers().clear();
    }
}

} // namespace
} // namespace controller_accessories_test
} // namespace engine_test

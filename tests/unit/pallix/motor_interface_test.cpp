// Rumble through the motor calls and a fake input layer.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "pallix/controller.h"

namespace motor_interface_test {
namespace {

// Everything here is static because the input layer is handed plain function addresses, which
// carry no object. The state therefore outlives a test, and SetUp has to reset it.
struct FakeRumble {
    static inline pallix::ConnectedDeviceInfo info{0, 0};
    static inline std::vector<std::pair<int, bool>> calls;

    static void set_rumble(int port, bool on) { calls.emplace_back(port, on); }
    static pallix::ConnectedDeviceInfo get_connected_device_info(int port) { return info; }
};

constexpr uint32_t pfs = 0x80280000;
constexpr uint32_t mq = 0x80281000;

class MotorInterface : public ::testing::Test {
protected:
    void SetUp() override {
        FakeRumble::calls.clear();
        FakeRumble::info = {0, 0};
        pallix::set_input_callbacks({nullptr, nullptr, &FakeRumble::set_rumble, &FakeRumble::get_connected_device_info});
        // A non-zero fill lets a test tell a field that was written, even with 0, from one left
        // alone.
        ram.fill(pfs, 0x68, 0xAA);
    }
    // The callbacks are registered outside the fixture, so they would otherwise stay in place for
    // later tests in the same process.
    void TearDown() override { pallix::set_input_callbacks({}); }
    test::EmulatedRam ram;
};

TEST_F(MotorInterface, InitChecksTheDeviceAndItsPak) {
    struct Case {
        const char* name;
        bool has_device_info;
        pallix::ConnectedDeviceInfo info;
        int32_t result;
        uint32_t status;
    };
    // In `info` the first number selects the device and the second its pak. The first row pairs a
    // good {1, 1} with no query callback, so only the missing callback can cause its result.
    const Case cases[] = {
        {"no device information", false, {1, 1}, pallix::motor_no_controller, 0},
        {"nothing connected", true, {0, 0}, pallix::motor_no_controller, 0},
        {"another kind of device", true, {2, 1}, pallix::motor_no_controller, 0},
        {"controller without a pak", true, {1, 0}, pallix::motor_no_pak, 0},
        {"controller with a Controller Pak", true, {1, 2}, pallix::motor_wrong_pak, 0},
        {"controller with a Rumble Pak", true, {1, 1}, pallix::motor_ok, 8},
    };
    for (const Case& c : cases) {
        // Without a fresh fill, the queue address and channel written by the previous case would
        // satisfy the checks below.
        ram.fill(pfs, 0x68, 0xAA);
        FakeRumble::info = c.info;
        pallix::set_input_callbacks(
            {nullptr, nullptr, &FakeRumble::set_rumble,
             c.has_device_info ? &FakeRumble::get_connected_device_info : nullptr});
        EXPECT_EQ(pallix::motor_init(ram.rdram(), mq, pfs, 2), c.result) << c.name;
        EXPECT_EQ(ram.read_u32(pfs + 0x00), c.status) << c.name;
        // Queue, channel and the 0xFF byte are expected even when init fails; only the status word
        // tells the outcomes apart.
        EXPECT_EQ(ram.read_u32(pfs + 0x04), mq) << c.name;
        EXPECT_EQ(ram.read_u32(pfs + 0x08), 2u) << c.name;
        EXPECT_EQ(ram.read_u8(pfs + 0x65), 0xFF) << c.name;
        // The neighbouring byte must keep its fill, which catches a write that is too wide.
        EXPECT_EQ(ram.read_u8(pfs + 0x64), 0xAA) << c.name;
    }
}

TEST_F(MotorInterface, StartBeforeInitReturnsNotInitialisedWithoutRumble) {
    // The cleared bit is 8, the status a successful init leaves, so a mere non-zero test of the
    // word would wrongly pass.
    ram.write_u32(pfs, 0xFFFFFFF7); // every status bit but "motor initialised"
    EXPECT_EQ(pallix::motor_start(ram.rdram(), pfs), pallix::motor_not_initialised);
    EXPECT_EQ(pallix::motor_stop(ram.rdram(), pfs), pallix::motor_not_initialised);

    FakeRumble::info = {1, 0}; // a failed init leaves the record uninitialised too
    pallix::motor_init(ram.rdram(), mq, pfs, 0);
    EXPECT_EQ(pallix::motor_start(ram.rdram(), pfs), pallix::motor_not_initialised);
    EXPECT_TRUE(FakeRumble::calls.empty());
}

TEST_F(MotorInterface, InitialisedRecordSwitchesRumbleOnItsChannel) {
    FakeRumble::info = {1, 1};
    ASSERT_EQ(pallix::motor_init(ram.rdram(), mq, pfs, 3), pallix::motor_ok);
    EXPECT_EQ(pallix::motor_start(ram.rdram(), pfs), pallix::motor_ok);
    EXPECT_EQ(pallix::motor_stop(ram.rdram(), pfs), pallix::motor_ok);
    EXPECT_EQ(pallix::motor_access(ram.rdram(), pfs, 2), pallix::motor_ok);
    // Start and stop are given no channel, so the 3 must come from the record init filled; the
    // access flag 2 counts as on.
    const std::vector<std::pair<int, bool>> expected{{3, true}, {3, false}, {3, true}};
    EXPECT_EQ(FakeRumble::calls, expected);

    // The record in RAM still has status 8, so start gets past the initialised check and meets the
    // missing rumble callback.
    pallix::set_input_callbacks({});
    EXPECT_EQ(pallix::motor_start(ram.rdram(), pfs), pallix::motor_ok); // nothing to drive, still fine
}

} // namespace
} // namespace motor_interface_test

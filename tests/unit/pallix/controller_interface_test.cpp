// Controller calls answered from a fake input layer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "emulated_ram.h"
#include "external_messages_collect.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"

namespace controller_interface_test {
namespace {

// Connection and input are separate: info says what is plugged in, while has_input decides whether
// a read succeeds. A port can therefore be connected and still deliver nothing.
struct FakePort {
    pallix::ConnectedDeviceInfo info{0, 0};
    bool has_input = false;
    uint16_t buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct FakeInput {
    static inline std::array<FakePort, 4> ports{};
    static inline int polls = 0;

    static void poll_input() { ++polls; }
    // On failure the outputs are left as they were, so values set in a port without input must not
    // turn up in any result. at() throws for a port outside 0 to 3.
    static bool get_input(int port, uint16_t* buttons, float* x, float* y) {
        const FakePort& p = ports.at(port);
        if (!p.has_input) {
            return false;
        }
        *buttons = p.buttons;
        *x = p.x;
        *y = p.y;
        return true;
    }
    static pallix::ConnectedDeviceInfo get_connected_device_info(int port) { return ports.at(port).info; }

    // Resets the ports and the poll counter before registering. The third callback stays null, as
    // these tests do not use it.
    static void install() {
        ports = {};
        polls = 0;
        pallix::set_input_callbacks({&poll_input, &get_input, nullptr, &get_connected_device_info});
    }
};

// Four status records of 4 bytes take 16 bytes and four pad records of 6 bytes take 24, so the two
// arrays do not overlap.
constexpr uint32_t status_array = 0x80250000;
constexpr uint32_t pad_array = 0x80250100;

class ControllerInterface : public ::testing::Test {
protected:
    void SetUp() override {
        FakeInput::install();
        // Marker bytes show which fields a call leaves alone.
        ram.fill(status_array, 16, 0xEE);
        ram.fill(pad_array, 24, 0xEE);
    }
    // The callbacks are shared by the whole process, so they are removed to keep later tests from
    // reaching the fake.
    void TearDown() override { pallix::set_input_callbacks({}); }

    struct Status {
        uint16_t type;
        uint8_t status;
        uint8_t error;
        bool operator==(const Status&) const = default;
    };
    // Reads one record through console addresses: a 16-bit type, then one byte each for status and
    // error. Port 2 starts at status_array + 8.
    Status status_record(int port) {
        const uint32_t at = status_array + 4 * port;
        return {ram.read_u16(at), ram.read_u8(at + 2), ram.read_u8(at + 3)};
    }

    test::EmulatedRam ram;
};

// What a field reads as when it still holds the marker bytes from SetUp.
constexpr uint16_t untouched_u16 = 0xEEEE;
constexpr uint8_t untouched_u8 = 0xEE;

TEST_F(ControllerInterface, InitReportsConnectedDevicesAndTheirPaks) {
    struct Case {
        const char* name;
        std::array<pallix::ConnectedDeviceInfo, 4> devices;
        uint8_t pattern;
        std::array<Status, 4> records;
    };
    // For an empty port only the error byte is written, with 8; type and status keep their
    // markers.
    const Status absent{untouched_u16, untouched_u8, 8};
    // Bit n of the pattern stands for port n, so devices on ports 0, 1 and 3 give 1 + 2 + 8 =
    // 0x0B. A controller has type 5, and its status is 1 with either kind of pak and 0 without
    // one.
    const Case cases[] = {
        {"first port with a Rumble Pak", {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}, 0x01,
         {{{5, 1, 0}, absent, absent, absent}}},
        {"another kind of device counts as connected", {{{0, 0}, {2, 0}, {0, 0}, {0, 0}}}, 0x02,
         {{absent, {0, 0, 0}, absent, absent}}},
        {"controller pak and plain controllers", {{{1, 2}, {1, 0}, {0, 0}, {1, 1}}}, 0x0B,
         {{{5, 1, 0}, {5, 0, 0}, absent, {5, 1, 0}}}},
    };
    for (const Case& c : cases) {
        ram.fill(status_array, 16, 0xEE);
        for (int port = 0; port < 4; ++port) {
            FakeInput::ports[port].info = c.devices[port];
        }
        // Starting with all bits set shows that the pattern is replaced and not merely added to.
        uint8_t pattern = 0xFF;
        EXPECT_EQ(pallix::cont_init(ram.rdram(), 0x80260000, &pattern, status_array), 0);
        EXPECT_EQ(pattern, c.pattern) << c.name;
        for (int port = 0; port < 4; ++port) {
            EXPECT_EQ(status_record(port), c.records[port]) << c.name << ", port " << port;
        }
        // Initialization sets the channel count to the full four ports.
        EXPECT_EQ(pallix::cont_channel_count(), 4);
    }
}

TEST_F(ControllerInterface, WithoutDeviceInfoEveryPortHasNoResponse) {
    pallix::set_input_callbacks({});
    uint8_t pattern = 0xFF;
    pallix::cont_init(ram.rdram(), 0, &pattern, status_array);
    EXPECT_EQ(pattern, 0);
    // Restores the markers, so the records checked below come from the query and not from the
    // initialization.
    ram.fill(status_array, 16, 0xEE);
    pallix::cont_get_query(ram.rdram(), status_array);
    for (int port = 0; port < 4; ++port) {
        EXPECT_EQ(status_record(port), (Status{untouched_u16, untouched_u8, 8})) << port;
    }
}

TEST_F(ControllerInterface, QueryFillsOnlyThePolledChannels) {
    for (auto& port : FakeInput::ports) {
        port.info = {1, 0};
    }
    uint8_t pattern = 0;
    pallix::cont_init(ram.rdram(), 0, &pattern, status_array);
    ram.fill(status_array, 16, 0xEE);
    // This has to follow cont_init, which would set the count back to four.
    pallix::cont_set_ch(2);
    pallix::cont_get_query(ram.rdram(), status_array);
    EXPECT_EQ(status_record(0), (Status{5, 0, 0}));
    EXPECT_EQ(status_record(1), (Status{5, 0, 0}));
    // An unpolled channel does not even get an error byte, although a device is connected there.
    EXPECT_EQ(status_record(2), (Status{untouched_u16, untouched_u8, untouched_u8}));
    EXPECT_EQ(status_record(3), (Status{untouched_u16, untouched_u8, untouched_u8}));
}

TEST(ControllerChannels, SetChKeepsTheLowByteUpToFour) {
    // Only the low byte counts, and it is then capped at 4: 0x102 becomes 2, while 9 and 0xFF
    // become 4.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {0x102, 2}, {0xFF, 4}};
    for (const auto& [requested, expected] : cases) {
        EXPECT_EQ(pallix::cont_set_ch(requested), 0);
        EXPECT_EQ(pallix::cont_channel_count(), expected) << requested;
    }
}

TEST(ControllerStick, ConvertsToTheConsoleRange) {
    // The value is limited to the range from -1 to 1, multiplied by 80 and rounded to the nearest
    // integer: 0.99 gives 79.2 and so 79, 0.994 gives 79.52 and so 80. NaN and both infinities
    // become 0 instead of being limited to an end of the range.
    const std::pair<float, int8_t> cases[] = {
        {0.5f, 40},  {0.1f, 8},    {1.7f, 80},   {-1.0f, -80}, {-0.5f, -40}, {-3.0f, -80}, {0.0f, 0},
        {0.99f, 79}, {0.994f, 80}, {-0.994f, -80},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(pallix::stick_from_float(value), expected) << value;
    }
}

TEST_F(ControllerInterface, ReadDataWritesOnlyPortsWithInputInPolledChannels) {
    FakeInput::ports[0] = {{1, 0}, true, 0x8001, 0.5f, -1.0f};
    FakeInput::ports[1] = {{1, 0}, false, 0x1234, 0.3f, 0.3f}; // connected, but no input now
    FakeInput::ports[2] = {{1, 0}, true, 0x4000, 1.0f, 1.0f};  // beyond the channel count
    FakeInput::ports[3] = {{1, 0}, true, 0x2000, 0.1f, 0.1f};
    pallix::cont_set_ch(3);

    // The pads start at zero, so an error of 8 can only have been written by the call.
    pallix::ContPad pads[4]{};
    pallix::cont_get_read_data(pads);
    EXPECT_EQ(pads[0].error, 0);
    EXPECT_EQ(pads[1].error, 8);
    EXPECT_EQ(pads[2].error, 0);
    // Port 3 has input but lies beyond the three polled channels, so here it reports 8 just like
    // the port without input.
    EXPECT_EQ(pads[3].error, 8);

    // With two channels port 2 drops out as well, which leaves port 0 as the only one to be
    // written to emulated memory.
    pallix::cont_set_ch(2);
    pallix::write_cont_read_data(ram.rdram(), pad_array);
    EXPECT_EQ(ram.read_u16(pad_array), 0x8001);
    // The stick axes are signed bytes: 0.5 * 80 = 40 and -1.0 * 80 = -80.
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(pad_array + 2)), 40);
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(pad_array + 3)), -80);
    EXPECT_EQ(ram.read_u8(pad_array + 4), 0);
    // The sixth byte of the record is not written.
    EXPECT_EQ(ram.read_u8(pad_array + 5), untouched_u8);
    // Unlike cont_get_read_data, this call writes no error of 8 for a port without data; the whole
    // record stays as it was.
    for (int port = 1; port < 4; ++port) {
        const auto record = ram.read_bytes(pad_array + 6 * port, 6);
        EXPECT_EQ(record, std::vector<uint8_t>(6, untouched_u8)) << "port " << port;
    }
}

TEST_F(ControllerInterface, ReadDataWithoutGetInputReportsNoResponse) {
    pallix::set_input_callbacks({});
    pallix::cont_set_ch(4);
    pallix::ContPad pads[4]{};
    pallix::cont_get_read_data(pads);
    for (const auto& pad : pads) {
        EXPECT_EQ(pad.error, 8);
    }
    pallix::write_cont_read_data(ram.rdram(), pad_array);
    EXPECT_EQ(ram.read_bytes(pad_array, 24), std::vector<uint8_t>(24, untouched_u8));
}

// Starting a transfer completes at once with the game's SI event message.
TEST_F(ControllerInterface, StartCallsPostTheSiSlotMessage) {
    struct Case {
        const char* name;
        int32_t (*start)(uint8_t*, uint32_t);
        // How often one start call must poll the host input: starting a read polls once, starting
        // a query does not.
        int polls;
    };
    const Case cases[] = {
        {"start query", &pallix::cont_start_query, 0},
        {"start read", &pallix::cont_start_read_data, 1},
    };
    uint32_t mq = 0x80270000;
    for (const Case& c : cases) {
        FakeInput::polls = 0;
        pallix::set_event_message(ram.rdram(), pallix::event_si, mq, 0x5151);
        EXPECT_EQ(c.start(ram.rdram(), 0x80260000), 0);
        EXPECT_EQ(FakeInput::polls, c.polls) << c.name;
        const auto arrived = test::collect_messages({mq}, 1);
        ASSERT_EQ(arrived.size(), 1u) << c.name;
        EXPECT_EQ(arrived[0].message.msg, 0x5151u);
        // Bit 2 of the requeue flags decides whether an SI message is put back when its queue is
        // full, so the expectation follows the current flags.
        EXPECT_EQ(arrived[0].message.requeue, ((pallix::get_message_requeue_flags() >> 2) & 1u) != 0);

        // Without an SI slot the transfer still starts but nothing is posted.
        pallix::set_event_message(ram.rdram(), pallix::event_si, 0, 0);
        // Empties the pending messages, so the check below sees only what the second start posts.
        test::drain_external_messages();
        FakeInput::polls = 0;
        EXPECT_EQ(c.start(ram.rdram(), 0x80260000), 0);
        EXPECT_EQ(FakeInput::polls, c.polls) << c.name;
        const auto posted = test::take_available_queues();
        // Queue 0 is checked too, since a start that ignored the cleared slot would post to that
        // address.
        EXPECT_EQ(posted.count(0), 0u) << c.name;
        EXPECT_EQ(posted.count(mq), 0u) << c.name;
        // The next case gets its own queue address, so a late message from this one cannot be
        // counted for it.
        mq += 0x20;
    }
}

} // namespace
} // namespace controller_interface_test

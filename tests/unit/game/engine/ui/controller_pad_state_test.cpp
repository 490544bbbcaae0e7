// CONT's pad state through the runtime's read-out: the stick's dead zone and its two
// ranges, the buttons' edges between two frames, the state fed in from outside, and
// controllers and paks plugged in and pulled out as the poll sees them, with the callbacks.
#include <gtest/gtest.h>

#include <bit>

#include "controller_world.h"

namespace engine_test {
namespace controller_pad_state_test {
namespace {

using namespace controller_world;

class ControllerPadState : public ControllerWorld {
protected:
    float stick(uint32_t p, uint32_t axis) { return slot(cont::slot::get_stick, {p, axis}).f0; }
    uint32_t pressed(uint32_t p, uint32_t mask) { return slot(cont::slot::is_pressed, {p, mask}).v0; }
    uint32_t released(uint32_t p, uint32_t mask) { return slot(cont::slot::is_released, {p, mask}).v0; }
    uint32_t held(uint32_t p, uint32_t mask) { return slot(cont::slot::is_held, {p, mask}).v0; }
    void set_raw(uint32_t p, uint16_t prev, uint16_t now, int32_t x, int32_t y) {
        slot(cont::slot::set_raw, {p, prev, now, static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    }
};

TEST_F(ControllerPadState, TheStickHasADeadZoneOfSevenAndReachesOneAtSixtyEightAndSeventy) {
    pads()[0] = {.present = true};
    load();
    struct Case {
        int32_t raw;
        float x, y;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f},          {6, 0.0f, 0.0f},
        {-6, 0.0f, 0.0f},         {7, 0.0f, 0.0f},
        {-7, 0.0f, 0.0f},         {8, 1.0f / 61.0f, 1.0f / 63.0f},
        {-8, -1.0f / 61.0f, -1.0f / 63.0f}, {68, 1.0f, 61.0f / 63.0f},
        {69, 1.0f, 62.0f / 63.0f}, {70, 1.0f, 1.0f},
        {100, 1.0f, 1.0f},        {127, 1.0f, 1.0f},
        {-68, -1.0f, -61.0f / 63.0f}, {-70, -1.0f, -1.0f},
        {-128, -1.0f, -1.0f},     {0x108, 1.0f / 61.0f, 1.0f / 63.0f}, // only the low byte counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        set_raw(0, 0, 0, c.raw, c.raw);
        EXPECT_EQ(stick(0, 0), c.x);
        EXPECT_EQ(stick(0, 1), c.y);
    }
}

TEST_F(ControllerPadState, EachPollShiftsTheButtonsAndReadsTheStickFromTheRuntime) {
    pads()[1] = {.present = true, .buttons = 0x8010, .raw_x = 40, .raw_y = -80};
    pads()[0] = {.present = true};
    load();
    update();
    EXPECT_EQ(slot(cont::slot::get_buttons, {1}).v0, 0x8010u);
    EXPECT_EQ(port(1).u16(cont::port_state::prev_buttons), 0u);
    EXPECT_EQ(stick(1, 0), 33.0f / 61.0f);
    EXPECT_EQ(stick(1, 1), -1.0f);

    const uint32_t out = alloc(8);
    slot(cont::slot::get_raw, {1, out, out + 4, out + 5});
    EXPECT_EQ(ram.read_u16(out), 0x8010u);
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(out + 4)), 40);
    EXPECT_EQ(static_cast<int8_t>(ram.read_u8(out + 5)), -80);

    pads()[1].buttons = 0x0010;
    update();
    EXPECT_EQ(port(1).u16(cont::port_state::prev_buttons), 0x8010u);
    EXPECT_EQ(port(1).u16(cont::port_state::buttons), 0x0010u);
    // The read-out's raw bytes stay in the record when the stick is fed in from outside.
    set_raw(1, 0, 0, 68, -70);
    EXPECT_EQ(stick(1, 0), 1.0f);
    EXPECT_EQ(stick(1, 1), -1.0f);
    EXPECT_EQ(port(1).s8(cont::port_state::raw_x), 40);
    EXPECT_EQ(port(1).s8(cont::port_state::raw_y), -80);
    EXPECT_EQ(stick(1, 2), 0.0f); // the third word, cleared by the reset at load
}

TEST_F(ControllerPadState, PressedAndReleasedHoldForOneFrameAndAnyBitOfTheMaskCounts) {
    pads()[0] = {.present = true};
    load();
    constexpr uint16_t A = 0x8000, B = 0x4000;
    struct Frame {
        uint16_t buttons;
        uint32_t mask;
        uint32_t held, pressed, released;
    };
    const Frame frames[] = {
        {A, A, 1, 1, 0},         // pressed in its first frame
        {A, A, 1, 0, 0},         // held over two polls: pressed no more
        {A | B, A | B, 1, 0, 0}, // a bit of the mask was down before
        {B, A, 0, 0, 1},         // released in the frame after it was let go
        {B, A, 0, 0, 0},
        {B, 0, 0, 0, 0},         // mask 0: nothing
        {0, B, 0, 0, 1},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        pads()[0].buttons = frames[i].buttons;
        update();
        EXPECT_EQ(held(0, frames[i].mask), frames[i].held);
        EXPECT_EQ(pressed(0, frames[i].mask), frames[i].pressed);
        EXPECT_EQ(released(0, frames[i].mask), frames[i].released);
    }
}

TEST_F(ControllerPadState, SetStateStoresTheButtonsAndTheFloatsAsGiven) {
    pads()[0] = {.present = true};
    load();
    slot(cont::slot::set_state, {0, 0x12348008u, 0xABCD8000u, std::bit_cast<uint32_t>(-0.25f),
                                 std::bit_cast<uint32_t>(3.5f)});
    EXPECT_EQ(port(0).u16(cont::port_state::prev_buttons), 0x8008u);
    EXPECT_EQ(port(0).u16(cont::port_state::buttons), 0x8000u);
    EXPECT_EQ(stick(0, 0), -0.25f);
    EXPECT_EQ(stick(0, 1), 3.5f); // not clamped: the caller's values stand
    EXPECT_EQ(released(0, 0x0008), 1u);
    EXPECT_EQ(pressed(0, 0x8000), 0u); // down before as well
}

TEST_F(ControllerPadState, APluggedControllerIsSetUpAtTheNextQueryAndAPulledOneForgotten) {
    pads()[0] = {.present = true};
    pads()[1] = {.present = true};
    load();
    slot(cont::slot::set_connect_callback, {connect_callback_address});
    update_until_query();

    pads()[1].present = false;
    update_until_query();
    EXPECT_EQ(slot(cont::slot::is_present, {1}).v0, 0u);
    std::vector<PakCall> connects = calls_of(connect_callback);
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].words[0], 1u);
    EXPECT_EQ(connects[0].words[1], 0u);

    controller_world::calls().clear();
    pads()[1] = {.present = true, .pak = true, .buttons = 0x2000};
    answers()[init_pak] = {2}; // a new pak
    answers()[motor_init] = {11};
    update_until_query();
    EXPECT_EQ(slot(cont::slot::is_present, {1}).v0, 1u);
    EXPECT_EQ(routines_called(), (std::vector<std::string>{init_pak, motor_init, connect_callback}));
    connects = calls_of(connect_callback);
    EXPECT_EQ(connects.at(0).words[0], 1u);
    EXPECT_EQ(connects.at(0).words[1], 1u);
    EXPECT_EQ(port(1).u8(cont::port_state::pak_flags), cont::pak_flag::controller_pak | cont::pak_flag::new_pak);
    // The port is read in the same frame, from the read-out its reset cleared; the next
    // frame gives its buttons, new then.
    EXPECT_EQ(slot(cont::slot::get_buttons, {1}).v0, 0u);
    update();
    EXPECT_EQ(slot(cont::slot::get_buttons, {1}).v0, 0x2000u);
    EXPECT_EQ(pressed(1, 0x2000), 1u);
}

TEST_F(ControllerPadState, APortAbsentAtLoadAboveTheHighestPresentOneIsNeverVisited) {
    pads()[0] = {.present = true};
    load();
    slot(cont::slot::set_connect_callback, {connect_callback_address});
    pads()[2] = {.present = true, .buttons = 0x8000};
    update_until_query();
    update();
    EXPECT_EQ(slot(cont::slot::is_present, {2}).v0, 0u);
    EXPECT_EQ(slot(cont::slot::get_buttons, {2}).v0, 0u);
    EXPECT_TRUE(calls_of(connect_callback).empty());
}

TEST_F(ControllerPadState, ARumblePakSwappedForAControllerPakIsReportedOutThenIn) {
    pads()[0] = {.present = true, .pak = true};
    pads()[1] = {.present = true};
    answers()[init_pak] = {1};
    answers()[motor_init] = {0};
    load();
    ASSERT_EQ(port(0).u8(cont::port_state::pak_flags), cont::pak_flag::rumble_pak);
    slot(cont::slot::set_pak_callback, {pak_callback_address});

    // The runtime answers a port without a pak with status 0, which changes nothing; the
    // console's status 2 (pulled) is written over port 0's record once the query is past it.
    pads()[0].pak = false;
    update_until_query();
    EXPECT_EQ(port(0).u8(cont::port_state::pak_flags), cont::pak_flag::rumble_pak);
    EXPECT_TRUE(calls_of(pak_callback).empty());
    pads()[0].pak = true;
    after_device_lookup() = [this](int looked_up) {
        if (looked_up == 1) {
            ram.write_u8(game::main_segment::controller_setup::status_array + cont::status::status,
                         cont::status::pak_pulled);
        }
    };
    update_until_query();
    after_device_lookup() = nullptr;
    std::vector<PakCall> changes = calls_of(pak_callback);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].words[0], 0u);
    EXPECT_EQ(changes[0].words[1], cont::pak_flag::rumble_pak);
    EXPECT_EQ(changes[0].words[2], 0u);
    EXPECT_EQ(port(0).u8(cont::port_state::pak_flags), 0u);

    controller_world::calls().clear();
    answers()[init_pak] = {0};
    answers()[motor_init] = {11};
    update_until_query();
    EXPECT_EQ(routines_called(), (std::vector<std::string>{init_pak, motor_init, pak_callback}));
    changes = calls_of(pak_callback);
    EXPECT_EQ(changes.at(0).words[0], 0u);
    EXPECT_EQ(changes.at(0).words[1], 0u);
    EXPECT_EQ(changes.at(0).words[2], cont::pak_flag::controller_pak);
}

} // namespace
} // namespace controller_pad_state_test
} // namespace engine_test

// The control and query exports on the drivers' world: the camera cycling through the
// race order from the last place, past the leader back to the last, with what it hands
// the camera for an AI car and for a human; the selected car driven from outside and
// its speed; the lookups between indices and display objects, which skip inactive
// drivers; the two words the exports store and the exports that do nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_control_test {
namespace {

namespace camm_slot = game::car::camera::slot;

// Calls the module's exports by slot on a world of three drivers, with the camera module as a spy.
// Cycling the camera moves through the race order and leaves two cells behind, the node being
// shown and the index of the selected driver. The exports that drive the selected car and report
// its speed work from that second cell, which a test may also write directly. The remaining tests
// check lookups, stored words and exports that must leave no trace.
class DriversControl : public DriversWorld {
protected:
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(1, 3);
        init_drivers();
    }
    // Read as signed because -1 stands for no AI car selected, as when the camera shows the human.
    int32_t selected() { return static_cast<int32_t>(cell_word(aimd::state::selected_driver)); }
};

TEST_F(DriversControl, TheCameraCyclesFromTheLastPlaceToTheLeaderAndRoundAgain) {
    // The AI cars at 54, 48, 42; the human last.
    const uint32_t human = add_human(10.0f);
    const uint32_t motion = alloc(0x200);
    const uint32_t own = alloc(16);
    ram.write_u32(own, motion);
    ram.write_u32(motion, 0x80345670u);
    const uint32_t camera = alloc(0x200);
    struct Visit {
        uint32_t node;
        int32_t selected;
    };
    const uint32_t n0 = word(driver(0) + aimd::driver::rank_node);
    const uint32_t n1 = word(driver(1) + aimd::driver::rank_node);
    const uint32_t n2 = word(driver(2) + aimd::driver::rank_node);
    // Six calls over four cars show the whole round: the last place first, then up to the leader,
    // then back to the last. Starting the list with the human also proves that the first call
    // begins at the end of the order.
    const Visit visits[] = {{human, -1}, {n2, 2}, {n1, 1}, {n0, 0}, {human, -1}, {n2, 2}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.selected);
        // The log is emptied for each visit, so the count of two camera calls below belongs to one
        // step of the cycle.
        spy_calls().clear();
        aimd_call(aimd::slot::cycle_camera, {own, camera});
        EXPECT_EQ(cell_word(aimd::state::camera_node), v.node);
        EXPECT_EQ(selected(), v.selected);
        const std::vector<SpyCall> calls = calls_to(camm_tag, camm_slot::set_attributes);
        ASSERT_EQ(calls.size(), 2u);
        // The first call carries 1 for the human and 0 for an AI car. The second names the car to
        // follow and where to find its place.
        EXPECT_EQ(calls[0].registers(), (std::array<uint32_t, 4>{camera, 17, v.selected < 0 ? 1u : 0u, 0}));
        const uint32_t d = v.selected < 0 ? 0 : driver(static_cast<uint32_t>(v.selected));
        const uint32_t target = d == 0 ? own : word(d + aimd::driver::car);
        // For an AI car the place is the address of a field in the driver record. For the human it
        // is found through two pointers, from own to the motion record and from its first word
        // plus 0x100, so the expected address is 0x80345770.
        const uint32_t place = d == 0 ? 0x80345670u + 0x100 : d + aimd::driver::track_pos;
        EXPECT_EQ(calls[1].registers(), (std::array<uint32_t, 4>{camera, 11, target, 19}));
        // The first four arguments travel in registers, so the fifth and sixth are looked up
        // separately by their position among the call's words.
        EXPECT_EQ(calls[1].words[4], place);
        EXPECT_EQ(calls[1].words[5], 0u);
    }
}

TEST_F(DriversControl, AnEmptyRaceOrderLeavesTheCameraAlone) {
    unload_drivers();
    // Loading with no drivers and adding no human leaves nobody to show. The export must then
    // return before it touches the camera or the node cell.
    load_drivers(1, 0);
    aimd_call(aimd::slot::cycle_camera, {alloc(16), alloc(16)});
    EXPECT_TRUE(calls_to(camm_tag).empty());
    EXPECT_EQ(cell_word(aimd::state::camera_node), 0u);
}

TEST_F(DriversControl, TheSelectedCarIsDrivenFromOutside) {
    EXPECT_EQ(aimd_call(aimd::slot::drive_selected, {1, 0, 0, bits(0.5f)}).v0, 0u) << "none selected";
    const uint32_t speeds = alloc(8);
    // The -7 values are markers. With no car selected the export must leave both outputs as they
    // are, instead of writing zeros.
    put_floats(speeds, {-7.0f, -7.0f});
    aimd_call(aimd::slot::selected_speed, {speeds, speeds + 4});
    EXPECT_EQ(floats_at(speeds, 2), (std::vector<float>{-7.0f, -7.0f}));

    ram.write_u32(cell_address(aimd::state::selected_driver), 1);
    const uint32_t d = driver(1);
    const float top = field(d, aimd::driver::top_speed);
    struct Case {
        uint32_t accelerate, half, reverse;
        float steering, speed;
        float target;
        int16_t outside;
    };
    // Accelerating aims at top speed and the half flag halves it. The half flag alone aims at 0,
    // and with no flag the present speed is kept. Reverse makes the target negative whichever way
    // the car moves, so 6 and -6 both give -6. Outside control drops to 0 only when no flag is set
    // and the steering is zero, with -0.0 counting as zero.
    const Case cases[] = {
        {1, 0, 0, 0.0f, 5.0f, top, 1},         {1, 1, 0, 0.0f, 5.0f, top * 0.5f, 1},
        {0, 1, 0, 0.25f, 5.0f, 0.0f, 1},       {0, 0, 0, 0.25f, 5.0f, 5.0f, 1},
        {0, 0, 0, 0.0f, 5.0f, 5.0f, 0},        {0, 0, 0, -0.0f, 5.0f, 5.0f, 0},
        {0, 0, 1, 0.3f, 6.0f, -6.0f, 1},       {0, 0, 1, 0.3f, -6.0f, -6.0f, 1},
        {1, 0, 1, 0.0f, 6.0f, -top, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accelerate * 100 + c.half * 10 + c.reverse);
        ram.write_f32(d + aimd::driver::forward_speed, c.speed);
        EXPECT_EQ(aimd_call(aimd::slot::drive_selected, {c.accelerate, c.half, c.reverse, bits(c.steering)}).v0, 1u);
        EXPECT_EQ(field(d, aimd::driver::target_speed), c.target);
        EXPECT_EQ(field_s16(d, aimd::driver::outside_control), c.outside);
        // The bits are compared, not the values, because -0.0 equals 0.0 as a float. The steering
        // word must be stored unchanged, sign included.
        EXPECT_EQ(ram.read_u32(d + aimd::driver::outside_steering), bits(c.steering));
    }
    aimd_call(aimd::slot::selected_speed, {speeds, speeds + 4});
    // The first value is the forward speed of 6 written by the last case, not the target of minus
    // top speed.
    EXPECT_EQ(floats_at(speeds, 2), (std::vector<float>{6.0f, 0.0f}));
}

TEST_F(DriversControl, IndicesAndDisplayObjectsMapOnlyForActiveDrivers) {
    const uint32_t objects[] = {word(driver(0) + aimd::driver::display_object),
                                word(driver(1) + aimd::driver::display_object),
                                word(driver(2) + aimd::driver::display_object)};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int32_t>(aimd_call(aimd::slot::find_driver_by_object, {objects[i]}).v0), i);
        EXPECT_EQ(aimd_call(aimd::slot::driver_object, {static_cast<uint32_t>(i)}).v0, objects[i]);
    }
    // Clearing the active flag hides driver 1 in both directions, though its display object is
    // still in the record.
    ram.write_u16(driver(1) + aimd::driver::active, 0);
    EXPECT_EQ(static_cast<int32_t>(aimd_call(aimd::slot::find_driver_by_object, {objects[1]}).v0), -1);
    // Index 1 is inactive and the others lie outside the three loaded drivers. The last one has a
    // low half of 9, so cutting it to 16 bits still finds nobody.
    for (const uint32_t index : {1u, 3u, 7u, 0xFFFFu, 0x10000u + 9}) {
        EXPECT_EQ(static_cast<int32_t>(aimd_call(aimd::slot::driver_object, {index}).v0), -1) << index;
    }
    // Only the low 16 bits name the driver.
    EXPECT_EQ(aimd_call(aimd::slot::driver_object, {0x30002u}).v0, objects[2]);
    EXPECT_EQ(static_cast<int32_t>(aimd_call(aimd::slot::find_driver_by_object, {0xFFFFu}).v0), -1);
}

TEST_F(DriversControl, TheWordExportsStoreAndTheEmptyOnesDoNothing) {
    // The value needs more than 16 bits, so the comparison below would show a store that kept only
    // the low half.
    aimd_call(aimd::slot::suspend_body_callbacks, {0x12345u});
    aimd_call(aimd::slot::set_behaviour_word, {0xABCu});
    EXPECT_EQ(cell_word(aimd::state::callbacks_suspended), 0x12345u);
    EXPECT_EQ(cell_word(aimd::state::behaviour_word), 0xABCu);
    std::vector<uint32_t> before;
    // Copies the module's whole zero-initialised area word by word, so a write by one of the empty
    // exports that changes a word there shows up as a difference.
    for (uint32_t at = aimd::state::image_end; at < aimd::state::image_end + aimd::state::bss_bytes; at += 4) {
        before.push_back(cell_word(at));
    }
    spy_calls().clear();
    aimd_call(aimd::slot::no_operation);
    aimd_call(aimd::slot::tuning_hook, {0x55});
    aimd_call(aimd::slot::empty_export);
    aimd_call(aimd::slot::shutdown);
    std::vector<uint32_t> after;
    for (uint32_t at = aimd::state::image_end; at < aimd::state::image_end + aimd::state::bss_bytes; at += 4) {
        after.push_back(cell_word(at));
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace drivers_control_test
} // namespace engine_test

// aimd's entry and race set-up on the drivers' world: the driver count from the humans
// and the request (never past seven), the difficulty record and the scaled grip-loss
// time from the image's tables, the neighbours it acquires, at two load addresses; the
// drivers on their grid places after the humans, with their profile numbers, top
// speeds, car objects, bodies and race-order nodes; the debug marker on its switch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_setup_test {
namespace {

namespace dobj_slot = game::engine::display_objects::slot;
namespace cara_slot = game::car::car::slot;
namespace u = pass_routine;

// The fixture leaves loading to each test: load_drivers runs the module's entry, init_drivers then
// fills the driver records. Settings that the entry copies, such as the debug marker, must be in
// RAM before load_drivers.
class DriversSetup : public DriversWorld {
protected:
    uint32_t car_of(uint32_t d) { return word(d + aimd::driver::car); }
};

TEST_F(DriversSetup, EntryCountsDriversAndSelectsTheDifficultyRecordAtEachLoad) {
    struct Case {
        int32_t humans, requested, difficulty, track;
        // Drivers expected after the limits: three humans leave room for 5 of the 7 requested,
        // since the field holds eight, while with no humans a request for 8 still gives 7.
        int32_t count;
        uint32_t group;
    };
    // The track's group byte: track 2 reads the rear probe's z bytes (group 2), track 0
    // the low byte of its y (group 0), track 5 the table past the probe.
    const Case cases[] = {{3, 7, 1, 2, 5, 2}, {1, 3, 0, 0, 3, 0}, {0, 8, 3, 5, 7, 5}, {4, 2, 2, 1, 2, 1}};
    // Taken from the image rather than from the loaded cell, because the entry scales the cell;
    // each case must start from the unscaled time and not from the previous case's product.
    const float image_time = image_float(aimd::state::contact_grip_loss_time);
    uint32_t previous_base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // A value other than 0 or 1 shows that the entry copies the whole word into debug_switch
        // instead of reducing it to a flag.
        ram.write_u32(aimd::game_settings::debug_marker, 0x5A);
        load_drivers(c.humans, c.requested, c.difficulty, c.track);
        EXPECT_NE(aimd::module.base(), previous_base);
        previous_base = aimd::module.base();
        EXPECT_EQ(static_cast<int32_t>(cell_word(aimd::state::human_count)), c.humans);
        EXPECT_EQ(static_cast<int32_t>(cell_word(aimd::state::driver_count)), c.count);
        EXPECT_EQ(cell_word(aimd::state::debug_switch), 0x5Au);
        // Records are 20 bytes, four difficulties to a group, so a group spans 80. The first case,
        // group 2 at difficulty 1, lands 2 * 80 + 1 * 20 = 180 bytes into the table.
        EXPECT_EQ(cell_word(aimd::state::difficulty_record),
                  cell_address(aimd::state::difficulty_records) + c.group * 80 + static_cast<uint32_t>(c.difficulty) * 20);
        // The factors are consecutive floats indexed by difficulty, so difficulty 3 reads the one
        // 12 bytes in. The comparison is exact, as one multiplication rounds the same way on both
        // sides.
        EXPECT_EQ(cell_float(aimd::state::contact_grip_loss_time),
                  image_time * image_float(aimd::state::difficulty_factors + 4 * c.difficulty));
        EXPECT_NE(cell_word(aimd::state::player_module), 0u);
        EXPECT_EQ(cell_word(aimd::state::player_module), acquire(plyr_tag));
        EXPECT_EQ(cell_word(aimd::state::car_module), acquire(cara_tag));
        EXPECT_EQ(cell_word(aimd::state::motion_module), acquire(motn_tag));
        // The three comparisons above acquired the neighbours once more just to learn their
        // addresses; those references are given back here.
        for (const uint32_t tag : {plyr_tag, cara_tag, motn_tag}) {
            release(tag);
        }
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_NE(static_cast<int32_t>(cell_word(aimd::state::profile_slots + 4 * k)), -1);
        }
        // Fresh state with each load: W and the countdown come from the image again.
        EXPECT_EQ(cell_word(aimd::state::best_human_position), image_word(aimd_tag, aimd::state::best_human_position));
        unload_drivers();
        for (const uint32_t tag : {plyr_tag, cara_tag, motn_tag}) {
            release(tag);
        }
        // The block is deliberately kept, so the space just freed is not handed out again at the
        // same address. Without it the base comparison at the top of the loop could fail.
        ASSERT_NE(alloc(0xA000), 0u); // the next load lands elsewhere
    }
}

TEST_F(DriversSetup, DriversTakeTheGridPlacesAfterTheHumans) {
    // This offset and the 1.5 passed to init_drivers both add to the grid distance, so each car
    // stands 4 further along than its grid entry says.
    ram.write_f32(aimd::game_settings::start_distance_offset, 2.5f);
    load_drivers(3, 7, 1);
    // Filled with -1 so that the check on start further down can only pass if the set-up wrote all
    // three components.
    const uint32_t start = vec3(-1, -1, -1);
    init_drivers(start, 1.5f, 12.0f);
    ASSERT_EQ(cell_word(aimd::state::grid), grid_);
    const float dt_scale = float_at(cell_word(aimd::state::difficulty_record) + aimd::tuning::speed_scale);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const uint32_t d = driver(i);
        // Places 0 to 2 belong to the three humans, so driver 0 takes place 3. An entry holds the
        // lateral first and the distance four bytes after it.
        const uint32_t place = grid_ + (3 + i) * aimd::grid_entry::size;
        const float lateral = float_at(place);
        const float distance = float_at(place + 4) + 1.5f + 2.5f;
        EXPECT_FLOAT_EQ(field(d, aimd::driver::track_distance), distance);
        EXPECT_EQ(field(d, aimd::driver::track_lateral), lateral);
        // The ladder: centre line x = 0 along +y, width 8, flat.
        EXPECT_EQ(vec_at(d + aimd::driver::position), (std::vector<float>{lateral * 4.0f, distance, 0.0f}));
        EXPECT_EQ(vec_at(d + aimd::driver::forward), (std::vector<float>{0, 1, 0}));
        EXPECT_EQ(vec_at(d + aimd::driver::right), (std::vector<float>{1, 0, 0}));
        EXPECT_EQ(vec_at(d + aimd::driver::up), (std::vector<float>{0, 0, 1}));
        // The lateral is a fraction of half the road width: 0.5 on this road of width 8 is 2 units
        // from the centre line, the same as the x position above.
        EXPECT_EQ(field(d, aimd::driver::lateral_offset), lateral * 8.0f * 0.5f);
        // The current matrix is the first 16 floats of the driver record; the previous one must
        // start as its copy.
        EXPECT_EQ(floats_at(d + aimd::driver::previous_matrix, 16), floats_at(d, 16));
        const std::vector<float> rest = vec_at(cell_address(aimd::state::rest_vector));
        EXPECT_EQ(vec_at(d + aimd::driver::angular_velocity), rest);
        // The initial speed of 12 goes into the forward component and the rest vector supplies the
        // other two. Local and world velocity agree here only because the car's axes coincide with
        // the world's.
        EXPECT_EQ(vec_at(d + aimd::driver::local_velocity), (std::vector<float>{rest[0], 12.0f, rest[2]}));
        EXPECT_EQ(vec_at(d + aimd::driver::world_velocity), (std::vector<float>{rest[0], 12.0f, rest[2]}));
        EXPECT_EQ(field_s16(d, aimd::driver::active), 1);
        EXPECT_EQ(field_s16(d, aimd::driver::index), static_cast<int16_t>(i));
        EXPECT_EQ(field_s16(d, aimd::driver::engine_sound_kind), 3);
        EXPECT_EQ(ram.read_u8(d + aimd::driver::ground_state), 1);

        // Five drivers at level 1: N0 = 7 + 6 - 5, numbers 9.. and profiles 2..
        const int32_t number = 9 + static_cast<int32_t>(i);
        // Numbers end on the last of the level's seven: five drivers at level 1 get 9 to 13, where
        // a full field would start at 7.
        EXPECT_EQ(static_cast<int32_t>(word(car_of(d) + aimd::car_record::profile_number)), number);
        EXPECT_EQ(word(car_of(d) + aimd::car_record::profile_kind), 12u);
        // The number modulo 7 picks a 36-byte profile, so 9 uses profile 2 and 13 uses profile 6.
        // Its first float scales the top speed, the second is the look-ahead time, and the gains
        // start at 0x14.
        const uint32_t p = cell_address(aimd::state::profiles) + static_cast<uint32_t>(number % 7) * 36;
        EXPECT_EQ(word(d + aimd::driver::behaviour_gains), p + 0x14);
        EXPECT_EQ(field(d, aimd::driver::look_ahead_time), float_at(p + 4));
        const float top = image_float(aimd::state::top_speed_factor) * dt_scale * float_at(p);
        EXPECT_EQ(field(d, aimd::driver::top_speed), top);
        // The difficulty's speed scale enters twice here, once within the top speed and once more
        // for the target. Both comparisons are exact, so the order of the multiplications matters.
        EXPECT_EQ(field(d, aimd::driver::target_speed), top * dt_scale);
        EXPECT_EQ(field(d, aimd::driver::top_speed_scale), 1.0f);

        const uint32_t node = word(d + aimd::driver::rank_node);
        EXPECT_EQ(word(node + aimd::rank_node::driver), d);
        EXPECT_EQ(word(node + aimd::rank_node::car), car_of(d));
        // The node points into the driver record instead of holding a copy, so the race order
        // reads the track position that the driver updates.
        EXPECT_EQ(word(node + aimd::rank_node::track_pos), d + aimd::driver::track_pos);
        EXPECT_EQ(stand_in_offsets(d), (std::vector<uint32_t>{u::create_body, u::feed_car_object}));
    }
    // The grid runs back from the first place, so the first driver leads the order.
    EXPECT_EQ(aimd_call(aimd::slot::leader_node).v0, word(driver(0) + aimd::driver::rank_node));
    EXPECT_EQ(floats_at(start, 3), (std::vector<float>{2.0f, 60.0f - 18.0f + 4.0f, 10.0f}));

    const std::vector<SpyCall> created = calls_to(cara_tag, cara_slot::create_car);
    ASSERT_EQ(created.size(), 5u);
    EXPECT_EQ(created[0].words[1], word(driver(0) + aimd::driver::display_object));
    const std::vector<SpyCall> tags = calls_to(cara_tag, cara_slot::set);
    ASSERT_EQ(tags.size(), 5u);
    // (car, 5:1, 7:1, 3:1, 24:1, 25: 0.0 as a double in an even word pair, 4:1, 0); the
    // car module reads tag 24's value as a word.
    const uint32_t expected[] = {car_of(driver(0)), 5, 1, 7, 1, 3, 1, 24, 1, 25, 0, 0, 4, 1, 0};
    for (size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(tags[0].words[k], expected[k]) << k;
    }
    const std::vector<SpyCall> models = calls_to(dobj_tag, dobj_slot::set_model);
    ASSERT_EQ(models.size(), 5u);
    EXPECT_EQ(models[0].words[1], 89u);
    EXPECT_TRUE(calls_to(dobj_tag, dobj_slot::add_flags).empty()) << "no marker without the switch";
}

TEST_F(DriversSetup, ProfileNumbersRunSevenPerLevelUpToLevelTwo) {
    struct Case {
        int32_t difficulty, requested, first;
    };
    // The first number is 7 * min(difficulty, 2) + 7 - requested. Difficulty 0 with 5 cars gives
    // 2, and difficulty 3 gives 14 just as difficulty 2 does.
    const Case cases[] = {{0, 7, 0}, {2, 7, 14}, {3, 7, 14}, {0, 5, 2}, {1, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty * 10 + c.requested);
        // This counter lives in the fixture and outlasts unload_drivers, so each case has to start
        // it over.
        cars_given_ = 0;
        load_drivers(0, c.requested, c.difficulty);
        init_drivers();
        for (int32_t i = 0; i < c.requested; ++i) {
            const uint32_t d = driver(static_cast<uint32_t>(i));
            const int32_t number = static_cast<int32_t>(word(car_of(d) + aimd::car_record::profile_number));
            EXPECT_EQ(number, c.first + i);
            EXPECT_EQ(word(d + aimd::driver::behaviour_gains),
                      cell_address(aimd::state::profiles) + static_cast<uint32_t>(number % 7) * 36 + 0x14);
        }
        unload_drivers();
    }
}

TEST_F(DriversSetup, WithoutTrackDataNothingIsCreatedButTheGridIsTaken) {
    load_drivers(0, 3);
    // Done after the entry has run, so only the race set-up meets the absence of track data.
    unload_module();
    init_drivers();
    EXPECT_EQ(cell_word(aimd::state::grid), grid_);
    EXPECT_EQ(field_s16(driver(0), aimd::driver::active), 0);
    EXPECT_EQ(cell_word(aimd::state::node_count), 0u);
    EXPECT_TRUE(stand_in_calls().empty());
}

TEST_F(DriversSetup, TheDebugSwitchAddsTheTargetMarker) {
    // Written before the load because the entry copies the setting; the set-up then goes by the
    // copy.
    ram.write_u32(aimd::game_settings::debug_marker, 1);
    load_drivers(0, 1);
    init_drivers();
    const uint32_t marker = cell_word(aimd::state::target_marker);
    // With a single driver the marker is the display object created straight after the car's own,
    // so its handle is one higher.
    EXPECT_EQ(marker, word(driver(0) + aimd::driver::display_object) + 1);
    const std::vector<SpyCall> callbacks = calls_to(dobj_tag, dobj_slot::set);
    ASSERT_EQ(callbacks.size(), 1u);
    // The arguments form a tag list for the marker: tag 4 with the address of the colour routine
    // as its value, then 0 to end the list.
    EXPECT_EQ(callbacks[0].registers(),
              (std::array<uint32_t, 4>{marker, 4, cell_address(pass_routine::target_marker_colour), 0}));
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::add_flags).at(0).registers()[1], 2u);
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::clear_flags).at(0).registers()[1], 1u);
    // The car's model is set before the marker's, so the last call is the marker's.
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::set_model).back().registers()[1], 52u);
}

} // namespace
} // namespace drivers_setup_test
} // namespace engine_test

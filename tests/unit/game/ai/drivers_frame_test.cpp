// The per-frame update on the drivers' world: W, the best place a human has reached,
// only moves forward and picks the catch-up record; the start boost counts down and the
// race progress sets the factors; each driver runs the steps of its mode (near, far,
// destroyed, respawning, stopped) in their order; the nearest-driver search takes
// inactive drivers and the first of equals; a finished driver stops past the line by
// three units per racer behind it; the sight test against the screen's views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"
#include "game/front_end/screen_layout.h"

namespace engine_test {
namespace drivers_frame_test {
namespace {

namespace u = pass_routine;
namespace scrn_slot = game::front_end::screen_layout::slot;

class DriversFrame : public DriversWorld {
protected:
    void update() { aimd_call(aimd::slot::update); }
    /// A racer of the test's standing for an AI car in the race order.
    uint32_t ai_racer(float distance) {
        const uint32_t node = add_human(distance);
        ram.write_u32(node + aimd::rank_node::driver, driver(6));
        return node;
    }
    void move_racer(uint32_t node, float distance) {
        const uint32_t pos = word(node + aimd::rank_node::track_pos);
        ram.write_f32(pos + 4, distance);
        aimd_call(aimd::slot::update_racer, {node, 0, pos});
    }
    uint32_t catch_up_index() {
        return (cell_word(aimd::state::catch_up_record) - cell_address(aimd::state::catch_up_records)) / 20;
    }
};

TEST_F(DriversFrame, WOnlyMovesForwardAndPicksTheCatchUpRecord) {
    load_drivers(1, 0);
    ASSERT_EQ(cell_word(aimd::state::best_human_position), 8u);
    const uint32_t a = ai_racer(50.0f);
    ai_racer(40.0f);
    ai_racer(30.0f);
    const uint32_t human = add_human(45.0f);
    struct Step {
        float human_distance;
        uint32_t position, w;
    };
    // 2nd, then 4th (W stays 2), then 1st.
    const Step steps[] = {{45.0f, 2, 2}, {20.0f, 4, 2}, {35.0f, 3, 2}, {60.0f, 1, 1}, {10.0f, 4, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.human_distance);
        move_racer(human, s.human_distance);
        update();
        EXPECT_EQ(aimd_call(aimd::slot::race_position, {human}).v0, s.position);
        EXPECT_EQ(cell_word(aimd::state::best_human), human);
        EXPECT_EQ(cell_word(aimd::state::best_human_position), s.w);
        EXPECT_EQ(catch_up_index(), s.w - 1);
    }
    (void)a;
}

TEST_F(DriversFrame, TheCountdownAndTheRaceProgressFollowTheFrame) {
    load_drivers(1, 0);
    const float countdown = image_float(aimd::state::catch_up_countdown);
    const float progress = cell_float(aimd::state::race_progress);
    const float gap = cell_float(aimd::state::desired_gap);
    ram.write_f32(cell_address(aimd::state::scrape_cooldown), 0.05f);
    ram.write_f32(cell_address(aimd::state::crash_cooldown), -1.0f);
    set_frame_time(0.25f);
    update();
    EXPECT_EQ(cell_float(aimd::state::catch_up_countdown), countdown - 0.25f);
    EXPECT_EQ(cell_float(aimd::state::race_progress), progress) << "no human: the factors stay";
    EXPECT_EQ(cell_float(aimd::state::desired_gap), gap);
    EXPECT_FLOAT_EQ(cell_float(aimd::state::scrape_cooldown), 0.05f - 0.25f);
    EXPECT_EQ(cell_float(aimd::state::crash_cooldown), -1.0f);
    EXPECT_EQ(cell_float(aimd::state::running_time), 0.25f);

    ram.write_f32(aimd::game_settings::race_length, 400.0f);
    add_human(100.0f);
    update();
    const float floor = image_float(aimd::state::progress_floor);
    EXPECT_FLOAT_EQ(cell_float(aimd::state::race_progress), 0.75f * (1.0f - floor) + floor);
    const float start = image_float(aimd::state::gap_at_start);
    EXPECT_FLOAT_EQ(cell_float(aimd::state::desired_gap),
                    start + (image_float(aimd::state::gap_at_finish) - start) * 0.25f);
    EXPECT_EQ(cell_float(aimd::state::catch_up_countdown), countdown - 0.5f);
    EXPECT_EQ(cell_word(aimd::state::body_callbacks), 0u);
}

TEST_F(DriversFrame, EachModeRunsItsStepsInOrder) {
    for (uint32_t k = 0; k < 8; ++k) {
        put_floats(grid_ + k * aimd::grid_entry::size, {0.0f}); // on the centre line, far from the edges
    }
    load_drivers(1, 5);
    init_drivers();
    const uint32_t human = add_human(0.0f);
    // The human's car 100 ahead of driver 0, which is near; the others are far.
    const uint32_t car = word(human + aimd::rank_node::car);
    const std::vector<float> at = vec_at(driver(0) + aimd::driver::position);
    put_floats(car + aimd::car_record::human_position, {at[0], at[1] + 100.0f, at[2]});
    ram.write_u16(driver(2) + aimd::driver::destroyed_state, 0xFFFF);
    ram.write_u16(driver(3) + aimd::driver::respawn_state, 1);
    ram.write_u8(driver(4) + aimd::driver::stopped, 1);
    ram.write_u16(driver(4) + aimd::driver::outside_control, 1);
    ram.write_f32(driver(4) + aimd::driver::target_speed, 9.0f);
    ram.write_u16(driver(1) + aimd::driver::active, 0);
    stand_in_calls().clear();
    update();
    EXPECT_EQ(stand_in_offsets(driver(0)),
              (std::vector<uint32_t>{u::choose_target_speed, u::update_throttle, u::push_state_to_body,
                                     u::surface_effects}));
    EXPECT_TRUE(stand_in_offsets(driver(1)).empty()) << "inactive";
    EXPECT_EQ(stand_in_offsets(driver(2)), (std::vector<uint32_t>{u::explode_driver, u::push_state_to_body}));
    EXPECT_EQ(stand_in_offsets(driver(3)), (std::vector<uint32_t>{u::respawn_driver, u::push_state_to_body}));
    // Stopped and steered from outside: no plan, target 0, but the full model drives it.
    EXPECT_EQ(stand_in_offsets(driver(4)),
              (std::vector<uint32_t>{u::update_throttle, u::push_state_to_body}));
    EXPECT_EQ(field(driver(4), aimd::driver::target_speed), 0.0f);
    EXPECT_EQ(field_s16(driver(0), aimd::driver::near), 1);
    EXPECT_EQ(field(driver(0), aimd::driver::human_distance), 100.0f);
    EXPECT_EQ(field_s16(driver(4), aimd::driver::near), 0);

    // Far: paced in the sensing pass, moved along the track in the driving pass.
    ram.write_u16(driver(2) + aimd::driver::destroyed_state, 0);
    ram.write_u16(driver(3) + aimd::driver::respawn_state, 0);
    stand_in_calls().clear();
    update();
    EXPECT_EQ(stand_in_offsets(driver(2)),
              (std::vector<uint32_t>{u::pace_far_driver, u::move_far_driver, u::push_state_to_body}));
    EXPECT_EQ(cell_word(aimd::state::nearest_driver), driver(1)) << "inactive drivers are searched too";
}

TEST_F(DriversFrame, TheNearestDriverIsTheFirstOfEquals) {
    load_drivers(1, 4);
    init_drivers();
    add_human(-500.0f);
    ram.write_u16(driver(2) + aimd::driver::active, 0);
    const uint32_t car = cars_ + car_bytes * 4;
    // Drivers 1 and 3 at the same Manhattan distance from the human's car, 2 nearer.
    const std::vector<float> p1 = vec_at(driver(1) + aimd::driver::position);
    put_floats(car + aimd::car_record::human_position, {p1[0] + 300.0f, p1[1], p1[2]});
    ram.write_f32(driver(3) + aimd::driver::position, p1[0] + 600.0f);
    ram.write_f32(driver(3) + aimd::driver::position + 4, p1[1]);
    ram.write_f32(driver(3) + aimd::driver::position + 8, p1[2]);
    ram.write_f32(driver(2) + aimd::driver::human_distance, 1.0f);
    update();
    EXPECT_EQ(cell_word(aimd::state::nearest_driver), driver(2));
    ram.write_f32(driver(2) + aimd::driver::human_distance, 400.0f);
    update();
    EXPECT_EQ(field(driver(1), aimd::driver::human_distance), field(driver(3), aimd::driver::human_distance));
    EXPECT_EQ(cell_word(aimd::state::nearest_driver), driver(1));
}

TEST_F(DriversFrame, AFinishedDriverStopsThreeUnitsPerRacerBehind) {
    load_drivers(0, 3);
    init_drivers();
    // Places on the ladder: 60, 54 and 48; the race ends at 52.
    ram.write_f32(aimd::game_settings::race_length, 52.0f);
    set_frame_time(0.0f);
    update();
    EXPECT_EQ(ram.read_u8(driver(0) + aimd::driver::stopped), 1) << "60 >= 52 + 3 x 2";
    EXPECT_EQ(ram.read_u8(driver(1) + aimd::driver::stopped), 0) << "54 < 52 + 3 x 1";
    EXPECT_EQ(ram.read_u8(driver(2) + aimd::driver::stopped), 0);
    EXPECT_EQ(field(driver(0), aimd::driver::target_speed), 0.0f);
    EXPECT_EQ(field(driver(0), aimd::driver::outside_steering), 0.0f);
    ram.write_f32(aimd::game_settings::race_length, 51.0f);
    update();
    EXPECT_EQ(ram.read_u8(driver(1) + aimd::driver::stopped), 1) << "54 >= 51 + 3 x 1";
}

TEST_F(DriversFrame, ACarIsVisibleCloseInFrontOfAView) {
    load_drivers(0, 1);
    init_drivers();
    const uint32_t d = driver(0);
    const std::vector<float> p = vec_at(d + aimd::driver::position);
    const float limit = image_float(aimd::state::visible_distance_sq);
    std::vector<uint32_t> views;
    spy_behaviours()[{scrn_tag, scrn_slot::get_cameras}] = [&views](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
        for (size_t k = 0; k < views.size(); ++k) {
            game::kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(k)) = views[k];
        }
        game::kit::return_unsigned(ctx, static_cast<uint32_t>(views.size()));
    };
    const auto view = [&](float back, float forward_y) {
        const uint32_t v = alloc(0x200);
        put_floats(v + aimd::view::forward, {0, forward_y, 0});
        put_floats(v + aimd::view::position, {p[0], p[1] - back, p[2]});
        return v;
    };
    struct Case {
        std::vector<uint32_t> views;
        int16_t visible;
    };
    const float far = std::sqrt(limit) + 1.0f;
    const Case cases[] = {{{}, 0},
                          {{view(10.0f, 1.0f)}, 1},
                          {{view(10.0f, -1.0f)}, 0},
                          {{view(far, 1.0f)}, 0},
                          {{view(far, 1.0f), view(-5.0f, -1.0f)}, 1}};
    for (const Case& c : cases) {
        views = c.views;
        update();
        EXPECT_EQ(field_s16(d, aimd::driver::visible), c.visible);
    }
    EXPECT_NEAR(field(d, aimd::driver::view_distance_sq), 25.0f, 0.01f);
}

} // namespace
} // namespace drivers_frame_test
} // namespace engine_test

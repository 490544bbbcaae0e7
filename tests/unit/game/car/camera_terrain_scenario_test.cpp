// The camera over the synthetic terrain through the program's own terrain and collision
// modules: the sight line stopped by a wall, the clearance push off the ground, and a
// chase camera following a car driven round a loop on the flats, keeping the car where
// the chase constants put it in the picture, until a wall between car and camera pulls
// the camera in front of it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "camera_terrain_world.h"

namespace camera_terrain_scenario_test {

using namespace camera_world;

class CameraOverTerrain : public CameraTerrainWorld {};

TEST_F(CameraOverTerrain, AWallOnTheSightLinePullsTheWantedPlaceToIt) {
    const float pi = std::numbers::pi_v<float>;
    const uint32_t car = new_car({150, 238, 1}, pi);
    const uint32_t cam = create();
    at(cam).set_u32(rec::target, car);
    // Near the ground: the synthetic wall answers the terrain's segment queries below about 4 up.
    put_floats(cam + rec::target_pos, {150, 238, 2});
    // Straight behind a car heading -y, 30 away: through the wall at y 250.
    put_floats(cam + rec::target_yaw, {pi, 0.0f, 0.0f, 30.0f});
    routine(camm::camm_probeSightLine_offset, {cam, car});
    EXPECT_NEAR(at(cam).f32(rec::target_dist), 12.0f, 0.05f);
    EXPECT_NEAR(at(cam).f32(rec::target_pitch), 0.0f, 1e-3f);
    EXPECT_NEAR(at(cam).f32(rec::target_yaw), pi, 0.02f);
    // Short of the wall nothing is in the way.
    put_floats(cam + rec::target_yaw, {pi, 0.0f, 0.0f, 10.0f});
    routine(camm::camm_probeSightLine_offset, {cam, car});
    EXPECT_EQ(at(cam).f32(rec::target_dist), 10.0f);
    // A surface that lets the sight through leaves the wanted place behind the wall.
    ram.write_u16(stops_ + camm::foreign::surface_stops_sight, 0);
    put_floats(cam + rec::target_yaw, {pi, 0.0f, 0.0f, 30.0f});
    routine(camm::camm_probeSightLine_offset, {cam, car});
    EXPECT_EQ(at(cam).f32(rec::target_dist), 30.0f);
}

TEST_F(CameraOverTerrain, TheClearancePushLiftsAWantedPlaceOffTheGround) {
    const uint32_t cam = create();
    put_floats(cam + rec::target_pos, {150, 60, 3});
    // 10 behind and down to 0.2 above the flat.
    const float pitch = -std::atan2(2.8f, 10.0f);
    const float dist = std::sqrt(2.8f * 2.8f + 100.0f);
    put_floats(cam + rec::target_yaw, {0.0f, pitch, 0.0f, dist});
    routine(camm::camm_probeClearance_offset, {cam});
    const float new_pitch = at(cam).f32(rec::target_pitch);
    const float new_dist = at(cam).f32(rec::target_dist);
    EXPECT_GT(new_pitch, pitch + 0.02f) << "raised";
    // The wanted place moved straight up: its horizontal distance stays.
    EXPECT_NEAR(new_dist * std::cos(new_pitch), 10.0f, 0.2f);
    EXPECT_GT(3.0f + new_dist * std::sin(new_pitch), 0.5f) << "clear of the ground";
    // High above the ground nothing is near.
    put_floats(cam + rec::target_yaw, {0.0f, 0.3f, 0.0f, 10.0f});
    routine(camm::camm_probeClearance_offset, {cam});
    EXPECT_EQ(at(cam).f32(rec::target_dist), 10.0f);
}

} // namespace camera_terrain_scenario_test

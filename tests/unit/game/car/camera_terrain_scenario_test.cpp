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

class CameraOverTerrain : public CameraTerrainWorld {
protected:
    /// The car's point in the camera's frame: right, forward and up of the camera.
    std::array<double, 3> in_view(uint32_t cam, std::array<double, 3> point) {
        const Matrix v = matrix_at(cam + rec::view_matrix);
        std::array<double, 3> r{};
        for (int axis = 0; axis < 3; ++axis) {
            for (int k = 0; k < 3; ++k) {
                r[axis] += (point[k] - v[12 + k]) * v[4 * axis + k];
            }
        }
        return r;
    }
};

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

TEST_F(CameraOverTerrain, AChaseCameraKeepsTheCarInPlaceRoundALoopUntilAWallComesBetween) {
    const LoopPreset loop;
    use_loop_preset(loop);
    const uint32_t car = new_car({150, 50, 0}, 0.0);
    const uint32_t cam = probing_camera(car);
    set_frame_time(1.0f / 30.0f);
    // A lap of a circle of radius 30 round (150, 50): the heading along the circle.
    const int frames = 90;
    for (int f = 0; f <= frames; ++f) {
        SCOPED_TRACE(f);
        const double a = 2 * std::numbers::pi * f / frames;
        const std::array<double, 3> place = {150 + 30 * std::cos(a), 50 + 30 * std::sin(a), 0.0};
        place_car(car, car_matrix(place, a));
        call_slot(module_, camm::slot::update, {cam});
        // The car's point lies `dist` ahead of the camera and `height` below its axis.
        const std::array<double, 3> seen = in_view(cam, place);
        EXPECT_NEAR(seen[0], 0.0, 0.1);
        EXPECT_NEAR(seen[1], loop.dist, 0.1);
        EXPECT_NEAR(seen[2], -loop.height, 0.1);
        EXPECT_GT(float_at(cam + rec::view_position + 8), 0.5f) << "above the flats";
    }
    // The car drives toward the wall heading -y, its back to it: 8 behind, the camera
    // would stand behind the wall once the car is within 8 of it.
    double behind = 0;
    for (const double y : {236.0, 238.0, 245.0, 247.0}) {
        SCOPED_TRACE(y);
        const std::array<double, 3> place = {150, y, 0.0};
        place_car(car, car_matrix(place, std::numbers::pi));
        call_slot(module_, camm::slot::update, {cam});
        const double camera_y = float_at(cam + rec::view_position + 4);
        if (y < 240) {
            behind = y == 236.0 ? camera_y - y : behind;
            EXPECT_NEAR(camera_y - y, behind, 0.05) << "nothing in the way";
            EXPECT_GT(behind, 7.0);
        } else {
            EXPECT_LT(camera_y, 250.05) << "in front of the wall";
            EXPECT_GT(camera_y, y + 1.0) << "still behind the car";
            EXPECT_NEAR(in_view(cam, place)[0], 0.0, 0.1) << "the car in the middle of the picture";
        }
    }
}

} // namespace camera_terrain_scenario_test

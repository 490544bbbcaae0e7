// A chase camera following a car driven round a loop on the synthetic terrain's flats,
// the program's own terrain, collision, matrix and utility modules beneath it: every frame
// the view matrix keeps the car where the chase preset puts it in the picture (straight
// ahead at the preset's distance, the preset's height below the camera's axis); then the
// car backs toward a wall (the walls face -y), and once the camera would stand behind the
// wall the sight-line probe brings it in front of it, the car still in the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "camera_terrain_world.h"

namespace camera_chase_e2e_test {

using namespace camera_world;

class ChaseRound : public CameraTerrainWorld {
protected:
    /// A point in the camera's frame: right, forward and up of the camera.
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

TEST_F(ChaseRound, AChaseCameraKeepsTheCarInPlaceRoundALoopUntilAWallComesBetween) {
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

} // namespace camera_chase_e2e_test

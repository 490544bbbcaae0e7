// A chase camera following the player's real car: the drive stage's car (the pad through
// CONT, the player's control step, the car motion and the dynamics on the synthetic
// terrain) driven along the first straight and through a right-hand turn, with the
// program's camera module following it. The car module stands in, so its body matrix is
// the motion's transform each frame, as its presentation sets it. Every frame the view
// matrix keeps the car straight ahead at the chase preset's distance and its height below
// the camera's axis; a pole set between the car and the camera brings the camera in front
// of it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/car/camera.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "player_drive_stage.h"

namespace camera_drive_test {
namespace {

namespace camm = game::car::camera;
namespace rec = game::car::camera::record;
namespace preset = game::car::camera::preset;
namespace motn = game::vehicle::car_motion;

constexpr uint16_t throttle_button = 0x8000;
constexpr float dist = 8.0f;
constexpr float height = 1.5f;
constexpr float cruising_speed = 8.0f;

class CameraDrive : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<player_drive_stage::Stage>(1); // room for a pole
        ASSERT_TRUE(stage_->ready());
        ASSERT_TRUE(stage_->place(130.0f, 70.0f, -std::numbers::pi_v<float> / 2.0f));
        uint8_t* ram = stage_->rdram();
        namespace words = camm::neighbour_words;
        stage_->stand_in_where_missing({words::channels, words::environment, words::display_objects, words::sort_layers,
                                        words::scene, words::replay, words::debug_display, words::developer_menu,
                                        words::sprite_effects, words::sound_manager, words::car_audio,
                                        words::explosions, words::environment_zones, words::gui_toolkit});
        cameras_ = stage_->cars->cars.acquire(camm::module.tag());
        ASSERT_NE(cameras_, 0u);
        game::kit::guest_word(ram, game::vehicle::player::module_words::camera) = cameras_;
        const game::kit::GuestRecord s = camm::module.cells(ram);
        // The probe and blend yaw shifts as the quarter turn that puts the wanted place
        // behind the target (the image's own values are uneven on purpose).
        const float quarter = std::numbers::pi_v<float> / 2.0f;
        for (const uint32_t shift : {camm::state::sight_yaw_before, camm::state::sight_yaw_after,
                                     camm::state::clearance_yaw_before, camm::state::clearance_yaw_after,
                                     camm::state::blend_yaw_before, camm::state::blend_yaw_after,
                                     camm::state::explosion_yaw}) {
            s.set_f32(shift, quarter);
        }
        // Preset 1: the chase at `dist` behind and `height` up, taken at once, probing.
        const game::kit::GuestRecord p(ram, camm::module.address_of(camm::state::preset_table) + preset::size);
        for (uint32_t field = 0; field < preset::show_car; field += 4) {
            p.set_f32(field, 0.0f);
        }
        p.set_f32(preset::dist, dist);
        p.set_f32(preset::min_dist, 2.0f);
        p.set_f32(preset::pitch_offset, 0.15f);
        p.set_f32(preset::height, height);
        p.set_s32(preset::show_car, 1);
        p.set_s32(preset::probe, 1);
        p.set_s32(preset::alt_preset, -1);
        game::kit::guest_put_u8(ram, camm::main_data::cars, 1);

        car_object_ = stage_->word(stage_->player + game::vehicle::player::record::car);
        show_the_car();
        cam_ = stage_->call(cameras_, camm::slot::create, {});
        ASSERT_NE(cam_, 0u);
        game::kit::guest_word(ram, cam_ + rec::preset_index) = 1;
        game::kit::GuestCall(ram, stage_->cars->cars.ctx())
            .word(cam_)
            .word(camm::attribute::target)
            .word(car_object_)
            .word(camm::attribute::probe_sight_line)
            .word(1)
            .word(camm::attribute::probe_clearance)
            .word(1)
            .word(0)
            .call_export(cameras_, camm::slot::set_attributes);
        game::kit::guest_word(ram, cam_ + rec::control_mode) = 3;
    }
    void TearDown() override { stage_.reset(); }

    /// The car module's body matrix: the motion's transform.
    void show_the_car() {
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_word(stage_->rdram(), car_object_ + camm::car_visual::body_world_matrix + 4 * k) =
                stage_->word(stage_->motion + motn::car::transform + 4 * k);
        }
    }
    /// The car's reference point in the camera's frame: right, forward and up of the camera.
    std::array<double, 3> seen() {
        const auto place = stage_->position();
        std::array<double, 3> r{};
        const uint32_t v = cam_ + rec::view_matrix;
        for (uint32_t axis = 0; axis < 3; ++axis) {
            for (uint32_t k = 0; k < 3; ++k) {
                r[axis] += (double{place[k]} - stage_->f32(v + 48 + 4 * k)) * stage_->f32(v + 16 * axis + 4 * k);
            }
        }
        return r;
    }
    /// One frame: the driver's pad, the race frame, the car shown, the camera's update.
    void frame(int8_t stick) {
        player_drive_stage::pad().buttons = stage_->speed() < cruising_speed ? throttle_button : 0;
        player_drive_stage::pad().raw_x = stick;
        stage_->frame();
        show_the_car();
        stage_->call(cameras_, camm::slot::update, {cam_});
    }

    std::unique_ptr<player_drive_stage::Stage> stage_;
    uint32_t cameras_ = 0, cam_ = 0, car_object_ = 0;
};

TEST_F(CameraDrive, TheChaseCameraKeepsTheRealCarInPlaceThroughATurn) {
    // Along the straight, then a right-hand quarter turn and on.
    for (int f = 0; f < 150; ++f) {
        SCOPED_TRACE(f);
        frame(f >= 45 && f < 75 ? 40 : 0);
        if (f < 5) {
            continue; // the car settling on its springs after its drop
        }
        const std::array<double, 3> at = seen();
        EXPECT_NEAR(at[0], 0.0, 0.1);
        EXPECT_NEAR(at[1], dist, 0.1);
        EXPECT_NEAR(at[2], -height, 0.1);
        EXPECT_GT(stage_->f32(cam_ + rec::view_position + 8), 0.5f) << "above the flats";
    }
    EXPECT_LT(stage_->forward()[0], 0.8f) << "the car turned";
    EXPECT_LT(stage_->forward()[1], -0.5f) << "to the right";
}

TEST_F(CameraDrive, APoleBetweenTheCarAndTheCameraBringsTheCameraInFrontOfIt) {
    for (int f = 0; f < 60; ++f) {
        frame(0);
    }
    const std::array<double, 3> clear = seen();
    ASSERT_NEAR(clear[1], dist, 0.1);
    // A pole stands on the car's track, half the chase distance behind it, as the car drives on.
    namespace dobj = game::engine::display_objects;
    auto& parts = *stage_->cars->cars.stage;
    const uint32_t pole = parts.call(parts.objects, dobj::slot::alloc, {});
    parts.call(parts.objects, dobj::slot::set_model, {pole, collider_car::pole_model});
    parts.call(parts.objects, dobj::slot::add_flags, {pole, dobj::flag::queried});
    const auto car = stage_->position();
    const float pole_x = car[0] - dist / 2.0f;
    parts.call(parts.objects, dobj::slot::set_joint_matrix,
               {pole, 0, parts.new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, pole_x, car[1], 0, 1}), 0});
    frame(0);
    const float camera_x = stage_->f32(cam_ + rec::view_position);
    EXPECT_GT(camera_x, pole_x) << "in front of the pole";
    EXPECT_LT(camera_x, stage_->position()[0] - 1.0f) << "still behind the car";
    EXPECT_NEAR(seen()[0], 0.0, 0.1) << "the car in the middle of the picture";
}

} // namespace
} // namespace camera_drive_test

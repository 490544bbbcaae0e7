// The chase camera: the view-switch table with the split-screen presets, the switch sound
// once per run of switches, the conditions that stop a switch, the snap to a preset's
// place, the cut back to the chase view when a pause ends, the chase step's first frame,
// the minimum distance on a slope, and the detached camera's distance band.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera_world.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"

namespace camera_chase_test {

using namespace camera_world;
namespace sndm_slot = game::engine::sound_manager::slot;

// SetUp writes this mask into the camera module's data, so pressing it is the player's view switch
// in these tests.
constexpr uint32_t view_mask = 0x10;

class ChaseCamera : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        set_game_state(5);
        give_car(0, true);
        set_s32(camm::main_data::view_change_mask, view_mask);
        car_ = new_car({120, 40, 2}, 0.4);
    }

    // Calls the chase routine by its offset, so a test runs that step alone, without the module's
    // update export around it.
    void chase(uint32_t cam) { routine(camm::camm_updateChase_offset, {cam}); }
    // Read from the preset table in guest memory, so the expected next view follows the image's
    // data instead of a fixed number.
    int32_t next_of(int32_t view) { return preset_record(view).s32(preset::next_preset); }
    // Covers the calls recorded so far, so a test that wants the first call of one step must clear
    // the spy list before it.
    std::vector<SpyCall> shows() { return calls_to(cara_tag, game::car::car::slot::set); }

    uint32_t car_ = 0;
};

TEST_F(ChaseCamera, TheViewSwitchTableWithTheSplitScreenPresets) {
    struct Case {
        int32_t from;
        int32_t cameras;
        int32_t to;
    };
    // Only leaving preset 3 depends on the camera count here: one camera follows the table, two go
    // to preset 9, and three or four go to 10. Presets 5 and 6 follow the table even with two or
    // three cameras.
    for (const Case& c : {Case{3, 1, next_of(3)}, Case{3, 2, 9}, Case{3, 3, 10}, Case{3, 4, 10}, Case{5, 2, next_of(5)},
                          Case{6, 3, next_of(6)}, Case{8, 1, next_of(8)}}) {
        SCOPED_TRACE(testing::Message() << c.from << " with " << c.cameras);
        const uint32_t cam = chase_camera(car_, c.from);
        cells().set_s32(camm::state::camera_count, c.cameras);
        press(0, view_mask);
        // Drops the calls made while the camera was set up, so that shows()[0] belongs to the step
        // under test.
        spy_calls().clear();
        chase(cam);
        EXPECT_EQ(at(cam).s32(rec::preset_index), c.to);
        // Must stop the test on failure, since the next line indexes the list.
        ASSERT_FALSE(shows().empty());
        // The car is shown or hidden by the preset switched to, not by the one left behind.
        EXPECT_EQ(shows()[0].registers(), (std::array<uint32_t, 4>{car_, 28, preset_record(c.to).u32(preset::show_car), 0}));
        EXPECT_EQ(ram.read_u8(data_slot(camm::neighbour_words::car_audio, game::car::car_audio::slot::view_changed_flag)), 1);
        // The test lowers the flag itself, so each case has to raise it anew.
        ram.write_u8(data_slot(camm::neighbour_words::car_audio, game::car::car_audio::slot::view_changed_flag), 0);
        press(0, 0);
        chase(cam); // re-arms the sound for the next case
    }
}

// A frame that switches sets switch_sound_played and a frame that does not clears it; the sound
// plays only when a switch finds it clear. The second press in a row therefore switches silently,
// and the released third frame makes the fourth one audible again.
TEST_F(ChaseCamera, TheSwitchSoundPlaysOncePerRunOfSwitches) {
    const uint32_t cam = chase_camera(car_, 1);
    const std::vector<bool> pressed = {true, true, false, true, false, false, true};
    std::vector<size_t> sounds;
    for (const bool p : pressed) {
        press(0, p ? view_mask : 0);
        chase(cam);
        // The spy list is not cleared between frames, so these are running totals: three runs of
        // presses end at 3.
        sounds.push_back(calls_to(sndm_tag, sndm_slot::play_at_matrix).size());
        EXPECT_EQ(cells().s32(camm::state::switch_sound_played), p ? 1 : 0);
    }
    EXPECT_EQ(sounds, (std::vector<size_t>{1, 1, 1, 2, 2, 2, 3}));
    const SpyCall play = calls_to(sndm_tag, sndm_slot::play_at_matrix).back();
    const uint32_t handle = camm::module.address_of(camm::state::switch_sound_handle);
    // The volume is a float after integer arguments, so it arrives in an integer register and is
    // compared by its bits. The fifth and sixth arguments are beyond the four registers and are
    // read as words 4 and 5.
    EXPECT_EQ(play.registers(), (std::array<uint32_t, 4>{handle, 82, 0x7FFF, bits(constant(camm::state::switch_sound_volume))}));
    EXPECT_EQ(play.single_word(4), 1.0f);
    EXPECT_EQ(play.single_word(5), 0.0f);
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::init_handle).back().word(0), handle);
}

TEST_F(ChaseCamera, NoSwitchWithoutACarWhilePausedOrWithAnotherButtonInStateSix) {
    struct Case {
        const char* what;
        bool has_car;
        int16_t paused;
        int32_t state;
        uint32_t buttons;
        bool switches;
    };
    // The same mask that switches in state 5 does nothing in state 6, where C-up does the
    // switching. The last case is the control: it shows that the setup can switch when nothing
    // stops it.
    for (const Case& c : {Case{"no car", false, 0, 5, view_mask, false}, Case{"paused", true, 1, 5, view_mask, false},
                          Case{"state 6, the player's mask", true, 0, 6, view_mask, false},
                          Case{"state 6, C-up", true, 0, 6, 0x0008, true},
                          Case{"the player's mask", true, 0, 5, view_mask, true}}) {
        SCOPED_TRACE(c.what);
        // The camera is made before the car is taken away or the pause set, so only the chase step
        // meets the case's conditions.
        const uint32_t cam = chase_camera(car_, 1);
        give_car(0, c.has_car);
        set_paused(c.paused);
        set_game_state(c.state);
        press(0, c.buttons);
        chase(cam);
        // This tells the cases apart only as long as preset 1 does not name itself as its next
        // preset.
        EXPECT_EQ(at(cam).s32(rec::preset_index), c.switches ? next_of(1) : 1);
        // Puts back the state that SetUp made, since the next case builds its camera in the same
        // world.
        set_paused(0);
        set_game_state(5);
        give_car(0, true);
        press(0, 0);
    }
}

TEST_F(ChaseCamera, SetViewSnapsToThePresetPlaceAndFlipsTheOrbit) {
    const uint32_t cam = chase_camera(car_, 1);
    const int32_t view = 6;
    const game::kit::GuestRecord p = preset_record(view);
    // Non-zero starting values, so that the zeros expected below prove that the call reset them.
    at(cam).set_u8(rec::shake_kind, 2);
    at(cam).set_u8(rec::air_count, 5);
    at(cam).set_f32(rec::vel_blend, 0.5f);
    const int32_t direction = at(cam).s32(rec::orbit_direction);
    // The view is passed as an argument: the camera takes preset 6's place while its own index
    // stays at 1.
    call_slot(module_, camm::slot::set_view, {cam, static_cast<uint32_t>(view)});
    const game::kit::GuestRecord c = at(cam);
    EXPECT_EQ(c.s32(rec::preset_index), 1) << "setView never changes the preset index";
    EXPECT_EQ(c.u8(rec::shake_kind), 0);
    EXPECT_EQ(c.u8(rec::air_count), 0);
    EXPECT_EQ(c.f32(rec::vel_blend), 0.0f);
    EXPECT_EQ(c.s32(rec::orbit_direction), -direction);
    // The first of target_angles is the car's heading, so the wanted yaw is the preset's offset
    // turned with the car.
    EXPECT_FLOAT_EQ(c.f32(rec::target_yaw), p.f32(preset::yaw_offset) + c.f32(rec::target_angles));
    EXPECT_NEAR(c.f32(rec::target_angles), 0.4f, 5e-3f) << "the car's heading, by misc's uneven arc tangent";
    EXPECT_FLOAT_EQ(c.f32(rec::target_dist), p.f32(preset::dist));
    EXPECT_FLOAT_EQ(c.f32(rec::target_pitch), p.f32(preset::pitch_offset));
    // Compared exactly, because a snap makes the shown values equal to the wanted ones, where a
    // blend would only bring them closer.
    for (const auto& [shown, wanted] : {std::pair{rec::view_yaw, rec::target_yaw}, std::pair{rec::view_pitch, rec::target_pitch},
                                        std::pair{rec::view_dist, rec::target_dist}, std::pair{rec::view_roll, rec::target_roll}}) {
        EXPECT_EQ(c.f32(shown), c.f32(wanted));
    }
    EXPECT_FLOAT_EQ(c.f32(rec::orbit_yaw), c.f32(rec::target_yaw));
    EXPECT_EQ(ram.read_u8(data_slot(camm::neighbour_words::replay, rply_slot::camera_mode)), 2);
    // The target point: the car's place moved along its own axes, raised by the height.
    const double h = 0.4;
    // The offset is turned by the heading before it is added. An offset of (1, 0) at 0.4 radians
    // would move the point by about (0.921, 0.389), giving (120.921, 40.389). The height is added
    // straight up, as this car stands level.
    const double ox = p.f32(preset::offset_x), oy = p.f32(preset::offset_y);
    EXPECT_NEAR(c.f32(rec::target_pos), 120 + ox * std::cos(h) - oy * std::sin(h), 1e-4);
    EXPECT_NEAR(c.f32(rec::target_pos + 4), 40 + ox * std::sin(h) + oy * std::cos(h), 1e-4);
    EXPECT_NEAR(c.f32(rec::target_pos + 8), 2 + p.f32(preset::height), 1e-5);
    call_slot(module_, camm::slot::set_view, {cam, static_cast<uint32_t>(view)});
    EXPECT_EQ(at(cam).s32(rec::orbit_direction), direction) << "two snaps leave the direction as it was";
}

// Each snap flips the orbit direction, so the list of directions counts the snaps. A second snap
// on the fourth frame would turn the last entry back to d.
TEST_F(ChaseCamera, TheEndOfAPauseCutsBackToTheChaseViewOnce) {
    const uint32_t cam = chase_camera(car_, 1);
    at(cam).set_s32(rec::control_mode, 3);
    std::vector<int32_t> directions;
    for (const int16_t paused : {1, 1, 0, 0}) {
        set_paused(paused);
        call_slot(module_, camm::slot::update, {cam});
        directions.push_back(at(cam).s32(rec::orbit_direction));
    }
    // Taken after a paused frame, so the test works with either starting sign.
    const int32_t d = directions[0];
    EXPECT_EQ(directions, (std::vector<int32_t>{d, d, -d, -d})) << "one snap, on the first frame after the pause";
}

TEST_F(ChaseCamera, TheFirstChaseFrameSnapsAndThePresetRateTakesOver) {
    const uint32_t cam = chase_camera(car_, 1);
    const game::kit::GuestRecord p = preset_record(1);
    // With a blend rate of zero the step is expected to snap. The view yaw of 2.0 set next is out
    // of place, so a step that left it or only moved it part of the way would fail.
    at(cam).set_f32(rec::blend_rate, 0.0f);
    at(cam).set_f32(rec::view_yaw, 2.0f);
    chase(cam);
    const game::kit::GuestRecord c = at(cam);
    EXPECT_FLOAT_EQ(c.f32(rec::target_yaw), p.f32(preset::yaw_offset) + c.f32(rec::target_angles));
    EXPECT_FLOAT_EQ(c.f32(rec::target_pitch), p.f32(preset::pitch_offset) * 1.0f);
    EXPECT_FLOAT_EQ(c.f32(rec::target_dist), p.f32(preset::dist));
    EXPECT_EQ(c.f32(rec::view_yaw), c.f32(rec::target_yaw));
    EXPECT_EQ(c.f32(rec::view_dist), c.f32(rec::target_dist));
    // After the snap the rate comes from the preset, so the following frames blend.
    EXPECT_EQ(c.f32(rec::blend_rate), p.f32(preset::smooth_rate));
    EXPECT_FLOAT_EQ(c.f32(rec::near_scale), 1.0f);
    // One step of a thirtieth on top of 1.0, about 1.033, unless the module's own limit is lower.
    EXPECT_FLOAT_EQ(c.f32(rec::detach_timer), std::min(1.0f + 1.0f / 30.0f, constant(camm::state::most_detach_timer)));
}

// Held at its minimum distance on a slope, the camera's pitch follows the car's: the
// preset's pitch there, less the pitch factor times the car's pitch.
TEST_F(ChaseCamera, TheMinimumDistanceOnASlopeTiltsWithTheCar) {
    const game::kit::GuestRecord p = preset_record(1);
    ASSERT_NE(p.s32(preset::show_car), 0);
    // With a zero pitch factor the car's pitch would drop out of the formula and the test would
    // prove nothing about the slope.
    ASSERT_NE(p.f32(preset::pitch_factor), 0.0f);
    // Puts the preset's distance below its own minimum, so the minimum has to take over: a minimum
    // of 4 makes the distance 2, and the camera must still end at 4.
    p.set_f32(preset::dist, p.f32(preset::min_dist) * 0.5f);
    set_s32(camm::main_data::probes_off, 0);
    // Both signs are needed, since a formula using the size of the pitch alone would pass one of
    // them.
    for (const double slope : {0.25, -0.25}) {
        SCOPED_TRACE(slope);
        place_car(car_, product(rotation(slope, 'x'), car_matrix({120, 40, 2}, 0.4)));
        const uint32_t cam = chase_camera(car_, 1);
        chase(cam);
        const game::kit::GuestRecord c = at(cam);
        const float car_pitch = c.f32(rec::target_angles + 4);
        ASSERT_GT(std::fabs(car_pitch), 0.1f) << "the car is pitched";
        EXPECT_FLOAT_EQ(c.f32(rec::target_dist), p.f32(preset::min_dist));
        // With a minimum-distance pitch of 0.2, a factor of 0.5 and a car pitch of -0.25, the
        // result is 0.2 + 0.5 * 0.25 = 0.325.
        EXPECT_FLOAT_EQ(c.f32(rec::target_pitch), p.f32(preset::min_dist_pitch) + p.f32(preset::pitch_factor) * -car_pitch);
    }
}

TEST_F(ChaseCamera, TheDetachedCameraKeepsItsDistanceBand) {
    struct Case {
        double distance;
        double kept;
        float near_scale;
    };
    // The creation's zoom curve: 1.0 at 20 units, 20.0 at 200, linear between.
    for (const Case& c : {Case{250, 200, 20.0f}, Case{200, 200, 20.0f}, Case{110, 110, 10.5f}, Case{20, 20, 1.0f}}) {
        SCOPED_TRACE(c.distance);
        const uint32_t cam = chase_camera(car_, 1);
        set_s32(camm::main_data::camera_extras_on, 1);
        // The camera stands `distance` from the car along a slanted line.
        const std::array<double, 3> dir = {0.6, -0.8, 0.0};
        const std::array<double, 3> car_place = {120, 40, 2};
        Matrix view = identity();
        for (int k = 0; k < 3; ++k) {
            // Elements 12 to 14 hold the matrix's translation, which is the camera's place.
            view[12 + k] = car_place[k] + c.distance * dir[k];
        }
        put_matrix(cam + rec::view_matrix, view);
        press(0, 0x0100);
        chase(cam);
        EXPECT_EQ(at(cam).s32(rec::detached), 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(float_at(cam + rec::view_position + 4 * k), car_place[k] + c.kept * dir[k], 1e-3);
        }
        EXPECT_NEAR(at(cam).f32(rec::detach_dist), c.kept, 1e-3);
        EXPECT_NEAR(at(cam).f32(rec::near_scale), c.near_scale, 1e-3);
        // It looks at the car.
        EXPECT_NEAR(float_at(cam + rec::view_forward), -dir[0], 1e-3);
        EXPECT_NEAR(float_at(cam + rec::view_forward + 4), -dir[1], 1e-3);
        // Earlier cases leave their calls in the spy list, so the latest one is checked here.
        EXPECT_EQ(shows().back().registers(), (std::array<uint32_t, 4>{car_, 28, 1, 0}));
        EXPECT_EQ(calls_to(four_cc("DOBJ"), game::engine::display_objects::slot::clear_flags).back().word(1), 4u);
        // The third argument marks the button as already down, so this frame has no new press. The
        // press after it leaves that argument out, counts as new and attaches the camera again.
        press(0, 0x0100, 0x0100);
        chase(cam);
        EXPECT_EQ(at(cam).s32(rec::detached), 1) << "a held button does not toggle";
        press(0, 0x0100);
        chase(cam);
        EXPECT_EQ(at(cam).s32(rec::detached), 0);
        // Releases the button, so the next case starts with nothing pressed.
        press(0, 0);
    }
}

} // namespace camera_chase_test

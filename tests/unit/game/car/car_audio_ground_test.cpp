// The car audio's ground sounds: the surface class under a car by its wheels' classes, the
// road voice's sample, volume and position by speed, the bumps by distance on rough ground,
// the skid voice's start, change, steady frames and release, and the track-7 zone sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "car_audio_world.h"

namespace car_audio_ground_test {

using namespace car_audio_world;
namespace st = caud::state;

// Runs the ground part of the car audio for one car, mostly through whole frames and partly by
// calling a single routine or slot. A test writes what the module reads from the car, such as
// wheel classes, speeds, position and skid trails, runs the code and checks the calls logged for
// one sound handle. State carries over between frames in the module's cells and the sound record
// (last surface, bump distance, skid voice), so the order of frames within a test matters.
// Expected volumes are rebuilt from the module's own constants and the current view volume.
class CarAudioGround : public CarAudioWorld {
protected:
    // The steps depend on each other: the car needs the loaded module and apply_view needs the
    // car. Clearing the log last leaves the tests with their own calls alone.
    void SetUp() override {
        CarAudioWorld::SetUp();
        load_car_audio();
        car_ = new_car(0, 0);
        apply_view(car_);
        spy_calls().clear();
    }
    // Calls a routine inside the module by its offset instead of through an export slot, and
    // returns its integer result from v0.
    uint32_t routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(caud::module.address_of(offset)).v0;
    }
    // Differs from routine() in its result register: a float comes back in f0, and reading v0
    // would miss it.
    float routine_float(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(caud::module.address_of(offset)).f0;
    }
    void frame() { call_slot(caud_, caud::slot::update, {car_.context}); }
    void set_road_speed(float v) { set_f32(car_.motion + caud::foreign::motion_road_speed, v); }
    uint32_t road() { return cell(st::road_handle); }
    float v() { return cells().f32(st::view_volume); }
    Car car_{};
};

TEST_F(CarAudioGround, TheSurfaceClassFollowsItsRules) {
    struct Case {
        std::initializer_list<uint32_t> wheels;
        int32_t track;
        int16_t expected;
    };
    // Each row fixes one rule. Wheels 6, 12, 0, 0 give class 2 on track 3 but 5 on track 7.
    // Classes 13 to 15 do not win: with a 1 beside 13 and 14 the result is 1, and with only a 0
    // beside them it is 0.
    for (const Case& c : {Case{{0, 0, 0, 0}, 3, 0}, Case{{12, 4, 1, 1}, 3, 4}, Case{{6, 12, 0, 0}, 3, 2},
                          Case{{6, 12, 0, 0}, 7, 5}, Case{{5, 5, 5, 5}, 7, 5}, Case{{1, 11, 3, 0}, 3, 3},
                          Case{{1, 8, 9, 0}, 3, 8}, Case{{1, 10, 0, 0}, 3, 10}, Case{{1, 13, 14, 0}, 3, 1},
                          Case{{13, 14, 15, 0}, 3, 0}}) {
        set_track(c.track);
        set_wheel_classes(car_, c.wheels);
        // The routine returns a signed halfword, so the word in v0 is narrowed before the
        // comparison.
        EXPECT_EQ(static_cast<int16_t>(routine(caud::caud_surfaceUnderCar_offset, {car_.visual})), c.expected)
            << *c.wheels.begin() << " on track " << c.track;
    }
    // The log is not cleared inside the loop, so ten cases of four wheels add up to 40.
    EXPECT_EQ(calls_to(cara_tag, game::car::car::slot::get_surface).size(), 40u) << "four lookups each";
}

TEST_F(CarAudioGround, TheRoadVoiceTakesTheSurfaceSampleOnceAndItsVolumeFromTheSpeed) {
    set_wheel_classes(car_, {2, 2, 2, 2});
    set_f32(car_.motion + caud::foreign::motion_matrix + 48, 12.5f);
    // A class has 12 bytes in the table: the sound number in byte 0, a volume float at 4 and the
    // pitch at 8. Offset 24 is the entry of class 2.
    const game::kit::GuestRecord entry(rdram(), cell(st::road_sounds + 12 * 2));
    // The first frame changes the surface class and the second keeps it, so the sample may be
    // selected in the first alone, while volume, position and start come in both.
    for (const float speed : {30.0f, 45.0f}) {
        SCOPED_TRACE(speed);
        spy_calls().clear();
        set_road_speed(speed);
        frame();
        // Two clamps follow each other, first on the speed share and then on its product with the
        // view and entry volumes. The second keeps the result at 0.5 or more, so at these speeds
        // the road never drops below half its full volume.
        const float a = std::clamp(2.0f * constant(st::road_speed_scale) * speed, 0.5f, 1.0f);
        const float b = std::clamp(v() * (a * entry.f32(4)), 0.5f, 1.0f);
        const auto volume = on_handle(sndm_slot::set_handle_volume, road());
        ASSERT_EQ(volume.size(), 1u);
        EXPECT_FLOAT_EQ(volume[0].single_word(1), constant(st::road_volume) * b * volume_factor);
        const auto samples = on_handle(sndm_slot::set_handle_sound, road());
        EXPECT_EQ(samples.size(), speed == 30.0f ? 1u : 0u) << "selected when the class changes";
        if (!samples.empty()) {
            EXPECT_EQ(samples[0].word(1), entry.u8(0));
            // The pitch is compared as raw bits because it is passed on from the table unchanged.
            EXPECT_EQ(on_handle(sndm_slot::set_handle_pitch, road())[0].word(1), entry.u32(8));
        }
        ASSERT_EQ(on_handle(sndm_slot::set_handle_matrix, road()).size(), 1u);
        EXPECT_EQ(on_handle(sndm_slot::start_handle, road()).size(), 1u);
    }
    EXPECT_EQ(ram.read_u16(car_.sound + caud::object::surface), 2);
}

TEST_F(CarAudioGround, StandingStillSilencesTheRoadSlowRollingPlaysItAtZeroAndRoughGroundOnlyBumps) {
    set_wheel_classes(car_, {1, 1, 1, 1});
    // Negative zero equals 0 as a float although its bits differ, so the car must still count as
    // standing.
    set_road_speed(-0.0f);
    frame();
    EXPECT_EQ(on_handle(sndm_slot::set_handle_volume, road())[0].word(1), bits(0.0f));
    EXPECT_TRUE(on_handle(sndm_slot::set_handle_matrix, road()).empty()) << "no position update at rest";
    spy_calls().clear();
    // Slow rolling also gives volume 0, but unlike standing still it updates the voice's position.
    set_road_speed(0.25f);
    frame();
    EXPECT_EQ(on_handle(sndm_slot::set_handle_volume, road())[0].word(1), bits(0.0f));
    EXPECT_EQ(on_handle(sndm_slot::set_handle_matrix, road()).size(), 1u);
    for (const int32_t track : {3, 6, 8}) {
        SCOPED_TRACE(track);
        set_track(track);
        // One wheel on class 9 is enough to make the ground rough. Tracks 6 and 8 are exempt and
        // go on playing the road voice with the same wheels.
        set_wheel_classes(car_, {9, 0, 0, 0});
        set_road_speed(20.0f);
        spy_calls().clear();
        frame();
        const bool rough = track != 6 && track != 8;
        EXPECT_EQ(on_handle(sndm_slot::start_handle, road()).empty(), rough);
    }
}

TEST_F(CarAudioGround, BumpsComeEveryFourUnitsOfDistance) {
    const uint32_t bump = cell(st::bump_handle);
    const game::kit::GuestRecord s = cells();
    set_f32(car_.motion + caud::foreign::motion_bump_speed, 3.0f);
    scripted_random = 0.25f;
    struct Case {
        float before;
        float frame_time;
        size_t bumps;
        float after;
    };
    // The distance grows by 3 * frame_time, and a bump is due while it is strictly above 4.
    // Exactly 4 gives none; 2 + 6 = 8 gives one and leaves 4; 0.5 + 12 = 12.5 gives three and
    // leaves 0.5; 8.25 gives two and leaves 0.25.
    for (const Case& c : {Case{0.0f, 4.0f / 3.0f, 0, 4.0f}, Case{0.0f, 8.0f / 3.0f, 1, 4.0f},
                          Case{2.0f, 2.0f, 1, 4.0f}, Case{0.5f, 4.0f, 3, 0.5f}, Case{0.0f, 2.75f, 2, 0.25f}}) {
        SCOPED_TRACE(c.before);
        s.set_f32(st::bump_distance, c.before);
        set_f32(caud::main_data::frame_time, c.frame_time);
        spy_calls().clear();
        // The bump slot is called directly, so the distance is advanced once per case and no other
        // ground sound gets in the log.
        call_slot(caud_, caud::slot::update_bumps, {car_.context});
        EXPECT_EQ(on_handle(sndm_slot::start_handle, bump).size(), c.bumps);
        EXPECT_NEAR(s.f32(st::bump_distance), c.after, 1e-5f);
    }
    const auto pitch = on_handle(sndm_slot::set_handle_pitch, bump);
    ASSERT_FALSE(pitch.empty());
    EXPECT_FLOAT_EQ(pitch[0].single_word(1), 0.75f);
    // The gain before its limits is the view volume times 2 times 0.75 * 3 = 2.25, with 3 being
    // the bump speed set above.
    const float g = std::clamp(v() * 2.0f * (0.75f * 3.0f), constant(st::bump_floor), constant(st::bump_ceiling));
    EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, bump)[0].single_word(1), volume_factor * g);
    const auto allocation = on_handle(sndm_slot::prepare_handle, bump);
    EXPECT_EQ(allocation[0].registers(), (std::array<uint32_t, 4>{bump, 17, 3000, 0x30}));
    // A bump without a voice still takes its distance and ends the frame's bumps.
    default_voice_ = 255;
    // With a frame time of 0 nothing is added, so 9 units would allow two bumps, down to 5 and
    // then 1. The refused voice ends the loop after the first, which leaves 5.
    s.set_f32(st::bump_distance, 9.0f);
    set_f32(caud::main_data::frame_time, 0.0f);
    spy_calls().clear();
    call_slot(caud_, caud::slot::update_bumps, {car_.context});
    EXPECT_EQ(on_handle(sndm_slot::prepare_handle, bump).size(), 1u);
    EXPECT_FLOAT_EQ(s.f32(st::bump_distance), 5.0f);
}

TEST_F(CarAudioGround, SkidIntensityIsTheStrongestTrailTimesTheLateralFactor) {
    const uint32_t trails = zeroed(48);
    struct Case {
        float lateral;
        std::vector<float> amounts; // one per wheel, negative: no trail
        float expected;
    };
    const double threshold = constant_double(st::skid_floor_threshold);
    const float floor_value = constant(st::skid_floor_value);
    // Makes sure the last case really falls under the threshold: lateral speed 0.1 gives 0.1 / 5 =
    // 0.02, and the floor value is used in its place.
    ASSERT_LT(0.1 / 5.0, threshold);
    // The factor is the absolute lateral speed over 5, at most 1: -2.5 gives 0.5 and 40 gives 1.
    // Of several trails the largest amount counts, not their sum, so 0.5, 0.75 and 0.25 yield
    // 0.75.
    for (const Case& c : {Case{3.0f, {-1, -1, -1, -1}, 0.0f}, Case{-2.5f, {0.5f, 0.75f, -1, 0.25f}, 0.75f * 0.5f},
                          Case{40.0f, {0.5f, -1, -1, -1}, 0.5f}, Case{0.1f, {-1, 0.8f, -1, -1}, 0.8f * floor_value}}) {
        for (uint32_t w = 0; w < 4; ++w) {
            const bool has = c.amounts[w] >= 0;
            // All four pointers are rewritten for each case, with 0 for a wheel without a trail,
            // so that no trail of the case before is left. A trail takes 12 bytes and has its
            // amount at +8.
            ram.write_u32(car_.visual + caud::foreign::car_skid_trails + 4 * w, has ? trails + 12 * w : 0);
            set_f32(trails + 12 * w + 8, has ? c.amounts[w] : 0.0f);
        }
        set_f32(car_.visual + caud::foreign::car_lateral_speed, c.lateral);
        EXPECT_FLOAT_EQ(routine_float(caud::caud_skidIntensity_offset, {car_.context}), c.expected) << c.lateral;
        // The yes or no answer is expected from wheels 0 and 1, while the intensity looks at all
        // four.
        EXPECT_EQ(routine(caud::caud_isSkidding_offset, {car_.context}), c.amounts[0] >= 0 || c.amounts[1] >= 0 ? 1u : 0u);
    }
}

TEST_F(CarAudioGround, ASkidStartsChangesHoldsAndIsReleased) {
    const uint32_t h = handle(st::skid_handles);
    const uint32_t trail = zeroed(12);
    set_f32(trail + 8, 0.9f);
    set_f32(car_.visual + caud::foreign::car_lateral_speed, 5.0f);
    set_f32(car_.visual + caud::foreign::car_speed, 12.0f);
    // Offset 8 is wheel 2, and its trail alone is enough to start the skid. Lateral speed 5 gives
    // a factor of 5 / 5 = 1, so the intensity is the trail's 0.9 itself.
    ram.write_u32(car_.visual + caud::foreign::car_skid_trails + 8, trail);
    set_wheel_classes(car_, {3, 3, 3, 3});
    const float b = std::clamp(v() * constant(st::skid_base_factor) * 0.9f, 0.5f, 1.0f);
    voices_ = {17};
    // The default equals the scripted number, so the skid gets 17 even if another sound asks for a
    // voice earlier in the frame.
    default_voice_ = 17;
    frame();
    const auto start = on_handle(sndm_slot::play_handle_persistent, h);
    ASSERT_EQ(start.size(), 1u);
    // Class 3 plays sound 104 and class 7 further down plays 108, both 101 above the class. Start,
    // steady and change each have their own volume constant over the same b.
    EXPECT_EQ(start[0].registers(), (std::array<uint32_t, 4>{h, 104, 1000,
                                                             bits(constant(st::skid_start_volume) * b * volume_factor)}));
    EXPECT_EQ(cells().u8(st::skid_active), 1);
    EXPECT_EQ(cells().u8(st::skid_voice), 17);
    EXPECT_EQ(cells().s16(st::current_skid_sound), 104);
    // The same class: the steady volume.
    spy_calls().clear();
    frame();
    EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, h).back().single_word(1),
                    constant(st::skid_steady_volume) * b * volume_factor);
    EXPECT_TRUE(on_handle(sndm_slot::set_handle_sound, h).empty());
    // Another class: its sample, the change volume, played.
    set_wheel_classes(car_, {7, 7, 7, 7});
    spy_calls().clear();
    frame();
    // A change of class keeps the running voice: the handle gets a new sample and is started
    // again, without another play_handle_persistent.
    ASSERT_EQ(on_handle(sndm_slot::set_handle_sound, h).size(), 1u);
    EXPECT_EQ(on_handle(sndm_slot::set_handle_sound, h)[0].word(1), 108u);
    EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, h).back().single_word(1),
                    constant(st::skid_change_volume) * b * volume_factor);
    EXPECT_EQ(on_handle(sndm_slot::start_handle, h).size(), 1u);
    // No more trails: the voice released through the loop/skid release.
    ram.write_u32(car_.visual + caud::foreign::car_skid_trails + 8, 0);
    spy_calls().clear();
    frame();
    EXPECT_EQ(on_handle(sndm_slot::set_handle_volume, h).back().word(1), bits(0.0f));
    EXPECT_EQ(on_handle(sndm_slot::stop_handle, h).size(), 1u);
    EXPECT_EQ(cells().u8(st::skid_active), 0);
    // The number goes back to 255 together with the active byte, so the released voice can't be
    // addressed by its old number.
    EXPECT_EQ(cells().u8(st::skid_voice), 255);
    // A start the manager refuses leaves the skid inactive.
    ram.write_u32(car_.visual + caud::foreign::car_skid_trails + 8, trail);
    default_voice_ = 255;
    frame();
    // Silencing a car stops the skid by voice number whenever this byte is set, so it must stay 0
    // when there is no voice to stop.
    EXPECT_EQ(cells().u8(st::skid_active), 0);
    EXPECT_EQ(cells().u8(st::skid_voice), 255);
}

TEST_F(CarAudioGround, TheTrackSevenZoneSoundPlaysOnlyStrictlyInsideItsBox) {
    set_track(7);
    set_road_speed(0.0f);
    const game::kit::GuestRecord s = cells();
    // The box is stored as high x, low x, high y, low y, high z. The low z bound is not in the
    // table and appears below as the literal 280.
    const float x_hi = s.f32(st::zone_box), x_lo = s.f32(st::zone_box + 4);
    const float y_hi = s.f32(st::zone_box + 8), y_lo = s.f32(st::zone_box + 12), z_hi = s.f32(st::zone_box + 16);
    const float x = (x_hi + x_lo) / 2, y = (y_hi + y_lo) / 2, z = (280.0f + z_hi) / 2;
    const uint32_t zone = cell(st::zone_handle);
    struct Case {
        float px, py, pz;
        bool inside;
    };
    // The centre is inside, and each of the other six points moves one coordinate onto a face
    // while the rest stay central. A failure thus points at a single comparison that lets equality
    // through.
    for (const Case& c : {Case{x, y, z, true}, Case{x_hi, y, z, false}, Case{x_lo, y, z, false}, Case{x, y_hi, z, false},
                          Case{x, y_lo, z, false}, Case{x, y, 280.0f, false}, Case{x, y, z_hi, false}}) {
        put_floats(car_.motion + caud::foreign::motion_matrix + 48, {c.px, c.py, c.pz});
        spy_calls().clear();
        frame();
        EXPECT_EQ(on_handle(sndm_slot::start_handle, zone).size(), c.inside ? 1u : 0u) << c.px << " " << c.py << " " << c.pz;
        // The stop is sent on every frame outside the box, not just on the one that leaves it: the
        // cases after the second have nothing playing and still expect one.
        EXPECT_EQ(on_handle(sndm_slot::stop_handle, zone).size(), c.inside ? 0u : 1u);
        if (c.inside) {
            EXPECT_EQ(on_handle(sndm_slot::prepare_handle, zone)[0].registers(),
                      (std::array<uint32_t, 4>{zone, 29, 3000, 0}));
            EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, zone)[0].single_word(1),
                            constant(st::zone_sound_volume) * volume_factor);
            EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, zone)[0].single_word(1), 0.5f);
        }
    }
}

} // namespace car_audio_ground_test

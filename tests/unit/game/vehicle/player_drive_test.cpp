// A player driving the synthetic course: a scripted pad through the program's CONT, the
// control step and the frame step of the player module, the program's tdta with the
// synthetic image's track file. The car motion's step is a scripted stand-in under the
// motn tag (the real one is not in this build): it moves the car's course position by
// its throttle, turns it round when the stick is pushed fully, and places the car on the
// course line facing the way it goes. The pad is fed to CONT as the runtime reads it. The wrong-way warning shows once the car has been
// turned round for two and a half seconds, and goes the frame it turns back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "../engine/ui/controller_world.h"
#include "player_step_world.h"
#include "synthetic_rom/track_files.h"

namespace vehicle_test {
namespace player_drive_test {
namespace {

namespace track_files = synthetic_rom::track;
namespace tdta = game::tracks::track_data;

constexpr float frame_seconds = 1.0f / 30.0f;
constexpr float cruising_speed = 10.0f;
constexpr uint32_t throttle_button = 0x8000; // A in the player's layout below
constexpr uint32_t warning_picture = 201;
/// The raw stick bytes of a stick pushed fully left and right: -1.0 and 1.0 once CONT has them.
constexpr int8_t full_left = -68;
constexpr int8_t full_right = 68;

class PlayerDrive : public PlayerStepWorld {
protected:
    static std::set<uint32_t> drive_neighbours() {
        std::set<uint32_t> tags = step_neighbours();
        tags.erase(four_cc("CONT"));
        tags.erase(four_cc("tdta"));
        return tags;
    }
    PlayerDrive() : PlayerStepWorld(drive_neighbours()) {
        // The directory's own acquisition, for the track file.
        std::erase_if(main_segment_stand_ins_,
                      [](const auto& s) { return s.address == game::main_segment::qzAssetAcquire_address; });
        // The boot's controller set-up, as the controller module's own tests stand it in.
        main_segment_stand_ins_.push_back(
            {game::main_segment::qzContInit_address, engine_test::controller_world::controller_setup_stand_in, true});
        assets_ = {{track_files::track_asset_type,
                    {track_files::track_file(track_files::course_track(track_files::synthetic_course()), true)}}};
    }
    void SetUp() override {
        engine_test::controller_world::pads() = {};
        engine_test::controller_world::pads()[0].present = true;
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = engine_test::controller_world::pad_input;
        input.get_connected_device_info = engine_test::controller_world::connected_device;
        pallix::set_input_callbacks(input);
        PlayerStepWorld::SetUp();
        tdta_ = acquire(four_cc("tdta"));
        ASSERT_NE(tdta_, 0u);
        ram.write_u32(plyr_words::track, tdta_);
        call_slot(tdta_, tdta::slot::load_track, {track_files::synthetic_track_id});
        ASSERT_NE(call_slot(tdta_, tdta::slot::segment_total).v0, 0u);
        cont_ = ram.read_u32(plyr_words::controller);

        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        // The player's layout: A throttles, B brakes.
        for (const auto& [k, mask] : {std::pair<uint32_t, uint32_t>{0, 0x8000}, {1, 0x4000}}) {
            ram.write_u32(plyr_globals::button_layouts + 4 * k, mask);
        }
        put_floats(plyr_globals::frame_time, {frame_seconds});
        // From the start line to the middle of the first straight.
        ram.fill(car_ + motion::track_progress, 16, 0);
        call_slot(tdta_, tdta::slot::update_pos, {car_ + motion::track_progress, bits(40.0f), 0});
        place_the_car();
        spy_behaviours()[{four_cc("motn"), plyr::motn_slot::step_car}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float steer = std::bit_cast<float>(args.word(4));
            if (std::fabs(steer) > 0.9f && !turning_) {
                direction_ = -direction_;
            }
            turning_ = std::fabs(steer) > 0.9f;
            const float speed = args.word(1) != 0 ? cruising_speed : 0.0f;
            call_slot(tdta_, tdta::slot::update_pos,
                      {car_ + motion::track_progress, bits(direction_ * speed * frame_seconds), 0});
            place_the_car();
        };
    }
    void TearDown() override {
        PlayerStepWorld::TearDown();
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(rdram(), pallix::event_si, 0, 0);
    }
    /// On the course line at the car's course position, facing the way it drives.
    void place_the_car() {
        const uint32_t key = alloc(4);
        call_slot(tdta_, tdta::slot::cursor_to_world, {key, car_ + motion::track_progress, car_ + motion::position, 0});
        const uint32_t segment = call_slot(tdta_, tdta::slot::segment, {ram.read_u32(car_ + motion::track_progress)}).v0;
        ASSERT_NE(segment, 0u);
        const std::vector<float> forward = floats_at(segment + tdta::segment::forward, 3);
        put_floats(car_ + motion::transform + 0x10,
                   {direction_ * forward[0], direction_ * forward[1], direction_ * forward[2]});
    }
    /// One frame: the pad, the control step, the frame step; whether the warning was drawn.
    bool drive_frame(uint32_t buttons, int8_t stick_x) {
        call_slot(cont_, plyr::cont_slot::set_raw,
                  {0, previous_buttons_, buttons, static_cast<uint32_t>(static_cast<int32_t>(stick_x)), 0});
        previous_buttons_ = buttons;
        spy_calls().clear();
        control();
        plyr_call(plyr::slot::draw_hook, {0});
        for (const SpyCall& c : calls_to(four_cc("STAT"), plyr::stat_slot::set_texture_index)) {
            if (c.word(0) == warning_picture) {
                return true;
            }
        }
        return false;
    }
    /// Frames of driving with the throttle down, from the first frame with the stick at `stick_x`;
    /// the frames in which the warning showed.
    std::vector<bool> drive(int frames, int8_t stick_x = 0) {
        std::vector<bool> shown;
        for (int f = 0; f < frames; ++f) {
            shown.push_back(drive_frame(throttle_button, f == 0 ? stick_x : int8_t{0}));
        }
        return shown;
    }
    float progress() { return float_at(car_ + motion::track_distance); }

    int channels_before_ = 0;
    uint32_t tdta_ = 0, cont_ = 0;
    uint32_t previous_buttons_ = 0;
    float direction_ = 1.0f;
    bool turning_ = false;
};

int first_shown(const std::vector<bool>& shown) {
    for (size_t f = 0; f < shown.size(); ++f) {
        if (shown[f]) {
            return static_cast<int>(f);
        }
    }
    return -1;
}

TEST_F(PlayerDrive, TheWrongWayWarningAppearsWhenTheCarTurnsRoundAndGoesWhenItTurnsBack) {
    const float start = progress();
    EXPECT_EQ(first_shown(drive(60)), -1) << "two seconds the right way";
    EXPECT_NEAR(progress(), start + 20.0f, 0.5f) << "the pad's throttle drove it";

    const std::vector<bool> turned = drive(100, full_left); // turned round: three and a third seconds
    // The timer counts from the frame it turned, a thirtieth at a time, until past 2.5.
    int expected = 0;
    for (float t = frame_seconds; !(t > 2.5f); t += frame_seconds) {
        ++expected;
    }
    EXPECT_EQ(first_shown(turned), expected);
    EXPECT_TRUE(std::all_of(turned.begin() + expected, turned.end(), [](bool b) { return b; }))
        << "it stays while facing back";
    EXPECT_LT(progress(), start + 20.0f - 25.0f) << "driving back along the course";
    EXPECT_GT(float_at(record_ + plyr_record::wrong_way_time), 3.0f);

    const std::vector<bool> back = drive(30, full_right);
    EXPECT_EQ(first_shown(back), -1) << "gone the frame it turned back";
    EXPECT_EQ(float_at(record_ + plyr_record::wrong_way_time), 0.0f);
}

TEST_F(PlayerDrive, WithoutThrottleTheCarStaysAndTheBrakeFromThePadReachesTheMotionStep) {
    const float start = progress();
    for (int f = 0; f < 10; ++f) {
        drive_frame(0x4000, 0);
    }
    EXPECT_EQ(progress(), start);
    EXPECT_EQ(ram.read_u32(record_ + plyr_record::brake), 1u);
    EXPECT_EQ(ram.read_u32(record_ + plyr_record::throttle), 0u);
}

} // namespace
} // namespace player_drive_test
} // namespace vehicle_test

// The view button and the preset in force: the alternate preset while the button is held,
// the switch once per clock value on the way down and up, the game states and replay that
// let the button count, the two direct views; and the tuning menu built on the preset in
// use, its sliders and callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "camera_world.h"
#include "game/engine/ui/gui_toolkit.h"

namespace camera_view_button_test {

using namespace camera_world;
namespace ugui_slot = game::engine::gui_toolkit::slot;

// Button words, game state, clock and replay flag are set up in guest memory, and the preset the
// camera module settles on is then read back. A snap to a preset shows as a change of sign in the
// orbit direction, so the tests can tell a preset merely returned from one switched to. The second
// half opens the tuning menu against spied menu and slider calls, then runs the callbacks it
// registered by hand. The button is one bit, compared with a mask kept in each player's settings.
constexpr uint32_t button = 4;

class ViewButton : public CameraWorld {
protected:
    // The conditions under which the button counts are all met here: state 5, a car for each
    // player and the mask in both players' settings. A test then takes away the one it is about.
    void SetUp() override {
        CameraWorld::SetUp();
        set_game_state(5);
        give_car(0, true);
        give_car(1, true);
        set_s32(camm::main_data::view_button_mask, static_cast<int32_t>(button));
        // The second player's settings follow the first's at a fixed distance.
        set_s32(camm::main_data::view_button_mask + camm::main_data::player_settings_bytes, static_cast<int32_t>(button));
        car_ = new_car();
        cam_ = chase_camera(car_, 1);
        // A switch stamps the clock value, and another needs a different one, so the tests move
        // the clock on when they expect a second switch.
        clock(1.0f);
    }
    // Runs the module's internal routine by its offset; the result is signed because preset
    // indices can be -1.
    int32_t resolve(uint32_t cam) { return static_cast<int32_t>(routine(camm::camm_resolvePreset_offset, {cam}).v0); }
    void clock(float t) { set_f32(camm::main_data::game_time, t); }
    /// Every snap flips the orbit direction: the count of snaps so far, by parity and sign.
    int32_t direction(uint32_t cam) { return at(cam).s32(rec::orbit_direction); }
    // The alternate is -1 for a preset that has none.
    int32_t alt_of(int32_t view) { return preset_record(view).s32(preset::alt_preset); }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

// The arguments of press are the player, the buttons down now and those down before, so the three
// presses below are the way down, the hold and the way up.
TEST_F(ViewButton, HoldingShowsTheAlternateAndLettingGoSwitchesBackOncePerClockValue) {
    const int32_t alt = alt_of(1);
    ASSERT_GE(alt, 0);
    const int32_t d = direction(cam_);
    press(0, button, 0);
    EXPECT_EQ(resolve(cam_), alt);
    EXPECT_EQ(direction(cam_), -d) << "one snap";
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_dist), preset_record(alt).f32(preset::dist)) << "to the alternate";
    // The button words still show the way down, and the stamp alone keeps this second ask from
    // snapping again.
    EXPECT_EQ(resolve(cam_), alt);
    EXPECT_EQ(direction(cam_), -d) << "the same clock value switches nothing";
    // The alternate is returned but not stored: the record keeps preset 1, which is how letting go
    // finds its way back.
    EXPECT_EQ(at(cam_).s32(rec::preset_index), 1);
    // The clock moves on, so that the missing switch is due to the button being held and not to
    // the stamp.
    clock(1.1f);
    press(0, button, button);
    EXPECT_EQ(resolve(cam_), alt);
    EXPECT_EQ(direction(cam_), -d) << "held: no switch";
    clock(1.2f);
    press(0, 0, button);
    EXPECT_EQ(resolve(cam_), 1);
    EXPECT_EQ(direction(cam_), d) << "one snap back";
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_dist), preset_record(1).f32(preset::dist));
}

TEST_F(ViewButton, WithoutAnAlternateThePressSnapsToTheCurrentPreset) {
    // The index is written straight into the record, without a snap, so the preset's distance has
    // to come from the press below.
    at(cam_).set_s32(rec::preset_index, 6);
    ASSERT_EQ(alt_of(6), -1);
    const int32_t d = direction(cam_);
    press(0, button, 0);
    EXPECT_EQ(resolve(cam_), 6);
    EXPECT_EQ(direction(cam_), -d) << "one snap, the nested ask switching nothing";
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_dist), preset_record(6).f32(preset::dist));
}

TEST_F(ViewButton, WhenTheButtonCounts) {
    // The mask is what the player's settings hold and now is what is pressed; alternate says
    // whether preset 1's alternate is expected or preset 1 itself.
    struct Case {
        const char* what;
        int32_t state;
        int16_t replay;
        uint32_t mask_word;
        uint32_t now;
        bool has_car;
        bool alternate;
    };
    // State 5 follows the mask but not during a replay, state 4 does not count at all, and state 6
    // ignores the mask and looks for the value 2, in a replay as well. Without a car the press is
    // ignored even in state 5.
    for (const Case& c : {Case{"state 5", 5, 0, button, button, true, true}, Case{"state 4", 4, 0, button, button, true, false},
                          Case{"state 5 in a replay", 5, 1, button, button, true, false},
                          Case{"state 6 in a replay", 6, 1, 0x20, 2, true, true},
                          Case{"state 6 takes 2 whatever the mask", 6, 0, button, button, true, false},
                          Case{"state 6 with 2", 6, 0, button, 2, true, true},
                          Case{"no car", 5, 0, button, button, false, false}}) {
        SCOPED_TRACE(c.what);
        set_game_state(c.state);
        ram.write_u16(camm::main_data::replay, static_cast<uint16_t>(c.replay));
        set_s32(camm::main_data::view_button_mask, static_cast<int32_t>(c.mask_word));
        give_car(0, c.has_car);
        press(0, c.now, 0);
        EXPECT_EQ(resolve(cam_), c.alternate ? alt_of(1) : 1);
        // The button is released and the preset resolved once more, so that a case does not begin
        // with the press of the one before. The clock stands still throughout, which is why only
        // the returned preset is checked and not the snaps.
        press(0, 0, 0);
        resolve(cam_);
    }
}

TEST_F(ViewButton, TheDirectViewsOfTheCameraExtrasSwitchNothing) {
    set_s32(camm::main_data::camera_extras_on, 1);
    const int32_t d = direction(cam_);
    // With the view button held, bit 0 asks for preset 8 and bit 1 for preset 7; with both, 4 | 3
    // = 7, bit 0 wins.
    for (const auto& [now, view] : {std::pair{button | 1, 8}, std::pair{button | 2, 7}, std::pair{button | 3, 8}}) {
        press(0, now, 0);
        EXPECT_EQ(resolve(cam_), view) << now;
    }
    EXPECT_EQ(direction(cam_), d);
    // A mask of 5 takes in bit 0, so pressing 5 is just the view button and must not be read as a
    // request for preset 8.
    set_s32(camm::main_data::view_button_mask, 5);
    press(0, 5, 0);
    EXPECT_EQ(resolve(cam_), alt_of(1)) << "bit 0 is the view button itself";
}

TEST_F(ViewButton, TwoCamerasPressingAtOneClockValueSwitchOnlyTheFirst) {
    const uint32_t second = chase_camera(car_, 1);
    // The second camera belongs to the other player and reads that player's buttons and mask.
    at(second).set_u16(rec::player_index, 1);
    const int32_t d1 = direction(cam_), d2 = direction(second);
    press(0, button, 0);
    press(1, button, 0);
    EXPECT_EQ(resolve(cam_), alt_of(1));
    // The stamp is shared by the cameras, so the second gets the right preset for its held button
    // but no snap of its own.
    EXPECT_EQ(resolve(second), alt_of(1));
    EXPECT_EQ(direction(cam_), -d1);
    EXPECT_EQ(direction(second), d2);
    EXPECT_FLOAT_EQ(cells().f32(camm::state::view_switch_stamp), 1.0f);
}

class TuningMenu : public CameraWorld {
protected:
    // The toolkit's answers are invented but distinct, so that each later call can be matched to
    // the menu or slider it was made for.
    void SetUp() override {
        CameraWorld::SetUp();
        strip_ = alloc(0x40);
        auto& behave = spy_behaviours();
        // The high half is filled with ones on purpose: the caller must take just the low half, 3,
        // as the menu's id.
        behave[{four_cc("ugui"), ugui_slot::alloc_menu}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 0xFFFF0003u; };
        behave[{four_cc("ugui"), ugui_slot::get_menu}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 0x80345600u; };
        behave[{four_cc("ugui"), ugui_slot::alloc_slider}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = sliders_++; };
        // Each slider's address follows from its id, 0x40 bytes apart: id 12 gives 0x80350300.
        behave[{four_cc("ugui"), ugui_slot::get_slider}] = [](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = 0x80350000u + 0x40 * game::kit::Arguments(rdram, ctx).word(0);
        };
    }
    void open() { call_slot(module_, camm::slot::open_tuning_menu, {strip_}); }

    uint32_t strip_ = 0;
    uint32_t sliders_ = 0;
};

TEST_F(TuningMenu, TheFirstCameraFollowingACarIsEditedOnACopyOfItsPreset) {
    const uint32_t idle = create(); // channel 0, no target
    const uint32_t car = new_car();
    const uint32_t cam = chase_camera(car, 5);
    // The preset is read before the menu opens, so that the copy is compared with the bytes as
    // they were.
    std::vector<uint8_t> copied = ram.read_bytes(preset_address(5), preset::size);
    open();
    EXPECT_EQ(cells().u32(camm::state::tuning_camera), cam);
    // The camera is moved to preset 0, which holds the copy, so edits show at once while preset 5
    // keeps its values.
    EXPECT_EQ(at(cam).s32(rec::preset_index), 0);
    std::vector<uint8_t> edited = ram.read_bytes(preset_address(0), preset::size);
    EXPECT_EQ(preset_record(0).s32(preset::next_preset), 3);
    // The link to the next preset is the one field that differs in the copy, so its four bytes are
    // blanked on both sides before the comparison.
    for (uint32_t k = preset::next_preset; k < preset::next_preset + 4; ++k) {
        edited[k] = copied[k] = 0;
    }
    EXPECT_EQ(edited, copied);
    // The menu, named and added to the strip.
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::get_menu).at(0).word(0), 3u) << "the id as a signed half";
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::set_menu_name).at(0).registers()[1],
              camm::module.address_of(camm::state::menu_title));
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_menu).at(0).registers()[0], strip_);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_menu).at(0).registers()[1], 0x80345600u);
    // Thirteen sliders on their variables, each with its callback.
    const auto configured = calls_to(four_cc("ugui"), ugui_slot::set_slider_value);
    const auto callbacks = calls_to(four_cc("ugui"), ugui_slot::set_slider_callback);
    // Both counts are asserted first, since the loop below indexes the two lists up to 12.
    ASSERT_EQ(configured.size(), 13u);
    ASSERT_EQ(callbacks.size(), 13u);
    const uint32_t p0 = preset_address(0);
    // The order is that in which the sliders are made. The first variable is global to the module,
    // the next eleven lie in preset 0, and the last is in the camera's own record.
    const std::array<uint32_t, 13> variables = {
        camm::module.address_of(camm::state::lod_scale_global), p0 + preset::fwd_blend_max, p0 + preset::roll_factor,
        p0 + preset::pitch_factor, p0 + preset::smooth_rate, p0 + preset::min_dist, p0 + preset::dist,
        p0 + preset::pitch_offset, p0 + preset::min_dist_pitch, p0 + preset::yaw_offset, p0 + preset::dist_per_speed,
        p0 + preset::dist_per_accel, cam + rec::fov_degrees};
    const std::array<float, 13> minima = {0.01f, 0, -2, -2, 0, 1, 1, 0, 0, -3.12f, 0, 0, 1};
    // The limits for the two pitches and the yaw, entries 7 to 9, are read from the module's data.
    const std::array<float, 13> maxima = {10, 1, 2, 2, 100, 100, 100, constant(camm::state::slider_maxima),
                                          constant(camm::state::slider_maxima + 4), constant(camm::state::slider_maxima + 8),
                                          1, 1, 179};
    for (uint32_t k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        // The slider comes first, then the lower and upper limits as singles in words 1 and 2; the
        // variable's address is the fifth word, past the four registers.
        EXPECT_EQ(configured[k].word(4), variables[k]);
        EXPECT_EQ(configured[k].single_word(1), minima[k]);
        EXPECT_EQ(configured[k].single_word(2), maxima[k]);
        EXPECT_EQ(callbacks[k].word(0), 0x80350000u + 0x40 * k);
        // The field of view is not part of a preset, so the last slider has a callback of its own.
        EXPECT_EQ(callbacks[k].word(1), camm::module.address_of(k == 12 ? camm::camm_onFovEdited_offset
                                                                         : camm::camm_onPresetEdited_offset));
    }
    // A preset edit sets preset 0 on the camera of channel 0, not on the edited one.
    at(cam).set_s32(rec::preset_index, 7);
    routine(camm::camm_onPresetEdited_offset, {});
    // The callback finds its camera through the first entry of the camera table, and the idle
    // camera was created first.
    EXPECT_EQ(at(idle).s32(rec::preset_index), 0);
    EXPECT_EQ(at(cam).s32(rec::preset_index), 7);
    // The field-of-view slider at 90.
    at(cam).set_f32(rec::fov_degrees, 90.0f);
    // Mode and flag are put to 0 so that the callback's own writes can be seen. It chooses mode 1,
    // in which the vertical angle follows the horizontal one just set.
    at(cam).set_s32(rec::fov_mode, 0);
    at(cam).set_s32(rec::proj_dirty, 0);
    routine(camm::camm_onFovEdited_offset, {});
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), constant(camm::state::degrees_to_angle) * 90.0f);
    EXPECT_EQ(at(cam).s32(rec::fov_mode), 1);
    EXPECT_EQ(at(cam).s32(rec::proj_dirty), 1);
    // Earlier viewport calls are dropped, so the single one counted comes from this update.
    spy_calls().clear();
    call_slot(module_, camm::slot::update, {cam});
    EXPECT_EQ(calls_to(chan_tag, chan_slot::set_viewport).size(), 1u) << "the next update applies the projection";
}

TEST_F(TuningMenu, WithoutACarFollowingCameraNothingIsBuiltAndAnEmptyChannelZeroIsLeftAlone) {
    create();
    open();
    EXPECT_TRUE(calls_to(four_cc("ugui")).empty());
    EXPECT_EQ(cells().u32(camm::state::tuning_camera), 0u);
    // Emptying the table's first entry leaves channel 0 without a camera, the case in which the
    // callback must do nothing.
    cells().set_u32(camm::state::camera_table, 0);
    // The lowest 0x400 bytes of memory are compared before and after, to show that the callback
    // stores no preset index there through an empty camera address.
    const std::vector<uint8_t> low = ram.read_bytes(0x80000000u, 0x400);
    routine(camm::camm_onPresetEdited_offset, {});
    EXPECT_EQ(ram.read_bytes(0x80000000u, 0x400), low);
}

} // namespace camera_view_button_test

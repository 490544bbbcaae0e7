// The set-up interface: the projection derived from the viewport and the fields of view,
// the attribute list's tags, ends and doubles, shake requests, and the target set-up.
#include <gtest/gtest.h>

#include "camera_world.h"

namespace camera_setup_test {

using namespace camera_world;

// Attribute lists are sent to the camera module through its exported slots, and the results are
// read back from the camera record and from the calls its spied channel module received. A list is
// the camera's address, then tag and value pairs, then an ending tag, with angles, planes and
// shake amounts passed as doubles. Setting view or angle attributes changes the record first, and
// the projection slot then derives the missing angle and the frustum. Expected angles go through
// the program's own tangent and arc tangent, so they follow the image's constants.
class CameraSetUp : public CameraWorld {
protected:
    float misc(uint32_t slot, float x) {
        game::kit::GuestCall c = caller();
        c.single(x);
        return c.call_export(ram.read_u32(camm::neighbour_words::utility), slot).f0;
    }
};

// In mode 0 the vertical angle is the given one and the horizontal angle is derived from it and
// the shape of the view.
TEST_F(CameraSetUp, AFullScreenViewDerivesTheHorizontalAngleAndTheFrustum) {
    const uint32_t cam = create();
    game::kit::GuestCall call = caller();
    call.word(cam).word(camm::attribute::view_x0).word(0).word(camm::attribute::view_x1).word(320);
    call.word(camm::attribute::view_y0).word(0).word(camm::attribute::view_y1).word(240);
    call.word(camm::attribute::fov_mode).word(0).word(camm::attribute::fov_y).double_precision(1.0).word(0);
    call.call_export(module_, camm::slot::set_attributes);
    // Setting the attributes leaves the derived values alone and raises the dirty flag; applying
    // the projection does the work and lowers it again.
    EXPECT_EQ(at(cam).s32(rec::proj_dirty), 1);
    call_slot(module_, camm::slot::apply_projection, {cam});
    // The module's own tangent and arc tangent (the image's misc and MATH constants are uneven).
    const float half_y = misc(misc_slot::tan, 0.5f);
    // The 0.75 is 240 / 320, the height of the view over its width. With exact trigonometry
    // tan(0.5) is about 0.546, divided by 0.75 about 0.728, which gives an angle of about 1.26.
    const float fov_x = 2.0f * misc(misc_slot::atan, half_y / 0.75f);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), fov_x);
    EXPECT_EQ(at(cam).s32(rec::proj_dirty), 0);
    // The frustum holds tangents of half angles: the horizontal pair at 0 and 4, the vertical pair
    // at 8 and 12, the negative one first in each.
    EXPECT_FLOAT_EQ(at(cam).f32(rec::frustum + 12), half_y);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::frustum + 8), -half_y);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::frustum), -misc(misc_slot::tan, fov_x * 0.5f));
    const auto viewport = calls_to(chan_tag, chan_slot::set_viewport).back();
    // The channel number 0 comes first, then left 0, right 320 and top 0. Four words fill the
    // argument registers, so the bottom, 240, is the fifth word and is read separately.
    EXPECT_EQ(viewport.registers(), (std::array<uint32_t, 4>{0, 0, 320, 0}));
    EXPECT_EQ(viewport.word(4), 240u);
    // The channel's frustum: the four tangents, the scaled near plane, the far plane.
    at(cam).set_f32(rec::near_scale, 0.5f);
    at(cam).set_f32(rec::near_plane, 3.0f);
    // The dirty flag is already 0 here, so this also shows that a direct call applies the
    // projection without looking for the flag.
    call_slot(module_, camm::slot::apply_projection, {cam});
    const auto frustum = calls_to(chan_tag, chan_slot::set_frustum).back();
    EXPECT_EQ(frustum.single_word(2), at(cam).f32(rec::frustum + 4));
    // The near plane goes out multiplied by its scale, 3.0 * 0.5 = 1.5, while the far plane of 300
    // is the one the camera was created with.
    EXPECT_FLOAT_EQ(frustum.single_word(5), 1.5f);
    EXPECT_FLOAT_EQ(frustum.single_word(6), 300.0f);
}

TEST_F(CameraSetUp, TheVerticalAngleFollowsInModeOneAndNeitherInOtherModes) {
    const uint32_t cam = create();
    // A new camera is in mode 1, so the 1.2 is the input and the 0.3 is a stale value that the
    // projection must replace.
    at(cam).set_f32(rec::fov_x, 1.2f);
    at(cam).set_f32(rec::fov_y, 0.3f);
    call_slot(module_, camm::slot::apply_projection, {cam});
    // These are the bounds of a new camera's view, 19 to 296 across and 18 to 221 down, so the
    // aspect is 203 / 277, about 0.733. Going from the horizontal to the vertical angle multiplies
    // by it, where mode 0 divides.
    const float aspect = (221.0f - 18.0f) / (296.0f - 19.0f);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_y), 2.0f * misc(misc_slot::atan, aspect * misc(misc_slot::tan, 0.6f)));
    // Tag 8 with mode 0 lasts only until the next projection.
    call_slot(module_, camm::slot::set_attributes, {cam, camm::attribute::fov_mode, 0, 0});
    game::kit::GuestCall call = caller();
    call.word(cam).word(camm::attribute::fov_x).double_precision(2.5).word(0);
    call.call_export(module_, camm::slot::set_attributes);
    // The angle is stored as given, and setting it does not change the mode: the projection below
    // still works in mode 0 and derives this angle anew from the vertical one, which replaces the
    // 2.5.
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), 2.5f);
    call_slot(module_, camm::slot::apply_projection, {cam});
    const float derived = at(cam).f32(rec::fov_x);
    EXPECT_LT(derived, 2.0f);
    // Mode 7 stands for the modes other than 0 and 1: both angles stay as written, even though
    // they do not match the shape of the view.
    call_slot(module_, camm::slot::set_attributes, {cam, camm::attribute::fov_mode, 7, 0});
    at(cam).set_f32(rec::fov_x, 0.9f);
    at(cam).set_f32(rec::fov_y, 0.4f);
    call_slot(module_, camm::slot::apply_projection, {cam});
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_x), 0.9f);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::fov_y), 0.4f);
}

TEST_F(CameraSetUp, ShakeRequestsByKindAndAmount) {
    // One request and the state expected after it; old_amount is what the camera was already
    // shaking with.
    struct Case {
        uint32_t kind;
        double amount;
        float old_amount;
        float expected_amount;
        int32_t frames;
        uint8_t kind_after;
    };
    // Preset 1 shows the car, so kind 1 is ignored; preset 5 does not, so kind 1 is kind 2.
    for (const Case& c : {Case{3, -7.5, 0.0f, 0.5f, 12, 3}, Case{3, 20.0, 0.0f, 0.0f, 12, 3},
                          Case{2, 45.0, 0.0f, 1.0f, 7, 2}, Case{2, 15.0, 0.0f, 0.5f, 7, 2},
                          Case{2, 15.0, 0.75f, 0.75f, 7, 2}, Case{9, 1.0, 0.0f, 1.0f, 99, 9}}) {
        // For kind 2 an amount of 15 gives 0.5 and 45 stops at 1.0, and a stronger shake already
        // running is kept: 15 over an old 0.75 leaves 0.75. For kind 3, -7.5 gives 0.5 and 20
        // gives nothing.
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.amount);
        const uint32_t cam = create();
        at(cam).set_f32(rec::shake_amount, c.old_amount);
        // The 99 is a mark: kinds 2 and 3 replace it with their own 7 and 12 frames, and kind 9
        // leaves it.
        at(cam).set_s32(rec::shake_frames, 99);
        game::kit::GuestCall call = caller();
        // The bits 0x300 above the kind must be dropped, since the record keeps the kind in one
        // byte. The double starts at word 4, so the reader has to step over word 3.
        call.word(cam).word(camm::attribute::shake).word(0x300 | c.kind).double_precision(c.amount).word(0);
        call.call_export(module_, camm::slot::set_attributes);
        EXPECT_FLOAT_EQ(at(cam).f32(rec::shake_amount), c.expected_amount);
        EXPECT_EQ(at(cam).s32(rec::shake_frames), c.frames);
        EXPECT_EQ(at(cam).u8(rec::shake_kind), c.kind_after);
    }
    for (const auto& [view, ignored] : {std::pair{1, true}, std::pair{5, false}}) {
        const uint32_t cam = create();
        at(cam).set_s32(rec::preset_index, view);
        game::kit::GuestCall call = caller();
        // Even an ignored request must consume its double and the padding before it: the player
        // tag is at word 6, after the padding at word 3 and the double at words 4 and 5.
        call.word(cam).word(camm::attribute::shake).word(1).double_precision(15.0);
        call.word(camm::attribute::player).word(3).word(0);
        call.call_export(module_, camm::slot::set_attributes);
        EXPECT_EQ(at(cam).u8(rec::shake_kind), ignored ? 0 : 2) << view;
        EXPECT_FLOAT_EQ(at(cam).f32(rec::shake_amount), ignored ? 0.0f : 0.5f);
        EXPECT_EQ(at(cam).s16(rec::player_index), 3) << "the list goes on after an ignored request";
    }
}

TEST_F(CameraSetUp, AListEndsAtATagOfTwentyInItsLowHalfOrANegativeOne) {
    const uint32_t cam = create();
    // The low half 0x0014 is 20 and ends the list at once, whatever the high half holds, so the
    // left edge keeps its initial 19.
    call_slot(module_, camm::slot::set_attributes, {cam, 0x00010014u, 77, 0});
    EXPECT_EQ(at(cam).s16(rec::view_x0), 19);
    call_slot(module_, camm::slot::set_attributes, {cam, 0x0000FFFFu, 77, 0});
    EXPECT_EQ(at(cam).s16(rec::view_x0), 19);
    // The same high half with 2 below it is an ordinary tag, the left edge, and its value is
    // taken.
    call_slot(module_, camm::slot::set_attributes, {cam, 0x00010002u, 77, 0});
    EXPECT_EQ(at(cam).s16(rec::view_x0), 77);
    // Tags 4 and 5 write the bottom and the top; doubles skip to an 8-aligned word.
    game::kit::GuestCall call = caller();
    call.word(cam).word(camm::attribute::view_y1).word(200).word(camm::attribute::view_y0).word(10);
    // Counting from the camera as word 0, the near plane's double falls on word 6 and needs no
    // padding, while the far plane's would fall on word 9 and moves to word 10. One list so covers
    // both cases.
    call.word(camm::attribute::near_plane).double_precision(1.5).word(camm::attribute::far_plane).double_precision(250.0);
    call.word(camm::attribute::track_cursor).word(0x80123450u).word(camm::attribute::explosion_check).word(0x101);
    call.word(camm::attribute::probe_sight_line).word(1).word(camm::attribute::probe_clearance).word(2).word(0);
    call.call_export(module_, camm::slot::set_attributes);
    EXPECT_EQ(at(cam).s16(rec::view_y1), 200);
    EXPECT_EQ(at(cam).s16(rec::view_y0), 10);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::near_plane), 1.5f);
    EXPECT_FLOAT_EQ(at(cam).f32(rec::far_plane), 250.0f);
    EXPECT_EQ(at(cam).u32(rec::track_cursor), 0x80123450u);
    // The value 0x101 is cut to its low byte.
    EXPECT_EQ(at(cam).u8(rec::explosion_check), 1);
    EXPECT_EQ(at(cam).u8(rec::probe_sight_line), 1);
    // The 2 stays a 2: the probe settings are stored as given, not reduced to 0 or 1.
    EXPECT_EQ(at(cam).u8(rec::probe_clearance), 2);
}

TEST_F(CameraSetUp, ATargetGetsTheDefaultPresetOfThePlayerCountAndKeepsAnEarlierOne) {
    for (const auto& [players, expected] : {std::pair{1, 1}, std::pair{2, 9}, std::pair{3, 10}, std::pair{4, 10}}) {
        set_s32(camm::main_data::players, players);
        const uint32_t car = new_car();
        const uint32_t cam = create();
        // Creation may call the spies too, so they are cleared to leave just the calls made by
        // setting the target.
        spy_calls().clear();
        call_slot(module_, camm::slot::set_attributes, {cam, camm::attribute::target, car, 0});
        EXPECT_EQ(at(cam).s32(rec::preset_index), expected) << players;
        EXPECT_EQ(at(cam).u32(rec::target), car);
        EXPECT_EQ(calls_to(chan_tag, chan_slot::set_camera).size(), 1u);
        EXPECT_EQ(calls_to(chan_tag, chan_slot::set_viewport).size(), 1u) << "the projection applied";
    }
    const uint32_t cam = create();
    // The player count is still 4 from the loop, so the default would be 10; an index already in
    // the record wins over it.
    at(cam).set_s32(rec::preset_index, 6);
    call_slot(module_, camm::slot::set_attributes, {cam, camm::attribute::target, new_car(), 0});
    EXPECT_EQ(at(cam).s32(rec::preset_index), 6);
}

TEST_F(CameraSetUp, FreezingOnAPresetThatHidesTheCarSnapsToTheOrbitPreset) {
    const uint32_t car = new_car();
    for (const auto& [view, snaps] : {std::pair{5, true}, std::pair{1, false}}) {
        const uint32_t cam = chase_camera(car, view);
        // Each snap flips the sign of the orbit direction, so it is read after the camera is set
        // up and compared with its negative.
        const int32_t direction = at(cam).s32(rec::orbit_direction);
        call_slot(module_, camm::slot::set_attributes, {cam, camm::attribute::frozen, 1, 0});
        EXPECT_EQ(at(cam).u8(rec::frozen), 1);
        EXPECT_EQ(at(cam).s32(rec::orbit_direction), snaps ? -direction : direction) << view;
        if (snaps) {
            // The distance comes from preset 13, the one that the freeze snaps to, and not from
            // preset 5.
            EXPECT_FLOAT_EQ(at(cam).f32(rec::view_dist), preset_record(13).f32(preset::dist));
        }
    }
}

TEST_F(CameraSetUp, ActivateMakesTheCameraCurrentAndDrawsItsChannel) {
    create();
    // The camera under test is the second one, so its channel is 1 and cannot be mistaken for a
    // zero argument.
    const uint32_t cam = create();
    call_slot(module_, camm::slot::activate, {cam});
    // The exported word holds the address of the current camera's cell, not the camera itself,
    // hence the two reads.
    EXPECT_EQ(ram.read_u32(ram.read_u32(module_ + 4 * camm::slot::current_camera)), cam);
    EXPECT_EQ(calls_to(chan_tag, chan_slot::draw).back().word(0), 1u);
    const uint32_t matrix = alloc(64);
    put_matrix(matrix, car_matrix({1, 2, 3}, 0.5));
    call_slot(module_, camm::slot::set_view_matrix, {cam, matrix});
    EXPECT_EQ(ram.read_bytes(cam + rec::view_matrix, 64), ram.read_bytes(matrix, 64));
}

} // namespace camera_setup_test

// The editor's frame on the synthetic image with the program's FMTX and FVEC: what runs in
// a replay and in each camera mode, the free camera's speeds, turn and flight along its own
// axes, the GUI holding both cameras still, R handing the controls to the selected item,
// and the track camera riding the track. Matrices are checked against a double-precision
// reference of the turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/car/camera.h"
#include "game/race/pause.h"
#include "game/tracks/track_data.h"
#include "track_object_editor_frame_world.h"

namespace track_object_editor_cameras_test {
namespace {

using namespace track_object_editor_frame_world;
namespace button = game::dev_tools::track_object_editor::button;
namespace camm_slot = game::car::camera::slot;
namespace tdta_slot = game::tracks::track_data::slot;

// Writes the editor's fields and the pad's state into guest memory, runs one of the editor's
// update routines, then compares the fields, the camera matrix and the recorded module calls with
// values worked out in the test. The fixture starts each test in marker mode with a selection of
// -1 and a known camera record address. The routines change the camera fields in place, so a test
// that loops over cases writes its starting values again and clears the recorded calls before each
// run. Angles that went through the wrap are compared exactly, while matrices are compared with a
// double-precision reference.
class TrackObjectEditorCameras : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        ram.write_u32(editor(tedt_editor::camera), camera_record);
        ram.write_u32(editor(tedt_editor::mode), tedt::mode::markers);
        ram.write_u32(editor(tedt_editor::selected), static_cast<uint32_t>(-1));
    }
    // Yaw and pitch go in as one pair starting at the yaw field, which relies on the pitch field
    // directly following it.
    void put_camera(std::initializer_list<float> position, float yaw, float pitch) {
        put_floats(editor(tedt_editor::position), position);
        put_floats(editor(tedt_editor::yaw), {yaw, pitch});
    }
    Matrix camera_matrix() { return matrix_at(editor(tedt_editor::camera_matrix)); }
    std::array<float, 3> position() {
        const std::vector<float> p = floats_at(editor(tedt_editor::position), 3);
        return {p[0], p[1], p[2]};
    }
    // No element of a unit rotation can be 9, so a matrix built afterwards can be told from one
    // that was left alone.
    void scribble_camera_matrix() {
        Matrix junk{};
        junk.fill(9.0f);
        put_matrix(editor(tedt_editor::camera_matrix), junk);
    }

    // Used only as a value to recognise: the tests store it in the editor and expect the same word
    // back in the camera module's call.
    static constexpr uint32_t camera_record = 0x80345670u;
};

TEST_F(TrackObjectEditorCameras, AReplayRunsThePauseModuleAloneAndEachCameraModeItsCamera) {
    struct Case {
        int16_t replay;
        int32_t camera_mode;
        bool free_flies, rides;
    };
    // Any nonzero replay value counts, negative ones too, and it wins over the camera mode. Modes
    // 2 and -1 belong to neither camera, so nothing moves, yet the matrix is still handed to the
    // camera module.
    const Case cases[] = {{1, 0, false, false}, {-2, 1, false, false}, {0, 0, true, false},
                          {0, 1, false, true},  {0, 2, false, false},  {0, -1, false, false}};
    for (const Case& c : cases) {
        ram.write_u16(tedt_globals::replay, static_cast<uint16_t>(c.replay));
        ram.write_u32(editor(tedt_editor::camera_mode), static_cast<uint32_t>(c.camera_mode));
        // The free camera's case leaves a turned yaw behind, so each case starts again from zero.
        put_camera({1.0f, 2.0f, 3.0f}, 0.0f, 0.0f);
        stick_[0] = 1.0f;
        spy_calls().clear();
        routine(tedt::tedt_update_offset);

        const size_t paused = calls_to(four_cc("paus"), game::race::pause::slot::update).size();
        EXPECT_EQ(paused, c.replay != 0 ? 1u : 0u) << c.replay << " " << c.camera_mode;
        if (c.replay != 0) {
            EXPECT_EQ(spy_calls().size(), 1u) << "nothing but the pause module's update";
            continue;
        }
        // The stick is at full deflection, so its signed square is 1 and the free camera turns by
        // -2 frame times. The track camera ignores that for this field and stores the track's own
        // yaw; with neither camera the yaw stays 0.
        const float yaw = c.free_flies ? wrapped(-2.0f * dt) : (c.rides ? track_yaw : 0.0f);
        EXPECT_EQ(editor_f32(tedt_editor::yaw), yaw) << c.camera_mode;
        EXPECT_EQ(calls_to(four_cc("tdta")).empty(), !c.rides) << c.camera_mode;
        const std::vector<SpyCall> placed = calls_to(four_cc("camm"), camm_slot::set_view_matrix);
        ASSERT_EQ(placed.size(), 1u) << c.camera_mode;
        EXPECT_EQ(placed[0].word(0), camera_record);
        EXPECT_EQ(placed[0].word(1), editor(tedt_editor::camera_matrix));
        EXPECT_EQ(spy_calls().back().tag, four_cc("camm")) << "the camera takes the matrix last";
    }
}

TEST_F(TrackObjectEditorCameras, TheFreeCameraFliesAlongItsOwnAxesAtTheSpeedsZAndLGive) {
    struct Case {
        uint32_t buttons;
        float speed;                // times the frame time
        std::array<double, 3> move; // in the camera's axes, in speeds
    };
    // Z multiplies the base speed by 20 and L by 40, and the two multiply together: 20 * 20 = 400,
    // 20 * 40 = 800, and 20 * 20 * 40 = 16000. Opposed buttons do not cancel out, the first of the
    // pair wins, but different axes add up.
    const Case cases[] = {
        {button::a, 20.0f, {0, 1, 0}},
        {button::a | button::b, 20.0f, {0, 1, 0}}, // A before B
        {button::b, 20.0f, {0, -1, 0}},
        {button::c_left | button::c_right, 20.0f, {-1, 0, 0}}, // C-left before C-right
        {button::c_right, 20.0f, {1, 0, 0}},
        {button::c_up | button::c_down, 20.0f, {0, 0, 1}}, // C-up before C-down
        {button::c_down | button::a | button::c_right, 20.0f, {1, 1, -1}},
        {button::z | button::a, 400.0f, {0, 1, 0}},
        {button::l | button::a, 800.0f, {0, 1, 0}},
        {button::z | button::l | button::a, 16000.0f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const float yaw = 0.5f, pitch = -0.25f;
        put_camera({10.0f, -20.0f, 30.0f}, yaw, pitch);
        buttons_held_ = c.buttons;
        stick_[0] = -0.5f;
        stick_[1] = 0.75f;
        spy_calls().clear();
        routine(tedt::tedt_updateFreeCamera_offset);

        // The stick's signed square, twice the frame time, through misc's wrap.
        const float new_yaw = wrapped(yaw - 2.0f * -0.5f * 0.5f * dt);
        // Squaring keeps the stick's sign: -0.5 gives -0.25, so the yaw grows by 0.5 frame times,
        // and 0.75 gives 0.5625, so the pitch falls by 1.125 frame times.
        const float new_pitch = wrapped(pitch - 2.0f * 0.75f * 0.75f * dt);
        EXPECT_EQ(editor_f32(tedt_editor::yaw), new_yaw) << c.buttons;
        EXPECT_EQ(editor_f32(tedt_editor::pitch), new_pitch) << c.buttons;

        // The axes come from the angles after this frame's turn, so the routine has to turn first
        // and fly second. Moving along the old axes would miss the expected position.
        const Rows axes = turned_by(new_yaw, new_pitch);
        const double step = static_cast<double>(c.speed) * dt;
        const std::array<double, 3> from = {10.0, -20.0, 30.0};
        std::array<double, 3> at = from;
        // Row r of the turn is the camera's axis r in world coordinates, so the flight is the sum
        // of the rows weighted by the held directions.
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t i = 0; i < 3; ++i) {
                at[i] += c.move[r] * step * axes[r][i];
            }
        }
        const Matrix m = camera_matrix();
        expect_matrix(m, axes, {1, 1, 1}, at, "the camera matrix");
        // Elements 12 to 14 are the matrix's translation. They must equal the stored position
        // exactly, with no tolerance, because both hold the same floats.
        EXPECT_EQ(position(), (std::array<float, 3>{m[12], m[13], m[14]})) << "the camera stands at its matrix";
        // The axes are unit vectors: each held direction moves the camera one step.
        double moved = 0.0;
        for (uint32_t i = 0; i < 3; ++i) {
            moved += (m[12 + i] - from[i]) * (m[12 + i] - from[i]);
        }
        // A backward direction counts as much as a forward one, hence the absolute values. The
        // step is not normalised on a diagonal: C-down, A and C-right together move the camera by
        // the square root of 3 times one step.
        const double directions = std::fabs(c.move[0]) + std::fabs(c.move[1]) + std::fabs(c.move[2]);
        // The tolerance is absolute up to a step of 1 and grows with the step beyond that, as
        // float rounding grows with the distance flown.
        EXPECT_NEAR(std::sqrt(moved), std::sqrt(directions) * step, 1e-4 * std::max(1.0, step)) << c.buttons;
        EXPECT_TRUE(calls_to(four_cc("camm")).empty()) << "the update hands the matrix over, not the camera";
    }
}

TEST_F(TrackObjectEditorCameras, WithTheGuiOpenTheFreeCameraStaysButItsMatrixIsBuiltAgain) {
    put_camera({4.0f, 5.0f, 6.0f}, 1.25f, 0.375f);
    scribble_camera_matrix();
    gui_open_ = true;
    // Without the open GUI these buttons and the stick would both move and turn the camera, so
    // unchanged fields show that the input was ignored.
    buttons_held_ = button::a | button::c_up | button::z;
    stick_[0] = 1.0f;
    stick_[1] = -1.0f;
    routine(tedt::tedt_updateFreeCamera_offset);

    EXPECT_EQ(editor_f32(tedt_editor::yaw), 1.25f);
    EXPECT_EQ(editor_f32(tedt_editor::pitch), 0.375f);
    EXPECT_EQ(position(), (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
    expect_matrix(camera_matrix(), turned_by(1.25f, 0.375f), {1, 1, 1}, {4, 5, 6}, "the rebuilt matrix");
    // The input is skipped at its source: the stick is not read and no angle is wrapped, rather
    // than a zero turn being applied.
    EXPECT_TRUE(calls_to(four_cc("CONT"), game::engine::controller::slot::get_stick).empty());
    EXPECT_TRUE(calls_to(four_cc("misc")).empty());
}

TEST_F(TrackObjectEditorCameras, HoldingRKeepsTheCameraAndMovesTheSelectedItemAlongItsAxes) {
    const float yaw = 0.5f, pitch = 0.25f;
    put_camera({1.0f, 1.0f, 1.0f}, yaw, pitch);
    // While R is held the matrix is not built again, and the item moves along the axes it already
    // holds, so one ordinary update has to build it first.
    routine(tedt::tedt_updateFreeCamera_offset); // the last frame's matrix
    const Matrix before = camera_matrix();
    ram.write_u32(editor(tedt_editor::selected), 1);
    put_floats(record(tedt::markers, 1), {7.0f, 8.0f, 9.0f});

    buttons_held_ = button::r | button::b | button::c_up;
    stick_[0] = 1.0f;
    spy_calls().clear();
    routine(tedt::tedt_updateFreeCamera_offset);

    EXPECT_EQ(camera_matrix(), before);
    EXPECT_EQ(position(), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    // The first update already passed the yaw through the wrap, so the wrapped value is expected.
    // The full stick deflection under R adds nothing to it.
    EXPECT_EQ(editor_f32(tedt_editor::yaw), wrapped(yaw));
    // B and C-up: k along the camera's y and z axes (its unit rows 1 and 2), times k.
    const double k = 4.0 * dt;
    const std::vector<float> moved = floats_at(record(tedt::markers, 1), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        // B moves the item along the positive y axis, the opposite of its effect on the free
        // camera. Elements 4 to 6 and 8 to 10 are the y and z rows.
        const double expected = std::array<double, 3>{7, 8, 9}[i] + k * k * (before[4 + i] + before[8 + i]);
        EXPECT_NEAR(moved[i], expected, 1e-6 * std::fabs(expected)) << i;
    }
}

TEST_F(TrackObjectEditorCameras, TheTrackCameraRidesTheTrackAnEyeAboveItFacingAlongIt) {
    ram.write_u32(editor(tedt_editor::camera_mode), tedt::camera_mode::track);
    struct Case {
        uint32_t buttons;
        float move; // times the frame time
    };
    const Case cases[] = {{0, 0.0f},
                          {button::a, 20.0f},
                          {button::a | button::b, 20.0f}, // A before B
                          {button::b, -20.0f},
                          {button::l | button::a, 800.0f},
                          {button::z | button::b, -400.0f},
                          {button::z | button::l | button::a, 16000.0f}};
    for (const Case& c : cases) {
        // The ride advances the distance and the stick changes both offsets, so all three are put
        // back for each case.
        const float start = 12.5f, yaw_offset = 0.125f, pitch_offset = -0.25f;
        put_floats(editor(tedt_editor::track_distance), {start});
        put_floats(editor(tedt_editor::track_yaw_offset), {yaw_offset, pitch_offset});
        buttons_held_ = c.buttons;
        stick_[0] = 0.5f;
        stick_[1] = -0.5f;
        spy_calls().clear();
        routine(tedt::tedt_updateTrackCamera_offset);

        const float d = c.move * dt;
        const std::vector<SpyCall> located = calls_to(four_cc("tdta"), tdta_slot::update_pos);
        ASSERT_EQ(located.size(), 1u);
        // The signed step reaches the track module as the raw bits of a float in an integer
        // register, so it is compared bit for bit. The fourth register is taken from the call
        // itself, so whatever it holds is accepted.
        EXPECT_EQ(located[0].registers(),
                  (std::array<uint32_t, 4>{editor(tedt_editor::track_locator), bits(d), 0, located[0].word(3)}));
        const std::vector<SpyCall> pointed = calls_to(four_cc("tdta"), tdta_slot::cursor_to_world);
        ASSERT_EQ(pointed.size(), 1u);
        EXPECT_EQ(pointed[0].word(1), editor(tedt_editor::track_locator));
        EXPECT_EQ(pointed[0].word(2), editor(tedt_editor::position));
        EXPECT_EQ(pointed[0].word(3), 0u);
        const std::array<float, 3> point = track_point(start + d);
        EXPECT_EQ(position(), point) << c.buttons;
        EXPECT_EQ(float_at(tedt_globals::track_camera_value), start + d);

        const float new_yaw_offset = wrapped(yaw_offset - 2.0f * 0.5f * 0.5f * dt);
        const float new_pitch_offset = wrapped(pitch_offset - 2.0f * -0.5f * 0.5f * dt);
        EXPECT_EQ(editor_f32(tedt_editor::track_yaw_offset), new_yaw_offset);
        EXPECT_EQ(editor_f32(tedt_editor::track_pitch_offset), new_pitch_offset);
        // The yaw and pitch fields keep the track's own direction. The stick changes only the
        // offsets, which are added when the matrix is built.
        EXPECT_EQ(editor_f32(tedt_editor::yaw), track_yaw);
        EXPECT_EQ(editor_f32(tedt_editor::pitch), track_pitch);
        // The eye's height of 1 goes into the matrix alone, while the position field stays on the
        // track point. Unlike the free camera's, this matrix's translation therefore differs from
        // the stored position.
        expect_matrix(camera_matrix(), turned_by(track_yaw + new_yaw_offset, track_pitch + new_pitch_offset), {1, 1, 1},
                      {point[0], point[1], point[2] + 1.0}, "the track camera's matrix");
    }
}

TEST_F(TrackObjectEditorCameras, TheTrackCameraWithTheGuiOpenTurnsByItsOffsetsAlone) {
    put_camera({3.0f, 4.0f, 5.0f}, 0.5f, 0.25f);
    put_floats(editor(tedt_editor::track_yaw_offset), {0.125f, -0.0625f});
    scribble_camera_matrix();
    gui_open_ = true;
    buttons_held_ = button::a;
    stick_[0] = 1.0f;
    routine(tedt::tedt_updateTrackCamera_offset);

    EXPECT_TRUE(calls_to(four_cc("tdta")).empty());
    EXPECT_TRUE(calls_to(four_cc("misc")).empty());
    EXPECT_EQ(editor_f32(tedt_editor::track_yaw_offset), 0.125f);
    EXPECT_EQ(position(), (std::array<float, 3>{3.0f, 4.0f, 5.0f}));
    // The matrix takes 0.5 + 0.125 = 0.625 for yaw, 0.25 - 0.0625 = 0.1875 for pitch and 5 + 1 = 6
    // for height. The stored height stays 5, so the added 1 does not build up from frame to frame.
    expect_matrix(camera_matrix(), turned_by(0.625f, 0.1875f), {1, 1, 1}, {3, 4, 6}, "the matrix from the kept values");
}

TEST_F(TrackObjectEditorCameras, WithoutATrackTheTrackCameraDoesNothing) {
    // A zero word for the track module stops the routine before it does anything, whereas an open
    // GUI still lets it build the matrix.
    ram.write_u32(tedt_words::track_data, 0);
    scribble_camera_matrix();
    const Matrix before = camera_matrix();
    put_camera({3.0f, 4.0f, 5.0f}, 0.5f, 0.25f);
    buttons_held_ = button::a;
    stick_[0] = 1.0f;
    routine(tedt::tedt_updateTrackCamera_offset);
    EXPECT_TRUE(spy_calls().empty());
    // The matrix still holds its nines, although the camera fields written after them would give a
    // different one.
    EXPECT_EQ(camera_matrix(), before);
    EXPECT_EQ(position(), (std::array<float, 3>{3.0f, 4.0f, 5.0f}));
}

} // namespace
} // namespace track_object_editor_cameras_test

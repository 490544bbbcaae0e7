// The items' pre-draw callbacks on the synthetic image (the markers' two turns start at the
// image's uneven values): the markers' shared turns and the stick's quadratic response
// while R is held, each item's matrix against a double-precision reference, its bounding
// size, model and colour; with FMTX's spy, the order of the marker's matrix calls.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "track_object_editor_frame_world.h"

namespace track_object_editor_object_frames_test {
namespace {

using namespace track_object_editor_frame_world;
namespace button = game::dev_tools::track_object_editor::button;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace marker = game::dev_tools::track_object_editor::marker;
namespace pickup = game::dev_tools::track_object_editor::pickup;
namespace prop = game::dev_tools::track_object_editor::prop;

// The tests call one item's pre-draw callback directly, with the item's index as argument, then
// look at the matrix, size, model and colour it handed to the engine. The two marker turns are
// module state and survive from call to call, so tests that depend on them write them first.
class TrackObjectEditorObjectFrames : public EditorFrameWorld {
protected:
    // With the default the tests compare finished matrices; the derived fixture passes true to
    // look at the separate matrix calls instead.
    explicit TrackObjectEditorObjectFrames(bool matrices_spied = false) : EditorFrameWorld(matrices_spied) {}
    // Reads the value stored in the module's image, not the live cell, so the test can show that
    // the cells start at the image's values.
    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(tedt::module.tag(), offset)); }
    float yaw() { return float_at(cell(tedt_state::marker_yaw)); }
    float pitch() { return float_at(cell(tedt_state::marker_pitch)); }
    uint32_t put_marker(uint32_t i, std::array<float, 3> at, std::array<float, 3> colour, float size) {
        const uint32_t r = record(tedt::markers, i);
        put_floats(r + marker::position, {at[0], at[1], at[2]});
        // The size goes into the word straight after the three colour floats, so one write of four
        // floats fills both fields.
        put_floats(r + marker::colour, {colour[0], colour[1], colour[2], size});
        return r;
    }
    std::vector<SpyCall> dobj_calls() {
        std::vector<SpyCall> calls;
        for (const SpyCall& call : calls_to(four_cc("DOBJ"))) {
            calls.push_back(call);
        }
        return calls;
    }
};

TEST_F(TrackObjectEditorObjectFrames, WhileRIsHeldTheStickTurnsEveryMarkerBySquaredSteps) {
    const float yaw0 = image_f32(tedt_state::marker_yaw), pitch0 = image_f32(tedt_state::marker_pitch);
    // If either were zero, cells that were merely cleared and never loaded from the image would
    // pass the comparisons below.
    ASSERT_NE(yaw0, 0.0f);
    ASSERT_NE(pitch0, 0.0f);
    EXPECT_EQ(yaw(), yaw0);
    EXPECT_EQ(pitch(), pitch0);
    struct Case {
        uint32_t buttons;
        float x, y;
        // A step is half the stick's value times its magnitude, so the sign is kept: 0.5 gives 0.5
        // * 0.25 = 0.125 and -1 gives -0.5. The pitch takes the opposite sign of y.
        float yaw_step, pitch_step; // before misc's wrap
    };
    const Case cases[] = {
        {0, 1.0f, 1.0f, 0.0f, 0.0f}, // R clear: the stick does nothing
        {button::r, 1.0f, 0.0f, 0.5f, 0.0f},
        {button::r, -1.0f, 0.0f, -0.5f, 0.0f},
        {button::r, 0.5f, 0.0f, 0.125f, 0.0f},  // quadratic
        {button::r, 0.0f, 0.5f, 0.0f, -0.125f}, // a positive y lowers the pitch
        {button::r, 0.0f, -1.0f, 0.0f, 0.5f},
        {button::r | button::d_right, -0.5f, 1.0f, -0.125f, -0.5f},
    };
    for (const Case& c : cases) {
        // Yaw and pitch lie next to each other, so two floats written at the yaw's address reset
        // both. Without this reset the steps would add up from case to case.
        put_floats(cell(tedt_state::marker_yaw), {yaw0, pitch0});
        put_marker(0, {0, 0, 0}, {1, 1, 1}, 1.0f);
        buttons_held_ = c.buttons;
        stick_[0] = c.x;
        stick_[1] = c.y;
        spy_calls().clear();
        routine(tedt::tedt_markerObjectFrame_offset, {0});
        const bool turning = (c.buttons & button::r) != 0;
        EXPECT_EQ(yaw(), turning ? wrapped(yaw0 + c.yaw_step) : yaw0) << c.buttons << " " << c.x << " " << c.y;
        EXPECT_EQ(pitch(), turning ? wrapped(pitch0 + c.pitch_step) : pitch0) << c.buttons << " " << c.x << " " << c.y;
        // Each angle goes through the wrap once while R is held, even when its own step is 0;
        // without R neither angle is touched or wrapped.
        EXPECT_EQ(calls_to(four_cc("misc")).size(), turning ? 2u : 0u);
    }

    // The turns are the module's: each marker drawn turns them once more.
    put_floats(cell(tedt_state::marker_yaw), {yaw0, pitch0});
    buttons_held_ = button::r;
    stick_[0] = 1.0f;
    stick_[1] = 0.0f;
    for (const uint32_t i : {0u, 1u, 2u}) {
        routine(tedt::tedt_markerObjectFrame_offset, {i});
    }
    // Three markers drawn in one frame turn the shared yaw by 1.5 in all. The wraps are nested as
    // the calls make them, because the comparison is exact and a single sum of 1.5 could round
    // differently.
    EXPECT_EQ(yaw(), wrapped(wrapped(wrapped(yaw0 + 0.5f) + 0.5f) + 0.5f));
}

TEST_F(TrackObjectEditorObjectFrames, AMarkerIsTurnedScaledAndPlacedAndDrawnInItsColourAtHalfAlpha) {
    put_floats(cell(tedt_state::marker_yaw), {0.625f, -0.375f});
    put_marker(4, {10.0f, -20.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    put_marker(5, {-1.0f, 2.0f, 3.0f}, {0.25f, 0.5f, 0.75f}, 0.5f);
    for (const uint32_t held : {0u, button::r | button::d_right, button::r}) {
        // The previous pass may have left wrapped turns behind, so both are put back before each
        // choice of buttons.
        put_floats(cell(tedt_state::marker_yaw), {0.625f, -0.375f});
        buttons_held_ = held;
        given_.clear();
        spy_calls().clear();
        // Marker 5 goes first on purpose of the check: the order of the calls, not the index,
        // decides which marker sees the turns wrapped once and which sees them wrapped twice.
        routine(tedt::tedt_markerObjectFrame_offset, {5});
        routine(tedt::tedt_markerObjectFrame_offset, {4});

        // The stick rests: with R held the turns only pass through misc's wrap, once per
        // marker, and R with right on the pad draws the same picture as R alone.
        const bool turning = held != 0;
        const float yaw_5 = turning ? wrapped(0.625f) : 0.625f, pitch_5 = turning ? wrapped(-0.375f) : -0.375f;
        const float yaw_4 = turning ? wrapped(yaw_5) : yaw_5, pitch_4 = turning ? wrapped(pitch_5) : pitch_5;
        ASSERT_EQ(given_.size(), 2u);
        // An item's display object handle is the first handle plus its index in the list, so 5 and
        // 4 appear in the order of the calls.
        EXPECT_EQ(given_[0].handle, first_handle + 5);
        EXPECT_EQ(given_[1].handle, first_handle + 4);
        EXPECT_EQ(given_[1].part, 0u);
        expect_matrix(given_[0].matrix, turned_by(yaw_5, pitch_5), {0.5, 0.5, 0.5}, {-1, 2, 3}, "marker 5");
        // The scale must not reach the translation: at size 2, a scaled position would read {20,
        // -40, 10} instead of {10, -20, 5}.
        expect_matrix(given_[1].matrix, turned_by(yaw_4, pitch_4), {2, 2, 2}, {10, -20, 5},
                      "marker 4: its position is not scaled");

        const std::vector<SpyCall> sized = calls_to(four_cc("DOBJ"), dobj_slot::set);
        ASSERT_EQ(sized.size(), 2u);
        EXPECT_EQ(sized[1].word(0), first_handle + 4);
        EXPECT_EQ(static_cast<int32_t>(sized[1].word(1)), game::engine::display_objects::set_key::radius);
        // The size is passed as a double and fills words 2 and 3, between its key in word 1 and
        // the zero key in word 4 that closes the list.
        EXPECT_EQ(double_at(sized[1], 2), 2.0);
        EXPECT_EQ(sized[1].word(4), 0u) << "the key list ends";
        EXPECT_EQ(double_at(sized[0], 2), 0.5);
        // Four floats per marker in call order, marker 5 and then marker 4. The alpha of 0.5 comes
        // from the callback, since the record's fourth float is the size: marker 4 has size 2 and
        // still gets 0.5.
        EXPECT_EQ(colours_given(), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f}));
        EXPECT_EQ(spy_calls().back().tag, four_cc("GMGR")) << "the colour is set last, for the draw";
    }
}

// The same fixture with the matrix module spied, so a test can see the order and arguments of its
// calls rather than the resulting matrix.
class TrackObjectEditorMarkerCalls : public TrackObjectEditorObjectFrames {
protected:
    TrackObjectEditorMarkerCalls() : TrackObjectEditorObjectFrames(true) {}
};

TEST_F(TrackObjectEditorMarkerCalls, TheMarkersMatrixIsBuiltInOrderAndTheNoOpComesOnlyWithRAndRight) {
    put_floats(cell(tedt_state::marker_yaw), {0.625f, -0.375f});
    put_marker(1, {1.0f, 2.0f, 3.0f}, {1, 1, 1}, 1.5f);
    // R alone and right alone must both leave out the extra call; only the two together add it,
    // between the second turn and the scale.
    for (const uint32_t held : {button::r, button::d_right, button::r | button::d_right}) {
        buttons_held_ = held;
        spy_calls().clear();
        routine(tedt::tedt_markerObjectFrame_offset, {1});
        std::vector<uint32_t> slots;
        for (const SpyCall& call : calls_to(four_cc("FMTX"))) {
            slots.push_back(call.slot);
        }
        const bool both = held == (button::r | button::d_right);
        std::vector<uint32_t> expected = {fmtx_slot::identity, fmtx_slot::rotate, fmtx_slot::rotate};
        if (both) {
            expected.push_back(fmtx_slot::nop);
        }
        expected.push_back(fmtx_slot::scale);
        EXPECT_EQ(slots, expected) << held;
        const std::vector<SpyCall> turns = calls_to(four_cc("FMTX"), fmtx_slot::rotate);
        const bool turning = (held & button::r) != 0;
        // The yaw turns about z first and the pitch about x second. Rotations do not commute, so
        // swapping the two calls would give another matrix.
        EXPECT_EQ(turns[0].word(1), bits(turning ? wrapped(0.625f) : 0.625f));
        EXPECT_EQ(turns[0].word(2), static_cast<uint32_t>('z'));
        EXPECT_EQ(turns[1].word(1), bits(turning ? wrapped(-0.375f) : -0.375f));
        EXPECT_EQ(turns[1].word(2), static_cast<uint32_t>('x'));
        const std::vector<SpyCall> scaled = calls_to(four_cc("FMTX"), fmtx_slot::scale);
        // The first argument must be the same matrix address that the turns received, and the
        // marker's single size is used for all three axes.
        EXPECT_EQ(scaled[0].registers(),
                  (std::array<uint32_t, 4>{turns[0].word(0), bits(1.5f), bits(1.5f), bits(1.5f)}));
        // The passes with R held store wrapped turns in the module's cells, so the start values
        // are written back for the next pass.
        put_floats(cell(tedt_state::marker_yaw), {0.625f, -0.375f});
    }
}

TEST_F(TrackObjectEditorObjectFrames, APropTakesItsKindsModelTwoTurnsItsScaleAndItsLargestScaleAsSize) {
    struct Case {
        uint8_t kind;
        std::array<float, 3> angles, scale;
        // The largest of the three scales, whichever axis it is on: z in the first case, x in the
        // second and y in the third, so a callback that always took one axis would fail.
        float largest;
    };
    const Case cases[] = {
        {0, {0.3f, -0.4f, 1.2f}, {2.0f, 0.5f, 3.0f}, 3.0f},
        {3, {0.3f, -0.4f, -2.5f}, {4.0f, 1.0f, 2.0f}, 4.0f}, // only the third angle differs
        {2, {0.0f, 0.0f, 0.7f}, {1.0f, 5.0f, 2.0f}, 5.0f},   // no turn: scale and place alone
        {1, {-1.5f, 0.25f, 0.0f}, {0.25f, 0.25f, 0.25f}, 0.25f},
    };
    for (const Case& c : cases) {
        const uint32_t r = record(tedt::props, 6);
        ram.write_u8(r + prop::kind, c.kind);
        // Nine floats written from the position on also fill the angles and the scale, because the
        // three fields follow one another in the record.
        put_floats(r + prop::position,
                   {5.0f, 6.0f, -7.0f, c.angles[0], c.angles[1], c.angles[2], c.scale[0], c.scale[1], c.scale[2]});
        given_.clear();
        spy_calls().clear();
        routine(tedt::tedt_propObjectFrame_offset, {6});

        const std::vector<SpyCall> models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].registers()[0], first_handle + 6);
        EXPECT_EQ(static_cast<int32_t>(models[0].word(1)), prop_model(c.kind));
        ASSERT_EQ(given_.size(), 1u);
        EXPECT_EQ(given_[0].handle, first_handle + 6);
        // Only the first two angles enter the reference. The third is non-zero in three of the
        // cases, so a matrix that used it would not match.
        expect_matrix(given_[0].matrix, turned_by(c.angles[0], c.angles[1]), {c.scale[0], c.scale[1], c.scale[2]},
                      {5, 6, -7}, "the prop's matrix");
        if (c.angles[0] == 0.0f && c.angles[1] == 0.0f) {
            // Without a turn there is no sine or cosine to round, so the matrix can be compared
            // exactly: the scales on the diagonal and the unscaled position in elements 12 to 14.
            EXPECT_EQ(given_[0].matrix,
                      (Matrix{c.scale[0], 0, 0, 0, 0, c.scale[1], 0, 0, 0, 0, c.scale[2], 0, 5.0f, 6.0f, -7.0f, 1.0f}));
        }
        const std::vector<SpyCall> sized = calls_to(four_cc("DOBJ"), dobj_slot::set);
        ASSERT_EQ(sized.size(), 1u);
        // A prop gives its size under a different key from the marker's plain radius, because the
        // prop's model has a size of its own that the scale applies to.
        EXPECT_EQ(static_cast<int32_t>(sized[0].word(1)), game::engine::display_objects::set_key::scaled_radius);
        EXPECT_EQ(double_at(sized[0], 2), c.largest);
        EXPECT_EQ(sized[0].word(4), 0u);
        EXPECT_TRUE(calls_to(four_cc("GMGR")).empty()) << "a prop keeps its model's colours";
        const std::vector<SpyCall> asked = calls_to(four_cc("smak"));
        // The model's number comes from the module tagged smak, which must be asked exactly once
        // and with the kind stored in the record.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].word(0), c.kind);
    }
}

TEST_F(TrackObjectEditorObjectFrames, PowerUpsAndLettersTakeTheirKindsModelAndOpaqueColourAtTheirPosition) {
    struct Case {
        const tedt::ObjectList* list;
        // The stand-alone numbers here fix which model is expected: the first model plus the kind,
        // so power-up 12 gives 512 and letter 5 gives 605. The two ranges do not meet for these
        // kinds, so asking the wrong module would show.
        uint32_t frame, tag, first_model;
        int32_t kind;
    };
    const Case cases[] = {{&tedt::power_ups, tedt::tedt_powerUpObjectFrame_offset, four_cc("pwup"), 500, 12},
                          {&tedt::power_ups, tedt::tedt_powerUpObjectFrame_offset, four_cc("pwup"), 500, 0},
                          {&tedt::letters, tedt::tedt_letterObjectFrame_offset, four_cc("lttr"), 600, 5},
                          {&tedt::letters, tedt::tedt_letterObjectFrame_offset, four_cc("lttr"), 600, 2}};
    for (const Case& c : cases) {
        const uint32_t r = record(*c.list, 7);
        // A pickup's kind is a full 32-bit word, whereas a prop's is a single byte.
        ram.write_u32(r + pickup::kind, static_cast<uint32_t>(c.kind));
        put_floats(r + pickup::position, {-3.5f, 12.0f, 0.75f});
        given_.clear();
        spy_calls().clear();
        routine(c.frame, {7});

        const std::vector<SpyCall> asked = calls_to(c.tag);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(static_cast<int32_t>(asked[0].word(0)), c.kind);
        const std::vector<SpyCall> models = calls_to(four_cc("DOBJ"), dobj_slot::set_model);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].word(0), first_handle + 7);
        EXPECT_EQ(models[0].word(1), c.first_model + static_cast<uint32_t>(c.kind));
        ASSERT_EQ(given_.size(), 1u);
        EXPECT_EQ(given_[0].handle, first_handle + 7);
        // Pickups are neither turned nor scaled: the matrix is the identity with the position in
        // its last row, so an exact comparison is possible.
        EXPECT_EQ(given_[0].matrix, (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3.5f, 12.0f, 0.75f, 1}));
        const std::array<float, 3> colour = kind_colour(c.kind);
        // The colour comes from the kind, not from the record as a marker's does, and the alpha is
        // 1 where a marker's is 0.5.
        EXPECT_EQ(colours_given(), (std::vector<float>{colour[0], colour[1], colour[2], 1.0f}));
        EXPECT_TRUE(calls_to(four_cc("DOBJ"), dobj_slot::set).empty()) << "the size stays the module's";
    }
}

} // namespace
} // namespace track_object_editor_object_frames_test

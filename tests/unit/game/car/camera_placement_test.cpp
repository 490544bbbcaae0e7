// Placement: the smoothing rate's hand-over, the unwrapping window, the smoothing order,
// the view matrix against a double-precision composition, the levelling of a matrix, and
// the two obstacle probes' decisions on the collision and terrain answers.
#include <gtest/gtest.h>

#include <vector>

#include "camera_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/vehicle/player.h"

namespace camera_placement_test {

using namespace camera_world;
namespace terr_slot = game::engine::terrain::slot;

// Holds one car at (30, 60, 1) and one camera on view 1, and works on two blocks of the camera
// record: the targets, which say where the view should go, and the shown values, which smoothing
// moves toward them. Tests write one or both blocks, run a single camera routine and compare the
// record or matrix it leaves. The obstacle probes are tested through the targets, since those are
// what they rewrite.
class Placement : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        car_ = new_car({30, 60, 1}, 0.25);
        cam_ = chase_camera(car_, 1);
    }
    // The view number picks the preset whose address is passed, so a test can edit that preset in
    // guest memory before the call.
    void build(int32_t view = 1) { routine(camm::camm_buildView_offset, {cam_, car_, preset_address(view)}); }
    // Distance comes last in this block but first in the shown block, so the two helpers take
    // their arguments in different orders.
    void set_targets(float yaw, float pitch, float roll, float dist) {
        put_floats(cam_ + rec::target_yaw, {yaw, pitch, roll, dist});
    }
    void set_shown(float dist, float yaw, float pitch, float roll) {
        put_floats(cam_ + rec::view_dist, {dist, yaw, pitch, roll});
    }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

TEST_F(Placement, AZeroRateSnapsOnceAndThePresetRateSmoothsFromTheNextFrame) {
    const game::kit::GuestRecord p = preset_record(1);
    set_frame_time(0.05f);
    // A zero rate asks for a jump to the targets, whatever the shown values were.
    at(cam_).set_f32(rec::blend_rate, 0.0f);
    set_targets(0.5f, 0.2f, 0.1f, 8.0f);
    set_shown(4.0f, 0.0f, 0.0f, 0.0f);
    build();
    EXPECT_EQ(floats_at(cam_ + rec::view_dist, 4), (std::vector<float>{8.0f, 0.5f, 0.2f, 0.1f}));
    // The jump lasts one frame: the build leaves the preset's rate behind for the next one.
    EXPECT_EQ(at(cam_).f32(rec::blend_rate), p.f32(preset::smooth_rate));
    set_targets(1.0f, 0.2f, 0.1f, 10.0f);
    build();
    const float r = p.f32(preset::smooth_rate);
    // Each shown value covers the share 0.05 * r of its gap. The yaw gap is 1.0 - 0.5 = 0.5 and
    // the distance gap is 10 - 8 = 2.
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_yaw), 0.5f + 0.05f * r * 0.5f);
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_dist), 8.0f + 0.05f * r * 2.0f);
    // A shake makes the roll follow at 30 whatever the rate.
    set_frame_time(0.01f);
    at(cam_).set_u8(rec::shake_kind, 2);
    set_targets(1.0f, 0.2f, 0.3f, 10.0f);
    // Taken before the build, because the expected value starts from the roll shown so far.
    const float roll = at(cam_).f32(rec::view_roll);
    build();
    // The share is 0.01 * 30 = 0.3, so a roll of 0.1 moves to 0.1 + 0.3 * 0.2 = 0.16. At the
    // earlier frame time of 0.05 the share would be 1.5, past the target.
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_roll), roll + 0.01f * 30.0f * (0.3f - roll));
}

TEST_F(Placement, APresetWithoutSmoothingFollowsItsTargetsAtOnce) {
    // The test edits nothing in this preset, so its meaning rests on the loaded data having a zero
    // rate here.
    ASSERT_EQ(preset_record(4).f32(preset::smooth_rate), 0.0f) << "the image's preset 4 does not smooth";
    // The left-over rate of 3 must not smooth even the first frame: the preset's zero wins at
    // once.
    at(cam_).set_f32(rec::blend_rate, 3.0f);
    for (int frame = 0; frame < 2; ++frame) {
        // The target jumps by a whole unit between the frames, so any smoothing would show in the
        // second one.
        set_targets(0.7f + static_cast<float>(frame), 0.1f, 0.0f, 9.0f);
        build(4);
        EXPECT_EQ(at(cam_).f32(rec::blend_rate), 0.0f);
        EXPECT_EQ(at(cam_).f32(rec::view_yaw), 0.7f + static_cast<float>(frame));
        EXPECT_EQ(at(cam_).f32(rec::target_height), preset_record(4).f32(preset::height));
    }
}

TEST_F(Placement, ShownAnglesAreUnwrappedIntoTheirTargetsWindow) {
    // With no time passing, smoothing keeps the unwrapped values as they are.
    set_frame_time(0.0f);
    const float upper = constant(camm::state::unwrap_upper), lower = constant(camm::state::unwrap_lower);
    const float down = constant(camm::state::unwrap_yaw_down), step = constant(camm::state::unwrap_step);
    // Computes the expected angle by the same rule: whole steps until the gap to the target lies
    // inside the window. Loops are needed because a start such as 40 may be several steps away.
    // Yaw has a separate constant for stepping down, while pitch and roll use one step both ways.
    const auto unwrapped = [&](float shown, float target, float down_step) {
        while (shown - target > upper) {
            shown -= down_step;
        }
        while (shown - target < lower) {
            shown += step;
        }
        return shown;
    };
    // The gap counts, not the angle itself: 3.2 is 2.95 above the yaw target 0.25 but 3.45 above
    // the pitch target -0.25. Values near half a turn therefore test the bounds differently for
    // each angle.
    for (const float shown : {0.5f, 10.0f, -10.0f, 3.2f, 40.0f, -3.0f, -3.5f}) {
        SCOPED_TRACE(shown);
        // A rate of zero would copy the targets over the shown angles and hide the unwrapping.
        at(cam_).set_f32(rec::blend_rate, 1.0f);
        set_targets(0.25f, -0.25f, 0.0f, 5.0f);
        set_shown(5.0f, shown, shown, shown);
        build();
        const float yaw = at(cam_).f32(rec::view_yaw);
        EXPECT_FLOAT_EQ(yaw, unwrapped(shown, 0.25f, down));
        // Both bounds belong to the window, as the loops stop on equality.
        EXPECT_LE(yaw - 0.25f, upper);
        EXPECT_GE(yaw - 0.25f, lower);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_pitch), unwrapped(shown, -0.25f, step));
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::view_roll), unwrapped(shown, 0.0f, step));
    }
}

TEST_F(Placement, TheViewMatrixMatchesADoublePrecisionComposition) {
    struct Case {
        float yaw, pitch, roll, dist, height, offset_x, offset_y;
        double car_yaw;
    };
    for (const Case& c : {Case{0.3f, 0.2f, 0.0f, 6.0f, 1.2f, 0.5f, -0.4f, 0.25}, Case{-2.0f, -0.4f, 0.15f, 11.0f, 0.0f, 0.0f, 2.0f, 1.5},
                          Case{3.0f, 0.0f, -0.3f, 2.5f, 3.0f, -1.0f, 0.0f, -2.5}}) {
        SCOPED_TRACE(c.yaw);
        const Matrix body = car_matrix({30, 60, 1}, c.car_yaw);
        place_car(car_, body);
        // A preset of the case's offsets and height, taken at once.
        const game::kit::GuestRecord p = preset_record(0);
        // With a zero rate the matrix is built from this case's targets, without a trace of the
        // case before.
        p.set_f32(preset::smooth_rate, 0.0f);
        p.set_f32(preset::offset_x, c.offset_x);
        p.set_f32(preset::offset_y, c.offset_y);
        p.set_f32(preset::height, c.height);
        set_targets(c.yaw, c.pitch, c.roll, c.dist);
        build(0);
        // The target point moves along the car's own axes; the rotation is the view's alone.
        Matrix place = translation(body[12] + c.offset_x * body[0] + c.offset_y * body[4],
                                   body[13] + c.offset_x * body[1] + c.offset_y * body[5], body[14]);
        // The leftmost factor acts first: pitch, then roll, then yaw, and at last the move to the
        // target point. Pitch enters with its sign turned. Another order would give a different
        // matrix as soon as two of the angles are not zero.
        const Matrix turned = product(turn(-c.pitch, 'x'), product(turn(c.roll, 'y'), product(turn(c.yaw, 'z'), place)));
        // The step back and up is applied before the turns, so it follows the view's own axes.
        // With a pitched view the height is therefore not a plain rise along world z.
        const Matrix expected = product(translation(0, -c.dist, c.height), turned);
        const Matrix got = matrix_at(cam_ + rec::view_matrix);
        for (int k = 0; k < 16; ++k) {
            // The tolerance grows with the value: about 2e-5 for entries near zero and about
            // 1.2e-3 for a coordinate of 60.
            EXPECT_NEAR(got[k], expected[k], 2e-5 * (1 + std::abs(expected[k]))) << k;
        }
        // The camera looks along its forward row from `dist` behind the point and `height` above it.
        double behind = 0, above = 0;
        // Projects the offset from the target point on the view's forward and up rows. This checks
        // the distance and the height without using the composed matrix.
        for (int k = 0; k < 3; ++k) {
            const double d = got[12 + k] - place[12 + k];
            behind += d * got[4 + k];
            above += d * got[8 + k];
        }
        // (MATH's uneven sine and cosine leave the rows a little off unit length.)
        EXPECT_NEAR(behind, -c.dist, 1e-3);
        EXPECT_NEAR(above, c.height, 1e-3);
    }
}

TEST_F(Placement, LevellingBlendsTheUpAxisTowardWorldUp) {
    const uint32_t m = alloc(64);
    // A camera rolled by 0.6 and pitched down by 0.3.
    const Matrix rolled = product(turn(-0.3f, 'x'), product(turn(0.6f, 'y'), translation(5, 6, 7)));
    // At 0 the matrix is fully levelled, at 1 it is left as it was. For 0.5 only the general rules
    // are checked: kept axis, kept position, and unit, perpendicular rows.
    for (const float t : {0.0f, 1.0f, 0.5f}) {
        SCOPED_TRACE(t);
        // The routine changes the matrix in place, so each pass needs a fresh copy.
        put_matrix(m, rolled);
        routine(camm::camm_levelMatrix_offset, {m, bits(t)});
        const Matrix got = matrix_at(m);
        for (int k = 4; k < 8; ++k) {
            EXPECT_NEAR(got[k], rolled[k], 1e-6) << "the viewing axis stays";
        }
        for (int k = 12; k < 16; ++k) {
            EXPECT_EQ(got[k], static_cast<float>(rolled[k])) << "the position stays";
        }
        // Dot product of two rows. The right and up rows are rebuilt around the fixed viewing
        // axis, so they have to come out with unit length and at right angles again.
        const auto dot = [&](int a, int b) { return got[4 * a] * got[4 * b] + got[4 * a + 1] * got[4 * b + 1] + got[4 * a + 2] * got[4 * b + 2]; };
        EXPECT_NEAR(dot(0, 0), 1.0, 1e-3);
        EXPECT_NEAR(dot(2, 2), 1.0, 1e-3);
        EXPECT_NEAR(dot(0, 2), 0.0, 1e-3);
        if (t == 0.0f) {
            // Element 2 is the height part of the right axis. Zero alone would also fit an
            // upside-down camera, which the sign of element 10 rules out.
            EXPECT_NEAR(got[2], 0.0, 1e-5) << "a level right axis: no roll";
            EXPECT_GT(got[10], 0.0);
        }
        if (t == 1.0f) {
            for (int k = 0; k < 12; ++k) {
                EXPECT_NEAR(got[k], rolled[k], 2e-3) << k;
            }
        }
    }
}

/// The collision query's answers for the sight-line probe.
class SightLine : public Placement {
protected:
    void SetUp() override {
        Placement::SetUp();
        // The wanted place is given in polar form round the target point (30, 60, 2): distance 8,
        // yaw 1.1, pitch 0.2.
        at(cam_).set_f32(rec::target_dist, 8.0f);
        at(cam_).set_f32(rec::target_yaw, 1.1f);
        at(cam_).set_f32(rec::target_pitch, 0.2f);
        put_floats(cam_ + rec::target_pos, {30, 60, 2});
        entry_ = alloc(28);
        // A zeroed surface entry has a zero stop field, so a face lets the sight through until a
        // test sets it.
        game::kit::fill_guest_bytes(rdram(), entry_, 28, 0);
        auto& behave = spy_behaviours();
        // Stands in for the sweep: keeps the six leading arguments for the tests and writes the
        // scripted hit into the record that word 6 points to. A negative kind_ reports a miss,
        // though the record is still filled in.
        behave[{isct_tag, game::engine::collision_queries::slot::sweep_nearest}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            segment_ = {args.word(0), args.word(1), args.word(2), args.word(3), args.word(4), args.word(5)};
            for (uint32_t k = 0; k < 3; ++k) {
                // The end point is copied during the call, since the argument is only an address
                // and its contents may change later.
                wanted_[k] = game::kit::guest_f32(rdram, args.word(1) + 4 * k);
            }
            const uint32_t hit = args.word(6);
            ram.write_u32(hit + camm::foreign::hit_kind, static_cast<uint32_t>(kind_));
            ram.write_u32(hit + camm::foreign::hit_id, id_);
            put_floats(hit + camm::foreign::hit_point, {34, 61, 3});
            ctx->r2 = kind_ >= 0 ? 1 : 0;
        };
        behave[{terr_tag, terr_slot::get_channel_terrain}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 5; };
        // The bits above the low twelve are set on purpose, to show that they are dropped: 0x7123
        // has to become 0x123.
        behave[{terr_tag, terr_slot::surface_word}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 0x7123; };
        behave[{four_cc("TEXT"), game::engine::texture_binding::slot::get_kind}] = [](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
            ctx->r2 = game::kit::Arguments(rdram, ctx).word(0) + 1;
        };
        behave[{cara_tag, game::car::car::slot::get_surface}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = entry_; };
        // Placed objects get model 1, the one whose flags let the sight through in the blocking
        // test.
        behave[{terr_tag, terr_slot::get_placement_model}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 1; };
        behave[{four_cc("DOBJ"), game::engine::display_objects::slot::get_model}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = 0;
        };
    }
    /// Loads models 0 and 1 with these flag bytes.
    void load_models(std::array<uint8_t, 2> flags) {
        // The flags have to be in place before the models are acquired.
        model_flags = flags;
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZMD"), 0}), 0u);
        ASSERT_NE(call(qzAssetAcquire, {four_cc("QZMD"), 1}), 0u);
    }
    void probe() { routine(camm::camm_probeSightLine_offset, {cam_, car_}); }
    // Compares with the starting distance of 8 exactly, so that distance must be written again
    // before a further probe.
    bool moved() { return at(cam_).f32(rec::target_dist) != 8.0f; }

    int32_t kind_ = -1;
    uint32_t id_ = 0;
    uint32_t entry_ = 0;
    std::array<uint32_t, 6> segment_{};
    std::array<float, 3> wanted_{};
};

TEST_F(SightLine, TheSegmentRunsFromTheTargetPointToTheWantedPlaceIgnoringTheCar) {
    // This object number has to turn up as word 4 of the sweep.
    ram.write_u32(car_ + camm::car_visual::body_object, 17);
    kind_ = -1;
    probe();
    EXPECT_EQ(segment_[0], cam_ + rec::target_pos);
    EXPECT_EQ(segment_[2], 0u);
    EXPECT_EQ(segment_[3], 11u);
    EXPECT_EQ(segment_[4], 17u);
    EXPECT_EQ(segment_[5], 5u) << "the channel's terrain";
    // The sweep's yaw is the target yaw less a constant, and a hit adds another constant on the
    // way back. from_polar takes distance, yaw, pitch in that order.
    const std::array<float, 3> v = from_polar(8.0f, 1.1f - constant(camm::state::sight_yaw_before), 0.2f);
    EXPECT_EQ(wanted_, (std::array<float, 3>{v[0] + 30, v[1] + 60, v[2] + 2}));
    EXPECT_FALSE(moved()) << "no hit";
}

TEST_F(SightLine, WhichHitsBlockTheSight) {
    load_models({0x00, 0x20});
    struct Case {
        const char* what;
        int32_t kind;
        uint32_t id;
        int16_t stops;
        uint32_t dobj_model;
        bool blocks;
    };
    // Kind 1 is decided by the surface's stop field, kind 8 by the placement's model and kind 3 by
    // the display object's model. Model 0 blocks and model 1, with flag 0x20, does not. Model 9
    // was never loaded, and such a hit does not block.
    for (const Case& c : {Case{"a face whose surface stops the sight", 1, 0x123, 1, 0, true},
                          Case{"a face whose surface lets it through", 1, 0x123, 0, 0, false},
                          Case{"a placed object of a passing model", 8, 0x5000002, 0, 0, false},
                          Case{"a display object of a solid model", 3, 0x7000004, 0, 0, true},
                          Case{"a display object of a passing model", 3, 0x7000004, 0, 1, false},
                          Case{"a display object of a model not loaded", 3, 0x7000004, 0, 9, false}}) {
        SCOPED_TRACE(c.what);
        kind_ = c.kind;
        id_ = c.id;
        ram.write_u16(entry_ + camm::foreign::surface_stops_sight, static_cast<uint16_t>(c.stops));
        const uint32_t model = c.dobj_model;
        // Replaced on each pass with the model captured by value, because the handler stays
        // registered after the loop variable is gone.
        spy_behaviours()[{four_cc("DOBJ"), game::engine::display_objects::slot::get_model}] =
            [model](uint8_t*, trelic_context* ctx) { ctx->r2 = model; };
        // A blocking hit overwrites the targets, so distance and yaw are reset. Pitch may keep its
        // last value: a blocking result is computed from the hit point.
        at(cam_).set_f32(rec::target_dist, 8.0f);
        at(cam_).set_f32(rec::target_yaw, 1.1f);
        probe();
        EXPECT_EQ(moved(), c.blocks);
        if (c.blocks) {
            // The hit point (34, 61, 3) less the target point (30, 60, 2) is (4, 1, 1), so the new
            // distance is the square root of 18, about 4.24.
            const std::array<float, 3> polar = to_polar({4, 1, 1});
            EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), polar[0]);
            EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_yaw), constant(camm::state::sight_yaw_after) + polar[1]);
            EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_pitch), polar[2]);
        }
    }
    // The face's texture reached the surface lookup through its low twelve bits.
    EXPECT_EQ(calls_to(four_cc("TEXT"), game::engine::texture_binding::slot::get_kind).back().word(0), 0x123u);
    // The upper bits of the id are removed before the lookup: 0x5000002 asks for placement 2 and
    // 0x7000004 for display object 4.
    EXPECT_EQ(calls_to(terr_tag, terr_slot::get_placement_model).back().word(0), 0x000002u);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), game::engine::display_objects::slot::get_model).back().word(0), 0x000004u);
}

TEST_F(SightLine, AFlaggedPlayersObjectIsExcused) {
    // Both models are solid here, so a sight that stays free can only come from the excuse for the
    // player.
    load_models({0x00, 0x00});
    namespace plyr_slot = game::vehicle::player::slot;
    const uint32_t flagged = alloc(0x200);
    game::kit::fill_guest_bytes(rdram(), flagged, 0x200, 0);
    ram.write_u8(flagged + camm::foreign::player_flag, 1);
    const uint32_t player = alloc(8);
    // The flag is two steps away: the player's first word holds the address of the record with the
    // flag byte.
    ram.write_u32(player, flagged);
    spy_behaviours()[{four_cc("plyr"), plyr_slot::find_by_display_object}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 2; };
    spy_behaviours()[{four_cc("plyr"), plyr_slot::player_of_channel}] = [player](uint8_t*, trelic_context* ctx) { ctx->r2 = player; };
    kind_ = 3;
    id_ = 0x7000004;
    probe();
    EXPECT_TRUE(moved()) << "without the player module nothing is excused";
    ASSERT_NE(acquire(four_cc("plyr")), 0u);
    // The first probe was blocked and changed the distance, so moved() needs its starting value
    // back.
    at(cam_).set_f32(rec::target_dist, 8.0f);
    probe();
    EXPECT_FALSE(moved());
    EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::find_by_display_object).back().word(0), 4u);
    // The answer of the first lookup, 2, has to be the argument of the second.
    EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::player_of_channel).back().word(0), 2u);
}

TEST_F(Placement, TheClearancePushFollowsTheFacesThatFaceTheTargetPoint) {
    struct Face {
        std::array<float, 3> normal;
        float key;
    };
    // Room for three faces: three floats for each normal and one for each key. No case uses more
    // than two.
    const uint32_t normals = alloc(36), keys = alloc(12);
    std::vector<Face> faces;
    int32_t answered = 0;
    // Captures the local faces and count by reference, so each case changes the answer without
    // registering again. It must not be called once this test body has returned.
    spy_behaviours()[{terr_tag, terr_slot::query_sphere_pieces}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        EXPECT_EQ(std::bit_cast<float>(args.word(4)), 0.5f);
        for (uint32_t k = 0; k < faces.size(); ++k) {
            put_floats(normals + 12 * k, {faces[k].normal[0], faces[k].normal[1], faces[k].normal[2]});
            put_floats(keys + 4 * k, {faces[k].key});
        }
        // The results go back as the addresses of the two arrays, written through words 6 and 7,
        // while the return value carries the count.
        ram.write_u32(args.word(6), keys);
        ram.write_u32(args.word(7), normals);
        ctx->r2 = static_cast<uint32_t>(answered);
    };
    put_floats(cam_ + rec::target_pos, {30, 60, 2});
    const float before_yaw = constant(camm::state::clearance_yaw_before), after_yaw = constant(camm::state::clearance_yaw_after);
    const std::array<float, 3> v = from_polar(8.0f, 1.1f - before_yaw, 0.2f);
    struct Case {
        const char* what;
        std::vector<Face> faces;
        int32_t count;
        std::array<float, 3> push;
        bool unchanged;
    };
    // The wanted place lies toward +x +y from the target point: faces toward -x, -y face it.
    for (const Case& c : {Case{"no face", {}, 0, {0, 0, 0}, true},
                          Case{"faces away", {{{1, 0, 0}, 0.0f}, {{0, 0.6f, 0.8f}, 1.0f}}, 2, {0, 0, 0}, false},
                          Case{"one of two faces it", {{{-1, 0, 0}, 0.5f}, {{1, 0, 0}, 1.0f}}, 2, {-0.75f, 0, 0}, false},
                          Case{"a negative count", {}, -1, {0, 0, 0}, false}}) {
        SCOPED_TRACE(c.what);
        faces = c.faces;
        answered = c.count;
        // All four targets are written again, as the case before may have replaced distance, yaw
        // and pitch.
        put_floats(cam_ + rec::target_yaw, {1.1f, 0.2f, 0.0f, 8.0f});
        routine(camm::camm_probeClearance_offset, {cam_});
        if (c.unchanged) {
            EXPECT_EQ(floats_at(cam_ + rec::target_yaw, 4), (std::vector<float>{1.1f, 0.2f, 0.0f, 8.0f}));
            continue;
        }
        // The push is added to the world position and the target point is taken off afterwards. In
        // single precision this order affects the rounding, so it should stay as it is.
        const std::array<float, 3> w = {c.push[0] + (v[0] + 30), c.push[1] + (v[1] + 60), c.push[2] + (v[2] + 2)};
        const std::array<float, 3> polar = to_polar({w[0] - 30, w[1] - 60, w[2] - 2});
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_dist), polar[0]);
        // The yaw goes out with one constant taken off and comes back with another added, so even
        // a zero push passes through this conversion.
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_yaw), after_yaw + polar[1]);
        EXPECT_FLOAT_EQ(at(cam_).f32(rec::target_pitch), polar[2]);
    }
}

} // namespace camera_placement_test

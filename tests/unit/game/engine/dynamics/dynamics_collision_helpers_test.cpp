// The collision pass's helpers: a hit normal turned into the constraint plane when the
// image's asymmetric cosine thresholds (or a display object's model file flags) say it is
// a wall; the probe of the body where it stands, whose trigger hits only report; the push
// out of a hit in front of the centre with the image's slide share and stop margin; and
// the second attempt that puts a body that failed again back on its start pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "candidate_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "synthetic_rom/model_asset_builder.h"

namespace engine_test {
namespace dynamics_collision_helpers_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace sr = synthetic_rom;

// The three slots below stand for three different callbacks of one module. Their numbers differ so
// that calls_to can tell which one ran.
constexpr uint32_t callback_tag = four_cc("MODL");
constexpr uint32_t hook_slot = 6;
constexpr uint32_t filter_slot = 7;
constexpr uint32_t gave_up_slot = 8;
constexpr uint32_t model_type = four_cc("QZMD");
/// Model 1's file flags ask for the cosine test, model 2's do not.
constexpr uint32_t judged_model = 1;
// The model numbers are also positions in the list of files that asset_types builds, so the two
// must be changed together.
constexpr uint32_t wall_model = 2;

// Builds a very small model of one vertex, one part, one level and an identity matrix. Only the
// flags byte varies between the files, so a difference in how a hit is judged can come from
// nothing else.
std::vector<uint8_t> model_file(uint8_t flags) {
    sr::ModelMaterial material;
    material.vertices.resize(1);
    material.words = {sr::packed_vertex_load(0, 1, 0)};
    sr::ModelPart part;
    part.box = {0, 0, 0, 1, 1, 1};
    part.materials = {material};
    sr::ModelLevel level;
    level.parts = {part};
    sr::ModelAsset model;
    model.flags = flags;
    model.levels = {level};
    model.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return sr::write_model_file(model);
}

/// What a segment query of the terrain meets, by its mode.
struct Crossing {
    // The kind ends up in the hit record and steers the code under test: 1 and 2 are ordinary
    // hits, and 4 is one that is only reported.
    int32_t kind;
    uint32_t key;
    float t;
    std::array<float, 3> point;
    std::array<float, 3> normal;
};

// Fills the fields the tests use and leaves the rest of the record as it was, so callers pass
// zeroed memory when the other words matter.
void write_hit(uint8_t* rdram, uint32_t h, const Crossing& c) {
    const game::kit::GuestRecord r(rdram, h);
    r.set_s32(isct::hit::kind, c.kind);
    r.set_u32(isct::hit::id, c.key);
    r.set_f32(isct::hit::t, c.t);
    for (uint32_t i = 0; i < 3; ++i) {
        r.set_f32(isct::hit::point + 4 * i, c.point[i]);
        r.set_f32(isct::hit::normal + 4 * i, c.normal[i]);
    }
}

class CollisionHelpers : public CandidateWorld {
protected:
    // The first list names the module's own routines that the tests replace or watch through
    // own_behaviours and own_calls_to. The four routines under test are not in it, so they run as
    // they are and only what they call is controlled.
    CollisionHelpers()
        : CandidateWorld({udyn::udyn_findSegmentContact_offset, udyn::udyn_selectCandidateRanges_offset,
                          udyn::udyn_clampToGatherSphere_offset, udyn::udyn_resolvePenetration_offset,
                          udyn::udyn_resolveBodyCollision_offset},
                         {four_cc("LGHT"), four_cc("STAT"), four_cc("QZTX"), four_cc("QZPX")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles models{model_type, {}};
        // Pads the list with an empty entry for number 0, so that the two files added next land at
        // positions 1 and 2.
        models.files.resize(judged_model);
        models.files.emplace_back(model_file(0x04));
        models.files.emplace_back(model_file(0x00));
        return {models};
    }

    void SetUp() override {
        CandidateWorld::SetUp();
        // Answers a segment query from by_mode_, with the mode in word 1 as the key and word 4 as
        // the hit record to fill. A mode without an entry leaves both record and result alone. The
        // map is looked up at each call, so a test changes the terrain simply by assigning it.
        spy_behaviours()[{isct_tag, isct::slot::segment_nearest}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto found = by_mode_.find(args.word(1));
            if (found != by_mode_.end()) {
                write_hit(rdram, args.word(4), found->second);
                ctx->r2 = 1;
            }
        };
    }

    // The flag switches the constraint on; without it the axis and the two thresholds have no
    // effect, as the case without a constraint shows.
    void set_plane(uint32_t b, std::array<float, 3> axis, float first, float second) {
        ram.write_u16(b + udyn::body::plane_flag, 1);
        put_floats(b + udyn::body::plane_axis, {axis[0], axis[1], axis[2]});
        put_floats(b + udyn::body::plane_first, {first});
        put_floats(b + udyn::body::plane_second, {second});
    }

    std::map<uint32_t, Crossing> by_mode_;
};

/// Within `ulps` single-precision steps of the larger of the two.
void expect_near(const std::vector<float>& got, std::array<double, 3> want, const std::string& what, double ulps = 8) {
    for (int i = 0; i < 3; ++i) {
        // The size of one step follows the expected value but never drops below that of 1.0. For
        // 30 it is 2 to the power -19, and for 0.6 or 0 it is 2 to the power -23, so an expected
        // zero still gets a usable tolerance.
        const double step = std::ldexp(1.0, std::ilogb(std::max(std::abs(want[i]), 1.0)) - 23);
        EXPECT_NEAR(got[i], want[i], ulps * step) << what << " component " << i;
    }
}

TEST_F(CollisionHelpers, AHitNormalTurnsIntoTheConstraintPlaneWhenTheThresholdOfItsSideSaysWall) {
    // The two cases with a model depend on the flags in these files, so both must be loaded before
    // the first hit is judged.
    ASSERT_NE(call(qzAssetAcquire, {model_type, judged_model}), 0u);
    ASSERT_NE(call(qzAssetAcquire, {model_type, wall_model}), 0u);
    struct Case {
        std::string name;
        bool plane;
        int32_t kind;
        uint32_t model;
        std::array<float, 3> axis;
        std::array<float, 3> normal;
        float first, second;
        uint32_t result;
        std::array<double, 3> after;
    };
    // A normal is taken when its cosine with the axis lies below the deciding value: 0.8 passes
    // 0.9 and fails 0.5. Its part along the axis is then removed and the rest made unit length.
    // For axis (0, 0.6, 0.8) and normal (0, 0, 1) that leaves (0, -0.48, 0.36), which becomes (0,
    // -0.8, 0.6). A normal along the axis leaves nothing to normalise, so it is kept although the
    // result is 1.
    const std::vector<Case> cases = {
        {"no constraint", false, 2, wall_model, {0, 0, 1}, {0.6f, 0, 0.8f}, 0.9f, 0.9f, 0, {0.6, 0, 0.8}},
        // Axis z above the normal's: the first value decides (cos 0.8).
        {"first refuses", true, 1, 0, {0, 0, 1}, {0.6f, 0, 0.8f}, 0.5f, 0.9f, 0, {0.6, 0, 0.8}},
        {"first takes", true, 1, 0, {0, 0, 1}, {0.6f, 0, 0.8f}, 0.9f, 0.5f, 1, {1, 0, 0}},
        // Axis z not above the normal's: the second value decides.
        {"second takes", true, 1, 0, {0, 0.6f, 0.8f}, {0, 0, 1}, 0.5f, 0.9f, 1, {0, -0.8, 0.6}},
        {"second refuses", true, 1, 0, {0, 0.6f, 0.8f}, {0, 0, 1}, 0.9f, 0.5f, 0, {0, 0, 1}},
        {"a wall model", true, 2, wall_model, {0, 0, 1}, {0.6f, 0, 0.8f}, 0.5f, 0.5f, 2, {1, 0, 0}},
        {"a judged model", true, 2, judged_model, {0, 0, 1}, {0.6f, 0, 0.8f}, 0.5f, 0.5f, 0, {0.6, 0, 0.8}},
        {"along the axis", true, 1, 0, {0, 0, 1}, {0, 0, 1}, 2.0f, 2.0f, 1, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        spy_calls().clear();
        spy_behaviours()[{dobj_tag, game::engine::display_objects::slot::get_model}] =
            [k](uint8_t*, trelic_context* ctx) { ctx->r2 = k.model; };
        const uint32_t b = add_body(5, {0, 0, 0, 1});
        if (k.plane) {
            set_plane(b, k.axis, k.first, k.second);
        }
        const uint32_t h = zeroed(isct::hit::size);
        // The key's low part is the object id, 0x2A, and its upper bits must be dropped before the
        // display object is asked for its model.
        write_hit(rdram(), h, {k.kind, 0x0300002Au, 0.5f, {1, 2, 3}, k.normal});
        EXPECT_EQ(routine(udyn::udyn_flattenHitNormal_offset, {b, h}).v0, k.result) << k.name;
        expect_near(floats_at(h + isct::hit::normal, 3), k.after, k.name);
        const auto asked = calls_to(dobj_tag, game::engine::display_objects::slot::get_model);
        // The model is looked up only for a hit of kind 2 on a body with a constraint. The other
        // cases must be decided from the two thresholds alone.
        ASSERT_EQ(asked.size(), k.plane && k.kind == 2 ? 1u : 0u) << k.name;
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].word(0), 0x2Au) << "the key's object id";
        }
    }
}

TEST_F(CollisionHelpers, TheProbeReportsContactsAndLetsTriggersOnlyReport) {
    struct Case {
        std::string name;
        int32_t mode_word;
        uint32_t segment_found; // the segment contact's answer
        std::map<uint32_t, Crossing> terrain;
        uint32_t surface_type_is_4;
        bool refuses;
        uint32_t probe_mode;
        uint32_t found;
        float trigger_fraction; // -1: not written
    };
    // The two crossings differ in every field except the mode they are stored under, so a value
    // found in the hit record or the body can be traced to one of them.
    const Crossing trigger{4, 0x11, 0.5f, {1, 2, 3}, {0, 0, 1}};
    const Crossing ground{1, 0x12, 0.25f, {4, 5, 6}, {0.6f, 0, 0.8f}};
    // Only a mode word of -1 lets the terrain be asked, so the first two cases offer ground and
    // must not find it. In the blended case the trigger's 0.5 covers what remains after 0.25,
    // giving 0.25 + 0.75 x 0.5 = 0.625; in raw mode it stays 0.5. Ground on a trigger surface is
    // treated like a trigger and reports its own 0.25.
    const std::vector<Case> cases = {
        {"alone, nothing", 0, 0, {{1, ground}}, 0, false, 1, 0, -1},
        {"alone, a segment contact", 0, 1, {{1, ground}}, 0, false, 1, 1, -1},
        {"a trigger, blended", -1, 0, {{1, trigger}}, 0, false, 1, 0, 0.25f + 0.75f * 0.5f},
        {"a trigger, raw", -1, 0, {{1, trigger}}, 0, false, 0, 0, 0.5f},
        {"a trigger surface", -1, 0, {{1, ground}}, 1, false, 0, 0, 0.25f},
        {"a terrain object", -1, 0, {{8, ground}}, 0, false, 1, 1, -1},
        {"terrain", -1, 0, {{1, ground}}, 0, false, 1, 1, -1},
        {"terrain refused", -1, 0, {{1, ground}}, 0, true, 1, 0, -1},
    };
    for (const Case& k : cases) {
        spy_calls().clear();
        own_calls().clear();
        by_mode_ = k.terrain;
        own_behaviours()[udyn::udyn_findSegmentContact_offset] = [k](uint8_t*, trelic_context* ctx) {
            ctx->r2 = k.segment_found;
        };
        spy_behaviours()[{isct_tag, isct::slot::tri_has_texture_kind}] = [k](uint8_t*, trelic_context* ctx) {
            ctx->r2 = k.surface_type_is_4;
        };
        // The filter answers through the record it is given, by clearing the accept field. If it
        // leaves the field alone the hit stands, so the callback can run in every case and refuse
        // in just one.
        spy_behaviours()[{callback_tag, filter_slot}] = [k](uint8_t* rdram, trelic_context* ctx) {
            if (k.refuses) {
                game::kit::guest_put_u16(rdram, game::kit::Arguments(rdram, ctx).word(0) + udyn::filter_record::accept,
                                         0);
            }
        };
        const uint32_t b = body_on_terrain(k.mode_word);
        // Four different numbers make a swapped range visible. The check at the end of the loop
        // sees the world and the first three of them in the argument registers.
        ram.write_u16(b + udyn::body::object_first, 3);
        ram.write_u16(b + udyn::body::object_length, 4);
        ram.write_u16(b + udyn::body::pair_first, 5);
        ram.write_u16(b + udyn::body::pair_length, 6);
        set_plane(b, {0, 0, 1}, 0.5f, 0.5f);
        // A value no hit can produce, so that a fraction which was not written can be told from
        // one that was.
        put_floats(b + udyn::body::trigger_fraction, {-1});
        give_callback(b, udyn::callback::collision_pass, hook_slot, 0x4444);
        give_callback(b, udyn::callback::hit_filter, filter_slot, 0x7777);
        const uint32_t h = zeroed(isct::hit::size);
        // The mode carries an extra bit at 0x10000 that must not count: with probe mode 0 the word
        // is not zero, yet the raw fraction is expected. The third argument, 0.25, is where the
        // blend starts.
        EXPECT_EQ(routine(udyn::udyn_probeBodyContact_offset, {b, 0x10000u | k.probe_mode, bits(0.25f), h}).v0, k.found)
            << k.name;

        const auto segment = own_calls_to(udyn::udyn_findSegmentContact_offset);
        ASSERT_EQ(segment.size(), 1u);
        EXPECT_EQ(segment[0].registers(), (std::array<uint32_t, 4>{w_, b + udyn::body::centre, 5, h}));
        const auto queries = calls_to(isct_tag, isct::slot::segment_nearest);
        if (k.mode_word != -1) {
            EXPECT_TRUE(queries.empty()) << "a body not on its own asks only the segment contact";
        } else {
            // Mode 8 is asked before mode 1, and both are asked in every case, even when the first
            // has already met something.
            ASSERT_EQ(queries.size(), 2u) << k.name;
            EXPECT_EQ(queries[0].registers(), (std::array<uint32_t, 4>{b + udyn::body::centre, 8, 5, terrain_handle}));
            EXPECT_EQ(queries[1].registers(), (std::array<uint32_t, 4>{b + udyn::body::centre, 1, 5, terrain_handle}));
        }
        const bool trigger_hit = k.trigger_fraction >= 0.0f;
        EXPECT_EQ(float_at(b + udyn::body::trigger_fraction), k.trigger_fraction) << k.name;
        EXPECT_EQ(calls_to(callback_tag, hook_slot).size(), trigger_hit ? 1u : 0u) << k.name;
        if (trigger_hit) {
            // The kind is 4 in the trigger surface case as well, where the query wrote 1, so the
            // probe has to rewrite it before it reports the hit.
            EXPECT_EQ(ram.read_u32(h + isct::hit::kind), 4u);
            EXPECT_EQ(floats_at(b + udyn::body::trigger_point, 3), floats_at(h + isct::hit::point, 3));
        }
        // A contact goes to the body's filter, and its normal into the constraint plane.
        EXPECT_EQ(calls_to(callback_tag, filter_slot).size(), k.found == 1 || k.refuses ? 1u : 0u) << k.name;
        // The normal is checked for terrain contacts only. The replaced segment contact merely
        // answers 1 and writes no hit, so there is no normal to compare in that case. For the
        // ground, (0.6, 0, 0.8) without its z part becomes (1, 0, 0).
        if (k.found == 1 && k.mode_word == -1) {
            expect_near(floats_at(h + isct::hit::normal, 3), {1, 0, 0}, k.name);
        }
        const auto ranges = own_calls_to(udyn::udyn_selectCandidateRanges_offset);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].registers(), (std::array<uint32_t, 4>{w_, 3, 4, 5}));
    }
}

TEST_F(CollisionHelpers, APushOutMovesTheBodyPastAHitInFrontOfItsCentre) {
    // The image's two numbers are asserted before use, because the expected depth and stopping
    // distance below are worked out from them.
    const float share = image_float(udyn::state::push_out_slide_share);
    const float stop = image_float(udyn::state::push_out_stop_margin);
    ASSERT_EQ(share, 0.25f) << "the synthetic image's slide share";
    ASSERT_EQ(stop, 0.046875f) << "the synthetic image's stop margin";
    struct Case {
        std::string name;
        std::array<float, 3> point;
        float behind; // fraction of what the second segment meets, -1 for nothing
        uint32_t result;
    };
    // Centre (1, 1, 1), normal z: the point 2 up and (3, 4) along the surface, depth2 = 2 + 0.25 x 5.
    const std::vector<Case> cases = {
        {"behind the centre", {4, 5, 0}, -1, 0},
        {"on the centre's plane", {4, 5, 1}, -1, 0},
        {"nothing behind", {4, 5, 3}, -1, 1},
        {"stopped behind", {4, 5, 3}, 0.5f, 9},
    };
    for (const Case& k : cases) {
        spy_calls().clear();
        own_calls().clear();
        std::vector<float> test_segment;
        // Copies the segment out of guest memory during the call, as the test can't rely on it
        // still being there after the routine returns. The seventh word, at 0x18, is read as an
        // integer and added to the same list.
        spy_behaviours()[{isct_tag, isct::slot::segment_nearest_within}] = [&](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            test_segment = floats_at(args.word(0), 6);
            test_segment.push_back(static_cast<float>(game::kit::guest_word(rdram, args.word(0) + 0x18)));
            if (k.behind >= 0.0f) {
                write_hit(rdram, args.word(4), {1, 0, k.behind, {}, {}});
                ctx->r2 = 1;
            }
        };
        // The 9 is an arbitrary mark: seeing it as the result shows that the routine passes on the
        // recovery's answer unchanged.
        own_behaviours()[udyn::udyn_resolvePenetration_offset] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 9; };
        const uint32_t b = body_on_terrain(-1);
        // The centre and the position start at different places, so the checks below can show that
        // both are moved by the same amount.
        put_floats(b + udyn::body::centre, {1, 1, 1});
        put_floats(b + udyn::body::position, {10, 20, 30});
        const uint32_t h = zeroed(isct::hit::size);
        write_hit(rdram(), h, {2, 0x33, 0.5f, k.point, {0, 0, 1}});
        EXPECT_EQ(routine(udyn::udyn_pushOutOfContact_offset, {b, h}).v0, k.result) << k.name;

        const auto oriented = calls_to(isct_tag, isct::slot::hit_face_towards);
        ASSERT_EQ(oriented.size(), 1u);
        EXPECT_EQ(oriented[0].word(0), h);
        EXPECT_EQ(oriented[0].word(1), b + udyn::body::start_centre);
        EXPECT_EQ(oriented[0].word(2), terrain_handle);
        // Without a push nothing may move and no second segment may be tested; only the turning of
        // the normal towards the start centre has happened.
        if (k.result == 0) {
            EXPECT_EQ(floats_at(b + udyn::body::centre, 3), (std::vector<float>{1, 1, 1})) << k.name;
            EXPECT_EQ(floats_at(b + udyn::body::position, 3), (std::vector<float>{10, 20, 30})) << k.name;
            EXPECT_TRUE(calls_to(isct_tag, isct::slot::segment_nearest_within).empty());
            continue;
        }
        const auto tested = calls_to(isct_tag, isct::slot::segment_nearest_within);
        ASSERT_EQ(tested.size(), 1u);
        EXPECT_EQ(tested[0].word(1), 2u) << "the hit's kind";
        EXPECT_EQ(tested[0].word(2), terrain_handle);
        EXPECT_EQ(tested[0].word(3), 5u) << "the display object";
        // The far end is stored first. The hit lies 2 up and 5 along the surface, so the deeper
        // push is 2 + 0.25 x 5 = 3.25 and the far end is at z 4.25.
        EXPECT_EQ(test_segment, (std::vector<float>{1, 1, 1 + 3.25f, 1, 1, 1, 1}))
            << "from the centre to where the deeper push would take it";
        // With nothing behind, the centre goes all the way to the hit point and 0.1 further along
        // the normal, hence (3, 4, 2.1). When something is met at half of the segment, the move is
        // only along the normal: 3.25 x 0.5 plus the margin of 0.046875, which is 1.671875.
        const std::array<double, 3> move =
            k.behind < 0.0f ? std::array<double, 3>{3, 4, 2.1} : std::array<double, 3>{0, 0, stop + 3.25 * 0.5};
        expect_near(floats_at(b + udyn::body::centre, 3), {1 + move[0], 1 + move[1], 1 + move[2]}, k.name);
        expect_near(floats_at(b + udyn::body::position, 3), {10 + move[0], 20 + move[1], 30 + move[2]}, k.name);
        const bool recovered = k.behind >= 0.0f;
        EXPECT_EQ(own_calls_to(udyn::udyn_clampToGatherSphere_offset).size(), recovered ? 1u : 0u);
        const auto recovery = own_calls_to(udyn::udyn_resolvePenetration_offset);
        ASSERT_EQ(recovery.size(), recovered ? 1u : 0u);
        if (recovered) {
            EXPECT_EQ(recovery[0].word(1), h);
            // The order matters: the moved body is first held within its gather sphere, and only
            // then does the recovery look at where it stands.
            EXPECT_EQ(own_call_order(), (std::vector<uint32_t>{udyn::udyn_clampToGatherSphere_offset,
                                                                udyn::udyn_resolvePenetration_offset}));
        }
    }
}

TEST_F(CollisionHelpers, ASecondFailurePutsTheBodyBackOnItsStartPoseAndTellsTheGame) {
    for (const uint32_t result : {0u, 1u, 2u}) {
        spy_calls().clear();
        own_calls().clear();
        std::array<uint32_t, 7> passed{};
        // Records the seven arguments and gives the answer of this round. Only 2 means that the
        // second attempt failed too; 0 and 1 are passed on as they are.
        own_behaviours()[udyn::udyn_resolveBodyCollision_offset] = [&](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t i = 0; i < passed.size(); ++i) {
                passed[i] = args.word(i);
            }
            ctx->r2 = result;
        };
        const uint32_t b = body_on_terrain(-1);
        // The start pose, the current pose and the relative matrix are all different, so each
        // check can tell a restored matrix from one that was left alone.
        const std::vector<float> start = turned_pose(0.6f, 0.8f, 1, 2, 3);
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(b + udyn::body::start_pose + 4 * i, bits(start[i]));
            ram.write_u32(b + udyn::body::pose + 4 * i, bits(moved_pose(7, 7, 7)[i]));
            ram.write_u32(b + udyn::body::relative + 4 * i, bits(moved_pose(6, 6, 6)[i]));
        }
        // The length of this velocity is 5, a whole number, so the speed handed to the collision
        // module can be compared exactly.
        put_floats(b + udyn::body::velocity, {0, 3, 4});
        put_floats(b + udyn::body::centre_offset_length, {0.0625f}); // outside the dead band: the offset is used
        put_floats(b + udyn::body::centre_offset, {1, 0, 0});
        give_callback(b, udyn::callback::gave_up, gave_up_slot, 0x3333);
        routine(udyn::udyn_finishCollisionStep_offset, {b, 0x11, 0x22, 0x33, 0x44, 0x1FF});

        // The routine adds a word of its own: 0.0 goes in as the sixth argument, and the gather
        // mode moves to the seventh, cut from 0x1FF to 0xFF.
        EXPECT_EQ(passed, (std::array<uint32_t, 7>{b, 0x11, 0x22, 0x33, 0x44, bits(0.0f), 0xFF}))
            << "the trigger blend 0.0 and the gather mode's low byte";
        const auto speeds = calls_to(isct_tag, isct::slot::set_pass_threshold);
        // The pass threshold is set to the body's speed and then put back to -1. Both calls are
        // expected for every result, so the failing path must not skip the reset, which would
        // leave this body's speed in force for later queries.
        ASSERT_EQ(speeds.size(), 2u);
        EXPECT_EQ(speeds[0].f12, 5.0f);
        EXPECT_EQ(speeds[1].f12, -1.0f);
        EXPECT_EQ(floats_at(b + udyn::body::velocity, 3), (std::vector<float>{0, 3, 4}));
        const auto told = calls_to(callback_tag, gave_up_slot);
        // For 0 and 1 the answer is stored and the body keeps its pose and relative matrix; the
        // game is not told.
        if (result != 2) {
            EXPECT_EQ(ram.read_u16(b + udyn::body::collision_result), result);
            EXPECT_EQ(matrix_at(b + udyn::body::pose), moved_pose(7, 7, 7));
            EXPECT_EQ(matrix_at(b + udyn::body::relative), moved_pose(6, 6, 6));
            EXPECT_TRUE(told.empty());
            continue;
        }
        // The stored result is 3, not the 2 that the attempt returned.
        EXPECT_EQ(ram.read_u16(b + udyn::body::collision_result), 3u);
        EXPECT_EQ(matrix_at(b + udyn::body::pose), start);
        EXPECT_EQ(matrix_at(b + udyn::body::relative), identity_pose());
        const std::vector<float> turn = matrix_at(b + udyn::body::orientation);
        const std::vector<float> inverse = matrix_at(b + udyn::body::inverse_orientation);
        // Compares only the upper three rows and columns, the rotation. The inverse of a rotation
        // is its transpose, so the same start values are expected with row and column exchanged.
        for (const uint32_t row : {0u, 1u, 2u}) {
            for (const uint32_t column : {0u, 1u, 2u}) {
                EXPECT_EQ(turn[4 * row + column], start[4 * row + column]);
                EXPECT_EQ(inverse[4 * row + column], start[4 * column + row]);
            }
        }
        // The offset (1, 0, 0) carried by the start pose: its first row from its position.
        expect_near(floats_at(b + udyn::body::centre, 3), {start[0] + 1.0, start[1] + 2.0, start[2] + 3.0},
                    "the centre follows the start pose");
        // The game hears of it once, with the body and the argument word that was stored along
        // with the callback.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].word(0), b);
        EXPECT_EQ(told[0].word(1), 0x3333u);
    }
}

} // namespace
} // namespace dynamics_collision_helpers_test
} // namespace engine_test

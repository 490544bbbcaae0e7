// The flying shots: which opponent a homing shot chooses (its cone, the keep angle, the
// owner left out), how far it turns toward it, the matrix rebuilt around a new forward
// axis, what the segment test makes of a contact, and both kinds' frame: the move, the
// hit on a car or the world, the sounds, the explosion and the shot's end. FVEC, FMTX and
// MATH are real; the display objects keep each object's node 0 matrix; the shot pool's,
// energy's and letters' routines stand in at their offsets and log their arguments.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_memory.h"
#include "game/world/explosions.h"
#include "game/world/scene.h"

namespace battle_flying_shots_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace shot = game::battle::battle::shot;
namespace flying_data = game::battle::battle::flying_data;
namespace object_field = game::battle::battle::player_object;
namespace dobj_slot = game::engine::display_objects::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace isct_hit = game::engine::collision_queries::hit;
namespace misc_slot = game::front_end::utility::slot;
namespace scen_slot = game::world::scene::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace camm_slot = game::car::camera::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace expl_slot = game::world::explosions::slot;

using Vec = std::array<float, 3>;
using Matrix = std::array<float, 16>;

// Far from the car numbers 40 to 43, so the shot and the cars never share an entry in the matrix
// map.
constexpr uint32_t shot_object = 90;
constexpr uint32_t car_object_base = 40; // player i's car is display object 40 + i
// Non-negative, so it counts as a trail; the tests use -1 for a shot that has none.
constexpr int32_t trail_effect = 7;
constexpr uint8_t scene_terrain = 13;

/// A call of a sibling routine standing in at its offset.
int32_t energy_answer = 0;
int32_t steal_answer = 0;
/// What the segment test finds: whether anything, the kind and the id word of the hit.
struct SweepAnswer {
    uint32_t found;
    int32_t kind;
    uint32_t id;
};
SweepAnswer sweep_answer{0, 0, 0};

// Each instantiation is a separate plain function that carries its own offset. That offset goes
// into the log, which is how a test tells one routine's calls from another's.
template <uint32_t Offset>
void logged(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments a(rdram, ctx);
    log_routine_call(Offset, rdram, ctx);
    // The two routines whose result steers the caller answer with the values a test sets, as
    // signed numbers, since a knock-out is reported as -1.
    if constexpr (Offset == batl::batl_changeEnergy_offset) {
        kit::return_signed(ctx, energy_answer);
    } else if constexpr (Offset == batl::batl_stealLetter_offset) {
        kit::return_signed(ctx, steal_answer);
    } else {
        kit::return_unsigned(ctx, 0);
    }
}

// Four floats to a row, with the translation in elements 12 to 14 and the last column 0, 0, 0, 1.
// Row 1 is the axis a shot flies along.
Matrix placement(Vec row0, Vec row1, Vec row2, Vec position) {
    return {row0[0], row0[1], row0[2], 0.0f, row1[0],     row1[1],     row1[2],     0.0f,
            row2[0], row2[1], row2[2], 0.0f, position[0], position[1], position[2], 1.0f};
}
// Unturned axes, so a shot placed this way flies along +y.
Matrix at(Vec position) {
    return placement({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, position);
}
// Drops the fourth element of the row; row 3 gives the translation.
Vec row(const Matrix& m, int r) {
    return {m[4 * r], m[4 * r + 1], m[4 * r + 2]};
}

class FlyingShots : public BattleWorld {
protected:
    // Static because its result is an argument to the base constructor, which runs before this
    // class's members exist.
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = spied();
        tags.erase(four_cc("FVEC"));
        tags.insert(four_cc("scen"));
        return tags;
    }

    FlyingShots() : BattleWorld(spies()) {
        use_program_float_matrices();
        module_stand_ins_ = {
            {batl::module.tag(), batl::batl_deactivateShot_offset, logged<batl::batl_deactivateShot_offset>},
            {batl::module.tag(), batl::batl_playKnockOutCue_offset, logged<batl::batl_playKnockOutCue_offset>},
            {batl::module.tag(), batl::batl_changeEnergy_offset, logged<batl::batl_changeEnergy_offset>},
            {batl::module.tag(), batl::batl_stealLetter_offset, logged<batl::batl_stealLetter_offset>}};
    }

    void behave_before_entries() override {
        // scen's export 11 names its scene record: the spy points it at its own data.
        entry_behaviours()[four_cc("scen")] = [](uint8_t* rdram, trelic_context*, const kit::GuestModule& spy) {
            // The export words lie directly below the module's base, four bytes each, so export i
            // is at block + 4 * i. With 12 exports, for example, the block would start 48 bytes
            // below the base and export 11 would be the word at base - 4.
            const uint32_t block = spy.base() - 4 * static_cast<uint32_t>(spy.exports().size());
            // The spy's data begins where its code ends, so the export word now holds the address
            // of plain memory that SetUp can fill in.
            kit::guest_word(rdram, block + 4 * scen_slot::scene_record) = spy.address_of(spy.code_bytes());
        };
    }

    // The order matters: the scene module is acquired and its record filled before load(), and the
    // logs are cleared after the setup steps, so that a test counts just the calls of the routine
    // it runs.
    void SetUp() override {
        routine_calls().clear();
        energy_answer = 0;
        steal_answer = 0;
        sweep_answer = {0, 0, 0};
        BattleWorld::SetUp();
        ram.write_u32(batl::slot_words::scene, acquire(four_cc("scen")));
        // Two steps: the slot word leads to the export words, and the entry there holds the
        // address of the record.
        const uint32_t scene = ram.read_u32(ram.read_u32(batl::slot_words::scene) + 4 * scen_slot::scene_record);
        ram.write_u8(scene + game::world::scene::scene_record::terrain_id, scene_terrain);
        load();
        // Drops whatever was logged while loading.
        routine_calls().clear();
        set_players(4);
        // Floats go into guest memory as their bit patterns, here and below.
        ram.write_u32(battle(battle_state::shot_speed), bits(shot_speed));

        auto& b = spy_behaviours();
        // Word 0 is the object and word 2 the destination. An object without an entry reads as
        // unturned at the origin, and reading does not create an entry.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = matrices_.find(a.word(0));
            const Matrix m = found == matrices_.end() ? at({0, 0, 0}) : found->second;
            for (uint32_t e = 0; e < 16; ++e) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * e, m[e]);
            }
        };
        // The counterpart of the read above: it copies the matrix out of guest memory during the
        // call, so a later read in the same frame sees the turned or moved shot. It is also the
        // one place where a routine under test can add an entry to the map.
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            Matrix m{};
            for (uint32_t e = 0; e < 16; ++e) {
                m[e] = kit::guest_f32(rdram, a.word(2) + 4 * e);
            }
            matrices_[a.word(0)] = m;
        };
        // The argument arrives in f12, the first float argument register of the MIPS calling
        // convention. It is clamped because rounding can push the dot product of two unit vectors
        // slightly past 1, where acos returns NaN.
        b[{four_cc("misc"), misc_slot::acos}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, std::acos(std::fmax(-1.0f, std::fmin(1.0f, ctx->f12.fl))));
        };
        // Fills the hit record at word 6 even when the answer is that nothing was found, so a
        // caller that reads the record without checking the return value gets caught.
        b[{four_cc("isct"), isct_slot::sweep_nearest}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const uint32_t hit = a.word(6);
            kit::guest_word(rdram, hit + isct_hit::kind) = static_cast<uint32_t>(sweep_answer.kind);
            kit::guest_word(rdram, hit + isct_hit::id) = sweep_answer.id;
            // The contact lies elsewhere than the shot's start of the frame.
            for (uint32_t k = 0; k < 3; ++k) {
                kit::guest_put_f32(rdram, hit + isct_hit::point + 4 * k, 999.0f);
            }
            kit::return_unsigned(ctx, sweep_answer.found);
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, effect_volume);
        };
        b[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, cue_volume);
        };
        b[{four_cc("sndm"), sndm_slot::play_at_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // Word 6 is the matrix address, and bytes 48, 52 and 56 are elements 12 to 14, the
            // translation. The values are copied during the call because the memory behind the
            // pointer may change afterwards.
            const uint32_t m = kit::Arguments(rdram, ctx).word(6);
            sound_position_ = {kit::guest_f32(rdram, m + 48), kit::guest_f32(rdram, m + 52),
                               kit::guest_f32(rdram, m + 56)};
        };

        // The third record of the array, so its address differs from the start of the array.
        shot_ = battle(battle_state::shots + 2 * shot::bytes);
        // Kind 1 is the homing shot and 2 the straight one. The tests call the update routine of a
        // kind directly.
        ram.write_u32(shot_ + shot::kind, 1);
        ram.write_u32(shot_ + shot::state, 1);
        ram.write_u32(shot_ + shot::life, bits(5.0f));
        ram.write_u32(shot_ + shot::owner, player(0));
        // The target is the address of a player record, and 0 means none.
        ram.write_u32(shot_ + shot::target, 0);
        ram.write_u32(shot_ + shot::object, shot_object);
        ram.write_u32(shot_ + shot::effect, static_cast<uint32_t>(trail_effect));
        spy_calls().clear();
    }

    // In units per second: a frame of 1/30 s moves a shot by 3.2.
    static constexpr float shot_speed = 96.0f;
    // The two volume getters answer with different values, so a sound scaled by the wrong one
    // fails its volume check.
    static constexpr float effect_volume = 0.75f;
    static constexpr float cue_volume = 0.625f;

    /// `count` players, player i with camera, controller 3 - i and car object 40 + i.
    void set_players(uint32_t count) {
        ram.write_u32(battle(battle_state::player_count), count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t car = alloc(0x20);
            // A camera block of its own for each player, so a shake can be traced to the player
            // that was hit.
            ram.write_u32(car + object_field::camera, alloc(0x40));
            // Runs opposite to the player index (player 2 has controller 1, player 3 has
            // controller 0), so a rumble sent by index instead of by this number shows up.
            ram.write_u32(car + object_field::number, 3 - i);
            ram.write_u32(car + object_field::display_object, car_object_base + i);
            ram.write_u32(player(i, battle_player::object), car);
            // Starts above zero so that a hit clearing it can be seen.
            ram.write_u32(player(i, battle_player::protection), bits(0.75f));
        }
    }
    void place_car(uint32_t i, Vec position) { matrices_[car_object_base + i] = at(position); }
    /// Player i's record address, or 0 for -1.
    uint32_t record_of(int32_t i) const { return i < 0 ? 0 : player(static_cast<uint32_t>(i)); }
    float life() { return float_at(shot_ + shot::life); }
    uint32_t target() { return ram.read_u32(shot_ + shot::target); }

    // Node matrices by display object number. Entries last for the whole test, so a test that
    // loops over cases has to place its objects again for each one.
    std::map<uint32_t, Matrix> matrices_;
    // Holds the position of the latest positioned sound; an earlier one in the same test is
    // overwritten.
    Vec sound_position_{};
    // Guest address of the shot record under test, and the first argument of most routines here.
    uint32_t shot_ = 0;
};

// The default tolerance suits unit axes. Checks of a moved position pass 1e-4, because rounding
// errors grow with the coordinates.
void expect_near(const Vec& actual, const Vec& expected, float tolerance = 1e-5f) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
    }
}

// The shot sits at the origin flying along +y; the keep angle of the data lies below the
// 1.0-radian cone. Players are placed at angles from the forward axis.
TEST_F(FlyingShots, HomingShotChoosesTheNearestOpponentInsideTheCone) {
    // Read from the program's data, so the cases follow the value instead of repeating it.
    const float keep = data_float(flying_data::keep_angle);
    // The cases go up to keep + 0.05. Below 0.9 that stays under 0.95, so a target just past the
    // keep angle is still within the 1.0 cone and can be chosen again.
    ASSERT_LT(keep, 0.9f);
    // The angle is measured from +y toward +x: ahead(0.3, 40) is about (11.8, 38.2, 0).
    const auto ahead = [](float angle, float distance) {
        return Vec{distance * std::sin(angle), distance * std::cos(angle), 0.0f};
    };
    struct Case {
        const char* what;
        int32_t owner;
        int32_t kept; // the target before the frame, -1 none
        std::array<Vec, 4> cars;
        int32_t chosen; // -1 none
    };
    // About 3.14 and 1.57 radians from the forward axis, both outside the cone. At a distance of 5
    // they are nearer than most chosen cars, so a choice by distance alone would pick them.
    const Vec behind{0, -5, 0}, aside{5, 0, 0};
    // Within the cone distance decides, not the angle: in the second case the car at 0.9 radians
    // and distance 20 beats the one at 0.2 radians and distance 30. The keep angle matters just
    // for the target already held, which may stay although another car is nearer.
    const Case cases[] = {
        {"nobody ahead: no target", 0, -1, {behind, aside, ahead(1.05f, 3), behind}, -1},
        {"the nearer one outside the cone loses",
         0,
         -1,
         {behind, ahead(1.1f, 2), ahead(0.9f, 20), ahead(-0.2f, 30)},
         2},
        {"the owner is never chosen", 1, -1, {ahead(0.3f, 40), ahead(0.0f, 1), behind, ahead(0.1f, 50)}, 0},
        {"equal distances: the lower index", 0, -1, {behind, aside, ahead(0.5f, 10), ahead(-0.5f, 10)}, 2},
        {"a target inside the keep angle stays though another is nearer",
         0,
         3,
         {behind, ahead(0.0f, 2), aside, ahead(keep - 0.05f, 50)},
         3},
        {"a target past the keep angle is dropped, the nearest in the cone chosen",
         0,
         3,
         {behind, ahead(0.2f, 5), aside, ahead(keep + 0.05f, 10)},
         1},
        {"a dropped target is chosen again when it is the nearest in the cone",
         0,
         3,
         {behind, ahead(0.2f, 30), aside, ahead(keep + 0.05f, 10)},
         3},
        {"a dropped target with nobody else ahead is chosen again",
         0,
         3,
         {behind, behind, aside, ahead(keep + 0.05f, 10)},
         3},
        {"a target past the cone is dropped for none", 0, 2, {behind, behind, ahead(1.2f, 5), aside}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrices_[shot_object] = at({0, 0, 0});
        for (uint32_t i = 0; i < 4; ++i) {
            place_car(i, c.cars[i]);
        }
        // Both record words are rewritten for each case, because the previous run left its own
        // choice in the target.
        ram.write_u32(shot_ + shot::owner, record_of(c.owner));
        ram.write_u32(shot_ + shot::target, record_of(c.kept));
        run(batl::batl_selectShotTarget_offset, {shot_});
        EXPECT_EQ(target(), record_of(c.chosen));
    }
}

// The shot turns toward a point 1.0 above the target's car by a pull of frameTime x rate,
// whatever the distance; the rows are rebuilt around the new forward axis.
TEST_F(FlyingShots, SteeringPullsTowardTheTargetByTheSameLengthAtAnyDistance) {
    struct Case {
        float distance;
        float frame_time;
        float rate;
    };
    // The pulls are 0.25, 0.25, 0.15 and 2.0. The first two cases differ a thousandfold in
    // distance yet expect the same axes. The last shows that a pull longer than the forward axis
    // itself is not cut down: the shot turns to about (0.894, 0.447, 0).
    const Case cases[] = {
        {4.0f, 1.0f / 30.0f, 7.5f}, {4000.0f, 1.0f / 30.0f, 7.5f}, {50.0f, 0.05f, 3.0f}, {50.0f, 0.1f, 20.0f}};
    const Vec start{7, -3, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The routine takes the frame time from the module's globals; just the rate is passed as
        // an argument.
        ram.write_u32(batl_globals::frame_time, bits(c.frame_time));
        matrices_[shot_object] = at(start);
        // Straight to the side of the shot once the aim is raised by 1.0.
        place_car(1, {start[0] + c.distance, start[1], start[2] - 1.0f});
        ram.write_u32(shot_ + shot::target, player(1));
        run(batl::batl_steerShot_offset, {shot_, bits(c.rate)});
        const Matrix& m = matrices_[shot_object];
        // The new forward axis is (0, 1, 0) plus pull times the unit vector toward the aim, here
        // (1, 0, 0), then normalised. For a pull of 0.25 the norm is about 1.031 and the axis
        // about (0.243, 0.970, 0).
        const float pull = c.frame_time * c.rate;
        const float norm = std::sqrt(1.0f + pull * pull);
        expect_near(row(m, 1), {pull / norm, 1.0f / norm, 0.0f});
        // Row 0 is the forward axis crossed with row 2: (x, y, 0) x (0, 0, 1) = (y, -x, 0).
        expect_near(row(m, 0), {1.0f / norm, -pull / norm, 0.0f});
        expect_near(row(m, 2), {0, 0, 1});
        expect_near(row(m, 3), start);
    }
}

// SetUp leaves the target at 0, so the routine has to return before it touches a matrix.
TEST_F(FlyingShots, SteeringWithoutATargetLeavesTheShotAlone) {
    run(batl::batl_steerShot_offset, {shot_, bits(7.5f)});
    EXPECT_TRUE(calls_to(four_cc("DOBJ")).empty());
    // count() does not insert, unlike operator[], so it can prove that no matrix was written.
    EXPECT_EQ(matrices_.count(shot_object), 0u);
}

TEST_F(FlyingShots, AlignRebuildsTheAxesAroundTheNewForwardAndKeepsTheTranslation) {
    // Guest copies of the matrix and of the new forward vector, since the routine takes addresses
    // and changes the matrix in place.
    const uint32_t m = alloc(64), n = alloc(12);
    // Row 2 leans forward; row 0 is garbage that the rebuild replaces.
    const Matrix before = placement({5, 5, 5}, {0, 1, 0}, {0, 0.6f, 0.8f}, {1.5f, 2.5f, 3.5f});
    for (uint32_t e = 0; e < 16; ++e) {
        ram.write_u32(m + 4 * e, bits(before[e]));
    }
    // Not a unit vector: row 1 is normalised in place after the copy.
    put_floats(n, {3.0f, 4.0f, 0.0f});
    run(batl::batl_alignMatrixToForward_offset, {m, n});
    const std::vector<float> after = floats_at(m, 16);
    const Matrix a = [&] {
        Matrix out{};
        std::copy(after.begin(), after.end(), out.begin());
        return out;
    }();
    // row 0 = N x row 2 = (3,4,0) x (0,0.6,0.8) = (3.2, -2.4, 1.8), normalised.
    expect_near(row(a, 1), {0.6f, 0.8f, 0.0f});
    // The length is the square root of 19.24, about 4.386, so row 0 comes out near (0.730, -0.547,
    // 0.410).
    const float length = std::sqrt(3.2f * 3.2f + 2.4f * 2.4f + 1.8f * 1.8f);
    expect_near(row(a, 0), {3.2f / length, -2.4f / length, 1.8f / length});
    // row 2 = row 0 x N, normalised: perpendicular to both.
    const Vec r0 = row(a, 0), r1 = row(a, 1), r2 = row(a, 2);
    // The old row 2 was not perpendicular to the new forward axis (their dot product is 2.4), so
    // these two checks fail if it is merely kept.
    EXPECT_NEAR(r2[0] * r0[0] + r2[1] * r0[1] + r2[2] * r0[2], 0.0f, 1e-5f);
    EXPECT_NEAR(r2[0] * r1[0] + r2[1] * r1[1] + r2[2] * r1[2], 0.0f, 1e-5f);
    // The z component is about 0.912 here. Crossing in the opposite order would still give a
    // perpendicular row, but with the sign flipped and the frame mirrored.
    EXPECT_GT(r2[2], 0.0f); // the same side as the old row 2
    expect_near(row(a, 3), {1.5f, 2.5f, 3.5f});
    // The last column has to survive as well, or the matrix would no longer be a plain placement.
    EXPECT_EQ(a[3], 0.0f);
    EXPECT_EQ(a[15], 1.0f);
}

// The result packs three outcomes into one signed number: 0 for nothing, -1 for the world and
// player index + 1 for a car. The added 1 keeps player 0 apart from nothing.
TEST_F(FlyingShots, SweepMapsTheContactToAPlayerTheWorldOrNothing) {
    struct Case {
        const char* what;
        SweepAnswer answer;
        int32_t expected;
    };
    // A car's id also appears in cases where it must be ignored, such as nothing found or another
    // kind of hit. The owner's car gives 0, not 1, even if the segment test reports it. For the id
    // with a top byte, 0xA500002A without that byte is 0x2A, or 42, the car of player 2, so the
    // result is 3.
    const Case cases[] = {
        {"nothing hit", {0, 2, car_object_base + 1}, 0},
        {"a triangle of the world", {1, 1, car_object_base + 1}, -1},
        {"the ground", {1, 4, 0}, -1},
        {"a placed model", {1, 8, car_object_base + 1}, -1},
        {"the owner's car", {1, 2, car_object_base + 0}, 0},
        {"the second player's car", {1, 2, car_object_base + 1}, 2},
        {"the last player's car", {1, 2, car_object_base + 3}, 4},
        {"the id's top byte is not part of it", {1, 2, 0xA5000000u | (car_object_base + 2)}, 3},
        {"a display object that is nobody's car", {1, 2, 77}, 0},
    };
    // The routine takes the end before the start, while the segment test it calls takes the start
    // first; two separate blocks make a swap visible.
    const uint32_t end = alloc(12), start = alloc(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sweep_answer = c.answer;
        spy_calls().clear();
        // The register is unsigned, so the cast is needed to compare with -1.
        EXPECT_EQ(static_cast<int32_t>(run(batl::batl_sweepShot_offset, {shot_, end, start}).v0), c.expected);
        const auto sweeps = calls_to(four_cc("isct"), isct_slot::sweep_nearest);
        ASSERT_EQ(sweeps.size(), 1u);
        EXPECT_EQ(sweeps[0].word(0), start);
        EXPECT_EQ(sweeps[0].word(1), end);
        EXPECT_EQ(sweeps[0].word(2), 0u);
        EXPECT_EQ(sweeps[0].word(3), 0xFFu);
        EXPECT_EQ(sweeps[0].word(4), shot_object);
        EXPECT_EQ(sweeps[0].word(5), scene_terrain);
    }
    // With two players in the battle, a car of a record past them is nobody's.
    ram.write_u32(battle(battle_state::player_count), 2);
    // The same contact gave 4 with four players, so the search has to stop at the battle's player
    // count.
    sweep_answer = {1, 2, car_object_base + 3};
    EXPECT_EQ(static_cast<int32_t>(run(batl::batl_sweepShot_offset, {shot_, end, start}).v0), 0);
}

// A flying shot's frame without a hit: it moves frameTime x speed along its forward axis
// with its owner's car out of the test, and the trail follows it when it has one.
TEST_F(FlyingShots, AShotWithoutAHitFliesOnAlongItsForwardAxis) {
    // Both kinds share these expectations: with each car behind it, a homing shot finds no target
    // and flies straight too.
    for (const int32_t kind : {1, 2}) {
        for (const int32_t effect : {trail_effect, -1}) {
            // Gives 17, 9, 27 and 19, a different number for each combination.
            SCOPED_TRACE(kind * 10 + effect);
            // Restored each time because the previous pass has used up a frame of it.
            ram.write_u32(shot_ + shot::life, bits(5.0f));
            ram.write_u32(shot_ + shot::effect, static_cast<uint32_t>(effect));
            const Vec forward{0.6f, 0.8f, 0.0f};
            matrices_[shot_object] = placement({0.8f, -0.6f, 0}, forward, {0, 0, 1}, {10, 20, 30});
            for (uint32_t i = 0; i < 4; ++i) {
                place_car(i, {0, -50, 0}); // behind: no target
            }
            spy_calls().clear();
            run(kind == 1 ? batl::batl_updateHomingShot_offset : batl::batl_updateStraightShot_offset, {shot_});
            const float dt = 1.0f / 30.0f;
            EXPECT_FLOAT_EQ(life(), 5.0f - dt);
            // The record keeps the point where the frame began, not the one the shot moved to.
            EXPECT_EQ(floats_at(shot_ + shot::position, 3), (std::vector<float>{10, 20, 30}));
            // 3.2 units, so the shot ends at (11.92, 22.56, 30).
            const float step = dt * shot_speed;
            expect_near(row(matrices_[shot_object], 3), {10 + 0.6f * step, 20 + 0.8f * step, 30}, 1e-4f);
            // The owner's car is out of the test only around it.
            std::vector<std::pair<uint32_t, uint32_t>> order;
            for (const SpyCall& call : spy_calls()) {
                if (call.tag == four_cc("isct") ||
                    (call.tag == four_cc("DOBJ") &&
                     (call.slot == dobj_slot::clear_flags || call.slot == dobj_slot::add_flags))) {
                    // Packs object and flag into one number for comparison: car 40 with flag 1
                    // gives 40 * 16 + 1 = 641. The segment test has no such pair and gets 0.
                    order.push_back({call.slot, call.tag == four_cc("DOBJ") ? call.word(0) * 16 + call.word(1) : 0});
                }
            }
            const std::vector<std::pair<uint32_t, uint32_t>> expected = {
                {dobj_slot::clear_flags, car_object_base * 16 + 1},
                {isct_slot::sweep_nearest, 0},
                {dobj_slot::add_flags, car_object_base * 16 + 1}};
            EXPECT_EQ(order, expected);
            const auto trails = calls_to(four_cc("UPFX"), upfx_slot::set_matrix);
            if (effect >= 0) {
                ASSERT_EQ(trails.size(), 1u);
                EXPECT_EQ(trails[0].word(0), static_cast<uint32_t>(effect));
            } else {
                EXPECT_TRUE(trails.empty());
            }
            EXPECT_TRUE(calls_to(four_cc("expl")).empty());
            EXPECT_TRUE(routine_calls().empty());
            EXPECT_EQ(target(), 0u);
        }
    }
}

TEST_F(FlyingShots, AShotWhoseLifeRunsOutVanishesWithoutExploding) {
    for (const int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        routine_calls().clear();
        spy_calls().clear();
        // Less than a frame of 1/30 s, about 0.033, so the life runs out in this very frame.
        ram.write_u32(shot_ + shot::life, bits(0.02f));
        sweep_answer = {1, 2, car_object_base + 1}; // a hit it would have made
        run(kind == 1 ? batl::batl_updateHomingShot_offset : batl::batl_updateStraightShot_offset, {shot_});
        ASSERT_EQ(routine_calls().size(), 1u);
        EXPECT_EQ(routine_calls()[0].offset, batl::batl_deactivateShot_offset);
        EXPECT_EQ(routine_calls()[0].words[0], shot_);
        // No call reaches another spied module, so the life is checked before the shot's matrix is
        // read, the target chosen or the segment tested.
        EXPECT_TRUE(spy_calls().empty());
    }
}

// A homing shot's hit: the victim's camera shakes, it loses 0.35 energy to the owner by a
// shot, its controller rumbles and its protection is gone; the explosion sound plays at
// the shot and the explosion starts where the shot began the frame.
TEST_F(FlyingShots, AHomingShotDamagesThePlayerItHitsAndExplodes) {
    struct Case {
        const char* what;
        SweepAnswer answer;
        int32_t energy;
        bool knocked_out;
    };
    // The world case also prepares an energy answer of -1: the knock-out cue must not play there,
    // because the energy routine is not called.
    const Case cases[] = {{"a hit", {1, 2, car_object_base + 2}, 1, false},
                          {"a knock-out", {1, 2, car_object_base + 2}, -1, true},
                          {"the world", {1, 1, 0}, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routine_calls().clear();
        spy_calls().clear();
        sweep_answer = c.answer;
        energy_answer = c.energy;
        ram.write_u32(shot_ + shot::life, bits(5.0f));
        // The hit in the previous case cleared it, and the world case has to find it unchanged.
        ram.write_u32(player(2, battle_player::protection), bits(0.75f));
        matrices_[shot_object] = at({1, 2, 3});
        for (uint32_t i = 0; i < 4; ++i) {
            // Behind the shot, so it does not turn. Who is hit comes from the prepared answer, not
            // from where the cars stand.
            place_car(i, {0, -50, 0});
        }
        run(batl::batl_updateHomingShot_offset, {shot_});
        const bool player_hit = c.answer.kind == 2;

        const auto shakes = calls_to(four_cc("camm"), camm_slot::set_attributes);
        const auto energy = calls_of(batl::batl_changeEnergy_offset);
        const auto rumbles = calls_to(four_cc("rumb"), rumb_slot::request);
        if (player_hit) {
            ASSERT_EQ(shakes.size(), 1u);
            // Two reads: the player record's first word gives the car object, and that object
            // holds the camera.
            EXPECT_EQ(shakes[0].word(0), ram.read_u32(ram.read_u32(player(2)) + object_field::camera));
            EXPECT_EQ(shakes[0].word(1), 18u);
            EXPECT_EQ(shakes[0].word(2), 3u);
            // A double takes two argument words and starts on an even one, so it fills words 4 and
            // 5 and the next argument is word 6.
            EXPECT_EQ(double_at(shakes[0], 4), 1.0);
            EXPECT_EQ(shakes[0].word(6), 0u);
            ASSERT_EQ(energy.size(), 1u);
            // The player who loses energy comes first and the shot's owner second.
            EXPECT_EQ(energy[0].words[0], player(2));
            EXPECT_EQ(energy[0].words[1], player(0));
            EXPECT_EQ(std::bit_cast<float>(energy[0].words[2]), -0.35f);
            EXPECT_EQ(energy[0].words[3], 1u);
            ASSERT_EQ(rumbles.size(), 1u);
            EXPECT_EQ(rumbles[0].word(0), 1u); // player 2's controller
            EXPECT_EQ(rumbles[0].single_word(1), 0.5f);
            EXPECT_EQ(rumbles[0].single_word(2), 0.3f);
            EXPECT_EQ(rumbles[0].single_word(3), 0.0f);
            EXPECT_EQ(float_at(player(2, battle_player::protection)), 0.0f);
        } else {
            EXPECT_TRUE(shakes.empty());
            EXPECT_TRUE(energy.empty());
            EXPECT_TRUE(rumbles.empty());
            EXPECT_EQ(float_at(player(2, battle_player::protection)), 0.75f);
        }
        const auto sounds = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].word(0), shot_ + shot::sound);
        EXPECT_EQ(sounds[0].word(1), 131u);
        EXPECT_EQ(sounds[0].word(2), 0x7FF5u);
        // The volume is the product of a value from the program's data and the scale from the
        // first getter.
        EXPECT_FLOAT_EQ(sounds[0].single_word(3), data_float(flying_data::homing_explosion_volume) * effect_volume);
        EXPECT_EQ(sounds[0].single_word(4), 1.0f);
        EXPECT_EQ(sounds[0].single_word(5), 0.0f);
        // At the shot's placement after the move.
        expect_near(sound_position_, row(matrices_[shot_object], 3));
        EXPECT_EQ(calls_of(batl::batl_playKnockOutCue_offset).size(), c.knocked_out ? 1u : 0u);

        const auto explosions = calls_to(four_cc("expl"), expl_slot::spawn);
        ASSERT_EQ(explosions.size(), 1u);
        // The explosion receives the address of the position field. The check below on its content
        // shows that it holds the start of the frame, (1, 2, 3), while the sound plays 3.2 further
        // on at (1, 5.2, 3).
        EXPECT_EQ(explosions[0].word(0), shot_ + shot::position);
        EXPECT_EQ(explosions[0].single_word(1), 75.0f);
        EXPECT_EQ(floats_at(shot_ + shot::position, 3), (std::vector<float>{1, 2, 3}));
        ASSERT_FALSE(routine_calls().empty());
        EXPECT_EQ(routine_calls().back().offset, batl::batl_deactivateShot_offset);
        EXPECT_EQ(routine_calls().back().words[0], shot_);
        // A hit ends the frame before the trail would be moved along.
        EXPECT_TRUE(calls_to(four_cc("UPFX"), upfx_slot::set_matrix).empty());
    }
}

// A straight shot takes a letter from the car it hits and never changes energy: a letter
// taken plays cue 170, anything else the explosion sound; it explodes in every case.
TEST_F(FlyingShots, AStraightShotTakesALetterAndExplodes) {
    struct Case {
        const char* what;
        SweepAnswer answer;
        int32_t stolen;
    };
    // The world case prepares an answer of 1, yet expects the explosion sound: with no car hit,
    // the steal routine is not called and its answer must not count.
    const Case cases[] = {{"a letter taken", {1, 2, car_object_base + 3}, 1},
                          {"no letter to give", {1, 2, car_object_base + 3}, 0},
                          {"the world", {1, 4, 0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routine_calls().clear();
        spy_calls().clear();
        sweep_answer = c.answer;
        steal_answer = c.stolen;
        ram.write_u32(shot_ + shot::kind, 2);
        ram.write_u32(shot_ + shot::life, bits(5.0f));
        matrices_[shot_object] = at({-4, 5, 6});
        run(batl::batl_updateStraightShot_offset, {shot_});
        const bool player_hit = c.answer.kind == 2;
        const bool cue = player_hit && c.stolen == 1;

        const auto steals = calls_of(batl::batl_stealLetter_offset);
        const auto rumbles = calls_to(four_cc("rumb"), rumb_slot::request);
        if (player_hit) {
            ASSERT_EQ(steals.size(), 1u);
            // The shot's owner comes first and the car's player second, the reverse of the energy
            // routine's order.
            EXPECT_EQ(steals[0].words[0], player(0));
            EXPECT_EQ(steals[0].words[1], player(3));
            ASSERT_EQ(rumbles.size(), 1u);
            EXPECT_EQ(rumbles[0].word(0), 0u); // player 3's controller
            EXPECT_EQ(rumbles[0].single_word(1), 0.5f);
            EXPECT_EQ(rumbles[0].single_word(2), 0.3f);
        } else {
            EXPECT_TRUE(steals.empty());
            EXPECT_TRUE(rumbles.empty());
        }
        EXPECT_TRUE(calls_of(batl::batl_changeEnergy_offset).empty());
        EXPECT_TRUE(calls_to(four_cc("camm")).empty());

        const uint32_t sound = shot_ + shot::sound;
        // The shot's own sound handle is stopped and cleared once in each case, and the same
        // handle then carries the new sound.
        const auto stops = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
        const auto clears = calls_to(four_cc("sndm"), sndm_slot::init_handle);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].word(0), sound);
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].word(0), sound);
        const auto cues = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        const auto explosion_sounds = calls_to(four_cc("sndm"), sndm_slot::play_at_matrix);
        // Exactly one of the two sounds plays, and they differ in more than the number: the cue
        // goes out without a position and at the second getter's scale alone, the explosion with a
        // matrix and at the first getter's scale times a value from the data.
        if (cue) {
            ASSERT_EQ(cues.size(), 1u);
            EXPECT_TRUE(explosion_sounds.empty());
            EXPECT_EQ(cues[0].word(0), sound);
            EXPECT_EQ(cues[0].word(1), 170u);
            EXPECT_EQ(cues[0].word(2), 0x7FEBu);
            EXPECT_EQ(cues[0].single_word(3), cue_volume);
            EXPECT_EQ(cues[0].single_word(4), 0.5f);
        } else {
            EXPECT_TRUE(cues.empty());
            ASSERT_EQ(explosion_sounds.size(), 1u);
            EXPECT_EQ(explosion_sounds[0].word(0), sound);
            EXPECT_EQ(explosion_sounds[0].word(1), 131u);
            EXPECT_EQ(explosion_sounds[0].word(2), 0x7FF5u);
            EXPECT_FLOAT_EQ(explosion_sounds[0].single_word(3),
                            data_float(flying_data::straight_explosion_volume) * effect_volume);
            EXPECT_EQ(explosion_sounds[0].single_word(4), 1.0f);
            EXPECT_EQ(explosion_sounds[0].single_word(5), 0.0f);
        }
        const auto explosions = calls_to(four_cc("expl"), expl_slot::spawn);
        ASSERT_EQ(explosions.size(), 1u);
        EXPECT_EQ(explosions[0].word(0), shot_ + shot::position);
        EXPECT_EQ(explosions[0].single_word(1), 75.0f);
        EXPECT_EQ(floats_at(shot_ + shot::position, 3), (std::vector<float>{-4, 5, 6}));
        ASSERT_FALSE(routine_calls().empty());
        EXPECT_EQ(routine_calls().back().offset, batl::batl_deactivateShot_offset);
    }
}

// A homing shot's frame turns it toward the target it picks before it moves.
TEST_F(FlyingShots, AHomingShotPicksAndTurnsTowardItsTargetBeforeItMoves) {
    matrices_[shot_object] = at({0, 0, 0});
    place_car(0, {0, -50, 0});
    // About 0.245 radians off the forward axis. The aim lies 1.0 above the car, so the direction
    // is (10, 40, 0) and the turn stays in the plane.
    place_car(1, {10, 40, -1}); // inside the cone, aimed at height 0
    place_car(2, {0, -50, 0});
    place_car(3, {0, -50, 0});
    run(batl::batl_updateHomingShot_offset, {shot_});
    EXPECT_EQ(target(), player(1));
    // The turn rate of 7.5 times a frame of 1/30 s, which is 0.25.
    const float pull = 7.5f / 30.0f;
    const float dx = 10.0f / std::sqrt(1700.0f), dy = 40.0f / std::sqrt(1700.0f);
    // The old axis plus the pull along the unit direction: about (0.061, 1.243, 0), which
    // normalises to about (0.049, 0.999, 0).
    const Vec turned{pull * dx, 1.0f + pull * dy, 0.0f};
    const float norm = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1]);
    const Vec forward{turned[0] / norm, turned[1] / norm, 0.0f};
    expect_near(row(matrices_[shot_object], 1), forward);
    // The move runs along the turned axis, from where the shot was.
    const float step = shot_speed / 30.0f;
    expect_near(row(matrices_[shot_object], 3), {forward[0] * step, forward[1] * step, 0.0f}, 1e-4f);
    EXPECT_EQ(floats_at(shot_ + shot::position, 3), (std::vector<float>{0, 0, 0}));
}

} // namespace
} // namespace battle_flying_shots_test

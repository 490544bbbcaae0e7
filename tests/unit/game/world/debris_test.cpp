// piec's debris: the parts' matrix stack popped as their depths say, a one-part model's
// piece flying with the start velocity and its jitter, a piece bouncing off the floor,
// drag past zero, gravity, the no-floor value, a group ending whole when its first piece
// leaves, the oldest of five groups ended for a sixth, the keyed parameters, the live
// count held to its byte, and a terrain instance broken.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/world/debris.h"
#include "world_objects_world.h"

namespace engine_test {
namespace debris_test {
namespace {

namespace piec = game::world::debris;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace math_slot = game::engine::scalar_math::slot;
using game::kit::GuestRecord;

// The debris, the source's model and the source object have different numbers, so a mix-up between
// them shows in the checks.
constexpr uint32_t debris_model = 99;
constexpr uint32_t source_model = 12;
constexpr uint32_t source = 7;

/// The engine's random draws, as MATH makes them from its seed.
struct EngineRandom {
    uint32_t seed;
    float next() {
        // The unsigned product wraps at 32 bits, which is part of the sequence. Bits 16 to 30
        // become the result, so it runs from 0 to 32767/32768 and does not reach 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>(static_cast<int32_t>((seed >> 16) & 0x7FFFu)) / 32768.0f;
    }
};

class Debris : public WorldObjectsWorld {
protected:
    void SetUp() override {
        WorldObjectsWorld::SetUp();
        // Speeds become distances through this frame time: a velocity of -4 moves a piece by -0.4
        // in one update.
        set_frame_time(0.1f);
        set_clock(1.0f);
        object_models_[source] = source_model;
        parts_[{source, 0}] = placed(3.0f, 4.0f, 0.75f);
        piec_ = acquire(piec::tag);
        ASSERT_NE(piec_, 0u);
    }
    GuestRecord cells() { return piec::module.cells(rdram()); }
    GuestRecord group(uint32_t g) {
        return record(piec::module.address_of(piec::state::groups) + g * piec::group::bytes);
    }
    // A piece is found through the array pointer in its group, so this holds only while the group
    // has its array. The groups themselves lie in the module's own memory, the piece arrays on the
    // heap.
    GuestRecord piece(uint32_t g, uint32_t i) {
        return record(group(g).u32(piec::group::pieces) + i * piec::piece::bytes);
    }
    // Take the seed just before a shatter: EngineRandom then runs on its own copy and foretells
    // the draws the module is about to make.
    uint32_t seed() {
        return call_slot(word(game::main_segment::module_slots::audio_manager + 4 * 21), math_slot::get_random_seed).v0;
    }
    // Floats go over as their bit patterns, since the call takes words. The result is the number
    // of the debris object. A replacement of -1 means the source is hidden and not given another
    // model.
    uint32_t shatter(uint32_t velocity = 0, float speed = 2.0f, float spin = 1.5f, int32_t replacement = -1,
                     uint32_t model = debris_model) {
        return call_slot(piec_, piec::slot::shatter_object,
                         {source, model, velocity, bits(speed), bits(spin), static_cast<uint32_t>(replacement)})
            .v0;
    }
    void update() { call_slot(piec_, piec::slot::update); }
    // Sends a list of keys with their values, closed by a key of 0. The overloads of add pick the
    // width: a word for a switch, a double for a fraction, as C passes floats to a variadic
    // function. Callers write uint32_t{1} because a plain int would fit both overloads equally
    // well and not compile.
    template <typename... Words>
    void set_params(Words... words) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(0);
        (add(call, words), ...);
        call.word(0);
        call.call_export(piec_, piec::slot::set_params);
    }
    static void add(game::kit::GuestCall& call, uint32_t w) { call.word(w); }
    static void add(game::kit::GuestCall& call, double d) { call.double_precision(d); }
    uint32_t piec_ = 0;
};

TEST_F(Debris, TheStackIsPoppedBeforeEachPartNoDeeperThanTheOneBefore) {
    struct Case {
        std::vector<int32_t> depths;
        std::vector<uint32_t> pops; // the pushes made before each pop
    };
    // Before a part, the stack is popped (depth before - depth + 1) times if that is above 0. A
    // number in pops is how many pushes had been made by then, so {3, 3} is two pops after the
    // third push. In the third case, depth 1 to 0 gives 1 - 0 + 1 = 2 more pops after the fourth
    // push.
    const std::vector<Case> cases = {
        {{0, 1, 2, 1}, {3, 3}},          // 2 - 1 + 1 pops before the fourth
        {{0, 0}, {1}},                   // a sibling of the root
        {{0, 1, 2, 1, 0}, {3, 3, 4, 4}}, // back to the root's depth
        {{0, 1, 2, 3}, {}},              // ever deeper
    };
    // The four shatters take four of the five groups, so no group has to be ended for a later
    // case. The spy's records are reset because they would otherwise run on from case to case.
    for (const Case& c : cases) {
        models_[debris_model] = {static_cast<int32_t>(c.depths.size()), 1.0f, c.depths};
        model_pops_.clear();
        pushes_ = 0;
        shatter();
        EXPECT_EQ(model_pops_, c.pops) << c.depths.size() << " parts";
    }
}

TEST_F(Debris, AOnePartModelFliesWithTheStartVelocityAndAJitteredDirection) {
    models_[debris_model] = {1, 2.0f, {}};
    // The seed has to be read before the shatter, which moves the engine's own seed on.
    EngineRandom random{seed()};
    const uint32_t made = shatter(vec3(1.0f, -2.0f, 3.0f), 4.0f, 1.5f);
    EXPECT_EQ(made, 20u);
    EXPECT_EQ(object_models_[made], debris_model);
    EXPECT_EQ(object_models_[source], source_model);
    const auto hidden = calls(four_cc("DOBJ"), dobj_slot::set_flags);
    // One call marks the debris object as active with flying_active, the other sets the source's
    // flags to 0. The source keeps its model, so without a replacement it is hidden and not
    // changed.
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].registers()[1], piec::flying_active);
    EXPECT_EQ((std::array<uint32_t, 2>{hidden[1].word(0), hidden[1].word(1)}), (std::array<uint32_t, 2>{source, 0}))
        << "the source hidden";
    const float jitter = cells().f32(piec::state::direction_jitter);
    const std::array<float, 3> start = {1.0f, -2.0f, 3.0f};
    const GuestRecord p = piece(0, 0);
    for (uint32_t c = 0; c < 3; ++c) {
        // A draw from 0 to 1 becomes -1 to 1 and is scaled by the jitter. That direction times the
        // speed of 4 is added to the start velocity, axis by axis.
        const float dir = (2.0f * random.next() - 1.0f) * jitter;
        EXPECT_EQ(p.f32(piec::piece::velocity + 4 * c), start[c] + dir * 4.0f) << c;
    }
    // The three spin draws come after all three direction draws. Joining the two loops would take
    // the draws in another order and foretell wrong values.
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(p.f32(piec::piece::spin + 4 * c), (2.0f * random.next() - 1.0f) * 1.5f) << c;
    }
    EXPECT_EQ(p.s32(piec::piece::part), 0);
    EXPECT_EQ(p.f32(piec::piece::scale), 2.0f);
    // The shatter sets no parameters first, so this life, the fall limit, the floor and the drag
    // below are the module's defaults.
    EXPECT_EQ(p.f32(piec::piece::life), 2.75f);
    EXPECT_EQ(p.f32(piec::piece::fall_limit), -37.5f) << "the default with the switch off";
    const GuestRecord g = group(0);
    EXPECT_EQ(g.u8(piec::group::live), 1u);
    EXPECT_EQ(g.f32(piec::group::floor), 0.75f) << "the default floor";
    EXPECT_EQ(g.f32(piec::group::drag), 0.375f);
    EXPECT_EQ(g.f32(piec::group::birth_time), 1.0f);
    EXPECT_EQ(g.u8(piec::group::fastest_index), 0u);
}

TEST_F(Debris, APieceBelowTheFloorBouncesOutByHalfItsDepth) {
    models_[debris_model] = {1, 1.0f, {}};
    // Drag is switched off so that gravity alone changes the velocity before the bounce, and the
    // halved values come out exact.
    set_params(uint32_t{piec::param_key::drag}, 0.0);
    shatter();
    const GuestRecord p = piece(0, 0);
    // After gravity (-19.5 x 0.1) the vertical velocity is -4; the move takes the piece
    // 0.4 down from the floor's height.
    put_floats(p.field_address(piec::piece::velocity), {2.0f, -6.0f, -2.05f});
    put_floats(p.field_address(piec::piece::spin), {1.0f, 2.0f, 3.0f});
    // The group stores its fastest piece's speed apart from the piece. With one piece, that piece
    // is the fastest, so its bounce must halve this value too, from 8 to 4.
    group(0).set_f32(piec::group::fastest_speed, 8.0f);
    // The piece starts at the height of the default floor, 0.75. The move of -0.4 takes it to
    // 0.35, and it is put back at 0.75 + 0.4 / 2 = 0.95.
    parts_[{20, 0}] = placed(0.0f, 0.0f, 0.75f);
    update();
    // The bounce turns -4 into 2 and halves the other two axes. The spin is damped unevenly: 1 and
    // 2 are multiplied by 0.625, 3 by 0.5.
    EXPECT_FLOAT_EQ(p.f32(piec::piece::velocity + 8), 2.0f);
    EXPECT_EQ(p.f32(piec::piece::velocity), 1.0f);
    EXPECT_EQ(p.f32(piec::piece::velocity + 4), -3.0f);
    EXPECT_EQ(p.f32(piec::piece::spin), 0.625f);
    EXPECT_EQ(p.f32(piec::piece::spin + 4), 1.25f);
    EXPECT_EQ(p.f32(piec::piece::spin + 8), 1.5f);
    EXPECT_EQ(group(0).f32(piec::group::fastest_speed), 4.0f) << "the fastest piece bounced";
    EXPECT_NEAR((parts_[{20, 0}][14]), 0.75f + 0.2f, 1e-5f) << "above the floor by half its depth";
    EXPECT_EQ(group(0).s32(piec::group::update_counter), 1);
}

TEST_F(Debris, DragActsPastZeroAndGravityAddsToTheFall) {
    models_[debris_model] = {1, 1.0f, {}};
    shatter();
    const GuestRecord p = piece(0, 0);
    put_floats(p.field_address(piec::piece::velocity), {0.0f, 1.0f, -1.0f});
    // A height of 100 keeps the piece clear of the floor, so no bounce alters the velocities under
    // test.
    parts_[{20, 0}] = placed(0.0f, 0.0f, 100.0f);
    update();
    // Drag moves each axis by 0.375 x 0.1 = 0.0375 against its sign, and 0 is treated like a
    // negative value, so a resting axis starts to move.
    EXPECT_EQ(p.f32(piec::piece::velocity), 0.375f * 0.1f) << "0 gains the drag";
    EXPECT_EQ(p.f32(piec::piece::velocity + 4), 1.0f - 0.375f * 0.1f);
    // Drag comes first, then gravity: -1 + 0.0375 - 1.95 = -2.9125. The travel uses this new
    // velocity, so it is -0.29125 after one frame.
    EXPECT_EQ(p.f32(piec::piece::velocity + 8), (-1.0f + 0.375f * 0.1f) + -19.5f * 0.1f);
    EXPECT_EQ(p.f32(piec::piece::travel), p.f32(piec::piece::velocity + 8) * 0.1f);
}

TEST_F(Debris, AGroupWhoseFloorIsTheNoFloorValueNeverBounces) {
    models_[debris_model] = {1, 1.0f, {}};
    // The group takes its floor at the shatter, so the default has to be changed before it. The
    // value is read from the module's own no_floor cell, which the bounce test compares against.
    cells().set_f32(piec::state::default_floor, cells().f32(piec::state::no_floor));
    shatter();
    const GuestRecord p = piece(0, 0);
    put_floats(p.field_address(piec::piece::velocity), {0.0f, 0.0f, -5.0f});
    // At -9000 the piece is far below an ordinary floor and would bounce at once. Here the
    // velocity grows to -5 + 0.0375 - 1.95 and the height keeps falling.
    parts_[{20, 0}] = placed(0.0f, 0.0f, -9000.0f);
    update();
    EXPECT_LT(p.f32(piec::piece::velocity + 8), -5.0f);
    EXPECT_LT((parts_[{20, 0}][14]), -9000.0f);
}

TEST_F(Debris, TheFirstPieceToLeaveTakesTheWholeGroupAndItsObject) {
    models_[debris_model] = {3, 1.0f, {0, 1, 1}};
    // A life of 0.05 is shorter than the frame of 0.1, so the first update ends it. The fall
    // switch is on so that the fall limit set below can end the same pieces for a second reason.
    set_params(uint32_t{piec::param_key::life}, 0.05, uint32_t{piec::param_key::fall_switch}, uint32_t{1});
    const uint32_t before = free_total();
    shatter();
    ASSERT_EQ(group(0).u8(piec::group::live), 3u);
    // The life ends and the fall passes its limit in the same frame: removed once.
    for (uint32_t i = 0; i < 3; ++i) {
        // A limit of 1000 is passed at once by a piece near the ground. With life and fall both
        // spent, counting a piece twice would take the live count, a byte, below 0 to 255.
        piece(0, i).set_f32(piec::piece::fall_limit, 1000.0f);
    }
    update();
    EXPECT_EQ(group(0).u8(piec::group::live), 0u) << "not wrapped past zero";
    const auto freed = calls(four_cc("DOBJ"), dobj_slot::free);
    // One free for three pieces: they share the debris object, so it must be given back once, when
    // the group ends.
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].word(0), 20u);
    // The total was taken before the shatter, so equality means that the group's allocation was
    // returned in full.
    EXPECT_EQ(free_total(), before) << "the piece array went back";
    test::spies::spy_calls().clear();
    update();
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::get_joint_matrix).empty()) << "a free group does not fly";
}

TEST_F(Debris, ASixthShatterEndsTheOldestGroup) {
    models_[debris_model] = {2, 1.0f, {0, 1}};
    // The births fill groups 0 to 4 with objects 20 to 24. The smallest time, 3.0, occurs in
    // groups 1 and 3, which tests the tie: the search keeps the first one it meets.
    const float births[] = {5.0f, 3.0f, 4.0f, 3.0f, 7.0f};
    for (const float b : births) {
        set_clock(b);
        shatter();
    }
    // Clearing the log leaves just the frees of the sixth shatter to be counted.
    test::spies::spy_calls().clear();
    set_clock(9.0f);
    shatter();
    const auto freed = calls(four_cc("DOBJ"), dobj_slot::free);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].word(0), 21u) << "group 1: the first of the two oldest";
    EXPECT_EQ(group(1).f32(piec::group::birth_time), 9.0f);
    // The new debris gets the next object number, 25, while it reuses group 1: the object number
    // and the group's place are independent.
    EXPECT_EQ(piece(1, 0).u32(piec::piece::object), 25u);
    EXPECT_EQ(group(1).u8(piec::group::live), 2u);
    EXPECT_EQ(group(3).f32(piec::group::birth_time), 3.0f) << "the later of equals stays";
}

TEST_F(Debris, ParametersApplyToLaterGroupsAndAKeyAboveSixEndsTheList) {
    // Keys 3, 4 and 6 are followed by a double, keys 1, 2 and 5 by a word. A value sent in the
    // wrong width would shift the reading of what follows.
    set_params(uint32_t{1}, uint32_t{1}, uint32_t{3}, 2.0, uint32_t{0});
    EXPECT_EQ(cells().s32(piec::state::fall_switch), 1);
    EXPECT_EQ(cells().f32(piec::state::life), 2.0f);
    // The keys may come in any order, and a key that is left out keeps its value: the fall switch
    // set by the first call is still on at the shatter below.
    set_params(uint32_t{4}, 0.5, uint32_t{6}, -3.0, uint32_t{2}, uint32_t{1}, uint32_t{5}, uint32_t{3});
    EXPECT_EQ(cells().f32(piec::state::drag), 0.5f);
    EXPECT_EQ(cells().f32(piec::state::gravity), -3.0f);
    EXPECT_EQ(cells().s32(piec::state::floor_from_root), 1);
    EXPECT_EQ(cells().s32(piec::state::group_mode), 3);
    // Key 7 ends the list just as 0 does. The 1.5 before it is kept, while the drag of 8.0 after
    // it is not read and stays 0.5.
    set_params(uint32_t{3}, 1.5, uint32_t{7}, uint32_t{4}, 8.0);
    EXPECT_EQ(cells().f32(piec::state::life), 1.5f);
    EXPECT_EQ(cells().f32(piec::state::drag), 0.5f) << "read no further than key 7";

    models_[debris_model] = {1, 1.0f, {}};
    object_scales_[source] = 6.0f;
    // A root height of 2.5 differs from the default floor of 0.75, so the check shows that
    // floor_from_root decided. In the same way a scale of 6 gives a limit of -6 in place of the
    // default -37.5.
    parts_[{source, 0}] = placed(0.0f, 0.0f, 2.5f);
    shatter();
    const GuestRecord g = group(0);
    EXPECT_EQ(g.u8(piec::group::fall_switch), 1u);
    EXPECT_EQ(piece(0, 0).f32(piec::piece::fall_limit), -6.0f) << "the source's scale, negated";
    EXPECT_EQ(g.f32(piec::group::floor), 2.5f) << "the root part's height";
    EXPECT_EQ(g.u8(piec::group::mode), 3u);
    EXPECT_EQ(piece(0, 0).f32(piec::piece::life), 1.5f);
}

TEST_F(Debris, AGrowingGroupsObjectScalesUpByTheFastestSpeed) {
    models_[debris_model] = {1, 1.0f, {}};
    // Group mode 3 makes the debris object itself grow as it flies: a fastest speed of 4 over a
    // frame of 0.1 adds 0.4 to the scale of 1.
    set_params(uint32_t{5}, uint32_t{3});
    shatter();
    group(0).set_f32(piec::group::fastest_speed, 4.0f);
    object_scales_[20] = 1.0f;
    update();
    EXPECT_FLOAT_EQ(object_scales_[20], 1.4f);
}

TEST_F(Debris, TheLiveCountHoldsAtMostTheByteAndNoPartsTakeNoGroup) {
    // Both counts stop at 255. Cut down to a byte instead, 300 would become 44 and the group would
    // lose track of its pieces.
    models_[debris_model] = {300, 1.0f, {}};
    shatter();
    EXPECT_EQ(group(0).u8(piec::group::live), 255u);
    EXPECT_EQ(group(0).s32(piec::group::count), 255);
    // With no parts there is nothing to fly, so the next free group, 1, stays free and gets no
    // array.
    models_[debris_model] = {0, 1.0f, {}};
    shatter();
    EXPECT_EQ(group(1).u8(piec::group::live), 0u);
    EXPECT_EQ(group(1).u32(piec::group::pieces), 0u);
}

TEST_F(Debris, AGroupTheHeapHasNoRoomForStaysFree) {
    models_[debris_model] = {4, 1.0f, {0, 1, 1, 1}};
    // Eight bytes are too few for four pieces, so the allocation of the piece array fails after
    // the model has been found.
    exhaust_heap_but(8);
    EXPECT_EQ(shatter(), 20u) << "the debris object is made all the same";
    EXPECT_EQ(group(0).u8(piec::group::live), 0u);
    // The count must be 0 along with the live byte, since there is no array behind it for the
    // update to walk.
    EXPECT_EQ(group(0).s32(piec::group::count), 0);
    update();
    // The log still holds the shatter's own calls, which is why one matrix read is allowed. A
    // flying group of four would add more.
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::get_joint_matrix).size() <= 1u) << "nothing flies";
}

TEST_F(Debris, AnInstanceTheTerrainDoesNotKnowIsLeftUntouched) {
    models_[debris_model] = {1, 1.0f, {}};
    // The terrain spy answers with a null instance, so the module must neither read the fall
    // reference nor write flags through it.
    instance_ = 0;
    for (const int32_t replacement : {-1, 41}) {
        const uint32_t made =
            call_slot(piec_, piec::slot::shatter_instance,
                      {0x5007, debris_model, 0, bits(1.0f), bits(1.0f), static_cast<uint32_t>(replacement)})
                .v0;
        EXPECT_NE(made, 0xFFFFFFFFu);
        // The first round fills group 0 and the second group 1. With no instance to read from, and
        // the fall switch off, the limit is the default.
        EXPECT_EQ(piece(replacement == -1 ? 0 : 1, 0).f32(piec::piece::fall_limit), -37.5f);
    }
    const auto replaced = calls(four_cc("TERR"), terr_slot::set_placement_model);
    // The log covers both rounds: -1 sends no replacement, 41 sends one.
    ASSERT_EQ(replaced.size(), 1u) << "the replacement still goes to the terrain";
    EXPECT_EQ(replaced[0].word(1), 41u);
}

TEST_F(Debris, SourceMatricesAreCopiedWholeOnlyForTheSameModel) {
    // Both models have the same part count and depths, so nothing but the model number can explain
    // the different number of copied matrices.
    models_[debris_model] = {3, 1.0f, {0, 1, 1}};
    models_[source_model] = {3, 1.0f, {0, 1, 1}};
    for (const auto& [model, copied] : std::vector<std::pair<uint32_t, size_t>>{{debris_model, 1}, {source_model, 3}}) {
        test::spies::spy_calls().clear();
        shatter(0, 2.0f, 1.5f, -1, model);
        size_t from_source = 0;
        for (const SpyCall& c : calls(four_cc("DOBJ"), dobj_slot::get_joint_matrix)) {
            // The debris object's matrices are read through the same slot, so the calls are sorted
            // by object and just those on the source are counted. A different model takes one
            // matrix from it, the same model takes all three parts.
            from_source += c.word(0) == source ? 1 : 0;
        }
        EXPECT_EQ(from_source, copied) << model;
    }
}

TEST_F(Debris, NoModelOnlyHidesOrReplacesTheSource) {
    // The model -1 means no debris: the call gives back -1, makes no object and takes no group,
    // yet still treats the source, which is switched to model 33.
    EXPECT_EQ(static_cast<int32_t>(shatter(0, 2.0f, 1.5f, 33, static_cast<uint32_t>(-1))), -1);
    EXPECT_EQ(object_models_[source], 33u) << "switched to the replacement";
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::alloc).empty());
    EXPECT_EQ(group(0).u8(piec::group::live), 0u);
}

TEST_F(Debris, ABrokenTerrainInstanceLosesItsFlagAndModel) {
    models_[debris_model] = {2, 1.0f, {0, 1}};
    set_params(uint32_t{1}, uint32_t{1});
    // The instance carries the debris's own model, so the matrix of both its parts is taken from
    // the terrain.
    record(instance_).set_u16(piec::instance::model, debris_model);
    record(instance_).set_f32(piec::instance::fall_reference, 2.0f);
    for (const int32_t replacement : {-1, 41}) {
        // The words are refilled for each round, since the one before changed them. The pattern
        // shows that just bit 0 of the flags is cleared and the other bits survive.
        ram.write_u32(instance_ + piec::instance::flags, 0x11111111u);
        ram.write_u32(instance_ + piec::instance::drawn_model, 0x11111111u);
        test::spies::spy_calls().clear();
        const uint32_t made =
            call_slot(piec_, piec::slot::shatter_instance,
                      {0x5007, debris_model, 0, bits(1.0f), bits(1.0f), static_cast<uint32_t>(replacement)})
                .v0;
        EXPECT_EQ(object_models_[made], debris_model);
        EXPECT_EQ(calls(four_cc("TERR"), terr_slot::get_part_matrix).size(), 2u) << "the same model: every part";
        EXPECT_EQ(ram.read_u32(instance_ + piec::instance::flags), 0x11111110u);
        const auto replaced = calls(four_cc("TERR"), terr_slot::set_placement_model);
        // Without a replacement the drawn model is overwritten with -1 so that nothing is drawn.
        // With one, the module leaves that word alone and passes the new model to the terrain.
        if (replacement == -1) {
            EXPECT_EQ(ram.read_u32(instance_ + piec::instance::drawn_model), 0xFFFFFFFFu);
            EXPECT_TRUE(replaced.empty());
        } else {
            EXPECT_EQ(ram.read_u32(instance_ + piec::instance::drawn_model), 0x11111111u);
            ASSERT_EQ(replaced.size(), 1u);
            EXPECT_EQ(replaced[0].word(1), 41u);
        }
    }
    // The first round filled group 0. The fall switch is on, so the limit is the instance's fall
    // reference of 2 negated, and it is set for the second piece as well as the first.
    EXPECT_EQ(piece(0, 1).f32(piec::piece::fall_limit), -2.0f) << "the instance's value, negated";
}

} // namespace
} // namespace debris_test
} // namespace engine_test

// The collider run, with the module's segment and sphere tests replaced by stand-ins at
// their places (a test of the run alone): which tests run for which segment and in what
// order, what lands in the hit list in first-contact and every-contact mode, the touched
// ids merged from the module's list, and the collider's own display object, out of the
// tests for the run and restored after it.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "collision_world.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/sections/program_modules.h"

namespace engine_test {
namespace collider_run_test {
namespace {

namespace state = isct::state;
using game::kit::Arguments;
using game::kit::GuestRecord;

/// One call of a stand-in test.
struct TestCall {
    uint8_t bit;
    uint32_t entry;
    std::vector<uint32_t> words; // the arguments after the entry's (see each stand-in)
    bool operator==(const TestCall&) const = default;
};

/// What a stand-in answers: the contact t by (test bit, world start x), where each
/// segment of a test starts at a different x; no entry = no contact.
struct Script {
    std::map<std::pair<uint8_t, float>, float> contacts;
    std::vector<TestCall> calls;
    /// What the display-object and placement tests leave in the module's touched list.
    std::map<uint8_t, std::vector<std::pair<uint32_t, float>>> touched;
    uint8_t dobj_state = 0;
    uint8_t state_during_tests = 0xEE;
};

Script& script() {
    static Script s;
    return s;
}

uint32_t module_cell(uint32_t offset) {
    return isct::module.address_of(offset);
}

/// A segment test: a0 B, a1 A, then (flags, E, r) or (flags, terrain, E, r) or (E).
void segment_stand_in(uint8_t* rdram, trelic_context* ctx, uint8_t bit) {
    const Arguments args(rdram, ctx);
    std::vector<uint32_t> words;
    uint32_t e = 0;
    switch (bit) {
    case isct::test_bit::objects:
        e = args.word(3);
        words = {args.word(0), args.word(1), args.word(2), args.word(4)};
        break;
    case isct::test_bit::ground:
        e = args.word(2);
        words = {args.word(0), args.word(1)};
        break;
    default:
        e = args.word(4);
        words = {args.word(0), args.word(1), args.word(2), args.word(3), args.word(5)};
        break;
    }
    script().calls.push_back({bit, e, words});
    script().state_during_tests = script().dobj_state;
    // The tests clear the module's touched list and note what they let pass.
    const auto touched = script().touched[bit];
    game::kit::guest_put_u16(rdram, module_cell(state::touched_count), static_cast<uint16_t>(touched.size()));
    for (uint32_t k = 0; k < touched.size(); ++k) {
        game::kit::guest_word(rdram, module_cell(state::touched_ids + 4 * k)) = touched[k].first;
        game::kit::guest_put_f32(rdram, module_cell(state::touched_t + 4 * k), touched[k].second);
    }
    const float x = game::kit::guest_f32(rdram, args.word(0));
    const auto found = script().contacts.find({bit, x});
    if (found == script().contacts.end()) {
        ctx->r2 = 0;
        return;
    }
    const GuestRecord hit(rdram, e);
    hit.set_s32(isct::hit::kind, bit == isct::test_bit::objects      ? 2
                                 : bit == isct::test_bit::placements ? 8
                                 : bit == isct::test_bit::triangles  ? 1
                                                                     : 4);
    hit.set_s32(isct::hit::id, static_cast<int32_t>(100 * bit + static_cast<int32_t>(x)));
    hit.set_f32(isct::hit::t, found->second);
    // A display-object result's count arrives as a halfword: the high bits do not count.
    ctx->r2 = bit == isct::test_bit::objects ? 0x30002u : 1u;
}

/// A sphere test: a0 E, a1 centre, a2 terrain id (placements and triangles); appends one contact.
void sphere_stand_in(uint8_t* rdram, trelic_context* ctx, uint8_t bit) {
    const Arguments args(rdram, ctx);
    const uint32_t e = args.word(0);
    const bool with_terrain = bit == isct::test_bit::placements || bit == isct::test_bit::triangles;
    script().calls.push_back({bit, e, with_terrain ? std::vector<uint32_t>{args.word(1), args.word(2)}
                                                   : std::vector<uint32_t>{args.word(1)}});
    const uint32_t list = GuestRecord(rdram, e).u32(isct::hit::list);
    const int32_t count = GuestRecord(rdram, list).s32(isct::hit_list::count);
    GuestRecord(rdram, isct::hit_list::entry(list, static_cast<uint32_t>(count))).set_s32(isct::hit::kind, bit);
    GuestRecord(rdram, list).set_s32(isct::hit_list::count, count + 1);
    ctx->r2 = 1;
}

template <uint8_t Bit>
void segment_test(uint8_t* rdram, trelic_context* ctx) {
    segment_stand_in(rdram, ctx, Bit);
}
template <uint8_t Bit>
void sphere_test(uint8_t* rdram, trelic_context* ctx) {
    sphere_stand_in(rdram, ctx, Bit);
}

const game::kit::Routine stand_ins[] = {
    {isct::qzIsectSegmentObjects_offset, segment_test<isct::test_bit::objects>},
    {isct::qzIsectSegmentPlacements_offset, segment_test<isct::test_bit::placements>},
    {isct::qzIsectSegmentTerrain_offset, segment_test<isct::test_bit::triangles>},
    {isct::qzIsectSegmentGround_offset, segment_test<isct::test_bit::ground>},
    {isct::qzIsectSphereObjects_offset, sphere_test<isct::test_bit::objects>},
    {isct::qzIsectSpherePlacements_offset, sphere_test<isct::test_bit::placements>},
    {isct::qzIsectSphereTerrain_offset, sphere_test<isct::test_bit::triangles>},
    {isct::qzIsectSphereGround_offset, sphere_test<isct::test_bit::ground>},
};

/// The module's routines with the stand-ins in the tests' places.
const std::vector<game::kit::Routine>& routines_with_stand_ins() {
    static const std::vector<game::kit::Routine> routines = [] {
        std::vector<game::kit::Routine> all;
        for (const game::kit::Routine& r : isct::module.routines()) {
            if (std::none_of(std::begin(stand_ins), std::end(stand_ins),
                             [&r](const auto& s) { return s.position == r.position; })) {
                all.push_back(r);
            }
        }
        all.insert(all.end(), std::begin(stand_ins), std::end(stand_ins));
        return all;
    }();
    return routines;
}

const game::kit::GuestModule module_with_stand_ins(isct::module.tag(), routines_with_stand_ins(),
                                                    isct::code_bytes, isct::module.exports());

class ColliderRun : public CollisionWorld {
protected:
    void SetUp() override {
        script() = Script{};
        replacements_ = {&module_with_stand_ins};
        CollisionWorld::SetUp();
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_flags}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = script().dobj_state;
        };
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::set_flags}] = [](uint8_t* rdram, trelic_context* ctx) {
            script().dobj_state = static_cast<uint8_t>(Arguments(rdram, ctx).word(1));
        };
        load_module();
        c_ = new_collider();
        slot(isct::slot::collider_set_param, {c_, isct::key::terrain_id, bits(3.0f)});
        slot(isct::slot::collider_set_dobj, {c_, 12});
        script().dobj_state = 0x01;
    }
    void TearDown() override {
        CollisionWorld::TearDown();
        script() = Script{};
    }

    /// A shape of segments k = 0, 1, ... starting at x = 10 k (world = local), with their codes and flags.
    uint32_t segment_shape(const std::vector<std::pair<int32_t, int32_t>>& codes_and_flags) {
        const uint32_t s = new_shape();
        for (uint32_t k = 0; k < codes_and_flags.size(); ++k) {
            const float x = 10.0f * static_cast<float>(k);
            const uint32_t seg = new_segment({x, 0, 1}, {x + 1, 0, -1}, codes_and_flags[k].second);
            segments_.push_back(seg);
            slot(isct::slot::shape_add_segment, {s, seg, static_cast<uint32_t>(codes_and_flags[k].first)});
        }
        slot(isct::slot::collider_set_shape, {c_, s});
        return s;
    }
    void run(uint32_t mask, uint32_t collect_all = 0) {
        slot(isct::slot::collider_set_mask, {c_, mask});
        slot(isct::slot::collider_set_param, {c_, isct::key::collect_all, bits(static_cast<float>(collect_all))});
        slot(isct::slot::collider_run, {c_});
    }
    uint32_t list() { return c_ + isct::collider::hits; }
    int32_t count() { return record(list()).s32(isct::hit_list::count); }
    GuestRecord entry(uint32_t k) { return record(isct::hit_list::entry(list(), k)); }
    int32_t segment_index(uint32_t k) { return record(list()).s32(isct::hit_list::segment_index + 4 * k); }
    std::vector<std::pair<uint8_t, uint32_t>> tests_run() {
        std::vector<std::pair<uint8_t, uint32_t>> run;
        for (const TestCall& call : script().calls) {
            run.emplace_back(call.bit, static_cast<uint32_t>(float_at(call.words[0]) / 10.0f));
        }
        return run;
    }

    uint32_t c_ = 0;
    std::vector<uint32_t> segments_;
};

TEST_F(ColliderRun, AnEmptyMaskEmptiesTheListAndOnlyTouchesTheOwnDisplayObject) {
    segment_shape({{0, 0}});
    record(list()).set_s32(isct::hit_list::count, 7);
    run(0);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::get_flags).at(0).word(0), 12u);
    ASSERT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::set_flags).size(), 2u);
    EXPECT_EQ(script().dobj_state, 0x01);

    // A display object without its bit is only written back; none at all is not asked.
    spy_calls().clear();
    script().dobj_state = 0x02;
    run(0);
    ASSERT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::set_flags).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::set_flags)[0].word(1), 0x02u);
    slot(isct::slot::collider_set_dobj, {c_, isct::no_dobj});
    spy_calls().clear();
    run(0x0F);
    EXPECT_TRUE(calls_to(four_cc("DOBJ"), isct::dobj_slot::get_flags).empty());
}

TEST_F(ColliderRun, AFourSegmentCarInFirstContactMode) {
    // Segment 0: a display object and the ground; 1: no object, a placement and the ground;
    // 2: a triangle (the ground is not tested under it); 3: skipped by its flags; 4: flag
    // bit 0 (passed on), a display object; 5: only the ground, with code 2 (the tests
    // resolve by the mean t); 6: skipped by its code.
    const uint32_t s = segment_shape({{0, 0}, {0, 0}, {0, 0}, {0, 0x04}, {0, 0x01}, {2, 0}, {3, 0}});
    script().contacts = {{{2, 0.0f}, 0.3f}, {{4, 0.0f}, 0.5f}, {{8, 10.0f}, 0.25f}, {{4, 10.0f}, 0.9f},
                         {{1, 20.0f}, 0.125f}, {{4, 20.0f}, 0.5f}, {{2, 40.0f}, 0.1f}, {{4, 50.0f}, 0.75f},
                         {{4, 60.0f}, 0.5f}};
    run(0x0F);
    using Run = std::vector<std::pair<uint8_t, uint32_t>>;
    EXPECT_EQ(tests_run(), (Run{{2, 0}, {4, 0}, {2, 1}, {8, 1}, {4, 1}, {2, 2}, {8, 2}, {1, 2}, {2, 4}, {4, 4},
                                {2, 5}, {8, 5}, {1, 5}, {4, 5}}));
    struct Expected {
        int32_t kind;
        float t;
        uint32_t segment;
    };
    const Expected expected[] = {{2, 0.3f, 0}, {4, 0.5f, 0}, {8, 0.25f, 1}, {4, 0.9f, 1},
                                 {1, 0.125f, 2}, {2, 0.1f, 4}, {4, 0.75f, 5}};
    ASSERT_EQ(count(), static_cast<int32_t>(std::size(expected)));
    for (uint32_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(entry(k).u32(isct::hit::item), segments_[expected[k].segment]) << k;
        EXPECT_EQ(entry(k).s32(isct::hit::item_kind), 0) << k;
        EXPECT_EQ(entry(k).s32(isct::hit::kind), expected[k].kind) << k;
        EXPECT_EQ(entry(k).f32(isct::hit::t), expected[k].t) << k;
        EXPECT_EQ(entry(k).u32(isct::hit::list), list()) << k;
        EXPECT_EQ(segment_index(k), static_cast<int32_t>(expected[k].segment)) << k;
    }
    // What the tests got: the world start and end, the flags, the terrain, the entry at the count, r.
    const uint32_t world5 = isct::shape::world_of(s, 5);
    const TestCall& last_terrain = script().calls[12];
    EXPECT_EQ(last_terrain.words, (std::vector<uint32_t>{world5 + 0x0C, world5, 0, 3, 1}));
    EXPECT_EQ(last_terrain.entry, isct::hit_list::entry(list(), 6));
    EXPECT_EQ(script().calls[0].words, (std::vector<uint32_t>{isct::shape::world_of(s, 0) + 0x0C,
                                                              isct::shape::world_of(s, 0), 0, 0}));
    EXPECT_EQ(script().calls[8].words[2], 1u) << "flags bit 0 passed on";
    EXPECT_EQ(script().state_during_tests, 0x00) << "the own display object is out of the tests";
    EXPECT_EQ(script().dobj_state, 0x01);
}

TEST_F(ColliderRun, EveryContactModeStopsAtFortyEntries) {
    std::vector<std::pair<int32_t, int32_t>> twenty(20, {0, 0});
    segment_shape(twenty);
    for (uint32_t k = 0; k < 20; ++k) {
        for (const uint8_t bit : {1, 2, 4, 8}) {
            script().contacts[{bit, 10.0f * static_cast<float>(k)}] = 0.5f;
        }
    }
    script().dobj_state = 0x03;
    run(0x0F, 1);
    EXPECT_EQ(count(), 40);
    EXPECT_EQ(script().calls.size(), 40u) << "no test runs once the list is full";
    EXPECT_EQ(segment_index(39), 9);
    EXPECT_EQ(entry(39).s32(isct::hit::kind), 4);
    EXPECT_EQ(entry(4).s32(isct::hit::kind), 2) << "segment 1 starts with the display objects again";
    EXPECT_EQ(record(list()).u32(isct::hit_list::owner), c_) << "nothing written past the entries";
    EXPECT_EQ(script().dobj_state, 0x03);

    // Every contact of every enabled test, each with its segment.
    script().calls.clear();
    script().contacts = {{{2, 0.0f}, 0.3f}, {{1, 0.0f}, 0.6f}, {{4, 10.0f}, 0.2f}};
    run(0x07, 1);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(entry(0).s32(isct::hit::kind), 2);
    EXPECT_EQ(entry(1).s32(isct::hit::kind), 1);
    EXPECT_EQ(entry(2).s32(isct::hit::kind), 4);
    EXPECT_EQ(segment_index(2), 1);
    EXPECT_EQ(script().calls.size(), 60u);
}

TEST_F(ColliderRun, ASphereGoesToTheFourSphereTestsInOrder) {
    const uint32_t s = new_shape();
    slot(isct::slot::shape_set_param, {s, 1, bits(1.0f)});
    put_floats(s + isct::shape::local_centre, {1, 2, 3, 0.5f});
    slot(isct::slot::collider_set_shape, {c_, s});
    record(isct::hit_list::entry(list(), 0)).set_u32(isct::hit::list, 0);
    for (const uint32_t mask : {0x0Fu, 0x05u}) {
        script().calls.clear();
        run(mask);
        const uint32_t e = isct::hit_list::entry(list(), 0);
        const uint32_t centre = s + isct::shape::world_centre;
        std::vector<TestCall> expected = {{2, e, {centre}}, {8, e, {centre, 3}}, {1, e, {centre, 3}}, {4, e, {centre}}};
        if (mask == 0x05) {
            expected = {{1, e, {centre, 3}}, {4, e, {centre}}};
        }
        EXPECT_EQ(script().calls, expected) << mask;
        EXPECT_EQ(entry(0).u32(isct::hit::item), s + isct::shape::sphere);
        EXPECT_EQ(entry(0).s32(isct::hit::item_kind), 1);
        EXPECT_EQ(entry(0).u32(isct::hit::list), list());
        EXPECT_EQ(count(), static_cast<int32_t>(expected.size())) << "each test appends at the count";
    }
    EXPECT_EQ(floats_at(s + isct::shape::world_centre, 3), (std::vector<float>{1, 2, 3}));

    // Another kind tests nothing; a collider without a shape neither.
    slot(isct::slot::shape_set_param, {s, 1, bits(2.0f)});
    script().calls.clear();
    run(0x0F);
    slot(isct::slot::collider_set_shape, {c_, 0});
    run(0x0F);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(count(), 0);
}

TEST_F(ColliderRun, PassThroughObjectsAreMergedIntoTheColliderOnceEach) {
    segment_shape({{0, 0}, {0, 0}});
    script().touched[2] = {{0x1005, 0.25f}, {0x1006, 0.5f}};
    script().touched[8] = {{0x1006, 0.75f}, {0x2007, 0.125f}};
    run(0x0A);
    const GuestRecord r = record(c_);
    ASSERT_EQ(r.u16(isct::collider::touched_count), 3);
    const uint32_t ids[] = {0x1005, 0x1006, 0x2007};
    const float ts[] = {0.25f, 0.5f, 0.125f};
    const uint16_t kinds[] = {2, 2, 8};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.u32(isct::collider::touched_ids + 4 * k), ids[k]) << k;
        EXPECT_EQ(r.f32(isct::collider::touched_t + 4 * k), ts[k]) << k;
        EXPECT_EQ(r.u16(isct::collider::touched_kind + 2 * k), kinds[k]) << k;
    }
    // The first five distinct ids stay; a full list takes no more.
    script().touched[2] = {{1, 0}, {2, 0}, {3, 0}};
    run(0x02);
    EXPECT_EQ(r.u16(isct::collider::touched_count), 5);
    EXPECT_EQ(r.u32(isct::collider::touched_ids + 16), 2u);
    EXPECT_EQ(r.u16(isct::collider::touched_kind + 8), 2);
    cells().set_u16(state::touched_count, 1);
    cells().set_u32(state::touched_ids, 9);
    slot(isct::slot::merge_touched, {c_, 8});
    EXPECT_EQ(r.u16(isct::collider::touched_count), 5);
    // Slot 19 by itself: the module's list into a fresh collider, with the kind given.
    const uint32_t other = new_collider();
    slot(isct::slot::merge_touched, {other, 0x10008});
    EXPECT_EQ(record(other).u16(isct::collider::touched_count), 1);
    EXPECT_EQ(record(other).u32(isct::collider::touched_ids), 9u);
    EXPECT_EQ(record(other).u16(isct::collider::touched_kind), 8);
}

} // namespace
} // namespace collider_run_test
} // namespace engine_test

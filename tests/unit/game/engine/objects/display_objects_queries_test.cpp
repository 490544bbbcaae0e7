// The display objects' spatial queries, against the real intersection and query-buffer
// modules, with MODL standing in so that its part tests answer as a test says and its
// matrix stack is seen: the point query with filters, inclusive limits and part hits;
// the thick segment; the sphere query's coarse contacts against a brute-force reference
// over a grid of probes, and its part walk; the segment query's point case, its misses
// and its hits put in order; a part filter that still pushes and pops every part.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "display_objects_world.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace objects_test {
namespace display_objects_queries_test {
namespace {

namespace d = game::engine::display_objects;
namespace sr = synthetic_rom;

constexpr uint32_t modl_tag = four_cc("MODL");
constexpr uint32_t no_object = 0xFFFF;

/// A model of `parts` parts at depths 0, 1, 1, ... and `parts` matrices, these flags and radius.
sr::ModelAsset model_of(uint32_t parts, uint8_t flags, float radius) {
    sr::ModelAsset model;
    model.flags = flags;
    model.radius = radius;
    sr::ModelLevel level{0, 0.0f, {}};
    for (uint32_t p = 0; p < parts; ++p) {
        level.parts.push_back({static_cast<uint8_t>(p), static_cast<uint8_t>(p == 0 ? 0 : 1), 0, {}, 0, {}});
        model.matrices.push_back(translation(0, 0, 0));
    }
    model.levels = {level};
    return model;
}

namespace id {
constexpr uint32_t plain = 0;     // no part tests; radius 0.5
constexpr uint32_t parts = 1;     // flags 0x06: part tests for every query; four parts
constexpr uint32_t point_box = 2; // flags 0x02 only
} // namespace id

/// What MODL's stand-in saw of a part walk.
struct WalkStep {
    enum Kind { reset, push, pop, test } kind;
    uint32_t value; // the joint matrix pushed, or the tested part's index
    uint32_t stamp; // the object cell at a test
    bool operator==(const WalkStep&) const = default;
};

class DisplayObjectQueries : public DisplayObjectsWorld {
protected:
    DisplayObjectQueries() : DisplayObjectsWorld(true) {}

    void SetUp() override {
        DisplayObjectsWorld::SetUp();
        install({sr::write_model_file(model_of(1, 0x00, 0.5f)), sr::write_model_file(model_of(4, 0x06, 2.0f)),
                 sr::write_model_file(model_of(4, 0x02, 2.0f))});
        for (uint32_t m = id::plain; m <= id::point_box; ++m) {
            ASSERT_NE(acquire_asset(model_type, m), 0u);
        }
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
        auto& behaviours = engine_test::spy_behaviours();
        behaviours[{modl_tag, d::modl_slot::stack_reset}] = [this](uint8_t*, trelic_context*) {
            walk.push_back({WalkStep::reset, 0, 0});
        };
        behaviours[{modl_tag, d::modl_slot::stack_push}] = [this](uint8_t* rdram, trelic_context* ctx) {
            walk.push_back({WalkStep::push, game::kit::Arguments(rdram, ctx).word(0), 0});
        };
        behaviours[{modl_tag, d::modl_slot::stack_pop}] = [this](uint8_t*, trelic_context*) {
            walk.push_back({WalkStep::pop, 0, 0});
        };
        behaviours[{modl_tag, d::modl_slot::point_in_part}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t part = part_index(game::kit::Arguments(rdram, ctx).word(4));
            walk.push_back({WalkStep::test, part, object_cell()});
            ctx->r2 = part == holding_part ? 0 : -1;
        };
        // A part test adds one contact stamped with the object cell, its depth a tenth of the part index.
        const auto add_contact = [this](uint32_t part_word) {
            return [this, part_word](uint8_t* rdram, trelic_context* ctx) {
                const uint32_t part = part_index(game::kit::Arguments(rdram, ctx).word(static_cast<int>(part_word)));
                walk.push_back({WalkStep::test, part, object_cell()});
                const uint32_t n = count();
                ram.write_u32(cells().u32(d::state::contact_ids) + 4 * n, object_cell());
                ram.write_u32(cells().u32(d::state::contact_depths) + 4 * n,
                              bits(1.0f - 0.25f * static_cast<float>(part)));
                ram.write_u32(cells().u32(d::state::contact_count), n + 1);
            };
        };
        behaviours[{modl_tag, d::modl_slot::collide_sphere}] = add_contact(5);
        behaviours[{modl_tag, d::modl_slot::collide_segment}] = add_contact(7);
    }

    /// The index of a part of level 0 of either four-part model.
    uint32_t part_index(uint32_t part) {
        for (const uint32_t model_id : {id::parts, id::point_box}) {
            const uint32_t model = call(qzAssetGet, {model_type, model_id});
            const uint32_t first = record(record(model).u32(0)).u32(0);
            if (part >= first && part < first + 4 * 44) {
                return (part - first) / 44;
            }
        }
        return 99;
    }
    uint32_t object_cell() { return ram.read_u32(cells().u32(d::state::contact_object)); }
    uint32_t count() { return ram.read_u32(cells().u32(d::state::contact_count)); }

    /// A queried object of `model` centred at `at` with radius `radius`.
    uint32_t placed(uint32_t model, std::array<float, 3> at, float radius) {
        const uint32_t index = call_dobj(d::slot::alloc);
        call_dobj(d::slot::set_model, {index, model});
        call_dobj(d::slot::add_flags, {index, d::flag::queried});
        call_dobj(d::slot::set_joint_matrix, {index, 0, new_matrix(translation(at[0], at[1], at[2])), 0});
        object(index).set_f32(d::dobj::radius, radius);
        return index;
    }

    uint32_t find(float x, float y, float z) {
        return caller().single(x).single(y).single(z).call_export(dobj_, d::slot::find_at_point).v0;
    }
    struct Answer {
        int32_t count;
        uint32_t ids, depths, normals;
    };
    Answer sphere(float x, float y, float z, float r) {
        const uint32_t outs = alloc(12);
        call(qzMemSet, {outs, 0xEE, 12});
        const auto n = static_cast<int32_t>(caller()
                                                .single(x)
                                                .single(y)
                                                .single(z)
                                                .single(r)
                                                .word(outs)
                                                .word(outs + 4)
                                                .word(outs + 8)
                                                .call_export(dobj_, d::slot::collide_sphere)
                                                .v0);
        return {n, ram.read_u32(outs), ram.read_u32(outs + 4), ram.read_u32(outs + 8)};
    }
    Answer segment(std::array<float, 3> a, std::array<float, 3> b) {
        const uint32_t outs = alloc(12);
        call(qzMemSet, {outs, 0xEE, 12});
        const auto n = static_cast<int32_t>(caller()
                                                .single(a[0])
                                                .single(a[1])
                                                .single(a[2])
                                                .single(b[0])
                                                .single(b[1])
                                                .single(b[2])
                                                .word(outs)
                                                .word(outs + 4)
                                                .word(outs + 8)
                                                .call_export(dobj_, d::slot::collide_segment)
                                                .v0);
        return {n, ram.read_u32(outs), ram.read_u32(outs + 4), ram.read_u32(outs + 8)};
    }

    std::vector<WalkStep> walk;
    uint32_t holding_part = 99;
};

TEST_F(DisplayObjectQueries, PointQueryFindsTheHoldingObjectWithInclusiveLimitsAndPartStamps) {
    const uint32_t lone = call_dobj(d::slot::alloc); // no model
    const uint32_t plain = placed(id::plain, {10, 0, 0}, 2.0f);
    const uint32_t unqueried = placed(id::plain, {0, 10, 0}, 2.0f);
    call_dobj(d::slot::set_flags, {unqueried, 0xFE});
    const uint32_t boxed = placed(id::point_box, {0, 0, 10}, 2.0f);

    EXPECT_EQ(find(12.0f, 0, 0), plain); // exactly R along x
    EXPECT_EQ(find(10.0f, 0, -2.0f), plain);
    EXPECT_EQ(find(12.01f, 0, 0), no_object);
    EXPECT_EQ(find(11.5f, 1.5f, 0), no_object); // inside the box, outside the sphere
    EXPECT_EQ(find(0, 10.0f, 0), no_object);    // every flag but 0x01
    EXPECT_TRUE(walk.empty());

    holding_part = 2;
    EXPECT_EQ(find(0, 0, 11.0f), boxed | 2u << 24);
    holding_part = 99;
    EXPECT_EQ(find(0, 0, 11.0f), no_object);

    // The filter names the model-less object: nothing else is looked at.
    call_dobj(d::slot::set_query_filter, {lone, 0xFFFFFFFFu});
    EXPECT_EQ(find(10.0f, 0, 0), no_object);
    call_dobj(d::slot::set_query_filter, {plain, 0xFFFFFFFFu});
    EXPECT_EQ(find(10.0f, 0, 0), plain);
}

TEST_F(DisplayObjectQueries, AFilterAtThePoolsCapacityGivesNoCandidateNotTheRecordAfterIt) {
    // A copy of a queried object lies just past the pool, where a filter of the capacity points.
    const uint32_t index = placed(id::parts, {0, 0, 0}, 3.0f);
    const auto capacity = static_cast<uint32_t>(cells().s32(d::state::capacity));
    for (uint32_t at = 0; at < d::dobj::bytes; at += 4) {
        object(capacity).set_u32(at, object(index).u32(at));
    }
    holding_part = 0;
    const uint32_t out = alloc(4);
    const auto thick_segment = [&] {
        return caller()
            .single(-5.0f)
            .single(0.0f)
            .single(0.0f)
            .single(5.0f)
            .single(0.0f)
            .single(0.0f)
            .single(0.5f)
            .word(out)
            .call_export(dobj_, d::slot::query_segment)
            .v0;
    };
    // The same object in the pool is found by every query.
    call_dobj(d::slot::set_query_filter, {index, 0xFFFFFFFFu});
    EXPECT_EQ(find(0, 0, 0), index);
    EXPECT_EQ(thick_segment(), 1u);
    EXPECT_EQ(sphere(0, 0, 0, 1.0f).count, 4);
    EXPECT_EQ(segment({-5, 0, 0}, {5, 0, 0}).count, 4);

    walk.clear();
    call_dobj(d::slot::set_query_filter, {capacity, 0xFFFFFFFFu});
    EXPECT_EQ(find(0, 0, 0), no_object);
    EXPECT_EQ(thick_segment(), 0u);
    EXPECT_EQ(sphere(0, 0, 0, 1.0f).count, 0);
    EXPECT_EQ(segment({-5, 0, 0}, {5, 0, 0}).count, 0);
    EXPECT_TRUE(walk.empty());
}

TEST_F(DisplayObjectQueries, PartWalksPushEveryPartAndTestOnlyThoseTheFilterAndMaskLeave) {
    const uint32_t index = placed(id::parts, {0, 0, 0}, 3.0f);
    call_dobj(d::slot::set_query_filter, {0xFFFFFFFFu, 3});
    sphere(0, 0, 0, 1.0f);
    const auto push = [&](uint32_t joint) { return WalkStep{WalkStep::push, joint_matrix(index, joint), 0}; };
    const WalkStep pop{WalkStep::pop, 0, 0};
    EXPECT_EQ(walk, (std::vector<WalkStep>{{WalkStep::reset, 0, 0},
                                           push(0),
                                           push(1),
                                           pop,
                                           push(2),
                                           pop,
                                           push(3),
                                           {WalkStep::test, 3, index | 3u << 24},
                                           pop,
                                           pop}));

    // A hidden part with the skip flag is passed over without a push; a hidden plain part still pushes.
    call_dobj(d::slot::set_query_filter, {0xFFFFFFFFu, 0xFFFFFFFFu});
    call_dobj(d::slot::set, {index, d::set_key::part_mask, 0x6, 0});
    const uint32_t model = call(qzAssetGet, {model_type, id::parts});
    const uint32_t second_part = record(record(model).u32(0)).u32(0) + 44;
    ram.write_u8(second_part + 7, 0x02);
    walk.clear();
    sphere(0, 0, 0, 1.0f);
    ram.write_u8(second_part + 7, 0x00);
    EXPECT_EQ(walk, (std::vector<WalkStep>{{WalkStep::reset, 0, 0},
                                           push(0),
                                           {WalkStep::test, 0, index},
                                           push(2),
                                           pop,
                                           push(3),
                                           {WalkStep::test, 3, index | 3u << 24},
                                           pop,
                                           pop}));
}

TEST_F(DisplayObjectQueries, SphereQueryMatchesABruteForceReferenceOverAGridOfProbes) {
    struct Placed {
        std::array<float, 3> at;
        float radius;
    };
    const Placed objects[] = {{{0, 0, 0}, 1.0f}, {{3, 0, 0}, 0.5f}, {{0, 4, 1}, 2.0f}, {{-3, -3, -3}, 1.5f}};
    std::vector<uint32_t> indices;
    for (const Placed& p : objects) {
        indices.push_back(placed(id::plain, p.at, p.radius));
    }
    for (float x = -5.0f; x <= 5.0f; x += 1.25f) {
        for (float y = -5.0f; y <= 6.0f; y += 1.5f) {
            for (const float r : {0.25f, 1.0f, 2.5f}) {
                const float z = 0.5f;
                std::set<uint32_t> expected;
                for (size_t k = 0; k < std::size(objects); ++k) {
                    const auto& c = objects[k].at;
                    const float dx = x - c[0], dy = y - c[1], dz = z - c[2];
                    const float reach = r + objects[k].radius;
                    if (reach * reach >= dx * dx + dy * dy + dz * dz) {
                        expected.insert(indices[k]);
                    }
                }
                const Answer answer = sphere(x, y, z, r);
                std::set<uint32_t> found;
                for (int32_t n = 0; n < answer.count; ++n) {
                    found.insert(ram.read_u32(answer.ids + 4 * n));
                }
                EXPECT_EQ(found, expected) << x << " " << y << " " << r;
                if (answer.count == 0) {
                    EXPECT_EQ(answer.ids, 0xEEEEEEEEu); // outputs left unwritten
                }
            }
        }
    }
}

TEST_F(DisplayObjectQueries, CoarseSphereContactCarriesTheUnitNormalTheDepthAndTheFlag) {
    const uint32_t index = placed(id::plain, {1, 2, 3}, 2.0f);
    const uint32_t flags = cells().u32(d::state::contact_flags);
    ram.write_u32(flags, 0x40);
    const Answer hit = sphere(1.0f, 2.0f + 1.6f, 3.0f + 1.2f, 4.0f); // 2 from the centre along (0, 0.8, 0.6)
    ASSERT_EQ(hit.count, 1);
    EXPECT_EQ(hit.ids, cells().u32(d::state::contact_ids));
    EXPECT_EQ(hit.depths, cells().u32(d::state::contact_depths));
    EXPECT_EQ(hit.normals, cells().u32(d::state::contact_normals));
    EXPECT_EQ(ram.read_u32(hit.ids), index);
    EXPECT_EQ(float_at(hit.normals), 0.0f);
    EXPECT_NEAR(float_at(hit.normals + 4), 0.8f, 1e-6f);
    EXPECT_NEAR(float_at(hit.normals + 8), 0.6f, 1e-6f);
    EXPECT_EQ(ram.read_u32(flags), 0x41u);
    // The model's radius 0.5 less the normal's length 1, over the probe's radius 4.
    EXPECT_NEAR(float_at(hit.depths), -0.125f, 1e-7f);

    // At the centre the normal stays zero and (0.5 - 0) / 0.5 is not below 0: depth 0.
    ASSERT_EQ(sphere(1, 2, 3, 0.5f).count, 1);
    EXPECT_EQ(float_at(hit.normals + 8), 0.0f);
    EXPECT_EQ(float_at(hit.depths), 0.0f);
}

TEST_F(DisplayObjectQueries, ThickSegmentListsTheTouchedObjectsOnly) {
    const uint32_t a = placed(id::plain, {0, 0, 0}, 1.0f);
    placed(id::plain, {0, 5, 0}, 1.0f);
    const uint32_t c = placed(id::parts, {10, 0.9f, 0}, 0.5f);
    const uint32_t out = alloc(4);
    ram.write_u32(out, 0xEEEEEEEEu);
    const auto query = [&](float y, float r) {
        return static_cast<int32_t>(caller()
                                        .single(-5.0f)
                                        .single(y)
                                        .single(0.0f)
                                        .single(15.0f)
                                        .single(y)
                                        .single(0.0f)
                                        .single(r)
                                        .word(out)
                                        .call_export(dobj_, d::slot::query_segment)
                                        .v0);
    };
    EXPECT_EQ(query(0.0f, 0.5f), 2);
    EXPECT_EQ(ram.read_u32(out), cells().u32(d::state::contact_ids));
    EXPECT_EQ(ram.read_u32(ram.read_u32(out)), a);
    EXPECT_EQ(ram.read_u32(ram.read_u32(out) + 4), c);
    EXPECT_EQ(count(), 2u);
    EXPECT_TRUE(walk.empty()); // no part tests here
    ram.write_u32(out, 0xEEEEEEEEu);
    EXPECT_EQ(query(2.6f, 0.5f), 0);
    EXPECT_EQ(ram.read_u32(out), 0xEEEEEEEEu);
    EXPECT_EQ(query(2.6f, 1.5f), 2); // thick enough to reach the objects at y = 5 and 0.9
    EXPECT_EQ(ram.read_u32(ram.read_u32(out) + 4), c);
}

TEST_F(DisplayObjectQueries, SegmentQueryHandlesThePointCaseMissesAndSortsPartHits) {
    const uint32_t plain = placed(id::plain, {0, 0, 0}, 1.0f);
    const uint32_t parts = placed(id::parts, {10, 0, 0}, 2.0f);

    const Answer point = segment({0.5f, 0, 0}, {0.5f, 0, 0});
    ASSERT_EQ(point.count, 1);
    EXPECT_EQ(ram.read_u32(point.ids), plain);
    EXPECT_EQ(float_at(point.depths), 0.0f);
    EXPECT_EQ((std::array<float, 3>{float_at(point.normals), float_at(point.normals + 4), float_at(point.normals + 8)}),
              (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
    const Answer nothing = segment({50, 0, 0}, {50, 0, 0});
    EXPECT_EQ(nothing.count, 0);
    EXPECT_EQ(nothing.ids, 0u);
    EXPECT_EQ(nothing.normals, 0u);

    // Only the parts model records hits; they come back by ascending depth.
    const Answer hits = segment({-5, 0, 0}, {15, 0, 0});
    ASSERT_EQ(hits.count, 4);
    for (int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(ram.read_u32(hits.ids + 4 * n), parts | static_cast<uint32_t>(3 - n) << 24) << n;
        EXPECT_EQ(float_at(hits.depths + 4 * n), 0.25f * static_cast<float>(n + 1)) << n;
    }
    const Answer miss = segment({-5, 5, 0}, {15, 5, 0});
    EXPECT_EQ(miss.count, 0);
    EXPECT_EQ(miss.ids, cells().u32(d::state::contact_ids)); // written whatever the count
}

/// With ISCT standing in too: which of its sphere tests each candidate reaches.
class WideSegmentQueries : public DisplayObjectsWorld {
protected:
    WideSegmentQueries() : DisplayObjectsWorld(true, {four_cc("ISCT")}) {}

    void SetUp() override {
        DisplayObjectsWorld::SetUp();
        install({sr::write_model_file(model_of(1, 0x00, 0.5f))});
        ASSERT_NE(acquire_asset(model_type, id::plain), 0u);
        dobj_ = acquire_dobj();
        ASSERT_NE(dobj_, 0u);
        auto& behaviours = engine_test::spy_behaviours();
        // The sphere pair test as ISCT does it; the segment test only notes the centre it got.
        behaviours[{four_cc("ISCT"), d::isct_slot::sphere_sphere}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto f = [&](int k) { return std::bit_cast<float>(args.word(k)); };
            const float dx = f(0) - f(4), dy = f(1) - f(5), dz = f(2) - f(6), reach = f(3) + f(7);
            sphere_pairs.push_back(f(4));
            ctx->r2 = reach * reach >= dx * dx + dy * dy + dz * dz ? 1 : 0;
        };
        behaviours[{four_cc("ISCT"), d::isct_slot::segment_sphere}] = [this](uint8_t* rdram, trelic_context* ctx) {
            segment_tests.push_back(std::bit_cast<float>(game::kit::Arguments(rdram, ctx).word(6)));
        };
    }

    uint32_t placed_at(float x, float y) {
        const uint32_t index = call_dobj(d::slot::alloc);
        call_dobj(d::slot::set_model, {index, id::plain});
        call_dobj(d::slot::add_flags, {index, d::flag::queried});
        call_dobj(d::slot::set_joint_matrix, {index, 0, new_matrix(translation(x, y, 0)), 0});
        object(index).set_f32(d::dobj::radius, 1.0f);
        return index;
    }

    void query() {
        const uint32_t outs = alloc(12);
        caller()
            .single(0)
            .single(0)
            .single(0)
            .single(10)
            .single(10)
            .single(0)
            .word(outs)
            .word(outs + 4)
            .word(outs + 8)
            .call_export(dobj_, d::slot::collide_segment);
    }

    std::vector<float> sphere_pairs;  // the candidate's centre x, per sphere pair test
    std::vector<float> segment_tests; // the same per segment test
};

TEST_F(WideSegmentQueries, SixCandidatesTestTheSegmentsOwnSphereFirstAndFiveDoNot) {
    // Inside the segment's box, outside its bounding sphere: a corner object.
    const uint32_t corner = placed_at(10.9f, -0.9f);
    for (const float t : {1.0f, 3.0f, 5.0f, 7.0f, 9.0f}) {
        placed_at(t, t);
    }
    query();
    EXPECT_EQ(sphere_pairs, (std::vector<float>{10.9f, 1, 3, 5, 7, 9}));
    EXPECT_EQ(segment_tests, (std::vector<float>{1, 3, 5, 7, 9}));

    // One candidate (the filter): no bounding sphere, the segment test runs.
    sphere_pairs.clear();
    segment_tests.clear();
    call_dobj(d::slot::set_query_filter, {corner, 0xFFFFFFFFu});
    query();
    EXPECT_TRUE(sphere_pairs.empty());
    EXPECT_EQ(segment_tests, (std::vector<float>{10.9f}));
}

} // namespace
} // namespace display_objects_queries_test
} // namespace objects_test

// The segment tests of the collision-query module against providers that answer from
// tables: which candidate becomes the contact (nearest to the start or, resolved by the
// mean, to the end; the later of equals), the models cars pass through and the touched
// list they fill, the knock-out values the image carries, the triangle test's tolerance
// and facing rule and pass textures, and the ground plane's crossings.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "collision_provider_world.h"

namespace engine_test {
namespace collision_segment_tests_test {
namespace {

namespace cell = isct::state;
using Floats = std::vector<float>;

// Every test sends one segment from b_ to a_ through a routine of the module and reads the contact
// from hit_. The parameter t runs from 0 at b_ to 1 at a_, and the providers' answers are set up
// per test before the routine is called.
class SegmentTests : public ProviderWorld {
protected:
    /// Models 0 and 2 let cars through below a threshold above 0.3 and 0.9; model 1 is solid.
    std::vector<std::optional<float>> model_pass_values() const override { return {0.3f, std::nullopt, 0.9f}; }

    void SetUp() override {
        ProviderWorld::SetUp();
        // The height falls from 10 to -10, so a horizontal plane at height h is met at t = (10 -
        // h) / 20: height 0 gives 0.5 and height -5 gives 0.75. Expected values further down rest
        // on these coordinates.
        b_ = new_point(1.0f, 2.0f, 10.0f);
        a_ = new_point(5.0f, -2.0f, -10.0f);
        hit_ = new_hit();
    }

    // Returns the routine's v0, which the tests read as the number of candidates left after
    // pass-through objects are knocked out, or 0 without a contact. Details of the contact go to
    // hit_.
    uint32_t objects(bool resolve = false) {
        return routine(isct::qzIsectSegmentObjects_offset, {b_, a_, 0, hit_, resolve ? 1u : 0u}).v0;
    }
    // With flags at 1 the routine takes its candidates from the module's local table instead of
    // asking the terrain; the same holds for triangles().
    uint32_t placements(uint32_t terrain_id, bool resolve = false, uint32_t flags = 0) {
        return routine(isct::qzIsectSegmentPlacements_offset, {b_, a_, flags, terrain_id, hit_, resolve ? 1u : 0u}).v0;
    }
    uint32_t triangles(uint32_t terrain_id, bool resolve = false, uint32_t flags = 0) {
        return routine(isct::qzIsectSegmentTerrain_offset, {b_, a_, flags, terrain_id, hit_, resolve ? 1u : 0u}).v0;
    }
    /// Local triangle records, one after the other, each in the plane z = height (wide
    /// enough for the segment) with its class word.
    uint32_t local_triangles(std::initializer_list<std::pair<float, int32_t>> triangles) {
        namespace qr = isct::query_record;
        const uint32_t first = alloc(qr::size * static_cast<uint32_t>(triangles.size()));
        uint32_t r = first;
        for (const auto& [height, class_word] : triangles) {
            // Twelve floats in a row from v0: three corners and then the upward normal. At height
            // 0 the segment passes (3, 0) and at height -5 it passes (4, -1), both well inside the
            // triangle.
            put_floats(r + qr::v0,
                       {-20.0f, -20.0f, height, 20.0f, -20.0f, height, 0.0f, 20.0f, height, 0.0f, 0.0f, 1.0f});
            ram.write_u32(r + qr::flags, qr::triangle_flag);
            ram.write_u32(r + qr::class_word, static_cast<uint32_t>(class_word));
            r += qr::size;
        }
        // Record i lies at first + i * size, so this one address is all a set or table needs.
        return first;
    }
    /// Consecutive records (each 120 bytes) and their words.
    uint32_t words(std::initializer_list<uint32_t> values) {
        const uint32_t w = alloc(4 * static_cast<uint32_t>(values.size()));
        uint32_t k = 0;
        for (const uint32_t v : values) {
            ram.write_u32(w + 4 * k++, v);
        }
        return w;
    }
    // Describes the half-open range from 0 to count, so a set of one record has last = 1. Entry i
    // of object_words is the id that belongs to record i, and both arrays need at least count
    // entries.
    void dobj_set(uint32_t cell_offset, uint32_t records, uint32_t count, uint32_t object_words) {
        cells().set_u16(cell_offset + isct::dobj_set::first, 0);
        cells().set_u16(cell_offset + isct::dobj_set::last, static_cast<uint16_t>(count));
        cells().set_u32(cell_offset + isct::dobj_set::records, records);
        cells().set_u32(cell_offset + isct::dobj_set::words, object_words);
    }
    // Reads no further than the current count, so entries that an earlier, longer list may have
    // left behind do not appear.
    std::vector<uint32_t> touched_ids() {
        std::vector<uint32_t> ids;
        for (uint32_t j = 0; j < cells().u16(cell::touched_count); ++j) {
            ids.push_back(cells().u32(cell::touched_ids + 4 * j));
        }
        return ids;
    }
    // This is b_ + t * (a_ - b_) with the numbers of SetUp written in: t = 0.25 gives (2, 1, 5).
    // Results are compared for exact equality, so a rearranged formula that rounds differently can
    // fail the tests.
    Floats expected_point(float t) { return {1.0f + t * 4.0f, 2.0f + t * -4.0f, 10.0f + t * -20.0f}; }

    uint32_t b_ = 0;
    uint32_t a_ = 0;
    uint32_t hit_ = 0;
};

TEST_F(SegmentTests, TheObjectContactIsTheNearestToTheStartOrResolvedByTheMean) {
    struct Case {
        const char* name;
        Floats t;
        bool resolve;
        uint32_t chosen;
    };
    // Index 1 wins each time, for different reasons. Unresolved, 0.2 beats 0.7. Resolved, the mean
    // of 0.2 and 0.7 is 0.45, below 0.5, so the larger t is taken; 0.75 and 0.25 average exactly
    // 0.5, so the smaller is. Of two equal values at 0.4 the later one stays.
    const Case cases[] = {
        {"nearest to the start", {0.7f, 0.2f}, false, 1},
        {"resolved: mean 0.45 takes the nearest to the end", {0.2f, 0.7f}, true, 1},
        {"resolved: a mean of exactly 0.5 keeps the start", {0.75f, 0.25f}, true, 1},
        {"equal t: the later index", {0.4f, 0.4f, 0.6f}, false, 1},
    };
    // All three objects carry the solid model 1, so nothing is knocked out and the count returned
    // equals the number of candidates.
    object_models({{20, 1}, {21, 1}, {22, 1}});
    for (const Case& c : cases) {
        std::vector<Candidate> candidates;
        for (uint32_t i = 0; i < c.t.size(); ++i) {
            // The normal's y grows with the index (0, 0.6, 1.2), so a normal copied from the wrong
            // candidate is noticed.
            candidates.push_back({static_cast<int32_t>(20 + i), c.t[i], {0.0f, 0.6f * static_cast<float>(i), 0.8f}});
        }
        provide_segment_objects(candidates);
        // Stale values are planted first, so the zeros expected below prove that a new contact
        // clears these fields.
        ram.write_u16(hit_ + isct::hit::finished, 1);
        ram.write_u32(hit_ + isct::hit::aux0, 0xAAAA);
        ram.write_u32(hit_ + isct::hit::aux1, 0xBBBB);
        EXPECT_EQ(objects(c.resolve), c.t.size()) << c.name;
        const float t = c.t[c.chosen];
        const game::kit::GuestRecord h = record(hit_);
        EXPECT_EQ(h.s32(isct::hit::kind), isct::hit_kind::object) << c.name;
        EXPECT_EQ(h.u32(isct::hit::id), 20 + c.chosen) << c.name;
        EXPECT_EQ(h.f32(isct::hit::t), t) << c.name;
        EXPECT_EQ(floats_at(hit_ + isct::hit::point, 3), expected_point(t)) << c.name;
        EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (Floats{0.0f, 0.6f * static_cast<float>(c.chosen), 0.8f}))
            << c.name;
        EXPECT_EQ(h.u16(isct::hit::finished), 0u) << c.name;
        EXPECT_EQ(h.u32(isct::hit::aux0), 0u) << "DOBJ has no auxiliary words, " << c.name;
        EXPECT_EQ(h.u32(isct::hit::aux1), 0u) << c.name;
    }
    // DOBJ is asked with B in f12, f14, a2 and A from a3 on.
    const SpyCall last = calls_to(four_cc("DOBJ"), isct::dobj_slot::collide_segment).back();
    EXPECT_EQ(last.f12, 1.0f);
    EXPECT_EQ(last.f14, 2.0f);
    // From the third float on the arguments travel as plain words, hence the comparison by bit
    // pattern.
    EXPECT_EQ(last.word(2), bits(10.0f));
    EXPECT_EQ(last.word(3), bits(5.0f));
}

TEST_F(SegmentTests, PassThroughModelsAreNotedAndKnockedOutWithTheImagesValues) {
    // Objects 10 and 12 carry model 0 (pass value 0.3), object 11 the solid model 1.
    object_models({{10, 0}, {11, 1}, {12, 0}, {13, 2}});
    // The last candidate is object 10 again with a top byte of 5. It passes through like plain 10,
    // but it is listed under its full id as an entry of its own.
    const Tables tables = provide_segment_objects({{10, 0.1f}, {11, 0.6f}, {12, 0.3f}, {10 | 0x5000000, 0.2f}});
    ASSERT_EQ(cells().f32(cell::pass_threshold), image_float(cell::pass_threshold));
    // At 0.5 the pass value 0.3 lies below the threshold and lets the segment through, while 0.9
    // does not.
    cells().set_f32(cell::pass_threshold, 0.5f);
    EXPECT_EQ(objects(), 1u) << "three passed through, one left";
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 11u);
    EXPECT_EQ(hit_t(hit_), 0.6f);
    // Each full id once, with the t it was met at.
    EXPECT_EQ(touched_ids(), (std::vector<uint32_t>{10, 10 | 0x5000000, 12}));
    EXPECT_EQ(floats_at(cells().address() + cell::touched_t, 3), (Floats{0.1f, 0.2f, 0.3f}));
    const float knocked = image_float(cell::dobj_knockout_nearest);
    // The knock-out overwrites t in the provider's own table, where the solid object's 0.6 must
    // survive.
    EXPECT_EQ(floats_at(tables.t, 4), (Floats{knocked, 0.6f, knocked, knocked}));

    // Resolved towards the end, the farthest search's value knocks out.
    const Tables far = provide_segment_objects({{11, 0.05f}, {12, 0.3f}});
    EXPECT_EQ(objects(true), 1u);
    EXPECT_EQ(hit_t(hit_), 0.05f);
    EXPECT_EQ(float_at(far.t + 4), image_float(cell::dobj_knockout_farthest));
    EXPECT_EQ(touched_ids(), std::vector<uint32_t>{12}) << "the list starts afresh with every test";

    // Model 2's pass value 0.9 is solid at this threshold, passed through below zero.
    provide_segment_objects({{13, 0.4f}, {10, 0.5f}});
    // Object 10 would let the segment through, but the solid contact at 0.4 is nearer and ends the
    // search before it is reached. Nothing is knocked out, so the count stays 2 and the same
    // tables can serve the next call.
    EXPECT_EQ(objects(), 2u);
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 13u);
    // A negative threshold is a case of its own: neither 0.3 nor 0.9 lies below -1, and yet both
    // models are passed through.
    cells().set_f32(cell::pass_threshold, -1.0f);
    ram.write_u32(hit_ + isct::hit::id, 0x1234);
    EXPECT_EQ(objects(), 0u) << "every model with a pass value passes";
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 0x1234u) << "no contact leaves the hit untouched";
    EXPECT_EQ(touched_ids(), (std::vector<uint32_t>{13, 10}));
}

TEST_F(SegmentTests, TheTouchedListHoldsFiveObjects) {
    std::map<uint32_t, uint32_t> models;
    std::vector<Candidate> candidates;
    for (uint32_t i = 0; i < 7; ++i) {
        models[30 + i] = 0;
        candidates.push_back({static_cast<int32_t>(30 + i), 0.1f * static_cast<float>(i + 1)});
    }
    object_models(models);
    provide_segment_objects(candidates);
    cells().set_f32(cell::pass_threshold, 0.5f);
    // All seven objects are passed through, so a full list stops only the noting, not the knocking
    // out. The five kept are the first met, at t from 0.1 to 0.5.
    EXPECT_EQ(objects(), 0u);
    EXPECT_EQ(touched_ids(), (std::vector<uint32_t>{30, 31, 32, 33, 34}));
}

TEST_F(SegmentTests, PlacementsAskTheTerrainAndKnockOutWithTheirOwnValues) {
    placement_models({{0x00301002 & 0xFFFFFF, 0}, {0x7, 1}});
    // The nearer placement carries model 0 and is knocked out at this threshold, so the solid one
    // at 0.5 becomes the contact, at the point (3, 0, 0).
    const Tables tables = provide_segment_placements({{0x00301002, 0.25f}, {0x7, 0.5f, {1.0f, 0.0f, 0.0f}}});
    cells().set_f32(cell::pass_threshold, 0.5f);
    ram.write_u32(hit_ + isct::hit::aux1, 0xBBBB);
    EXPECT_EQ(placements(9), 1u);
    EXPECT_EQ(record(hit_).s32(isct::hit::kind), isct::hit_kind::placement);
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 0x7u);
    EXPECT_EQ(floats_at(hit_ + isct::hit::point, 3), expected_point(0.5f));
    EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (Floats{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(record(hit_).u32(isct::hit::aux1), 0u);
    EXPECT_EQ(float_at(tables.t), image_float(cell::placement_knockout_nearest));
    const SpyCall asked = calls_to(four_cc("TERR"), terr_slot::query_segment_placements).back();
    // The terrain id takes the first register, which moves B's three floats into the following
    // ones as bit patterns.
    EXPECT_EQ(asked.registers(), (std::array<uint32_t, 4>{9, bits(1.0f), bits(2.0f), bits(10.0f)}));
    const SpyCall model = calls_to(four_cc("TERR"), terr_slot::get_placement_model).front();
    EXPECT_EQ(model.word(0), 0x301002u) << "the placement handle without the part byte";
}

TEST_F(SegmentTests, LocalProvidersHandTheirAuxiliaryWordsOn) {
    // The display-object test asks local set 1 (mode 1), then also set 2 (mode 2).
    spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_flags}] = [](uint8_t*, trelic_context* ctx) {
        ctx->r2 = 1;
    };
    object_models({{0x2A, 1}});
    placement_models({{0x301002, 1}});
    // The plane at height 0 is met at t = 0.5 and that of set 2, at height -5, at 0.75. The model
    // is registered under 0x2A while the entry carries a top byte of 7, which must reach the hit
    // unchanged.
    dobj_set(cell::dobj_set_1, local_triangles({{0.0f, 0x1234}}), 1, words({0x0700002A}));
    dobj_set(cell::dobj_set_2, local_triangles({{-5.0f, 0x55}}), 1, words({0x2B}));
    for (const int32_t mode : {1, 2}) {
        cells().set_s32(cell::local_mode, mode);
        // The count grows from 1 to 2 as the second set joins in, but its triangle is farther
        // away, so the contact has to be the same in both modes.
        EXPECT_EQ(objects(), static_cast<uint32_t>(mode)) << mode;
        const game::kit::GuestRecord h = record(hit_);
        EXPECT_EQ(h.u32(isct::hit::id), 0x0700002Au) << mode;
        EXPECT_EQ(h.f32(isct::hit::t), 0.5f) << mode;
        EXPECT_EQ(h.s32(isct::hit::aux0), isct::query_record::triangle_result) << mode;
        EXPECT_EQ(h.s32(isct::hit::aux1), 0x1234) << mode;
    }
    // Covers both modes at once: with local sets in use, DOBJ's own segment test is never asked.
    EXPECT_TRUE(calls_to(four_cc("DOBJ"), isct::dobj_slot::collide_segment).empty());

    // A segment flagged local asks the module's table for placements (class 2) and triangles (class 4).
    cells().set_s32(cell::local_table + isct::local_table::count, 2);
    // Records, ids and classes are parallel arrays: entry 0 is a placement met at 0.5, entry 1 a
    // triangle met at 0.75. The segment crosses both, so a count of 1 from each routine shows that
    // the class word filters the entries.
    cells().set_u32(cell::local_table + isct::local_table::records, local_triangles({{0.0f, 0x0C}, {-5.0f, 0x55}}));
    cells().set_u32(cell::local_table + isct::local_table::ids, words({0x301002, 0x77}));
    cells().set_u32(cell::local_table + isct::local_table::classes, words({0x2, 0x4}));
    ram.write_u32(hit_ + isct::hit::aux0, 0xAAAA);
    EXPECT_EQ(placements(9, false, 1), 1u);
    EXPECT_EQ(record(hit_).s32(isct::hit::kind), isct::hit_kind::placement);
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 0x301002u);
    EXPECT_EQ(record(hit_).s32(isct::hit::aux1), 0x0C) << "the record's class word";
    EXPECT_EQ(record(hit_).u32(isct::hit::aux0), 0xAAAAu) << "placements take no aux0";
    EXPECT_EQ(triangles(9, false, 1), 1u);
    EXPECT_EQ(record(hit_).s32(isct::hit::kind), isct::hit_kind::triangle);
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 0x77u);
    EXPECT_EQ(hit_t(hit_), 0.75f);
    EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (Floats{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(record(hit_).s32(isct::hit::aux1), 0x55);
    // Terrain id 9 was handed over in both calls, but with the flag set the terrain is asked for
    // neither pieces nor placements.
    EXPECT_TRUE(calls_to(four_cc("TERR"), terr_slot::query_segment_pieces).empty());
    EXPECT_TRUE(calls_to(four_cc("TERR"), terr_slot::query_segment_placements).empty());
}

TEST_F(SegmentTests, TriangleTestWindowAndFacingRule) {
    // The segment runs down: a triangle whose normal points up faces the motion.
    const float tau = image_float(cell::triangle_tolerance);
    // The cases need a small tolerance: below 0.3 the candidate at 0.30 + 2 * tau still lies on
    // the segment, and 0.5 stays clear of the window below 1.0.
    ASSERT_LT(tau, 0.3f);
    const std::array<float, 3> up = {0.0f, 0.0f, 1.0f}, down = {0.0f, 0.0f, -1.0f};
    surface_words({{1, 0x21}, {2, 0x22}, {3, 0x23}});
    struct Case {
        const char* name;
        std::vector<Candidate> triangles;
        std::optional<uint32_t> contact;
    };
    // The best t starts at 1.0. A triangle nearer than the best by more than tau replaces it
    // whichever way it faces; within tau of the best it must face the motion, even if it lies
    // slightly farther, as 0.40 + tau / 2 does after 0.40. The motion is (4, -4, -20), so against
    // the normal (0, 0, 1) the product is -20 and the triangle faces it.
    const Case cases[] = {
        {"a near tie that faces the motion replaces the best", {{1, 0.40f}, {2, 0.40f + tau / 2}}, 2},
        {"a near tie facing away leaves the best", {{1, 0.40f}, {3, 0.40f + tau / 2}}, 1},
        {"beyond the window of the best: never", {{1, 0.30f}, {2, 0.30f + 2 * tau}}, 1},
        {"within the tolerance of the start value: faces away", {{3, 1.0f - tau / 2}}, std::nullopt},
        {"within the tolerance of the start value: faces the motion", {{2, 1.0f - tau / 2}}, 2},
        {"the nearest facing away beyond the tolerance of 1.0 still counts", {{3, 0.5f}}, 3},
    };
    surface_planes({{1, {0.0f, 0.0f, 0.0f, up}}, {2, {0.0f, 0.0f, 0.0f, up}}, {3, {0.0f, 0.0f, 0.0f, down}}});
    for (const Case& c : cases) {
        provide_segment_triangles(c.triangles);
        // A marker id, which must still be there when no triangle is accepted.
        ram.write_u32(hit_ + isct::hit::id, 0xDEAD);
        const uint32_t result = triangles(4);
        if (!c.contact) {
            EXPECT_EQ(result, 0u) << c.name;
            EXPECT_EQ(record(hit_).u32(isct::hit::id), 0xDEADu) << c.name;
            continue;
        }
        // With a contact the result counts all candidates, including those the facing rule turned
        // down.
        EXPECT_EQ(result, c.triangles.size()) << c.name;
        EXPECT_EQ(record(hit_).u32(isct::hit::id), *c.contact) << c.name;
        float t = 0.0f;
        for (const Candidate& tri : c.triangles) {
            // Picks the t that was given for the expected triangle; ids are unique within a case.
            t = static_cast<uint32_t>(tri.id) == *c.contact ? tri.t : t;
        }
        EXPECT_EQ(hit_t(hit_), t) << c.name;
        EXPECT_EQ(record(hit_).s32(isct::hit::kind), isct::hit_kind::triangle) << c.name;
        EXPECT_EQ(floats_at(hit_ + isct::hit::point, 3), expected_point(t)) << "the segment's own height, " << c.name;
    }
}

TEST_F(SegmentTests, TrianglesOfPassTexturesAreNeverContacts) {
    // The word of triangle 1 has bits above its texture 0x111. The attribute is registered under
    // 0x111 alone, so those upper bits must not take part in the lookup.
    surface_words({{1, 0x300111}, {2, 0x222}, {3, 0x333}});
    surface_planes({{1, {0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f}}}, {2, {1.0f, 0.5f, 0.0f, {0.0f, 0.6f, 0.8f}}}});
    texture_attributes({{0x111, 17}, {0x333, 3}});
    // Both triangles to be passed lie nearer than the one at 0.7 and would win if their textures
    // were not looked at.
    provide_segment_triangles({{1, 0.1f}, {3, 0.2f}, {2, 0.7f}});
    pass_codes({0x333});
    // Passed triangles stay in this count, unlike passed objects, which are taken off the result
    // of the object test.
    EXPECT_EQ(triangles(4), 3u);
    EXPECT_EQ(record(hit_).u32(isct::hit::id), 2u) << "attribute 17 and a pass code are passed";
    EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (Floats{0.0f, 0.6f, 0.8f})) << "the triangle's normal";
    // The normal is asked for at the contact's (x, y).
    const SpyCall asked = calls_to(four_cc("TERR"), terr_slot::surface_height).back();
    // Words 2 and 3 hold x and y of the contact, here 1 + 2.8 = 3.8 and 2 - 2.8 = -0.8.
    EXPECT_EQ(asked.word(2), bits(1.0f + 0.7f * 4.0f));
    EXPECT_EQ(asked.word(3), bits(2.0f + 0.7f * -4.0f));
    for (const uint32_t attribute : {10u, 29u}) {
        // Now the last solid triangle gets a pass attribute as well, 10 or 29, so no contact is
        // left and the result falls from 3 to 0.
        texture_attributes({{0x111, 17}, {0x222, attribute}});
        EXPECT_EQ(triangles(4), 0u) << attribute;
    }
}

TEST_F(SegmentTests, GroundPlaneCrossings) {
    struct Case {
        float bz, az;
        uint32_t result;
        float t;
    };
    // The crossing lies at bz / (bz - az): 2 and -2 give 0.5, and -1 and 3 give 0.25, so coming up
    // from below counts too. A start exactly on the plane is a contact at t = 0, even for a
    // segment that lies in it or leaves upwards. Both ends on one side give none.
    const Case cases[] = {
        {2.0f, -2.0f, 1, 0.5f}, {0.0f, 0.0f, 1, 0.0f},   {1.0f, 3.0f, 0, 0.0f},
        {0.0f, 5.0f, 1, 0.0f},  {-1.0f, 3.0f, 1, 0.25f}, {-1.0f, -3.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        put_floats(b_, {1.0f, 2.0f, c.bz});
        put_floats(a_, {5.0f, -2.0f, c.az});
        // The hit is shared by all cases, so the kind is reset; otherwise an earlier contact would
        // hide that a miss writes nothing.
        ram.write_u32(hit_ + isct::hit::kind, 0);
        EXPECT_EQ(routine(isct::qzIsectSegmentGround_offset, {b_, a_, hit_}).v0, c.result) << c.bz << " " << c.az;
        if (c.result == 0) {
            EXPECT_EQ(record(hit_).s32(isct::hit::kind), 0) << c.bz << " " << c.az;
            continue;
        }
        EXPECT_EQ(record(hit_).s32(isct::hit::kind), isct::hit_kind::ground);
        // The ground is no object with an id, so the hit carries -1.
        EXPECT_EQ(record(hit_).s32(isct::hit::id), -1);
        EXPECT_EQ(hit_t(hit_), c.t) << c.bz << " " << c.az;
        // The height is worked out from the ends of this case, since expected_point() assumes 10
        // and -10.
        EXPECT_EQ(floats_at(hit_ + isct::hit::point, 3),
                  (Floats{1.0f + c.t * 4.0f, 2.0f + c.t * -4.0f, c.bz + c.t * (c.az - c.bz)}));
        EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (Floats{0.0f, 0.0f, 1.0f}));
    }
}

} // namespace
} // namespace collision_segment_tests_test
} // namespace engine_test

// Pair and terrain candidates: the bodies and kinematic objects whose spheres overlap a
// sphere (never the gathering body's own display object, hidden from the face queries and
// restored), a passive body listing the active one that found it, the pools' limits
// (30 pairs, 120 pair faces with no partial copy, 220 terrain polygons cut to the room,
// 20 secondary records), handing pool ranges to the collision module, and what a contact
// was made against.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "candidate_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/terrain/terrain.h"

namespace engine_test {
namespace dynamics_candidates_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace qery = game::engine::query_buffer;
namespace terr = game::engine::terrain;

// The pair pool is a set of parallel arrays in the world, so one index k names the same pair in
// each accessor below; the record and display object are words with a stride of 4, the kind and
// face end halfwords with a stride of 2.
class DynamicsCandidates : public CandidateWorld {
protected:
    // Returns the routine's v0, which is the number of pairs this call added and not the pool's
    // new total: with 4 pairs there before and 2 found, it gives 2 while the pool count reads 6.
    uint32_t gather_pairs(uint32_t self, uint32_t s, uint32_t flag, uint32_t gathering) {
        return routine(udyn::udyn_gatherPairCandidates_offset, {w_, self, s, flag, gathering}).v0;
    }
    uint32_t pair_record(uint32_t k) { return ram.read_u32(w_ + udyn::world::pair_records + 4 * k); }
    uint16_t pair_kind(uint32_t k) { return ram.read_u16(w_ + udyn::world::pair_kinds + 2 * k); }
    uint32_t pair_display(uint32_t k) { return ram.read_u32(w_ + udyn::world::pair_objects + 4 * k); }
    // The end is exclusive and counts faces in the shared face pool, so a pair's faces begin where
    // the pair before it ended: with ends 10, 13 and 15 for pairs 3, 4 and 5, pair 5 owns faces 13
    // and 14.
    uint16_t pair_end(uint32_t k) { return ram.read_u16(w_ + udyn::world::pair_face_ends + 2 * k); }
};

TEST_F(DynamicsCandidates, OverlappingBodiesAndObjectsBecomePairsWithTheirFacesNeverTheOwnObject) {
    const uint32_t a = add_body(5, {0, 0, 0, 2});
    // It overlaps the gather sphere because the centres are 3 apart and the radii add up to 2 +
    // 1.5 = 3.5. The -1 is the body's mode and the 2 its node, which the face query must later
    // receive as its filter.
    const uint32_t b = add_body(7, {3, 0, 0, 1.5f}, -1, 2);
    add_body(8, {10, 0, 0, 1});                      // too far
    add_body(5, {0, 1, 0, 1}); // shares the gatherer's display object: never its own pair
    // The centre is 2.5 away and the radii add up to 3, so this one is found; the object below is
    // 9 away and is not.
    const uint32_t o = add_object(9, 4, {0, -2.5f, 0, 1});
    add_object(11, 0, {0, 0, 9, 1}); // too far
    // The gatherer's object starts with two bits set so that the test can tell clearing bit 0
    // alone from wiping the whole word: 0x03 must read 0x02 during a query and 0x03 again
    // afterwards.
    flags_ = {{5, 0x03}, {7, 0x01}, {9, 0x01}};
    faces_ = {{7, 3}, {9, 2}};
    // The pools start partly filled, which shows that new entries are appended and that the output
    // addresses and the room are computed from the counts rather than from zero.
    set_pool_count(udyn::world::pair_count, 4);
    set_pool_count(udyn::world::pair_face_count, 10);
    // Pair 3 is the last one already present, so its end has to agree with the face count of 10;
    // the first new pair's faces start there.
    ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * 3, 10);
    const uint32_t s = sphere({0, 0, 0, 2});

    EXPECT_EQ(gather_pairs(5, s, 0, a), 2u);
    EXPECT_EQ(pool_count(udyn::world::pair_count), 6u);
    EXPECT_EQ(pair_record(4), b);
    EXPECT_EQ(pair_kind(4), 3u);
    EXPECT_EQ(pair_display(4), 7u);
    EXPECT_EQ(pair_record(5), o);
    // The kind tells how to read the record word: 3 means it is the address of a body, 2 the
    // address of a kinematic object.
    EXPECT_EQ(pair_kind(5), 2u);
    EXPECT_EQ(pair_display(5), 9u);

    // A body's own node, every node of an object; the faces after the ones already there,
    // each query given the room left; the own object hidden meanwhile and restored.
    ASSERT_EQ(face_queries_.size(), 2u);
    EXPECT_EQ(face_queries_[0].filter_id, 7u);
    EXPECT_EQ(face_queries_[0].filter_node, 2u);
    EXPECT_EQ(face_queries_[1].filter_id, 9u);
    EXPECT_EQ(face_queries_[1].filter_node, 0xFFFFFFFFu);
    EXPECT_EQ(face_queries_[0].sphere, (std::array<float, 4>{0, 0, 0, 2}));
    // A face takes 120 bytes and the pool holds 120 of them, so the first query writes at face 10
    // with room for 110. It finds three, which moves the second query to face 13 with room for
    // 107.
    EXPECT_EQ(face_queries_[0].output, w_ + udyn::world::pair_faces + 120 * 10);
    EXPECT_EQ(face_queries_[0].output_capacity, 110);
    EXPECT_EQ(face_queries_[1].output, w_ + udyn::world::pair_faces + 120 * 13);
    EXPECT_EQ(face_queries_[1].output_capacity, 107);
    // Each recorded query carries the display flags as they stood when it ran, so the hiding can
    // be checked after the routine has already put the flags back.
    for (const FaceQuery& q : face_queries_) {
        EXPECT_EQ(q.option, 1);
        EXPECT_EQ(q.flags.at(5), 0x02u) << "the own display object is hidden";
    }
    EXPECT_EQ(flags_.at(5), 0x03u);
    EXPECT_EQ(pool_count(udyn::world::pair_face_count), 15u);
    // The pool of face pointers is filled in step with the faces themselves, from the same index
    // 10 and in the order of the queries: three for object 7, then two for object 9.
    EXPECT_EQ(pool_words(udyn::world::pair_face_pool, 10, 5),
              (std::vector<uint32_t>{face_pointer(7, 0), face_pointer(7, 1), face_pointer(7, 2), face_pointer(9, 0),
                                     face_pointer(9, 1)}));
    EXPECT_EQ(pair_end(4), 13u);
    EXPECT_EQ(pair_end(5), 15u);
    EXPECT_EQ(cells().s32(udyn::state::pair_gather_face_high_water), 15);
    expect_queries_reset();
}

// The body and the object are set up as opposites, so exactly one of them is in reach under either
// reading and the partner found reveals which position was tested.
TEST_F(DynamicsCandidates, TheFlagTestsCurrentPositionsWithTheirMarginsInPlaceOfTheSpheres) {
    const uint32_t a = add_body(5, {0, 0, 0, 1});
    const uint32_t b = add_body(7, {20, 0, 0, 1}); // its gather sphere is far ...
    // Against the sphere of radius 2 at the origin, the body's gather sphere is 20 away and
    // misses, while its current position is 2.5 away with a margin of 1, inside the reach of 3.
    put_floats(b + udyn::body::position, {2.5f, 0, 0});
    put_floats(b + udyn::body::swept_margin, {1.0f}); // ... its current position near
    const uint32_t o = add_object(9, 0, {0, 2.5f, 0, 1});
    put_floats(o + udyn::kinematic::position, {0, 30, 0}); // the other way round
    put_floats(o + udyn::kinematic::radius, {1.0f});
    const uint32_t s = sphere({0, 0, 0, 2});
    struct Case {
        uint32_t flag;
        uint32_t partner;
    };
    // 0x100 has a low byte of zero, so it must behave like flag 0 and find the object, although
    // the whole word is not zero.
    for (const Case k : {Case{0, o}, Case{1, b}, Case{0x100, o}}) {
        // Emptying the pool puts each case's single partner at index 0, where the check below
        // looks for it.
        set_pool_count(udyn::world::pair_count, 0);
        EXPECT_EQ(gather_pairs(5, s, k.flag, a), 1u) << k.flag;
        EXPECT_EQ(pair_record(0), k.partner) << "only the low byte of the flag counts: " << k.flag;
    }
}

// For a passive body the mode doubles as the number of bodies in its list: 0, 1 or 2 slots are in
// use. A mode of -1 marks a body that keeps no such list, and the gather leaves its mode and both
// words alone.
TEST_F(DynamicsCandidates, APassiveBodyListsTheGatheringBodyOnceAndAtMostTwo) {
    constexpr uint32_t gatherer = 1; // stands for the gathering body in the cases' lists
    struct Case {
        int32_t mode;
        std::array<uint32_t, 2> listed;
        int32_t mode_after;
        std::array<uint32_t, 2> listed_after;
    };
    // In order: an empty list takes the gatherer in slot 0; a gatherer already listed is not added
    // twice; a different first entry sends it to slot 1 and the mode to 2; a full list stays as it
    // is; mode -1 changes nothing. The values 0x1234 and 0x5678 are only fillers that show which
    // slots were written.
    for (const Case k : {Case{0, {0x1234, 0x5678}, 1, {gatherer, 0x5678}},
                         Case{1, {gatherer, 0x5678}, 1, {gatherer, 0x5678}},
                         Case{1, {0x1234, 0x5678}, 2, {0x1234, gatherer}},
                         Case{2, {0x1234, 0x5678}, 2, {0x1234, 0x5678}},
                         Case{-1, {0x1234, 0x5678}, -1, {0x1234, 0x5678}}}) {
        // Setting the body count to zero drops the bodies of the case before; otherwise they would
        // still overlap the sphere and become pairs too.
        ram.write_u32(w_ + udyn::world::body_count, 0);
        set_pool_count(udyn::world::pair_count, 0);
        const uint32_t a = add_body(5, {0, 0, 0, 1});
        const uint32_t passive = add_body(7, {1, 0, 0, 1}, k.mode);
        // The gatherer's address is known only after add_body, so the table holds a placeholder
        // that is swapped for the real address here, both when the list is set up and when it is
        // checked.
        const auto word = [a](uint32_t v) { return v == gatherer ? a : v; };
        ram.write_u32(passive + udyn::body::listed_bodies, word(k.listed[0]));
        ram.write_u32(passive + udyn::body::listed_bodies + 4, word(k.listed[1]));
        gather_pairs(5, sphere({0, 0, 0, 1}), 0, a);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(passive + udyn::body::mode)), k.mode_after) << k.mode;
        EXPECT_EQ(ram.read_u32(passive + udyn::body::listed_bodies), word(k.listed_after[0])) << k.mode;
        EXPECT_EQ(ram.read_u32(passive + udyn::body::listed_bodies + 4), word(k.listed_after[1])) << k.mode;
    }
}

TEST_F(DynamicsCandidates, PairsAndTheirFacesStopAtThePoolsLimits) {
    // The two limits act separately. With 100 faces there and 20 found, the body still becomes a
    // pair and only its faces are dropped, so added is 2 and the count stays 100; with 19 found
    // they all fit and the count is 119. One face on top of 119 is refused by the same test.
    struct Case {
        uint16_t pairs_before;
        uint16_t faces_before;
        uint32_t faces_found;
        uint32_t added;
        uint16_t faces_after;
    };
    // 29 + two overlapping bodies: one more; 100 + 20 faces is not below 120: none.
    for (const Case k : {Case{29, 0, 1, 1, 1}, Case{30, 0, 1, 0, 0}, Case{0, 100, 20, 2, 100},
                         Case{0, 100, 19, 2, 119}, Case{0, 119, 1, 2, 119}}) {
        const std::string seen = std::to_string(k.pairs_before) + " pairs, " + std::to_string(k.faces_before) +
                                 " faces, " + std::to_string(k.faces_found) + " found";
        ram.write_u32(w_ + udyn::world::body_count, 0);
        face_queries_.clear();
        const uint32_t a = add_body(5, {0, 0, 0, 1});
        add_body(7, {1, 0, 0, 1});
        add_body(8, {0, 1, 0, 1});
        faces_ = {{7, k.faces_found}, {8, 0}};
        set_pool_count(udyn::world::pair_count, k.pairs_before);
        set_pool_count(udyn::world::pair_face_count, k.faces_before);
        // The high-water mark keeps a maximum across calls, so it is cleared to let each case show
        // its own value.
        cells().set_s32(udyn::state::pair_gather_face_high_water, 0);
        EXPECT_EQ(gather_pairs(5, sphere({0, 0, 0, 1}), 0, a), k.added) << seen;
        EXPECT_LE(pool_count(udyn::world::pair_count), 30u);
        EXPECT_EQ(pool_count(udyn::world::pair_count), k.pairs_before + k.added) << seen;
        EXPECT_EQ(pool_count(udyn::world::pair_face_count), k.faces_after) << seen;
        // When the pair pool was already full, no new entry exists at this index, so there is no
        // end to read.
        if (k.added != 0) {
            // This is the first new pair, body 7, the only one given faces. If they did not fit,
            // its end is simply the face count from before.
            EXPECT_EQ(pair_end(k.pairs_before), k.faces_after) << "its end index: " << seen;
            EXPECT_EQ(cells().s32(udyn::state::pair_gather_face_high_water), k.faces_after) << seen;
        }
    }
}

class DynamicsTerrainCandidates : public DynamicsCandidates {
protected:
    void SetUp() override {
        DynamicsCandidates::SetUp();
        // The replacement query reads found_ and secondary_found_ each time it is called, so a
        // test can change them between cases without installing it again.
        spy_behaviours()[{terr_tag, terr::slot::query_sphere}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const game::kit::GuestRecord q(rdram, image_of(four_cc("QERY"), get(four_cc("QERY"))));
            // The output pool, its room and the option are copied while the query runs, because
            // the gather clears them from the query module's state before it returns.
            seen_output_ = {q.u32(qery::state::caller_pool), q.u32(qery::state::caller_pool_count),
                            q.u32(qery::state::context_word), q.u16(qery::state::context_index)};
            seen_option_ = q.s32(qery::state::query_parameter);
            // The terrain counts the secondary records it wrote where QERY reports them.
            q.set_u32(qery::state::counter_word, secondary_found_);
            // Arguments 6 and 9 are addresses at which the caller expects pointers to two word
            // lists. The bases 0x1000 and 0x2000 keep the lists apart, so a swapped copy would
            // show.
            game::kit::guest_word(rdram, args.word(6)) = list(0x1000, found_);
            game::kit::guest_word(rdram, args.word(9)) = list(0x2000, found_);
            ctx->r2 = found_;
        };
    }
    uint32_t list(uint32_t base, uint32_t n) {
        // The extra word keeps the allocation from being empty when n is 0, so the caller still
        // gets an address of its own.
        const uint32_t l = alloc(4 * n + 4);
        for (uint32_t i = 0; i < n; ++i) {
            ram.write_u32(l + 4 * i, base + i);
        }
        return l;
    }
    uint32_t found_ = 0;
    uint32_t secondary_found_ = 0;
    std::array<uint32_t, 4> seen_output_{};
    int32_t seen_option_ = 0;
};

TEST_F(DynamicsTerrainCandidates, ThePolygonsInsideTheSphereFillThePoolCutToItsRoom) {
    struct Case {
        uint16_t polygons_before;
        uint16_t secondary_before;
        uint32_t found;
        uint32_t secondary_found;
        uint32_t taken;
        uint16_t secondary_after;
    };
    // The cases cover a plain append, 30 polygons cut to the 20 places left after 200, a full pool
    // that takes none, and secondary records alone, where 18 + 5 stops at 20.
    for (const Case k : {Case{3, 1, 5, 2, 5, 3}, Case{200, 0, 30, 0, 20, 0}, Case{220, 0, 4, 0, 0, 0},
                         Case{0, 18, 0, 5, 0, 20}}) {
        const std::string seen = std::to_string(k.polygons_before) + " + " + std::to_string(k.found);
        // The recorded calls must be cleared for each case, since the checks below expect exactly
        // one terrain query and one table selection.
        spy_calls().clear();
        found_ = k.found;
        secondary_found_ = k.secondary_found;
        set_pool_count(udyn::world::terrain_polygon_count, k.polygons_before);
        set_pool_count(udyn::world::secondary_count, k.secondary_before);
        const uint32_t s = sphere({1, 2, 3, 4});
        EXPECT_EQ(routine(udyn::udyn_gatherTerrainCandidates_offset, {w_, 0x7E44, s}).v0, k.taken) << seen;

        const std::vector<SpyCall> queries = calls_to(terr_tag, terr::slot::query_sphere);
        ASSERT_EQ(queries.size(), 1u);
        // Only the first four arguments travel in registers, so this sees the sphere's x and y but
        // not its z or radius.
        EXPECT_EQ(queries[0].registers(), (std::array<uint32_t, 4>{0x7E44, 6, bits(1), bits(2)}));
        EXPECT_EQ(seen_option_, 1);
        const uint32_t p0 = k.polygons_before, r0 = k.secondary_before;
        // With 200 polygons present, the query is pointed 200 × 120 bytes into the pool and told
        // there is room for 20. The secondary records follow the same rule with 40 bytes each and
        // a limit of 20.
        EXPECT_EQ(seen_output_, (std::array<uint32_t, 4>{w_ + udyn::world::terrain_polygons + 120 * p0, 220 - p0,
                                                           w_ + udyn::world::secondary_records + 40 * r0, 20 - r0}))
            << seen;
        EXPECT_EQ(pool_count(udyn::world::terrain_polygon_count), p0 + k.taken) << seen;
        EXPECT_EQ(pool_count(udyn::world::secondary_count), k.secondary_after) << "at most 20: " << seen;
        // This cell holds the pool's total after the gather, not the number taken by this query: 3
        // + 5 gives 8.
        EXPECT_EQ(cells().u32(udyn::state::last_terrain_count), p0 + k.taken);
        std::vector<uint32_t> first_words, fourth_words;
        for (uint32_t i = 0; i < k.taken; ++i) {
            first_words.push_back(0x1000 + i);
            fourth_words.push_back(0x2000 + i);
        }
        EXPECT_EQ(pool_words(udyn::world::terrain_first_words, p0, k.taken), first_words) << seen;
        EXPECT_EQ(pool_words(udyn::world::terrain_fourth_words, p0, k.taken), fourth_words) << seen;
        // A full pool has no word after the copy to look at. The pool is not cleared between
        // cases, so the zero expected here also relies on earlier cases not having written that
        // word: they fill 3 to 7 and 200 to 219, and the last case looks at 0.
        if (p0 + k.taken < 220) {
            EXPECT_EQ(ram.read_u32(w_ + udyn::world::terrain_first_words + 4 * (p0 + k.taken)), 0u) << "past the copy";
        }
        const std::vector<SpyCall> selected = calls_to(isct_tag, isct::slot::set_local_table);
        ASSERT_EQ(selected.size(), 1u);
        // When nothing was taken, the collision module is still called, with zeros, so it does not
        // go on using the table of an earlier gather.
        if (k.taken != 0) {
            EXPECT_EQ(selected[0].registers(), (std::array<uint32_t, 4>{k.taken, w_ + udyn::world::terrain_polygons + 120 * p0,
                                                               w_ + udyn::world::terrain_first_words + 4 * p0,
                                                               w_ + udyn::world::terrain_fourth_words + 4 * p0}));
        } else {
            EXPECT_EQ(selected[0].registers(), (std::array<uint32_t, 4>{0, 0, 0, 0}));
        }
        const game::kit::GuestRecord q(rdram(), image_of(four_cc("QERY"), get(four_cc("QERY"))));
        EXPECT_EQ(q.u32(qery::state::caller_pool), 0u);
        EXPECT_EQ(q.u32(qery::state::context_word), 0u);
        EXPECT_EQ(q.s32(qery::state::query_parameter), 0);
    }
}

TEST_F(DynamicsCandidates, SelectingRangesHandsTheirFacesToTheCollisionModule) {
    for (uint32_t k = 0; k < 6; ++k) {
        // The ends are evenly spaced, 10 to 60 for objects and 7 to 42 for pairs, so a face number
        // in the results shows at once which array and which index it came from.
        ram.write_u16(w_ + udyn::world::object_face_ends + 2 * k, static_cast<uint16_t>(10 * (k + 1)));
        ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * k, static_cast<uint16_t>(7 * (k + 1)));
    }
    const uint32_t objects = w_ + udyn::world::object_faces;
    const uint32_t object_pool = w_ + udyn::world::object_face_pool;
    const uint32_t pairs = w_ + udyn::world::pair_faces;
    const uint32_t pair_pool = w_ + udyn::world::pair_face_pool;
    struct Set {
        uint32_t set, start, end, records, pool;
    };
    struct Case {
        std::array<uint32_t, 4> ranges; // object first, count, pair first, count
        std::vector<Set> sets;
    };
    // A range's faces run from the end of the entry before it, or 0 for entry 0, to the end of its
    // last entry: objects 1 and 2 give 10 to 30, pairs 2 to 4 give 14 to 35. Sets are numbered as
    // they are used, so pairs alone go into set 1 and follow objects as set 2. Two empty ranges
    // still make one call, which empties set 1.
    const Case cases[] = {
        {{0, 2, 0, 0}, {{1, 0, 20, objects, object_pool}}},
        {{1, 2, 0, 0}, {{1, 10, 30, objects, object_pool}}},
        {{0, 0, 2, 3}, {{1, 14, 35, pairs, pair_pool}}},
        {{3, 1, 0, 2}, {{1, 30, 40, objects, object_pool}, {2, 0, 14, pairs, pair_pool}}},
        {{4, 0, 5, 0}, {{1, 0, 0, objects, object_pool}}},
    };
    for (const Case& k : cases) {
        spy_calls().clear();
        routine(udyn::udyn_selectCandidateRanges_offset, {w_, k.ranges[0], k.ranges[1], k.ranges[2], k.ranges[3]});
        const std::vector<SpyCall> calls = calls_to(isct_tag, isct::slot::set_local_mode);
        ASSERT_EQ(calls.size(), k.sets.size()) << k.ranges[0] << " " << k.ranges[1];
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].registers(), (std::array<uint32_t, 4>{k.sets[i].set, k.sets[i].start, k.sets[i].end,
                                                            k.sets[i].records}));
        }
    }
    spy_calls().clear();
    // Cut to 16 bits, the words are first polygon 5 and count 7, so each of the three addresses
    // starts at entry 5 of its array.
    routine(udyn::udyn_selectTerrainCandidates_offset, {w_, 0x10005, 0x20007});
    const std::vector<SpyCall> terrain = calls_to(isct_tag, isct::slot::set_local_table);
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_EQ(terrain[0].registers(), (std::array<uint32_t, 4>{7, w_ + udyn::world::terrain_polygons + 120 * 5,
                                                       w_ + udyn::world::terrain_first_words + 4 * 5,
                                                       w_ + udyn::world::terrain_fourth_words + 4 * 5}))
        << "only the low halves of the words count";
}

// The object and one body share the id 0x123 on purpose, so that the order of the search decides
// between them.
TEST_F(DynamicsCandidates, AContactIsAgainstTheFirstMatchingObjectThenBodyElseStaticGeometry) {
    const uint32_t o = add_object(0x000123, 2, {0, 0, 0, 1});
    const uint32_t b = add_body(0x000123, {0, 0, 0, 1});
    const uint32_t other = add_body(0x000456, {0, 0, 0, 1});
    struct Case {
        int32_t kind;
        uint32_t key;
        uint16_t against;
        uint32_t partner;
    };
    // The key's low 24 bits are the display object's id and its top byte a node. 0x02000123 fits
    // the object, whose node is 2; 0x03000123 misses it on the node and falls through to the body
    // with that id. Kinds 1 and 4 come out as static even with a key that would match, as does
    // kind 2 with an unknown id.
    for (const Case k : {Case{8, 0x02000123, 2, o}, Case{2, 0x02000123, 2, o}, Case{2, 0x03000123, 3, b},
                         Case{8, 0x00000456, 3, other}, Case{2, 0x00000999, 1, 0xDEAD}, Case{1, 0x02000123, 1, 0xDEAD},
                         Case{4, 0x00000456, 1, 0xDEAD}}) {
        const uint32_t hit = zeroed(isct::hit::size);
        ram.write_u32(hit + isct::hit::kind, static_cast<uint32_t>(k.kind));
        ram.write_u32(hit + isct::hit::id, k.key);
        const uint32_t c = zeroed(udyn::body::contact_bytes);
        ram.write_u32(c, hit);
        // The contact is filled with marker values first. The halfword at 0x0E must be replaced in
        // every case, while the partner word at 0x10 must keep 0xDEAD when the contact is static,
        // which shows that it is left unwritten.
        ram.write_u16(c + 0x0E, 0x7777);
        ram.write_u32(c + 0x10, 0xDEAD);
        routine(udyn::udyn_classifyContact_offset, {w_, c});
        EXPECT_EQ(ram.read_u16(c + 0x0E), k.against) << k.kind << " " << std::hex << k.key;
        EXPECT_EQ(ram.read_u32(c + 0x10), k.partner) << k.kind << " " << std::hex << k.key;
    }
}

} // namespace
} // namespace dynamics_candidates_test
} // namespace engine_test

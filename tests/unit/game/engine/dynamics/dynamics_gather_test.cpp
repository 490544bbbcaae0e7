// Gathering a body's candidates: while the step's motion stays inside the gather sphere
// only the body's ranges are handed on (its pair range gathered anew on request); once
// the sphere grows everything is gathered again at the pools' ends as the body's mode
// says; a body's listed partners and their faces (cut to the pool's room); the static
// display objects on a swept sphere's way (every body's and moving object's display
// object hidden meanwhile and restored) with their faces (none for one that does not fit).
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
namespace dynamics_gather_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace dobj = game::engine::display_objects;
namespace terr = game::engine::terrain;

/// A body's eight range words: first terrain, secondary, object, pair; then the counts.
using Ranges = std::array<uint16_t, 8>;

// Answers the two swept queries itself: the segment query from swept_ids_ and the terrain query
// from terrain_found_. A test sets those two members, runs a routine, then reads what was asked
// from swept_ and flags_during_sweep_, and what was stored from guest memory.
class DynamicsGather : public CandidateWorld {
protected:
    void SetUp() override {
        CandidateWorld::SetUp();
        // The seven floats are the segment's start, its end and the radius. Only the first two are
        // read as singles; the others come as argument words and are bit-cast back. Word 7 is the
        // address that receives the list pointer, and the count goes back in r2.
        spy_behaviours()[{dobj_tag, dobj::slot::query_segment}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            swept_.push_back({args.single(0), args.single(1), std::bit_cast<float>(args.word(2)),
                              std::bit_cast<float>(args.word(3)), std::bit_cast<float>(args.word(4)),
                              std::bit_cast<float>(args.word(5)), std::bit_cast<float>(args.word(6))});
            // Copied while the query is running, because the flags are put back before the routine
            // returns and a test could not see the hidden state afterwards.
            flags_during_sweep_ = flags_;
            // One spare word keeps the allocation above zero bytes when no object is to be found.
            const uint32_t list = alloc(4 * static_cast<uint32_t>(swept_ids_.size()) + 4);
            for (uint32_t i = 0; i < swept_ids_.size(); ++i) {
                ram.write_u32(list + 4 * i, swept_ids_[i]);
            }
            game::kit::guest_word(rdram, args.word(7)) = list;
            ctx->r2 = static_cast<uint32_t>(swept_ids_.size());
        };
        // Both output addresses, words 6 and 9, get the same list and its entries are not filled
        // in: the tests look at the count this returns, not at the polygons' contents.
        spy_behaviours()[{terr_tag, terr::slot::query_sphere}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t list = alloc(4 * terrain_found_ + 4);
            game::kit::guest_word(rdram, args.word(6)) = list;
            game::kit::guest_word(rdram, args.word(9)) = list;
            ctx->r2 = terrain_found_;
        };
    }

    // Reads eight consecutive halfwords from terrain_first on, so this depends on the four firsts
    // and the four counts lying next to each other in the body, in the order given at Ranges.
    Ranges ranges(uint32_t b) {
        Ranges r{};
        for (uint32_t i = 0; i < 8; ++i) {
            r[i] = ram.read_u16(b + udyn::body::terrain_first + 2 * i);
        }
        return r;
    }
    void set_ranges(uint32_t b, const Ranges& r) {
        for (uint32_t i = 0; i < 8; ++i) {
            ram.write_u16(b + udyn::body::terrain_first + 2 * i, r[i]);
        }
    }
    /// A collider on the body whose collision object names a terrain handle.
    void give_terrain(uint32_t b, uint32_t handle) {
        // Builds the chain body, collider, collision object, terrain handle. Both records start
        // zeroed, so the handle and the link to the collision object are all they hold.
        const uint32_t c = zeroed(udyn::collider::size);
        const uint32_t object = zeroed(isct::collider::size);
        ram.write_u32(object + isct::collider::terrain_id, handle);
        ram.write_u32(c + udyn::collider::collision_object, object);
        ram.write_u32(b + udyn::body::colliders, c);
    }
    // Calls the routine with the motion's sphere (x, y, z, radius) placed in guest memory. The
    // flag is passed as a whole word, which lets a test set bits above its low byte.
    void gather(uint32_t b, std::array<float, 4> motion, uint32_t flag) {
        routine(udyn::udyn_gatherBodyContacts_offset, {b, sphere(motion), flag});
    }

    // One entry per segment query: start, end, radius. It grows over a test's passes unless the
    // test clears it.
    std::vector<std::array<float, 7>> swept_;
    std::vector<uint32_t> swept_ids_;
    std::map<uint32_t, uint8_t> flags_during_sweep_;
    uint32_t terrain_found_ = 0;
};

// The motion's sphere reaches at most 1 + 1 = 2 from the origin, well within the gather radius of
// 10, so nothing has to grow.
TEST_F(DynamicsGather, AMotionInsideTheSphereHandsOnTheBodysRangesAndRegathersPairsOnlyOnRequest) {
    const uint32_t b = add_body(5, {0, 0, 0, 10});
    add_body(7, {2, 0, 0, 1});
    faces_ = {{7, 4}};
    for (uint32_t k = 0; k < 8; ++k) {
        // Each table holds the running end of its entries' faces, so entry k covers end[k-1] up to
        // end[k]. Object entry 2 therefore covers 20 to 30, and pair entries 5 and 6 cover 15 to
        // 21.
        ram.write_u16(w_ + udyn::world::object_face_ends + 2 * k, static_cast<uint16_t>(10 * (k + 1)));
        ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * k, static_cast<uint16_t>(3 * (k + 1)));
    }
    set_pool_count(udyn::world::pair_count, 8);
    set_pool_count(udyn::world::pair_face_count, 24);
    const Ranges before{3, 1, 2, 5, 4, 2, 1, 2};
    // 0x100 is nonzero as a word but has a zero low byte, and it must not cause a regather; 1
    // must.
    for (const uint32_t flag : {0x100u, 1u}) {
        spy_calls().clear();
        set_ranges(b, before);
        gather(b, {1, 0, 0, 1}, flag);
        const bool regathered = flag == 1;
        // A regather changes only the pair words: the first becomes 8, the old pair count, and the
        // count becomes 1 for the one near body. The old pairs 5 and 6 stay in the pool, but the
        // body no longer refers to them.
        const Ranges expected = regathered ? Ranges{3, 1, 2, 8, 4, 2, 1, 1} : before;
        EXPECT_EQ(ranges(b), expected) << flag;
        EXPECT_EQ(floats_at(b + udyn::body::sphere, 4), (std::vector<float>{0, 0, 0, 10})) << "the sphere stays";
        EXPECT_TRUE(calls_to(dobj_tag, dobj::slot::query_segment).empty());
        EXPECT_TRUE(calls_to(terr_tag, terr::slot::query_sphere).empty());
        EXPECT_EQ(calls_to(dobj_tag, dobj::slot::collide_sphere).size(), regathered ? 1u : 0u);

        // The terrain range is handed on as its count, 4, and three tables each offset to polygon
        // 3: 120 bytes per polygon record and 4 per entry of the two word tables.
        const std::vector<SpyCall> terrain = calls_to(isct_tag, isct::slot::set_local_table);
        ASSERT_EQ(terrain.size(), 1u);
        EXPECT_EQ(terrain[0].registers(), (std::array<uint32_t, 4>{4, w_ + udyn::world::terrain_polygons + 120 * 3,
                                                           w_ + udyn::world::terrain_first_words + 4 * 3,
                                                           w_ + udyn::world::terrain_fourth_words + 4 * 3}));
        // The object faces go in as set 1 and the pair faces as set 2, each as a start and end
        // index with the base of its face array.
        const std::vector<SpyCall> sets = calls_to(isct_tag, isct::slot::set_local_mode);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].registers(), (std::array<uint32_t, 4>{1, 20, 30, w_ + udyn::world::object_faces}));
        // Regathered pairs are appended after the 24 faces already in the pool, and the partner
        // brings 4, giving 24 to 28. Otherwise the range is the old one, 15 to 21.
        const uint32_t pair_start = regathered ? 24 : 15;
        const uint32_t pair_end = regathered ? 28 : 21;
        EXPECT_EQ(sets[1].registers(), (std::array<uint32_t, 4>{2, pair_start, pair_end, w_ + udyn::world::pair_faces})) << flag;
    }
}

// Mode -1 gathers all four kinds, mode 0 none, and mode 1 just the one listed partner. The firsts
// are the pool counts from before the gather in every mode, even where the count stays 0.
TEST_F(DynamicsGather, AGrownSphereGathersAgainAtThePoolEndsAsTheModeSays) {
    struct Case {
        int32_t mode;
        Ranges expected;
    };
    // Pools at: 10 polygons, 2 secondary records, 3 objects, 4 pairs.
    for (const Case k : {Case{-1, {10, 2, 3, 4, 3, 1, 1, 1}}, Case{0, {10, 2, 3, 4, 0, 0, 0, 0}},
                         Case{1, {10, 2, 3, 4, 0, 0, 0, 1}}}) {
        // Each pass adds its own two bodies, so the world is emptied first; a body left from an
        // earlier pass could be gathered as another pair.
        ram.write_u32(w_ + udyn::world::body_count, 0);
        spy_calls().clear();
        face_queries_.clear();
        // The sphere has radius 1 and the motion below reaches 1.5 + 1 = 2.5 from its centre, so
        // it no longer fits and the full gather runs.
        const uint32_t b = add_body(5, {0, 0, 0, 1}, k.mode);
        const uint32_t partner = add_body(7, {2, 0, 0, 1});
        ram.write_u32(b + udyn::body::listed_bodies, partner);
        give_terrain(b, 0x7E44);
        // These three fields become the segment query's arguments: from the start position to the
        // present position, with the swept margin as the radius.
        put_floats(b + udyn::body::start_position, {0, 0, 0});
        put_floats(b + udyn::body::position, {1.5f, 0, 0});
        put_floats(b + udyn::body::swept_margin, {0.5f});
        faces_ = {{7, 2}, {0x31, 3}};
        swept_ids_ = {0x31};
        terrain_found_ = 3;
        // The four pool counts differ from one another, so a first taken from the wrong pool shows
        // up in the expected ranges.
        set_pool_count(udyn::world::terrain_polygon_count, 10);
        set_pool_count(udyn::world::secondary_count, 2);
        set_pool_count(udyn::world::object_pool_count, 3);
        set_pool_count(udyn::world::pair_count, 4);
        const game::kit::GuestRecord q(rdram(), image_of(four_cc("QERY"), get(four_cc("QERY"))));
        q.set_u32(game::engine::query_buffer::state::counter_word, 1); // the terrain's secondary records

        gather(b, {1.5f, 0, 0, 1}, 0);
        EXPECT_EQ(ranges(b), k.expected) << k.mode;
        EXPECT_GT(float_at(b + udyn::body::sphere_radius), 1.0f) << "the sphere grew";
        // The order matters to the checks by index: face query 0 belongs to the partner and query
        // 1 to the swept object. The new entries sit at the old pool counts, pair 4 and object 3.
        if (k.mode == -1) {
            // Pairs, then the objects on the way, then the terrain with the first collider's handle.
            ASSERT_EQ(face_queries_.size(), 2u);
            EXPECT_EQ(face_queries_[0].filter_id, 7u);
            EXPECT_EQ(face_queries_[1].filter_id, 0x31u);
            EXPECT_EQ(ram.read_u32(w_ + udyn::world::pair_records + 4 * 4), partner);
            EXPECT_EQ(ram.read_u32(w_ + udyn::world::object_pool + 4 * 3), 0x31u);
            ASSERT_EQ(swept_.size(), 1u);
            EXPECT_EQ(swept_[0], (std::array<float, 7>{0, 0, 0, 1.5f, 0, 0, 0.5f}));
            ASSERT_EQ(calls_to(terr_tag, terr::slot::query_sphere).size(), 1u);
            EXPECT_EQ(calls_to(terr_tag, terr::slot::query_sphere)[0].word(0), 0x7E44u);
        } else {
            EXPECT_TRUE(swept_.empty());
            EXPECT_TRUE(calls_to(terr_tag, terr::slot::query_sphere).empty());
            EXPECT_EQ(face_queries_.size(), k.mode == 0 ? 0u : 1u) << "the listed partner's faces";
        }
        // The loop's start does not clear this one. Without it the sweep recorded in mode -1 would
        // fail the emptiness check in the next pass.
        swept_.clear();
        // The ranges as gathered are the collision module's set.
        const std::vector<SpyCall> sets = calls_to(isct_tag, isct::slot::set_local_mode);
        // The last set is number 2 only when objects and pairs both have entries. In mode 1 there
        // are pairs but no objects, and the last call names set 1.
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(sets.back().word(0), k.expected[6] != 0 && k.expected[7] != 0 ? 2u : 1u);
    }
}

// The pair pool holds 30 entries and 120 faces. From 29 pairs one partner fits; from 30 none does.
// From 100 faces the first partner's 30 are cut to 20 and the second gets none, yet both count as
// added. With room for all, 10 + 4 + 4 = 18.
TEST_F(DynamicsGather, ListedPartnersFillThePairPoolAndTheirFacesAreCutToTheRoomLeft) {
    struct Case {
        uint16_t pairs_before;
        uint16_t faces_before;
        uint32_t found;
        uint32_t added;
        uint16_t faces_after;
    };
    for (const Case k : {Case{29, 0, 5, 1, 5}, Case{30, 0, 5, 0, 0}, Case{0, 100, 30, 2, 120}, Case{0, 120, 3, 2, 120},
                         Case{0, 10, 4, 2, 18}}) {
        const std::string seen = std::to_string(k.pairs_before) + " pairs, " + std::to_string(k.faces_before) +
                                 " faces, " + std::to_string(k.found) + " found";
        ram.write_u32(w_ + udyn::world::body_count, 0);
        face_queries_.clear();
        // Mode 2 goes with the two partners written to the list below, one word each.
        const uint32_t b = add_body(5, {1, 2, 3, 4}, 2);
        const uint32_t p1 = add_body(7, {50, 0, 0, 1}, -1, 3); // listed partners need not be near
        const uint32_t p2 = add_body(8, {60, 0, 0, 1}, -1, 6);
        ram.write_u32(b + udyn::body::listed_bodies, p1);
        ram.write_u32(b + udyn::body::listed_bodies + 4, p2);
        faces_ = {{7, k.found}, {8, k.found}};
        set_pool_count(udyn::world::pair_count, k.pairs_before);
        set_pool_count(udyn::world::pair_face_count, k.faces_before);
        // Cleared for each case so the mark shows this call alone. When no pair is added it must
        // stay 0.
        cells().set_s32(udyn::state::pair_face_high_water, 0);

        EXPECT_EQ(routine(udyn::udyn_gatherPairHits_offset, {b}).v0, k.added) << seen;
        EXPECT_EQ(pool_count(udyn::world::pair_count), k.pairs_before + k.added) << seen;
        EXPECT_EQ(pool_count(udyn::world::pair_face_count), k.faces_after) << seen;
        EXPECT_EQ(cells().s32(udyn::state::pair_face_high_water), k.added != 0 ? k.faces_after : 0) << seen;
        // A partner is still queried when the face pool is already full, as in the case starting
        // at 120 faces; one that finds no pair entry is not queried at all.
        ASSERT_EQ(face_queries_.size(), k.added);
        if (k.added == 0) {
            continue;
        }
        EXPECT_EQ(ram.read_u32(w_ + udyn::world::pair_records + 4 * k.pairs_before), p1);
        EXPECT_EQ(ram.read_u16(w_ + udyn::world::pair_kinds + 2 * k.pairs_before), 3u);
        EXPECT_EQ(face_queries_[0].filter_id, 7u);
        EXPECT_EQ(face_queries_[0].filter_node, 3u) << "the partner's own node";
        EXPECT_EQ(face_queries_[0].sphere, (std::array<float, 4>{1, 2, 3, 4})) << "the body's gather sphere";
        // The last added pair's end index equals the pool's new face total, also when that pair
        // got no faces.
        EXPECT_EQ(ram.read_u16(w_ + udyn::world::pair_face_ends + 2 * (k.pairs_before + k.added - 1)), k.faces_after);
        expect_queries_reset();
    }
}

// Hiding clears bit 0 of a display object's flag byte and leaves the other bits alone. The bytes
// here mix that bit with others, so a restore that writes a fixed value would be caught.
TEST_F(DynamicsGather, OnlyStaticObjectsOnTheWayAreFoundAndEveryHiddenObjectIsShownAgain) {
    add_body(5, {0, 0, 0, 3}); // the gathering body
    add_body(7, {0, 0, 0, 1});
    // This id has no entry in flags_, and the exact comparison at the end also fails if one
    // appears for it.
    add_body(0xFFFF, {0, 0, 0, 1});
    add_object(9, 0, {0, 0, 0, 1});
    // The second object meets id 9 with its bit already cleared. If that state were the last one
    // restored, the display object would stay hidden.
    add_object(9, 1, {0, 0, 0, 1}); // its display object met before
    add_object(11, 0, {0, 0, 0, 1});
    flags_ = {{5, 0x03}, {7, 0x05}, {9, 0x01}, {11, 0x02}, {0x31, 0x01}, {0x32, 0x01}};
    swept_ids_ = {0x31, 0x32};
    faces_ = {{0x31, 4}, {0x32, 6}};
    set_pool_count(udyn::world::object_pool_count, 2);
    set_pool_count(udyn::world::object_face_count, 7);
    // Entry 1's end matches the 7 faces already in the pool, so the new objects continue from a
    // consistent table.
    ram.write_u16(w_ + udyn::world::object_face_ends + 2, 7);
    const uint32_t from = new_vector({1, 2, 3});
    const uint32_t to = new_vector({4, 5, 6});
    const uint32_t g = sphere({0, 0, 0, 3});

    EXPECT_EQ(routine(udyn::udyn_gatherObjectHits_offset, {w_, from, to, 5, bits(0.75f), g}).v0, 2u);
    ASSERT_EQ(swept_.size(), 1u);
    EXPECT_EQ(swept_[0], (std::array<float, 7>{1, 2, 3, 4, 5, 6, 0.75f}));
    EXPECT_EQ(flags_during_sweep_.at(5), 0x02u);
    EXPECT_EQ(flags_during_sweep_.at(7), 0x04u);
    EXPECT_EQ(flags_during_sweep_.at(9), 0x00u);
    // Its bit 0 was clear from the start, so the sweep sees the same byte, and showing the objects
    // again must not set it.
    EXPECT_EQ(flags_during_sweep_.at(11), 0x02u);
    EXPECT_EQ(flags_, (std::map<uint32_t, uint8_t>{{5, 0x03}, {7, 0x05}, {9, 0x01}, {11, 0x02}, {0x31, 0x01},
                                                   {0x32, 0x01}}))
        << "every byte as it was";
    EXPECT_EQ(pool_words(udyn::world::object_pool, 2, 2), (std::vector<uint32_t>{0x31, 0x32}));
    ASSERT_EQ(face_queries_.size(), 2u);
    EXPECT_EQ(face_queries_[0].filter_node, 0xFFFFFFFFu);
    EXPECT_EQ(face_queries_[0].sphere, (std::array<float, 4>{0, 0, 0, 3}));
    EXPECT_EQ(face_queries_[0].output, w_ + udyn::world::object_faces + 120 * 7);
    // The face pool has 150 places and 7 are taken, which leaves 143 for the first object.
    EXPECT_EQ(face_queries_[0].output_capacity, 143);
    EXPECT_EQ(pool_words(udyn::world::object_face_pool, 7, 10),
              (std::vector<uint32_t>{face_pointer(0x31, 0), face_pointer(0x31, 1), face_pointer(0x31, 2),
                                     face_pointer(0x31, 3), face_pointer(0x32, 0), face_pointer(0x32, 1),
                                     face_pointer(0x32, 2), face_pointer(0x32, 3), face_pointer(0x32, 4),
                                     face_pointer(0x32, 5)}));
    // The ends continue from 7: 7 + 4 = 11 for the first object and 11 + 6 = 17 for the second,
    // which is also the peak checked below.
    EXPECT_EQ(ram.read_u16(w_ + udyn::world::object_face_ends + 4), 11u);
    EXPECT_EQ(ram.read_u16(w_ + udyn::world::object_face_ends + 6), 17u);
    EXPECT_EQ(cells().s32(udyn::state::object_face_high_water), 17);
    expect_queries_reset();
}

// The pool takes 50 objects. Faces go in only while the total stays below 150: from 140, 10 more
// would make exactly 150 and are dropped, while 9 make 149 and fit. An object whose faces are
// dropped is still added, its end index equal to the previous total. Listed partners differ: their
// faces are cut to fill the pool.
TEST_F(DynamicsGather, TheObjectPoolsDropWhatDoesNotFitAndNeverAPartOfAnObjectsFaces) {
    struct Case {
        uint16_t objects_before;
        uint16_t faces_before;
        uint32_t found;
        uint32_t added;
        uint16_t faces_after;
        uint16_t first_end;
    };
    for (const Case k : {Case{48, 0, 10, 2, 20, 10}, Case{50, 0, 10, 0, 0, 0}, Case{0, 140, 10, 3, 140, 140},
                         Case{0, 140, 9, 3, 149, 149}}) {
        const std::string seen = std::to_string(k.objects_before) + " objects, " + std::to_string(k.faces_before) +
                                 " faces, " + std::to_string(k.found) + " found";
        face_queries_.clear();
        swept_ids_ = {0x31, 0x32, 0x33};
        faces_ = {{0x31, k.found}, {0x32, k.found}, {0x33, k.found}};
        set_pool_count(udyn::world::object_pool_count, k.objects_before);
        set_pool_count(udyn::world::object_face_count, k.faces_before);
        cells().set_s32(udyn::state::object_face_high_water, 0);
        EXPECT_EQ(routine(udyn::udyn_gatherObjectHits_offset,
                          {w_, new_vector({0, 0, 0}), new_vector({1, 0, 0}), 0xFFFF, bits(1.0f), sphere({0, 0, 0, 2})})
                      .v0,
                  k.added)
            << seen;
        EXPECT_EQ(pool_count(udyn::world::object_pool_count), k.objects_before + k.added) << seen;
        EXPECT_EQ(pool_count(udyn::world::object_face_count), k.faces_after) << seen;
        // With the object pool full no end index is written for this call, so there is nothing to
        // compare.
        if (k.added != 0) {
            EXPECT_EQ(ram.read_u16(w_ + udyn::world::object_face_ends + 2 * k.objects_before), k.first_end)
                << "its end index: " << seen;
            // Only a lower bound is asked of the peak here, unlike the exact check in the test
            // before.
            EXPECT_GE(cells().s32(udyn::state::object_face_high_water), k.faces_after) << seen;
        }
    }
}

// The second pass finds fewer faces than the first, 2 and 1 against 5 and 4. A peak kept across
// the reload would still read 5 and 4, so equal values prove that the words began again.
TEST_F(DynamicsGather, TheGatherersRunAtEveryLoadAddressAndAReloadStartsTheirPeakWordsAfresh) {
    const uint32_t first_image = image();
    for (const bool reloaded : {false, true}) {
        // The world's body and pool counts are reset by hand between the passes, so each peak
        // equals the faces found in that pass alone.
        ram.write_u32(w_ + udyn::world::body_count, 0);
        set_pool_count(udyn::world::pair_count, 0);
        set_pool_count(udyn::world::pair_face_count, 0);
        set_pool_count(udyn::world::object_pool_count, 0);
        set_pool_count(udyn::world::object_face_count, 0);
        const uint32_t b = add_body(5, {0, 0, 0, 3}, 1);
        // At distance 9 the partner lies outside the body's sphere of radius 3 and is gathered
        // because it is listed.
        const uint32_t partner = add_body(7, {9, 0, 0, 1});
        ram.write_u32(b + udyn::body::listed_bodies, partner);
        faces_ = {{7, reloaded ? 2u : 5u}, {0x31, reloaded ? 1u : 4u}};
        swept_ids_ = {0x31};
        EXPECT_EQ(slot(udyn::slot::gather_pair_hits, {b}).v0, 1u);
        EXPECT_EQ(slot(udyn::slot::gather_object_hits,
                       {w_, new_vector({0, 0, 0}), new_vector({1, 0, 0}), 5, bits(1.0f), sphere({0, 0, 0, 3})})
                      .v0,
                  1u);
        EXPECT_EQ(cells().s32(udyn::state::pair_face_high_water), reloaded ? 2 : 5) << "a peak of this load";
        EXPECT_EQ(cells().s32(udyn::state::object_face_high_water), reloaded ? 1 : 4);
        if (!reloaded) {
            // The module is loaded again before the second pass, and the check on the image
            // address makes sure that pass really runs at a different place.
            unload_module();
            load_module();
            EXPECT_NE(image(), first_image);
        }
    }
}

TEST_F(DynamicsGather, TheSecondaryAccessorsGiveTheBodysCountAndFirstRecord) {
    const uint32_t b = add_body(5, {0, 0, 0, 1});
    // Word 1 is the first secondary record and word 5 the secondary count; the other ranges are
    // zero, so reading a neighbouring word would give 0. Records are 40 bytes apart, which puts
    // record 6 at 240 bytes into the array.
    set_ranges(b, {0, 6, 0, 0, 0, 3, 0, 0});
    EXPECT_EQ(slot(udyn::slot::get_secondary_candidate_count, {b}).v0, 3u);
    EXPECT_EQ(slot(udyn::slot::get_first_secondary_candidate, {b}).v0, w_ + udyn::world::secondary_records + 40 * 6);
}

} // namespace
} // namespace dynamics_gather_test
} // namespace engine_test

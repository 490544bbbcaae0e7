// A body's segment: its earliest crossing with the faces of its pair partners (the move
// taken relative to each moving partner, marked in the hit) and static objects, from the
// image's best fraction; recovery that ends the reference point 0.1 units out along the
// (plane-projected) normal, turns terrain of surface type 4 into a trigger that moves
// nothing, and lets the body's filter veto; and the clamp back onto the gather sphere.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "candidate_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_segment_contacts_test {
namespace {

namespace isct = game::engine::collision_queries;

// Runs the module's segment search, penetration recovery and sphere clamp on bodies laid out in
// guest memory, with the collision queries answered from tables the tests fill. Selecting a face
// range stores its key in selected_, and a later mode 2 query looks that key up in by_range_,
// while other modes go to by_mode_. A crossing found this way is written into the caller's hit and
// then passes through the acceptance behaviour, which keeps the earliest. The tests therefore fill
// the tables and candidate pools before they call a routine, and afterwards read the returned
// value, the guest records and the recorded calls.
constexpr uint32_t callback_tag = four_cc("MODL");
// Slots under callback_tag. The trigger test gives the body's pass callback this one and its
// filter the next, so that calls to the two can be counted apart.
constexpr uint32_t hook_slot = 6;
constexpr uint32_t filter_slot = 7;

/// What the segment query of one selected face range (by its start) or terrain mode meets.
struct Crossing {
    int32_t kind;
    uint32_t key;
    // Fraction along the queried segment, 0 at its start and 1 at its end. Values above 1 are used
    // on purpose, to offer a crossing beyond the end.
    float t;
    // Left at zero in the earliest-crossing test, which still expects the true point there: the
    // routine has to work it out from t and the segment.
    std::array<float, 3> point;
    std::array<float, 3> normal;
};

class DynamicsSegmentContacts : public CandidateWorld {
protected:
    // Names the two routines of the module itself that the tests deal with: the acceptance gets
    // its behaviour in SetUp, and the display sync has its calls counted by the clamp test.
    DynamicsSegmentContacts()
        : CandidateWorld({udyn::udyn_colliderAcceptHit_offset, udyn::udyn_bodySyncDisplay_offset}) {}

    void SetUp() override {
        CandidateWorld::SetUp();
        // The collider-less acceptance: a crossing earlier than the best and after the start.
        own_behaviours()[udyn::udyn_colliderAcceptHit_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Recorded before the comparison below, so refused crossings are listed too, and the
            // best stored here is the one that stood before this offer.
            offers_.push_back({args.word(0), game::kit::guest_f32(rdram, args.word(2)), args.word(4), args.word(5)});
            const float t = game::kit::guest_f32(rdram, args.word(3) + isct::hit::t);
            // Both comparisons are strict: a crossing at the very start or level with the best is
            // refused. From a best of 1.25, offers of 0.7 and then 0.3 are both taken, and the
            // best ends at 0.3.
            if (t > 0.0f && t < game::kit::guest_f32(rdram, args.word(2))) {
                // The hit and the best fraction must change together, as the next offer is judged
                // by the fraction alone. The limit is the best and not 1, so a hit with t 1.125
                // can be kept here.
                game::kit::copy_guest_bytes(rdram, args.word(1), args.word(3), isct::hit::size);
                game::kit::guest_put_f32(rdram, args.word(2), t);
                ctx->r2 = 1;
            }
        };
        // The selected range by its start, the object pool's from 1000 on.
        spy_behaviours()[{isct_tag, isct::slot::set_local_mode}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Both pools number their faces from 0, so the offset keeps them apart: pair faces
            // from 3 give key 3, object faces from 0 give key 1000. The range's end takes no part
            // in the key.
            selected_ = (args.word(3) == w_ + udyn::world::object_faces ? object_range : 0) + args.word(1);
        };
        spy_behaviours()[{isct_tag, isct::slot::segment_nearest}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t seg = args.word(0);
            // Copied at the time of the query, because the routine shifts the start for a moving
            // partner and puts it back later. Reading the body after the call would show just the
            // restored start.
            seen_starts_.push_back(floats_at(seg + isct::segment::start, 3));
            const uint32_t what = args.word(1);
            const auto found = what == 2 ? by_range_.find(selected_) : by_mode_.find(what);
            // A miss leaves the hit and r2 untouched. The iterator has to be compared with the end
            // of the same map it came from, hence the second choice on the mode.
            if (found == (what == 2 ? by_range_.end() : by_mode_.end())) {
                return;
            }
            const Crossing& c = found->second;
            const game::kit::GuestRecord h(rdram, args.word(4));
            h.set_s32(isct::hit::kind, c.kind);
            h.set_u32(isct::hit::id, c.key);
            // Cleared so that the moving-partner bit 0x20, if a test finds it in the hit, can only
            // have been set by the routine after the query.
            h.set_u32(isct::hit::aux0, 0);
            h.set_f32(isct::hit::t, c.t);
            put_floats(h.address() + isct::hit::point, {c.point[0], c.point[1], c.point[2]});
            put_floats(h.address() + isct::hit::normal, {c.normal[0], c.normal[1], c.normal[2]});
            ctx->r2 = 1;
        };
    }

    /// The body's segment from `start` to `end`.
    void set_segment(uint32_t b, std::array<float, 3> start, std::array<float, 3> end) {
        // The segment runs from start_centre to centre, so its end is the body's present reference
        // point, the one that recovery and the clamp move.
        put_floats(b + udyn::body::start_centre, {start[0], start[1], start[2]});
        put_floats(b + udyn::body::centre, {end[0], end[1], end[2]});
    }
    /// A pair candidate of the partner's kind whose step moved it by `moved`, its faces ending at `end`.
    void add_pair(uint16_t kind, std::array<float, 3> moved, uint16_t end) {
        const uint32_t partner = zeroed(udyn::body::size);
        // The step's transform lies at a different offset in the two partner records: kind 2 uses
        // the kinematic layout, other kinds the body layout. A wrong choice would leave the
        // partner looking unmoved.
        const uint32_t relative = partner + (kind == 2 ? udyn::kinematic::relative : udyn::body::relative);
        const std::vector<float> m = moved_pose(moved[0], moved[1], moved[2]);
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(relative + 4 * i, bits(m[i]));
        }
        // The old count is the index of the new entry in three parallel arrays: record address,
        // kind and face end.
        const uint16_t k = pool_count(udyn::world::pair_count);
        ram.write_u32(w_ + udyn::world::pair_records + 4 * k, partner);
        ram.write_u16(w_ + udyn::world::pair_kinds + 2 * k, kind);
        // Ends are exclusive and cumulative, and a pair's faces start where the previous pair's
        // end. Adding ends 3 and then 5 gives [0, 3) and [3, 5), so pairs must be added in
        // ascending order of their ends.
        ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * k, end);
        set_pool_count(udyn::world::pair_count, static_cast<uint16_t>(k + 1));
    }
    // Works as for pairs, but with a face end alone: static objects have no step to take into
    // account, so no partner record is made.
    void add_object_candidate(uint16_t end) {
        const uint16_t k = pool_count(udyn::world::object_pool_count);
        ram.write_u16(w_ + udyn::world::object_face_ends + 2 * k, end);
        set_pool_count(udyn::world::object_pool_count, static_cast<uint16_t>(k + 1));
    }
    // Searches all candidates present at the time of the call, since both pool counts are read
    // here; add them first. The segment is passed as the address of the body's centre, and the
    // result is nonzero when a crossing within the segment was found.
    uint32_t find(uint32_t b, uint32_t hit, uint32_t object = 0) {
        return routine(udyn::udyn_findSegmentContact_offset,
                       {w_, b + udyn::body::centre, 5, hit, 0, pool_count(udyn::world::pair_count), 0,
                        pool_count(udyn::world::object_pool_count), object})
            .v0;
    }

    static constexpr uint32_t object_range = 1000;

    struct Offer {
        uint32_t collider;
        float best;
        uint32_t element;
        uint32_t end_point;
    };
    std::vector<Offer> offers_;
    // Matches no key in by_range_, so a mode 2 query made before a range is selected meets
    // nothing.
    uint32_t selected_ = 0xFFFFFFFFu;
    std::map<uint32_t, Crossing> by_range_; // segment queries of the faces, by the selected range's start
    std::map<uint32_t, Crossing> by_mode_;  // segment queries of the terrain, by mode
    std::vector<std::vector<float>> seen_starts_;
};

TEST_F(DynamicsSegmentContacts, ABodyThatDidNotMoveCrossesNothing) {
    const uint32_t b = add_body(5, {0, 0, 0, 5});
    set_segment(b, {1, 2, 3}, {1, 2, 3});
    add_object_candidate(4);
    // A crossing lies ready for the object's faces, so the zero result below comes from the
    // missing movement and not from an empty table.
    by_range_[object_range] = {2, 0x31, 0.5f, {1, 2, 3}, {0, 0, 1}};
    const uint32_t hit = zeroed(isct::hit::size);
    EXPECT_EQ(find(b, hit), 0u);
    // Asks for more than a zero result: with start and end equal, neither a query nor a range
    // selection may be made.
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::segment_nearest).empty());
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::set_local_mode).empty());
}

TEST_F(DynamicsSegmentContacts, TheEarliestCrossingWinsWithItsPointOnTheSegmentUsedForIt) {
    const float initial = image_float(udyn::state::initial_segment_fraction);
    // The cases depend on this value: 1.125 and 1.375 lie on either side of it, one kept in the
    // hit and the other refused.
    ASSERT_EQ(initial, 1.25f) << "the synthetic image's initial best";
    struct Case {
        std::string name;
        std::map<uint32_t, Crossing> crossings; // by face range start
        uint32_t found;
        float t; // of the crossing the hit keeps, 0 for none
        std::array<double, 3> point;
        bool moving_partner;
    };
    // Pair 0: a body moved by (0, 1, 0), faces [0, 3); pair 1: an object moved by (0, 0, 2),
    // faces [3, 5); object candidate: faces [0, 4) of the object pool.
    const std::vector<Case> cases = {
        {"pairs at 0.7 and 0.3", {{0, {2, 1, 0.7f, {}, {0, 0, 1}}}, {3, {2, 2, 0.3f, {}, {0, 0, 1}}}}, 1, 0.3f,
         {0.3 * 10, 0.0, 2.0 + 0.3 * -2.0}, true},
        {"a pair at 0.7, an object at 0.5", {{0, {2, 1, 0.7f, {}, {0, 0, 1}}}, {object_range, {2, 3, 0.5f, {}, {1, 0, 0}}}}, 1,
         0.5f, {5.0, 0.0, 0.0}, false},
        // Earlier than the image's best, so kept, yet past the segment's end.
        {"past the end", {{0, {2, 1, 1.125f, {}, {0, 0, 1}}}}, 0, 1.125f, {}, false},
        {"past the image's best", {{0, {2, 1, 1.375f, {}, {0, 0, 1}}}}, 0, 0.0f, {}, false},
    };
    for (const Case& k : cases) {
        // The cases share one world, so bodies, pools and records are emptied; otherwise the face
        // ranges and the call counts below would run on from the case before.
        ram.write_u32(w_ + udyn::world::body_count, 0);
        set_pool_count(udyn::world::pair_count, 0);
        set_pool_count(udyn::world::object_pool_count, 0);
        offers_.clear();
        spy_calls().clear();
        seen_starts_.clear();
        by_range_.clear();
        const uint32_t b = add_body(5, {0, 0, 0, 20});
        set_segment(b, {0, 0, 0}, {10, 0, 0});
        add_pair(3, {0, 1, 0}, 3);
        add_pair(2, {0, 0, 2}, 5);
        add_object_candidate(4);
        by_range_.insert(k.crossings.begin(), k.crossings.end());
        const uint32_t hit = zeroed(isct::hit::size);
        // Never read as an object here. The number is passed through and has to come back as the
        // first argument of merge_touched.
        const uint32_t object = 0x4C00;
        EXPECT_EQ(find(b, hit, object), k.found) << k.name;

        // Each pair's faces alone, the segment's start where that partner's step took it.
        const std::vector<SpyCall> sets = calls_to(isct_tag, isct::slot::set_local_mode);
        ASSERT_EQ(sets.size(), 3u) << k.name;
        // The second and third registers are the range's first face and its exclusive end, the
        // fourth the pool it indexes.
        EXPECT_EQ(sets[0].registers(), (std::array<uint32_t, 4>{1, 0, 3, w_ + udyn::world::pair_faces}));
        EXPECT_EQ(sets[1].registers(), (std::array<uint32_t, 4>{1, 3, 5, w_ + udyn::world::pair_faces}));
        EXPECT_EQ(sets[2].registers(), (std::array<uint32_t, 4>{1, 0, 4, w_ + udyn::world::object_faces}));
        ASSERT_EQ(seen_starts_.size(), 3u);
        // The body's start (0, 0, 0) plus the partner's move (0, 1, 0). Shifting the start by the
        // move lets the partner's faces be tested where they ended the step.
        EXPECT_EQ(seen_starts_[0], (std::vector<float>{0, 1, 0}));
        EXPECT_EQ(seen_starts_[1], (std::vector<float>{0, 0, 2}));
        EXPECT_EQ(seen_starts_[2], (std::vector<float>{0, 0, 0})) << "the start put back for the objects";
        // The shift is made in the body's own record, so it must be undone there as well, or later
        // steps would start from a false position.
        EXPECT_EQ(floats_at(b + udyn::body::start_centre, 3), (std::vector<float>{0, 0, 0}));
        const std::vector<SpyCall> noted = calls_to(isct_tag, isct::slot::merge_touched);
        // Expected once in all four cases, including the two that find nothing, as these checks
        // come before the early continue.
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].word(0), object);
        EXPECT_EQ(noted[0].word(1), 2u);
        ASSERT_FALSE(offers_.empty());
        EXPECT_EQ(offers_[0].best, initial);
        for (const Offer& o : offers_) {
            EXPECT_EQ(o.collider, 0u);
            EXPECT_EQ(o.element, 0xFFFFFFFFu);
            EXPECT_EQ(o.end_point, 0u);
        }
        // Separates two kinds of zero result. At 1.125 the hit is filled although nothing is
        // reported, so a caller must go by the result and not by the hit; at 1.375 the hit stays
        // as zeroed.
        EXPECT_EQ(float_at(hit + isct::hit::t), k.t) << "the kept crossing: " << k.name;
        if (k.found == 0) {
            continue;
        }
        // For the pair at 0.3 the segment runs from the shifted start (0, 0, 2) to (10, 0, 0),
        // which gives (3, 0, 1.4). With the unshifted start z would be 0.
        const std::vector<float> p = floats_at(hit + isct::hit::point, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], k.point[i], 1e-6) << k.name << " coordinate " << i;
        }
        // Set when the winner is a pair partner, clear when it is a static object, even if a
        // pair's crossing was accepted before it.
        EXPECT_EQ((ram.read_u32(hit + isct::hit::aux0) & 0x20u) != 0, k.moving_partner) << k.name;
    }
}

TEST_F(DynamicsSegmentContacts, RecoveryEndsTheReferencePointOneTenthOutAlongTheNormal) {
    struct Case {
        bool plane;
        std::array<double, 3> normal; // of the push-out, a unit vector
    };
    for (const Case k : {Case{false, {0, 0.6, 0.8}}, Case{true, {0, 1, 0}}}) {
        ram.write_u32(w_ + udyn::world::body_count, 0);
        set_pool_count(udyn::world::object_pool_count, 0);
        spy_calls().clear();
        const uint32_t b = add_body(5, {0, 0, 0, 50}, 0);
        set_segment(b, {0, 0, 4}, {0, 0, -1});
        // Kept different from the centre, so that the check below can tell a translation shifted
        // by the move from one overwritten with the new centre.
        put_floats(b + udyn::body::position, {7, 8, 9});
        // With the flag set, the part of the normal along the axis is dropped and the rest made a
        // unit again: (0, 0.6, 0.8) loses its z, leaves (0, 0.6, 0) and becomes (0, 1, 0).
        ram.write_u16(b + udyn::body::plane_flag, k.plane ? 1 : 0);
        put_floats(b + udyn::body::plane_axis, {0, 0, 1});
        add_object_candidate(4);
        ram.write_u16(b + udyn::body::object_length, 1);
        by_range_[object_range] = {2, 0x31, 0.75f, {0, 0, 0}, {0, 0.6f, 0.8f}};
        const uint32_t hit = zeroed(isct::hit::size);
        EXPECT_EQ(slot(udyn::slot::resolve_penetration, {b, hit}).v0, 1u) << k.plane;

        // The point where the segment crossed, the moved reference point 0.1 beyond it.
        const std::vector<float> p = floats_at(hit + isct::hit::point, 3);
        const std::vector<float> c = floats_at(b + udyn::body::centre, 3);
        const std::vector<float> position = floats_at(b + udyn::body::position, 3);
        const std::array<double, 3> start{0, 0, -1};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c[i], p[i] + 0.1 * k.normal[i], 1e-6) << k.plane << " " << i;
            // Despite its name, start is the segment's end, where the reference point stood before
            // recovery. At fraction 0.75 the crossing is at z 4 - 0.75 * 5 = 0.25, so without the
            // plane z moves by 1.25 + 0.08 = 1.33, from 9 to 10.33.
            const double moved = (double{p[i]} - start[i]) + 0.1 * k.normal[i];
            EXPECT_NEAR(position[i], (i == 0 ? 7 : i == 1 ? 8 : 9) + moved, 1e-5) << "the translation row follows";
        }
        const std::vector<SpyCall> oriented = calls_to(isct_tag, isct::slot::hit_face_towards);
        ASSERT_EQ(oriented.size(), 1u);
        EXPECT_EQ(oriented[0].word(0), hit);
        EXPECT_EQ(oriented[0].word(1), b + udyn::body::start_centre);
        // The body's own ranges are the collision module's set again afterwards.
        const std::vector<SpyCall> sets = calls_to(isct_tag, isct::slot::set_local_mode);
        // One selection for the single query and one that sets the body's own range again at the
        // end.
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets.back().registers(), (std::array<uint32_t, 4>{1, 0, 4, w_ + udyn::world::object_faces}));
        EXPECT_TRUE(calls_to(isct_tag, isct::slot::segment_nearest).size() == 1u) << "mode 0: no terrain queries";
    }
}

TEST_F(DynamicsSegmentContacts, TerrainOfTheTriggerTypeMovesNothingAndTheFilterCanVetoAContact) {
    struct Case {
        std::string name;
        uint32_t surface_type_is_4;
        bool refuses;
        uint32_t result;
    };
    for (const Case& k : {Case{"a trigger", 1, false, 0}, Case{"terrain", 0, false, 1},
                          Case{"terrain refused", 0, true, 0}}) {
        ram.write_u32(w_ + udyn::world::body_count, 0);
        spy_calls().clear();
        const uint32_t b = body_on_terrain(-1);
        set_segment(b, {0, 0, 1}, {0, 0, -1});
        // Equal to the segment's end, so body and pose agree before the call.
        put_floats(b + udyn::body::position, {0, 0, -1});
        give_callback(b, udyn::callback::collision_pass, hook_slot, 0x4444);
        give_callback(b, udyn::callback::hit_filter, filter_slot, 0x7777);
        by_mode_.clear();
        // Answers mode 1 alone. The mode 8 query, which comes first, finds no entry and so misses.
        by_mode_[1] = {1, 0x123, 0.5f, {0, 0, 0}, {0, 0, 1}};
        // The case is captured by value because the behaviour stays registered after the loop
        // variable is gone.
        spy_behaviours()[{isct_tag, isct::slot::tri_has_texture_kind}] = [k](uint8_t*, trelic_context* ctx) {
            ctx->r2 = k.surface_type_is_4;
        };
        spy_behaviours()[{callback_tag, filter_slot}] = [k](uint8_t* rdram, trelic_context* ctx) {
            // Writes to the record just to refuse. In the other case the field is left as the
            // routine handed it over, so a filter that does nothing lets the contact stand.
            if (k.refuses) {
                game::kit::guest_put_u16(rdram, game::kit::Arguments(rdram, ctx).word(0) + udyn::filter_record::accept,
                                         0);
            }
        };
        const uint32_t hit = zeroed(isct::hit::size);
        EXPECT_EQ(slot(udyn::slot::resolve_penetration, {b, hit}).v0, k.result) << k.name;

        const std::vector<SpyCall> queries = calls_to(isct_tag, isct::slot::segment_nearest);
        ASSERT_EQ(queries.size(), 2u) << "the terrain objects, then the polygons";
        EXPECT_EQ(queries[0].registers(), (std::array<uint32_t, 4>{b + udyn::body::centre, 8, 5, 0x7E44}));
        EXPECT_EQ(queries[1].registers(), (std::array<uint32_t, 4>{b + udyn::body::centre, 1, 5, 0x7E44}));
        const bool trigger = k.surface_type_is_4 == 1;
        // Exactly one of the two callbacks runs: a trigger is reported to the pass callback and
        // never reaches the filter, while ordinary terrain goes to the filter alone.
        EXPECT_EQ(calls_to(callback_tag, hook_slot).size(), trigger ? 1u : 0u) << k.name;
        EXPECT_EQ(calls_to(callback_tag, filter_slot).size(), trigger ? 0u : 1u) << k.name;
        if (trigger) {
            // The query wrote kind 1, so the routine itself has turned the hit into kind 4.
            EXPECT_EQ(ram.read_u32(hit + isct::hit::kind), 4u);
            // The stored fraction is 1 although the crossing was at 0.5: a trigger does not
            // shorten the body's move.
            EXPECT_EQ(float_at(b + udyn::body::trigger_fraction), 1.0f);
            EXPECT_EQ(floats_at(b + udyn::body::trigger_point, 3), (std::vector<float>{0, 0, 0}));
            const std::vector<SpyCall> surface = calls_to(isct_tag, isct::slot::tri_has_texture_kind);
            ASSERT_EQ(surface.size(), 1u);
            EXPECT_EQ(surface[0].word(0), 0x7E44u);
            EXPECT_EQ(surface[0].word(1), 0x123u);
            EXPECT_EQ(surface[0].word(2), 4u);
            EXPECT_EQ(calls_to(callback_tag, hook_slot)[0].word(1), 0x4444u);
        }
        const std::vector<float> c = floats_at(b + udyn::body::centre, 3);
        if (k.result == 0) {
            EXPECT_EQ(c, (std::vector<float>{0, 0, -1})) << "not moved: " << k.name;
            // A trigger and a vetoed contact both end before the hit is faced towards the start,
            // so neither reaches the push-out.
            EXPECT_TRUE(calls_to(isct_tag, isct::slot::hit_face_towards).empty());
        } else {
            EXPECT_NEAR(c[2], 0.1f, 1e-6f);
            EXPECT_EQ(calls_to(isct_tag, isct::slot::hit_face_towards)[0].word(2), 0x7E44u);
        }
    }
}

TEST_F(DynamicsSegmentContacts, ABodyOutsideItsShrunkSphereIsPulledBackOntoItAlongTheSegment) {
    const float margin = image_float(udyn::state::gather_clamp_margin);
    // The radii below rely on this value: 5.625 - 0.625 leaves a limit of exactly 5.
    ASSERT_EQ(margin, 0.625f) << "the synthetic image's margin";
    struct Case {
        std::array<float, 3> start;
        std::array<float, 3> end;
        uint32_t result;
    };
    // Sphere at (1, 2, 3), radius 5.625: the clamp keeps within 5.
    for (const Case k : {Case{{1, 2, 3}, {3, 2, 3}, 0}, Case{{1, 2, 3}, {7, 5, 3}, 1}, Case{{2, 1, 3}, {1, 2, 9.5f}, 1},
                         Case{{1, 2, 3}, {1, 2, 8}, 1}}) {
        own_calls().clear();
        ram.write_u32(w_ + udyn::world::body_count, 0);
        const uint32_t b = add_body(5, {1, 2, 3, 5.625f});
        set_segment(b, k.start, k.end);
        // Unlike any centre in the cases, so an untouched translation and a rewritten one cannot
        // be confused.
        put_floats(b + udyn::body::position, {40, 41, 42});
        const std::vector<float> pose_before = matrix_at(b + udyn::body::pose);
        EXPECT_EQ(slot(udyn::slot::clamp_to_gather_sphere, {b}).v0, k.result);
        const std::vector<float> c = floats_at(b + udyn::body::centre, 3);
        // Inside the limit nothing may change: neither centre nor translation, and the display is
        // not synced.
        if (k.result == 0) {
            EXPECT_EQ(c, (std::vector<float>{k.end[0], k.end[1], k.end[2]}));
            EXPECT_EQ(floats_at(b + udyn::body::position, 3), (std::vector<float>{40, 41, 42}));
            EXPECT_TRUE(own_calls_to(udyn::udyn_bodySyncDisplay_offset).empty());
            continue;
        }
        // The reference in double precision: the later root of |q + t e - C| = R.
        const double R = 5.0;
        const double e[3] = {double{k.end[0]} - k.start[0], double{k.end[1]} - k.start[1],
                             double{k.end[2]} - k.start[2]};
        const double d[3] = {double{k.start[0]} - 1, double{k.start[1]} - 2, double{k.start[2]} - 3};
        const double a = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        const double bb = 2 * (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]);
        const double cc = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - R * R;
        // The starts that reach this line are inside the sphere, so cc is negative and the roots
        // have opposite signs; the plus sign picks the one ahead. For the end (7, 5, 3), a = 45,
        // bb = 0 and cc = -25 give t of about 0.745 and the point (5.47, 4.24, 3).
        const double t = (-bb + std::sqrt(bb * bb - 4 * a * cc)) / (2 * a);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c[i], k.start[i] + t * e[i], 1e-5) << i;
        }
        EXPECT_NEAR(std::hypot(c[0] - 1.0, c[1] - 2.0, c[2] - 3.0), R, 1e-5);
        // Differs from recovery, which adds the move to the old translation: here 40, 41, 42 are
        // replaced by the clamped point.
        EXPECT_EQ(floats_at(b + udyn::body::position, 3), c) << "the translation row takes the point";
        EXPECT_EQ(own_calls_to(udyn::udyn_bodySyncDisplay_offset).size(), 1u);
        // The step's relative transform: the start pose (identity here) to the pose now.
        const std::vector<float> relative = matrix_at(b + udyn::body::relative);
        // Elements 12 to 14 are the translation row. With an identity start pose the relative
        // transform equals the present pose, so they match the new centre.
        EXPECT_EQ(relative[12], c[0]);
        EXPECT_EQ(relative[13], c[1]);
        EXPECT_EQ(relative[14], c[2]);
        (void)pose_before;
    }
}

TEST_F(DynamicsSegmentContacts, AStartOutsideTheShrunkSphereGoesNoFurtherBackThanTheStart) {
    const uint32_t b = add_body(5, {0, 0, 0, 2.625f});
    // The line meets the radius 2 sphere at x 2 and x -2, fractions -1 and -5, both behind the
    // start. The body is then put at the start, still outside the sphere, and the result is 1 all
    // the same.
    set_segment(b, {3, 0, 0}, {4, 0, 0}); // both outside radius 2: no crossing in [0, 1]
    EXPECT_EQ(slot(udyn::slot::clamp_to_gather_sphere, {b}).v0, 1u);
    EXPECT_EQ(floats_at(b + udyn::body::centre, 3), (std::vector<float>{3, 0, 0}));
    set_segment(b, {0, 0, 0}, {0, 0, 0}); // a point that did not move cannot be brought back either
    // Moves the sphere's centre and keeps its radius, which leaves the body 5 away from it. With
    // no direction to move along, the quadratic's leading term is 0, yet the centre must stay a
    // finite (0, 0, 0).
    put_floats(b + udyn::body::sphere, {0, 0, 5});
    EXPECT_EQ(slot(udyn::slot::clamp_to_gather_sphere, {b}).v0, 1u);
    EXPECT_EQ(floats_at(b + udyn::body::centre, 3), (std::vector<float>{0, 0, 0}));
}

} // namespace
} // namespace dynamics_segment_contacts_test
} // namespace engine_test

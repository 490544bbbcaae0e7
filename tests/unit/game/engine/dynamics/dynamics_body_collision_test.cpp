// A body's collision pass on a collider whose hits a test gives: nothing to resolve, a
// trigger that only reports, the whole-body hit's push-out alone; the contact list taking
// each element's points by the image's table (2, 1, 1), deepest first and three at most,
// written back as contacts, links and the first touch; opposite normals turned towards the
// body; a collider's veto of a key; and the failures (too many touch groups, no push-out,
// still overlapping). The push-out solvers and the sorted insert stand in at their offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "candidate_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_body_collision_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace contact = udyn::contact;

// Spied calls are looked up by tag and slot together, so each callback the tests install under
// this tag needs a slot number of its own; 11 and 12 are taken further down.
constexpr uint32_t callback_tag = four_cc("MODL");
constexpr uint32_t hook_slot = 6;
constexpr uint32_t end_of_step_slot = 9;
constexpr uint32_t veto_slot = 10;
constexpr uint32_t elements = 3;

/// One hit of the collider's query.
struct Hit {
    // 4 makes the hit a trigger, which is reported and not resolved. The tests use 1 for ordinary
    // hits and 2 where the hit belongs to another body.
    int32_t kind;
    uint32_t key;
    // Goes into the hit list's separate segment index array, not into the hit record, so it has no
    // effect on a whole-body hit.
    uint32_t element;
    std::array<float, 3> point;
    std::array<float, 3> normal;
};

/// What the push-out solver was handed.
struct PushOut {
    // Both solvers log into one list; the offset tells which of them ran.
    uint32_t offset;
    // Word 3 is the push direction, 4 the push distances, 5 the depths, 6 the point addresses, 7
    // the normal addresses and 8 the number of contacts. Word 0 depends on the solver: the number
    // of touch groups when pivoting, the address of the axis when turning about one.
    std::array<uint32_t, 10> words;
    // Read out at the moment of the call. The words above stay raw, so a test that follows one of
    // them as a pointer sees memory as it is after the pass.
    std::vector<float> direction;
};

// Fixture with one body, one collider and three elements in guest memory. A test sets the members
// below, calls pass() and then reads the body's records and the logged calls. The substitutes look
// at the members when they are called, so a test can change an answer between two passes without
// installing anything again.
class BodyCollision : public CandidateWorld {
protected:
    // Routines listed here can be answered through own_behaviours and counted through
    // own_calls_to. Some, such as the gather, the display sync and the force solver, get no
    // behaviour in this fixture and are only counted.
    BodyCollision()
        : CandidateWorld({udyn::udyn_gatherBodyContacts_offset, udyn::udyn_findSegmentContact_offset,
                          udyn::udyn_selectCandidateRanges_offset, udyn::udyn_colliderNotifyEvent_offset,
                          udyn::udyn_pushOutOfContact_offset, udyn::udyn_clampToGatherSphere_offset,
                          udyn::udyn_probeBodyContact_offset, udyn::udyn_classifyContact_offset,
                          udyn::udyn_bodySyncDisplay_offset, udyn::udyn_colliderProbe_offset,
                          udyn::udyn_getBodyPartEntry_offset, udyn::udyn_getBodyPartHit_offset,
                          // the push-out and impulse solvers answer as the test sets them
                          udyn::udyn_insertContactSorted_offset, udyn::udyn_pushOutPivoting_offset,
                          udyn::udyn_pushOutAboutAxis_offset, udyn::udyn_solveContactForces_offset}) {}

    void SetUp() override {
        CandidateWorld::SetUp();
        // The sorted insert as the push-out code keeps its list: descending push distance,
        // at most 3 - reserved entries.
        own_behaviours()[udyn::udyn_insertContactSorted_offset] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The low half of word 0 is the number of places kept free for touch groups. Two
            // reserved places leave room for one contact; three leave none, and the test on the
            // position below then refuses the entry before capacity - 1 is ever formed.
            const uint32_t capacity = 3 - (args.word(0) & 0xFFFFu);
            const float t = std::bit_cast<float>(args.word(1));
            const uint32_t count_at = args.word(9);
            const uint32_t count = game::kit::guest_u16(rdram, count_at);
            uint32_t at = 0;
            // Equal distances stay in front of the newcomer, so among equally deep points the one
            // offered first keeps the better place.
            while (at < count && game::kit::guest_f32(rdram, args.word(5) + 4 * at) >= t) {
                ++at;
            }
            // An entry that would land behind the last place is refused with all bits set, and
            // neither the lists nor the count change.
            if (at >= capacity) {
                ctx->r2 = 0xFFFFFFFFu;
                return;
            }
            // With room left the tail moves into the free place. With a full list of three, last
            // is 2, so entry 1 is copied over entry 2 and the shallowest contact drops out.
            const uint32_t last = std::min(count, capacity - 1);
            // Runs downwards so that each word is copied on before it is overwritten.
            for (uint32_t m = last; m > at; --m) {
                // Four parallel lists share one index; shifting them together keeps a distance
                // with its depth, point and normal.
                for (uint32_t list = 5; list < 9; ++list) {
                    game::kit::guest_word(rdram, args.word(list) + 4 * m) =
                        game::kit::guest_word(rdram, args.word(list) + 4 * (m - 1));
                }
            }
            // Arguments 1 to 4 are the new entry's values for the lists in arguments 5 to 8, hence
            // list - 4.
            for (uint32_t list = 5; list < 9; ++list) {
                game::kit::guest_word(rdram, args.word(list) + 4 * at) = args.word(list - 4);
            }
            // The count grows by one until it reaches the capacity; from then on an insert
            // replaces an entry.
            game::kit::guest_put_u16(rdram, count_at, static_cast<uint16_t>(std::min(count + 1, capacity)));
            ctx->r2 = at;
        };
        for (const uint32_t offset : {udyn::udyn_pushOutPivoting_offset, udyn::udyn_pushOutAboutAxis_offset}) {
            // The offset is captured by value because the loop variable ends with its round. b_ is
            // reached through this, since it gets its address only later in SetUp.
            own_behaviours()[offset] = [this, offset](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                // The push moves the body up by the solver's step.
                const uint32_t z = b_ + udyn::body::position + 8;
                // With the default push_up_ of zero the body stays where it was; the sharing test
                // needs a real move and sets 0.5.
                game::kit::guest_put_f32(rdram, z, game::kit::guest_f32(rdram, z) + push_up_);
                PushOut seen{offset, {}, floats_at(args.word(3), 3)};
                for (uint32_t i = 0; i < 10; ++i) {
                    seen.words[i] = args.word(i);
                }
                push_outs_.push_back(seen);
                ctx->r2 = push_out_result_;
            };
        }
        // A non-zero answer means the body still overlaps after its push-out, which makes the pass
        // fail.
        own_behaviours()[udyn::udyn_probeBodyContact_offset] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = still_overlaps_;
        };
        own_behaviours()[udyn::udyn_pushOutOfContact_offset] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = whole_body_pushed_;
        };
        // Contacts count as touching static geometry unless a test replaces this behaviour, as the
        // sharing test does to name another body.
        own_behaviours()[udyn::udyn_classifyContact_offset] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_put_u16(rdram, game::kit::Arguments(rdram, ctx).word(1) + contact::against,
                                     contact::static_geometry);
        };
        own_behaviours()[udyn::udyn_findSegmentContact_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            if (whole_body_.has_value()) {
                // The hit lies halfway along the query. The trigger test relies on this 0.5 when
                // it works out the fraction of the whole step.
                write_hit(rdram, game::kit::Arguments(rdram, ctx).word(3), *whole_body_, 0.5f);
                ctx->r2 = 1;
            }
        };
        // Acts as the collider's query: it fills the hit list inside the collision object. The
        // records are written afresh from hits_ on each run, so a normal the pass has turned in
        // place does not leak into the next pass.
        spy_behaviours()[{isct_tag, isct::slot::collider_run}] = [this](uint8_t* rdram, trelic_context*) {
            const uint32_t list = object_ + isct::collider::hits;
            game::kit::guest_word(rdram, list + isct::hit_list::count) = static_cast<uint32_t>(hits_.size());
            for (uint32_t k = 0; k < hits_.size(); ++k) {
                write_hit(rdram, isct::hit_list::entry(list, k), hits_[k], 0.25f);
                game::kit::guest_word(rdram, list + isct::hit_list::segment_index + 4 * k) = hits_[k].element;
            }
        };

        b_ = body_on_terrain(0);
        collider_ = ram.read_u32(b_ + udyn::body::colliders);
        object_ = ram.read_u32(collider_ + udyn::collider::collision_object);
        // The collider must point at the same list the query above fills, or the pass would not
        // see the hits.
        ram.write_u32(collider_ + udyn::collider::hit_list, object_ + isct::collider::hits);
        shape_ = zeroed(isct::shape::size);
        ram.write_u32(object_ + isct::collider::shape, shape_);
        for (uint32_t e = 0; e < elements; ++e) {
            // Room for an element's two points of three floats each, the second at +12. Tests
            // recognise a point by this address.
            points_[e] = zeroed(0x1C);
            ram.write_u32(shape_ + isct::shape::segments + 4 * e, points_[e]);
        }
        // The step under test goes from z = 2 down to z = 1, so the body ends above the surfaces
        // the tests put near z = 0.
        put_pose(b_ + udyn::body::pose, moved_pose(0, 0, 1));
        put_pose(b_ + udyn::body::start_pose, moved_pose(0, 0, 2));
        put_pose(b_ + udyn::body::inverse_orientation, identity_pose());
        put_floats(b_ + udyn::body::centre_offset_length, {0.25f}); // inside the dead band: centre = position
    }

    // Writes 16 floats as raw words, so m must hold a full four by four matrix.
    void put_pose(uint32_t at, const std::vector<float>& m) {
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(at + 4 * i, bits(m[i]));
        }
    }
    static void write_hit(uint8_t* rdram, uint32_t h, const Hit& hit, float t) {
        const game::kit::GuestRecord r(rdram, h);
        r.set_s32(isct::hit::kind, hit.kind);
        r.set_u32(isct::hit::id, hit.key);
        // Cleared so that a flag found here after the pass was set by the pass itself.
        r.set_u32(isct::hit::aux0, 0);
        r.set_f32(isct::hit::t, t);
        for (uint32_t i = 0; i < 3; ++i) {
            r.set_f32(isct::hit::point + 4 * i, hit.point[i]);
            r.set_f32(isct::hit::normal + 4 * i, hit.normal[i]);
        }
    }
    /// Element e: its feature kind and the world heights of its two points.
    void set_element(uint32_t e, int32_t feature, float z0, float z1) {
        ram.write_u32(shape_ + isct::shape::codes + 4 * e, static_cast<uint32_t>(feature));
        const uint32_t world = isct::shape::world_of(shape_, e);
        // Both points lie on the z axis. Against a surface through the origin with its normal up,
        // a height of -0.5 is therefore a depth of 0.5.
        put_floats(world, {0, 0, z0, 0, 0, z1});
    }
    // Runs one collision pass and returns its result: 0 for nothing to resolve, 1 for resolved, 2
    // for failed. The blend is the part of the step already used up, so hit fractions are mapped
    // onto what remains. Of the last word, the gather receives the low byte, 1.
    uint32_t pass(float blend = 0.25f) {
        return routine(udyn::udyn_resolveBodyCollision_offset, {b_, 0, 0, 0, 0, bits(blend), 0x101}).v0;
    }
    uint32_t hit_address(uint32_t k) const { return isct::hit_list::entry(object_ + isct::collider::hits, k); }
    // Fills one remembered touch on the fixture's collider. State 1 asks the pass to test the
    // touch again, state 3 keeps it untested. The end point is set to 0, so a test that wants
    // point 1 must write it afterwards, and touch_count has to be set separately.
    void set_touch(uint32_t t, uint32_t element, uint16_t state, std::array<float, 3> direction) {
        ram.write_u32(b_ + udyn::body::touch_elements + 4 * t, element);
        ram.write_u16(b_ + udyn::body::touch_end_points + 2 * t, 0);
        ram.write_u32(b_ + udyn::body::touch_colliders + 4 * t, collider_);
        ram.write_u16(b_ + udyn::body::touch_states + 2 * t, state);
        put_floats(b_ + udyn::body::touch_directions + 12 * t, {direction[0], direction[1], direction[2]});
    }
    /// The contacts written back, as (hit index, element, point).
    std::vector<std::array<uint32_t, 3>> contacts() {
        std::vector<std::array<uint32_t, 3>> out;
        for (uint32_t c = 0; c < ram.read_u32(b_ + udyn::body::contact_count); ++c) {
            const uint32_t rec = b_ + udyn::body::contacts + contact::size * c;
            // Turns the stored hit address back into an index: entries lie isct::hit::size apart,
            // counted from entry 0.
            out.push_back({(ram.read_u32(rec + contact::hit) - hit_address(0)) / isct::hit::size,
                           ram.read_u32(rec + contact::element), ram.read_u16(rec + contact::end_point)});
            // Checked here so that each test reading contacts also proves their collider without
            // repeating it.
            EXPECT_EQ(ram.read_u32(rec + contact::collider), collider_);
        }
        return out;
    }

    uint32_t b_ = 0, collider_ = 0, object_ = 0, shape_ = 0;
    std::array<uint32_t, elements> points_{};
    std::vector<Hit> hits_;
    // Empty means that the whole-body query finds nothing.
    std::optional<Hit> whole_body_;
    std::vector<PushOut> push_outs_;
    // This default and the zero in still_overlaps_ let a pass succeed; a test changes them to
    // provoke a failure.
    uint32_t push_out_result_ = 1;
    float push_up_ = 0.0f;
    uint32_t still_overlaps_ = 0;
    uint32_t whole_body_pushed_ = 0;
};

// hits_ stays empty, so the pass falls back on the whole-body hit. The trigger case also offers a
// successful push-out, to show that the pass does not ask for one: its result stays 0.
TEST_F(BodyCollision, WithoutCollectedHitsTheWholeBodyHitDecides) {
    struct Case {
        std::string name;
        std::optional<Hit> whole_body;
        uint32_t pushed;
        uint32_t result;
    };
    const std::vector<Case> cases = {
        {"nothing", std::nullopt, 0, 0},
        {"a trigger", Hit{4, 0x21, 0, {1, 2, 3}, {0, 0, 1}}, 1, 0},
        {"pushed out", Hit{1, 0x22, 0, {0, 0, 0}, {0, 0, 1}}, 1, 1},
        {"not pushed out", Hit{1, 0x22, 0, {0, 0, 0}, {0, 0, 1}}, 0, 2},
    };
    give_callback(b_, udyn::callback::collision_pass, hook_slot, 0);
    for (const Case& k : cases) {
        // The logs add up over passes, and the counts below are meant for a single case.
        own_calls().clear();
        spy_calls().clear();
        whole_body_ = k.whole_body;
        whole_body_pushed_ = k.pushed;
        // A fraction no hit can produce, so an unchanged -1 proves that nothing was reported.
        put_floats(b_ + udyn::body::trigger_fraction, {-1});
        EXPECT_EQ(pass(), k.result) << k.name;
        const bool trigger = k.whole_body.has_value() && k.whole_body->kind == 4;
        // The hit's 0.5 applies to the 0.75 of the step left after the blend of 0.25, which gives
        // 0.625.
        EXPECT_EQ(float_at(b_ + udyn::body::trigger_fraction), trigger ? 0.25f + 0.75f * 0.5f : -1.0f) << k.name;
        EXPECT_EQ(calls_to(callback_tag, hook_slot).size(), trigger ? 1u : 0u) << k.name;
        if (trigger) {
            EXPECT_EQ(floats_at(b_ + udyn::body::trigger_point, 3), (std::vector<float>{1, 2, 3}));
        }
        const bool pushed_at_all = k.whole_body.has_value() && !trigger;
        EXPECT_EQ(own_calls_to(udyn::udyn_pushOutOfContact_offset).size(), pushed_at_all ? 1u : 0u) << k.name;
        // The display follows the body only when a push-out has moved it; a failed pass leaves it
        // alone.
        EXPECT_EQ(own_calls_to(udyn::udyn_bodySyncDisplay_offset).size(), k.result == 1 ? 1u : 0u) << k.name;
        EXPECT_TRUE(push_outs_.empty());
        // The set-up: the gather with the mode's low byte, the collider put at the pose.
        const auto gathered = own_calls_to(udyn::udyn_gatherBodyContacts_offset);
        ASSERT_EQ(gathered.size(), 1u);
        EXPECT_EQ(gathered[0].word(2), 1u);
        const auto placed = calls_to(isct_tag, isct::slot::collider_set_matrix);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].word(0), object_);
        EXPECT_EQ(placed[0].word(1), 3u);
        EXPECT_EQ(placed[0].word(2), b_ + udyn::body::pose);
    }
}

TEST_F(BodyCollision, TheContactListTakesEachElementsPointsByTheTableDeepestFirst) {
    ASSERT_EQ(cells().u16(udyn::state::end_points_per_element), 2u) << "the synthetic image's table (2, 1, 1)";
    // Feature kinds 0, 1 and 2; the surface at z = 0 with the normal up.
    set_element(0, 0, -0.5f, -0.25f);
    // Point 0 here at -0.75 and element 2's point 1 at -1 are the deepest of the six, yet the
    // table leaves both out. If it were ignored, they would head the list.
    set_element(1, 1, -0.75f, -0.125f);
    set_element(2, 2, -0.375f, -1.0f);
    hits_ = {{1, 0x10, 0, {0, 0, 0}, {0, 0, 1}}, {1, 0x11, 1, {0, 0, 0}, {0, 0, 1}}, {1, 0x12, 2, {0, 0, 0}, {0, 0, 1}}};
    // Added to each depth: 0.5, 0.375, 0.25 and 0.125 become 0.5625, 0.4375, 0.3125 and 0.1875,
    // and the last finds no place among three. These are exact binary fractions, so the test can
    // compare for equality.
    put_floats(b_ + udyn::body::contact_tolerance, {0.0625f});
    ram.write_u16(b_ + udyn::body::skip_known_touches, 1);
    give_callback(b_, udyn::callback::end_of_step, end_of_step_slot, 0);
    EXPECT_EQ(pass(), 1u);

    // Kind 0 gives both points, kind 1 point 1, kind 2 point 0: of the four, the three deepest.
    EXPECT_EQ(contacts(), (std::vector<std::array<uint32_t, 3>>{{0, 0, 0}, {2, 2, 0}, {0, 0, 1}}));
    ASSERT_EQ(push_outs_.size(), 1u);
    const PushOut& p = push_outs_[0];
    EXPECT_EQ(p.offset, udyn::udyn_pushOutPivoting_offset);
    EXPECT_EQ(p.words[0], 0u) << "no touch groups";
    EXPECT_EQ(p.words[1], b_ + udyn::body::pose);
    EXPECT_EQ(p.words[2], b_ + udyn::body::inverse_orientation);
    EXPECT_EQ(p.direction, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(p.words[8], 3u);
    EXPECT_EQ(p.words[9], 0u) << "element points without their own-normal flag";
    EXPECT_EQ(floats_at(p.words[5], 3), (std::vector<float>{0.5625f, 0.4375f, 0.3125f})) << "depths with the tolerance";
    // The list holds addresses of the elements' own point records, in the same order as the
    // depths; the third is element 0's second point.
    EXPECT_EQ(ram.read_u32(p.words[6]), points_[0]);
    EXPECT_EQ(ram.read_u32(p.words[6] + 4), points_[2]);
    EXPECT_EQ(ram.read_u32(p.words[6] + 8), points_[0] + 12);

    // Written back: three links, the first contact remembered as a touch, the solver run.
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::link_count), 3u);
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::link_hits + 4), hit_address(2));
    // Three contacts leave a single touch, taken from the deepest one on element 0.
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_count), 1u);
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_elements), 0u);
    EXPECT_EQ(ram.read_u16(b_ + udyn::body::touch_states), 1u);
    EXPECT_EQ(own_calls_to(udyn::udyn_classifyContact_offset).size(), 3u);
    EXPECT_EQ(own_calls_to(udyn::udyn_solveContactForces_offset).size(), 1u);
    const auto probed = own_calls_to(udyn::udyn_probeBodyContact_offset);
    ASSERT_EQ(probed.size(), 1u);
    EXPECT_EQ(probed[0].word(1), 1u);
    EXPECT_EQ(probed[0].word(2), bits(0.25f));
}

TEST_F(BodyCollision, OppositeNormalsAreTurnedTowardsTheBodyAndAVetoedKeyTakesItsLaterHits) {
    set_element(0, 0, -0.5f, -0.5f);
    // The surface of hit 1 is at z = 0.5. With its normal down, this point at 0.75 would count as
    // 0.25 deep; with the normal turned up it is 0.25 clear.
    set_element(1, 2, 0.75f, 0.75f);
    // Lies 0.25 below its surface, so it would be a contact if the callback did not refuse its
    // key.
    set_element(2, 2, -0.25f, -0.25f);
    // The body stands at z = 1; hit 1's normal points away from it.
    hits_ = {{1, 0x10, 0, {0, 0, 0}, {0, 0, 1}},
             {1, 0x11, 1, {0, 0, 0.5f}, {0, 0, -1}},
             {1, 0x66, 2, {0, 0, 0}, {0, 0, 1}},
             {1, 0x66, 2, {0, 0, 0}, {0, 0, 1}}};
    ram.write_u32(collider_ + udyn::collider::callbacks + 16, game::kit::export_slot(rdram(), get(callback_tag), veto_slot));
    spy_behaviours()[{callback_tag, veto_slot}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t event = game::kit::Arguments(rdram, ctx).word(0);
        // The first word of the event is the address of the hit, through which the callback reads
        // the key.
        if (game::kit::guest_word(rdram, game::kit::guest_word(rdram, event) + isct::hit::id) == 0x66) {
            // Clearing accept refuses the hit; for other keys the callback leaves the field as the
            // pass filled it.
            game::kit::guest_put_u16(rdram, event + udyn::filter_record::accept, 0);
        }
    };
    EXPECT_EQ(pass(), 1u);
    EXPECT_EQ(calls_to(callback_tag, veto_slot).size(), 3u) << "the second hit of the vetoed key is not asked about";
    EXPECT_EQ(floats_at(hit_address(1) + isct::hit::normal, 3), (std::vector<float>{0, 0, 1}));
    ASSERT_EQ(push_outs_.size(), 1u);
    EXPECT_EQ(push_outs_[0].direction, (std::vector<float>{0, 0, 1}));
    // Element 1's point lies above hit 1's surface once its normal is up: only element 0 is a contact.
    EXPECT_EQ(contacts(), (std::vector<std::array<uint32_t, 3>>{{0, 0, 0}, {0, 0, 1}}));
}

// The three cases stop the pass at successive stages: before the solver, at the solver's answer,
// and at the check after the contacts are written back. The force solver must not run in any of
// them.
TEST_F(BodyCollision, APassFailsOnTooManyTouchGroupsNoPushOutOrAnOverlapLeft) {
    struct Case {
        std::string name;
        bool three_groups;
        uint32_t push_out;
        uint32_t overlaps;
    };
    set_element(0, 0, -0.5f, -0.25f);
    hits_ = {{1, 0x10, 0, {0, 0, 0}, {0, 0, 1}}};
    for (const Case& k : {Case{"three touch groups", true, 1, 0}, Case{"no push-out", false, 0, 0},
                          Case{"still overlapping", false, 1, 1}}) {
        push_outs_.clear();
        own_calls().clear();
        push_out_result_ = k.push_out;
        still_overlaps_ = k.overlaps;
        // Counts this set-up cannot produce, so that a later 7 or 4 shows the field was left
        // alone.
        ram.write_u32(b_ + udyn::body::contact_count, 7);
        ram.write_u32(b_ + udyn::body::link_count, 4);
        ram.write_u16(b_ + udyn::body::skip_known_touches, k.three_groups ? 1 : 0);
        // The loop below fills the touch records in each case, but with a count of 0 they are not
        // taken up.
        ram.write_u32(b_ + udyn::body::touch_count, k.three_groups ? 3 : 0);
        // At right angles to one another, so no two share a group; three groups use up the three
        // places and leave none for a contact.
        const std::array<std::array<float, 3>, 3> directions{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        for (uint32_t t = 0; t < 3; ++t) {
            ram.write_u16(b_ + udyn::body::touch_states + 2 * t, 3); // kept without a re-test
            ram.write_u32(b_ + udyn::body::touch_colliders + 4 * t, collider_);
            ram.write_u32(b_ + udyn::body::touch_elements + 4 * t, 0);
            put_floats(b_ + udyn::body::touch_directions + 12 * t, {directions[t][0], directions[t][1], directions[t][2]});
        }
        EXPECT_EQ(pass(), 2u) << k.name;
        EXPECT_EQ(push_outs_.size(), k.three_groups ? 0u : 1u) << k.name;
        // Too many groups end the pass before the links are touched, leaving 4. A refused push-out
        // comes after they were emptied, giving 0. A remaining overlap is found after both
        // contacts were linked, giving 2.
        EXPECT_EQ(ram.read_u32(b_ + udyn::body::link_count), k.three_groups ? 4u : k.push_out == 0 ? 0u : 2u) << k.name;
        EXPECT_EQ(ram.read_u32(b_ + udyn::body::contact_count), k.push_out == 0 || k.three_groups ? 7u : 2u)
            << "a failed push-out leaves the last contacts: " << k.name;
        EXPECT_TRUE(own_calls_to(udyn::udyn_solveContactForces_offset).empty()) << k.name;
    }
}

TEST_F(BodyCollision, RememberedTouchesAreReTestedRebuiltAndHandedOnAfterTheContacts) {
    // Depths of 0.5 and 0.25 grow by the tolerance to 0.625 and 0.375. Two touch groups leave one
    // place, so only the deeper point stays.
    set_element(0, 0, -0.5f, -0.25f);
    set_element(1, 0, 0, 0);
    set_element(2, 0, 0, 0);
    hits_ = {{1, 0x10, 0, {0, 0, 0}, {0, 0, 1}}};
    ram.write_u16(b_ + udyn::body::skip_known_touches, 1);
    put_floats(b_ + udyn::body::contact_tolerance, {0.125f});
    ram.write_u32(b_ + udyn::body::touch_count, 4);
    set_touch(0, 1, 1, {0, 0, 1}); // re-tested and found again
    set_touch(1, 0, 1, {0, 0, 1}); // confirmed by the fresh hit on element 0: that hit's contact now
    set_touch(2, 2, 1, {0, 1, 0}); // re-tested and gone
    set_touch(3, 2, 3, {1, 0, 0}); // kept without a re-test
    // Finds only element 1 again. Word 1 is the element, word 2 the hit record to fill and word 3
    // the fraction.
    own_behaviours()[udyn::udyn_colliderProbe_offset] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        if (args.word(1) == 1) {
            const uint32_t normal = args.word(2) + isct::hit::normal;
            game::kit::guest_put_f32(rdram, normal, 0.0f);
            game::kit::guest_put_f32(rdram, normal + 4, 0.125f);
            // The cosine with the remembered direction (0, 0, 1) is 0.9921875: a slightly
            // different normal, so an overwritten direction would show.
            game::kit::guest_put_f32(rdram, normal + 8, 0.9921875f);
            game::kit::guest_put_f32(rdram, args.word(3), 1.0f);
            ctx->r2 = 1;
        }
    };
    EXPECT_EQ(pass(), 1u);

    const auto probes = own_calls_to(udyn::udyn_colliderProbe_offset);
    ASSERT_EQ(probes.size(), 2u) << "the two remembered touches no hit confirmed";
    EXPECT_EQ(probes[0].word(0), collider_);
    EXPECT_EQ(probes[0].word(1), 1u);
    EXPECT_EQ(probes[1].word(1), 2u);
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_count), 2u);
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_elements), 1u);
    // Touches 1 and 2 are gone and the rest close up, so the former touch 3 now sits in place 1.
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_elements + 4), 2u);
    EXPECT_EQ(ram.read_u16(b_ + udyn::body::touch_states), 1u);
    EXPECT_EQ(ram.read_u16(b_ + udyn::body::touch_states + 2), 3u);
    EXPECT_EQ(floats_at(b_ + udyn::body::touch_directions, 3), (std::vector<float>{0, 0, 1}))
        << "within the image's re-test tolerance the direction stays";

    // Two direction groups reserve two places: one contact, then the two touches.
    ASSERT_EQ(push_outs_.size(), 1u);
    const PushOut& p = push_outs_[0];
    EXPECT_EQ(p.words[0], 2u);
    EXPECT_EQ(p.words[8], 1u);
    // The touches follow the contact with zero distance and zero depth: they hold the body in
    // place and ask for no push.
    EXPECT_EQ(floats_at(p.words[4], 3), (std::vector<float>{0.625f, 0, 0}));
    EXPECT_EQ(floats_at(p.words[5], 3), (std::vector<float>{0.625f, 0, 0}));
    EXPECT_EQ(ram.read_u32(p.words[6]), points_[0]);
    EXPECT_EQ(ram.read_u32(p.words[6] + 4), points_[1]);
    EXPECT_EQ(ram.read_u32(p.words[6] + 8), points_[2]);
    EXPECT_EQ(ram.read_u32(p.words[7] + 4), b_ + udyn::body::touch_directions);
    EXPECT_EQ(ram.read_u32(p.words[7] + 8), b_ + udyn::body::touch_directions + 12);
}

TEST_F(BodyCollision, AKeptTouchGroupGivesItsMemberNearestTheContactsOrTurnsTheBodyAboutItsDirection) {
    ASSERT_EQ(image_float(udyn::state::plane_axis_margin), 0.125f);
    // Two contacts from element 0's points; three touches kept without a re-test, of one
    // direction group, so that contacts and touches reach four.
    set_element(0, 0, -0.5f, -0.25f);
    put_floats(points_[0], {2, 0, 0, 2, 0, 0}); // the contacts' point records: their mean (2, 0, 0)
    put_floats(points_[1], {5, 0, 0, 4, 0, 0});
    put_floats(points_[2], {2.5f, 0, 0});
    ram.write_u16(b_ + udyn::body::skip_known_touches, 1);
    ram.write_u32(b_ + udyn::body::touch_count, 3);
    struct Case {
        std::string name;
        std::array<float, 3> normal;
        std::array<float, 3> touch_direction;
    };
    // The tilted normal has a cosine of 0.1 with the touch direction (0, 1, 0), below the 0.125
    // asserted above. It is still large enough for the push to change visibly when that part is
    // removed.
    const float tilt = 0.1f, upright = std::sqrt(1.0f - tilt * tilt);
    for (const Case& k : {Case{"along the push: the nearest member", {0, 0, 1}, {0, 0, 1}},
                          Case{"across the push: an axis", {0, tilt, upright}, {0, 1, 0}}}) {
        SCOPED_TRACE(k.name);
        push_outs_.clear();
        hits_ = {{1, 0x10, 0, {0, 0, 0}, k.normal}};
        // The distances noted beside these touches are squared: from a mean x of 2, the points at
        // 5, 2.5 and 4 give 9, 0.25 and 4.
        set_touch(0, 1, 3, k.touch_direction); // (5, 0, 0): 9 from the mean
        set_touch(1, 2, 3, k.touch_direction); // (2.5, 0, 0): 0.25
        set_touch(2, 1, 3, k.touch_direction);
        // Has to follow set_touch, which resets the end point to 0.
        ram.write_u16(b_ + udyn::body::touch_end_points + 4, 1); // (4, 0, 0): 4
        EXPECT_EQ(pass(), 1u);
        ASSERT_EQ(push_outs_.size(), 1u);
        const PushOut& p = push_outs_[0];
        EXPECT_EQ(p.words[8], 2u);
        const std::vector<float> depths = floats_at(p.words[5], 2);
        if (k.touch_direction[1] == 0.0f) {
            EXPECT_EQ(p.offset, udyn::udyn_pushOutPivoting_offset);
            EXPECT_EQ(p.words[0], 1u);
            // Entry 2 comes right after the two contacts and holds touch 1, the nearest member;
            // the other two are not passed on.
            EXPECT_EQ(ram.read_u32(p.words[6] + 8), points_[2]);
            EXPECT_EQ(ram.read_u32(p.words[7] + 8), b_ + udyn::body::touch_directions + 12);
            continue;
        }
        // The push turns about the group's first touch: its direction is the axis, the push
        // loses its part along it, and each contact's push distance follows the new push.
        EXPECT_EQ(p.offset, udyn::udyn_pushOutAboutAxis_offset);
        EXPECT_EQ(p.words[0], b_ + udyn::body::touch_directions);
        EXPECT_NEAR(p.direction[0], 0.0f, 1e-6f);
        EXPECT_NEAR(p.direction[1], 0.0f, 1e-6f);
        EXPECT_NEAR(p.direction[2], 1.0f, 1e-6f);
        const std::vector<float> pushes = floats_at(p.words[4], 2);
        for (uint32_t c = 0; c < 2; ++c) {
            const std::vector<float> n = floats_at(ram.read_u32(p.words[7] + 4 * c), 3);
            // The quotient below is compared exactly, so the sum is bracketed in a fixed order;
            // adding the terms differently could round to another value.
            const float along = (p.direction[0] * n[0] + p.direction[1] * n[1]) + p.direction[2] * n[2];
            EXPECT_NEAR(along, upright, 1e-6f);
            // The turned push meets the normal at a cosine of about 0.995, so the body must travel
            // depth / 0.995 to clear the same depth.
            EXPECT_EQ(pushes[c], depths[c] / along) << c;
            EXPECT_NE(pushes[c], depths[c]) << c;
        }
    }
}

TEST_F(BodyCollision, APlanarBodyTurnsAboutItsPlaneAxisOnlyWhenItsHitCountsAsAWall) {
    set_element(0, 0, -0.5f, -0.25f);
    hits_ = {{1, 0x10, 0, {0, 0, 0}, {0.6f, 0, 0.8f}}};
    ram.write_u16(b_ + udyn::body::plane_flag, 1);
    put_floats(b_ + udyn::body::plane_axis, {1, 0, 0});
    // The axis' z is not above the normal's: the second threshold decides against the
    // cosine 0.6 of normal and axis.
    for (const float threshold : {0.75f, 0.5f}) {
        SCOPED_TRACE(threshold);
        push_outs_.clear();
        // Writes two neighbouring thresholds. The first is the same in both rounds, so only the
        // second can account for their different outcomes.
        put_floats(b_ + udyn::body::plane_first, {2.0f, threshold});
        EXPECT_EQ(pass(), 1u);
        ASSERT_EQ(push_outs_.size(), 1u);
        if (threshold > 0.6f) {
            EXPECT_EQ(push_outs_[0].offset, udyn::udyn_pushOutAboutAxis_offset);
            EXPECT_EQ(push_outs_[0].words[0], b_ + udyn::body::plane_axis);
            // Without its part along the axis (1, 0, 0) the normal (0.6, 0, 0.8) is (0, 0, 0.8),
            // which has length 1 again as (0, 0, 1).
            EXPECT_EQ(floats_at(hit_address(0) + isct::hit::normal, 3), (std::vector<float>{0, 0, 1}))
                << "a wall's normal is turned into the plane";
        } else {
            EXPECT_EQ(push_outs_[0].offset, udyn::udyn_pushOutPivoting_offset);
        }
    }
}

// The move is shared only if the partner has not moved in its own pass and does not differ from
// the body in being planar.
TEST_F(BodyCollision, AMoveAgainstOneStillBodyIsSharedWithIt) {
    ASSERT_EQ(image_float(udyn::state::shared_plane_cosine), 0.75f) << "the synthetic image's least cosine";
    struct Case {
        std::string name;
        uint16_t partner_result;
        bool partner_planar;
        std::array<float, 3> partner_axis;
        bool shared;
    };
    set_element(0, 2, -0.5f, 0);
    hits_ = {{2, 0x31, 0, {0, 0, 0}, {0, 0, 1}}};
    push_up_ = 0.5f;
    for (const Case& k : {Case{"still, no planes", 0, false, {}, true}, Case{"moved itself", 2, false, {}, false},
                          Case{"only the partner planar", 0, true, {0, 0, 1}, false}}) {
        own_calls().clear();
        // A new partner for each case, so a move shared in one case does not show in the next.
        const uint32_t q = zeroed(udyn::body::size);
        put_pose(q + udyn::body::pose, moved_pose(4, 0, 0));
        // Equal to the pose, so the partner's own step is zero and what relative holds later comes
        // from the sharing.
        put_pose(q + udyn::body::start_pose, moved_pose(4, 0, 0));
        ram.write_u16(q + udyn::body::collision_result, k.partner_result);
        ram.write_u16(q + udyn::body::plane_flag, k.partner_planar ? 1 : 0);
        put_floats(q + udyn::body::plane_axis, {k.partner_axis[0], k.partner_axis[1], k.partner_axis[2]});
        // Replaces the static answer from SetUp. It captures the partner's address by value and so
        // must be installed again for each new partner.
        own_behaviours()[udyn::udyn_classifyContact_offset] = [q](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t record = game::kit::Arguments(rdram, ctx).word(1);
            game::kit::guest_put_u16(rdram, record + contact::against, contact::other_body);
            game::kit::guest_word(rdram, record + contact::other) = q;
        };
        // The previous pass moved the body, so each case puts it back at z = 1.
        put_pose(b_ + udyn::body::pose, moved_pose(0, 0, 1));
        EXPECT_EQ(pass(), 1u) << k.name;
        // Pushed up by 0.5 from the pose after the whole-body query: each takes back half of it.
        EXPECT_EQ(floats_at(b_ + udyn::body::position, 3), (std::vector<float>{0, 0, k.shared ? 1.25f : 1.5f}))
            << k.name;
        // The separation is still 0.5 in the shared case: the body keeps 0.25 upwards and the
        // partner goes 0.25 downwards, with its x of 4 unchanged.
        EXPECT_EQ(floats_at(q + udyn::body::position, 3), (std::vector<float>{4, 0, k.shared ? -0.25f : 0.0f}))
            << k.name;
        const auto synced = own_calls_to(udyn::udyn_bodySyncDisplay_offset);
        ASSERT_EQ(synced.size(), k.shared ? 2u : 1u) << k.name;
        // A partner that was moved is synced before the body itself.
        EXPECT_EQ(synced[0].word(0), k.shared ? q : b_);
        EXPECT_EQ(float_at(q + udyn::body::relative + 56), k.shared ? -0.25f : 0.0f) << "the partner's step follows";
    }
}

TEST_F(BodyCollision, AnElementPointInsideAnotherBodysPartMovesToTheFaceItEnteredOrIsDropped) {
    constexpr uint32_t point_inside = 11;
    constexpr uint32_t segment_entry = 12;
    struct Case {
        std::string name;
        uint32_t inside;
        uint32_t first_entry;  // point from its remembered place
        uint32_t second_entry; // from outside the face back to the point
        uint32_t result;
    };
    // Element 0, feature kind 0: point 0 at the world origin, 0.5 below the hit's surface.
    set_element(0, 0, -0.5f, 0);
    ram.write_u16(b_ + udyn::body::pair_length, 1);
    const uint32_t q = zeroed(udyn::body::size);
    ram.write_u32(q + udyn::body::display_object, 0x31);
    put_floats(q + udyn::body::reach, {1.5f});
    const uint32_t part = zeroed(0x78);
    // With an identity matrix the part's own coordinates equal world coordinates, so the expected
    // point can be worked out directly.
    put_pose(part + isct::query_record::matrix, identity_pose());
    own_behaviours()[udyn::udyn_getBodyPartEntry_offset] = [q](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_put_u16(rdram, args.word(3), 3);
        game::kit::guest_word(rdram, args.word(4)) = q;
        ctx->r2 = 1;
    };
    own_behaviours()[udyn::udyn_getBodyPartHit_offset] = [part](uint8_t*, trelic_context* ctx) { ctx->r2 = part; };
    // Gives the entered face a normal pointing up, different from the hit's own, so the
    // replacement can be seen.
    spy_behaviours()[{isct_tag, isct::slot::record_axis}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t normal = game::kit::Arguments(rdram, ctx).word(2);
        game::kit::guest_put_f32(rdram, normal, 0.0f);
        game::kit::guest_put_f32(rdram, normal + 4, 0.0f);
        game::kit::guest_put_f32(rdram, normal + 8, 1.0f);
    };
    // A point outside the part is dropped at once. For a point inside, both entry queries must
    // answer 1: the second case gets 2 from the first of them and is dropped, the third gets 1
    // twice and is moved.
    for (const Case& k : {Case{"outside the part", 0, 0, 0, 0}, Case{"no face entered", 1, 2, 0, 0},
                          Case{"entered through a face", 1, 1, 1, 1}}) {
        push_outs_.clear();
        spy_calls().clear();
        // The point and normal are far from the expected result, so values left over from the
        // query would be noticed.
        hits_ = {{2, 0x31, 0, {5, 5, 5}, {0, 1, 0}}};
        // Counts the entry queries of this case. The callback below holds it by reference and may
        // therefore run only within this round; the next round installs its own.
        uint32_t entries = 0;
        spy_behaviours()[{callback_tag, point_inside}] = [k](uint8_t*, trelic_context* ctx) { ctx->r2 = k.inside; };
        spy_behaviours()[{callback_tag, segment_entry}] = [k, &entries](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::guest_put_f32(rdram, args.word(7), 0.25f);
            game::kit::guest_put_u16(rdram, args.word(9), 3);
            // The first query of a case gets first_entry, a later one second_entry.
            ctx->r2 = entries++ == 0 ? k.first_entry : k.second_entry;
        };
        EXPECT_EQ(pass(), k.result) << k.name;
        EXPECT_NE(ram.read_u32(hit_address(0) + isct::hit::aux0) & 0x20u, 0u) << "another body's hit: " << k.name;
        EXPECT_EQ(push_outs_.size(), k.result == 1 ? 1u : 0u) << k.name;
        if (k.result != 1) {
            continue;
        }
        // The face normal of the part replaces the hit's; the point is where point 0 came in
        // from twice the partner's reach outside: 0.75 of 3 above it.
        const auto faces = calls_to(isct_tag, isct::slot::record_axis);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].word(0), part);
        EXPECT_EQ(faces[0].word(1), 3u);
        // The way back starts 3 above the point, at z = 2.5. A quarter of it is travelled before
        // the face is met, which leaves 2.25 above the point: z = 1.75.
        EXPECT_EQ(floats_at(hit_address(0) + isct::hit::point, 3), (std::vector<float>{0, 0, -0.5f + 2.25f}));
        EXPECT_EQ(contacts(), (std::vector<std::array<uint32_t, 3>>{{0, 0, 0}}));
    }
}

} // namespace
} // namespace dynamics_body_collision_test
} // namespace engine_test

// Colliders: the table compacted on removal with the index words rewritten, the enabled
// list following parameter 0 only on the 0 <-> 1 changes, refusal of an eleventh
// collider, the collision object and its link to the body's display object, and the
// per-step update: the shape before the move, the collision object placed by the body's
// transform, a point shape's move direction normalised only past the image's threshold,
// and the update callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_colliders_test {
namespace {

namespace isct = game::engine::collision_queries;

// Keys the recorded calls to the collision module: spy_behaviours takes this tag with a slot
// number to set what a call does, and calls_to takes the same pair to read back what was passed.
constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t callback_tag = four_cc("MODL");
// The slot has to agree in two places: export_slot turns it into the address stored in the
// collider, and calls_to looks the call up under the same number.
constexpr uint32_t callback_slot = 5;

class DynamicsColliders : public DynamicsWorld {
protected:
    // Returns 0 when the table is full, which the refusal test relies on; otherwise the new
    // collider's address.
    uint32_t create() { return slot(udyn::slot::create_collider).v0; }
    // The value travels as the raw bits of the float in an integer word, while the getter answers
    // in the float register f0, so the two helpers are not mirror images.
    void set(uint32_t c, uint32_t id, float value) {
        slot(udyn::slot::set_collider_param, {c, id, std::bit_cast<uint32_t>(value)});
    }
    float param(uint32_t c, uint32_t id) { return slot(udyn::slot::get_collider_param, {c, id}).f0; }
    // Reads only as many words as the 16-bit count says. Words left behind past the count are
    // invisible here, so a test that cares about them has to read the cell itself.
    std::vector<uint32_t> list(uint32_t table, uint32_t count_cell) {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < cells().u16(count_cell); ++i) {
            entries.push_back(cells().u32(table + 4 * i));
        }
        return entries;
    }
    std::vector<uint32_t> table() { return list(udyn::state::collider_table, udyn::state::collider_count); }
    std::vector<uint32_t> enabled() {
        return list(udyn::state::enabled_colliders, udyn::state::enabled_collider_count);
    }

    /// A collision object whose shape is a point at `at`, or `elements` segments.
    uint32_t point_object(std::initializer_list<float> at) {
        // The collision object and its shape are two records joined by a pointer. The world centre
        // is filled in because the update copies it as the previous position before it places the
        // object.
        const uint32_t object = zeroed(isct::collider::size);
        const uint32_t shape = zeroed(isct::shape::size);
        ram.write_u32(object + isct::collider::shape, shape);
        ram.write_u32(shape + isct::shape::kind, static_cast<uint32_t>(isct::shape::sphere_kind));
        put_floats(shape + isct::shape::world_centre, at);
        return object;
    }
    uint32_t segment_object(uint32_t elements) {
        const uint32_t object = zeroed(isct::collider::size);
        const uint32_t shape = zeroed(isct::shape::size);
        ram.write_u32(object + isct::collider::shape, shape);
        ram.write_u32(shape + isct::shape::kind, static_cast<uint32_t>(isct::shape::segment_list));
        ram.write_u32(shape + isct::shape::segment_count, elements);
        // Each element has its own number as x, and its two end points differ in the sign of y and
        // z. A copy that mixes up elements, or swaps end and start, therefore shows in the values:
        // element 2 runs from (2, -1, -2) to (2, 1, 2).
        for (uint32_t k = 0; k < elements; ++k) {
            const float f = static_cast<float>(k);
            put_floats(isct::shape::world_of(shape, k) + isct::shape::world_end, {f, 1, 2});
            put_floats(isct::shape::world_of(shape, k) + isct::shape::world_start, {f, -1, -2});
        }
        return object;
    }
    static uint32_t shape_of(uint8_t* rdram, uint32_t object) {
        return game::kit::guest_word(rdram, object + isct::collider::shape);
    }

    /// The collision module's placement, as far as the update sees it: a point moves to
    /// the transform's translation, every segment end point is carried by it.
    void place_shapes_by_translation() {
        spy_behaviours()[{isct_tag, isct::slot::collider_set_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t shape = shape_of(rdram, args.word(0));
            const uint32_t translation = args.word(2) + udyn::translation_row;
            // With replace the coordinate becomes the translation itself, otherwise the
            // translation is added. A point at (1, 1, 1) under (4, 5, 1) ends at (4, 5, 1); an end
            // point (2, 1, 2) under (10, 20, 30) ends at (12, 21, 32).
            const auto move = [&](uint32_t v, bool replace) {
                for (uint32_t k = 0; k < 3; ++k) {
                    const float t = game::kit::guest_f32(rdram, translation + 4 * k);
                    const float old = game::kit::guest_f32(rdram, v + 4 * k);
                    game::kit::guest_put_f32(rdram, v + 4 * k, replace ? t : old + t);
                }
            };
            if (game::kit::guest_word(rdram, shape + isct::shape::kind) == 1) {
                move(shape + isct::shape::world_centre, true);
                return;
            }
            for (uint32_t k = 0; k < game::kit::guest_word(rdram, shape + isct::shape::segment_count); ++k) {
                move(isct::shape::world_of(shape, k) + isct::shape::world_end, false);
                move(isct::shape::world_of(shape, k) + isct::shape::world_start, false);
            }
        };
    }
    /// A collider of a new body, with the collision object `object`.
    uint32_t body_collider(uint32_t object) {
        // The collider joins the body before it gets its shape, so that setting the shape already
        // finds a body to link with. The body is not returned; body_of asks the collider for it
        // later.
        const uint32_t b = slot(udyn::slot::create_body).v0;
        const uint32_t c = create();
        slot(udyn::slot::add_body_part, {b, c});
        slot(udyn::slot::set_collider_shape, {c, object});
        return c;
    }
    uint32_t body_of(uint32_t c) { return slot(udyn::slot::get_collider_body, {c}).v0; }
    // Writes only the body's pose. The shape stays where it was until the update routine places
    // it, and that gap is the move the tests measure.
    void place_body(uint32_t c, float x, float y, float z) {
        const std::vector<float> pose = moved_pose(x, y, z);
        for (uint32_t k = 0; k < pose.size(); ++k) {
            ram.write_u32(body_of(c) + udyn::body::pose + 4 * k, std::bit_cast<uint32_t>(pose[k]));
        }
    }
};

TEST_F(DynamicsColliders, TheTableCompactsOnRemovalAndRewritesEveryLaterIndex) {
    // Three colliders are the fewest that let one removal shift more than one later entry. The
    // index word is the position in the table, so the third starts at 2.
    const uint32_t first = create(), second = create(), third = create();
    EXPECT_EQ(table(), (std::vector<uint32_t>{first, second, third}));
    EXPECT_EQ(enabled(), (std::vector<uint32_t>{first, second, third}));
    EXPECT_EQ(param(third, udyn::collider_param::enabled), 1.0f);
    EXPECT_EQ(ram.read_u32(third + udyn::collider::index), 2u);

    // Taking out the first entry moves both others down: the second goes from index 1 to 0 and the
    // third from 2 to 1. Removing the last one would rewrite nothing.
    slot(udyn::slot::unregister_collider, {first});
    EXPECT_EQ(table(), (std::vector<uint32_t>{second, third}));
    EXPECT_EQ(ram.read_u32(second + udyn::collider::index), 0u);
    EXPECT_EQ(ram.read_u32(third + udyn::collider::index), 1u);
    // Offset 8 is the third word, now past the count of 2, so table() does not return it and it
    // has to be read directly.
    EXPECT_EQ(cells().u32(udyn::state::collider_table + 8), third) << "the freed last slot keeps its word";
    EXPECT_EQ(enabled(), (std::vector<uint32_t>{second, third}));
    // Removal also disables the collider, which is how it leaves the enabled list.
    EXPECT_EQ(param(first, udyn::collider_param::enabled), 0.0f);

    // A collider no longer registered only loses its enable state.
    set(first, udyn::collider_param::enabled, 1.0f);
    // Enabling it again put it back in the enabled list, and this call takes it out. Index 0,
    // which it once held, now belongs to the second collider, so a removal that trusted the old
    // index would drop the wrong entry from the table.
    slot(udyn::slot::unregister_collider, {first});
    EXPECT_EQ(table(), (std::vector<uint32_t>{second, third}));
    EXPECT_EQ(enabled(), (std::vector<uint32_t>{second, third}));

    // A reload starts with empty lists.
    unload_module();
    load_module();
    EXPECT_EQ(cells().u16(udyn::state::collider_count), 0u);
    EXPECT_EQ(cells().u16(udyn::state::enabled_collider_count), 0u);
}

TEST_F(DynamicsColliders, AnEleventhColliderIsRefusedAndTheListsStayWhole) {
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < udyn::max_registered_colliders; ++i) {
        made.push_back(create());
    }
    // The refusal must come before anything is written: both lists are compared with the ten
    // accepted colliders, in order of creation.
    EXPECT_EQ(create(), 0u);
    EXPECT_EQ(table(), made);
    EXPECT_EQ(enabled(), made);

    // An unregistered collider enabled again cannot push an eleventh word into the list.
    slot(udyn::slot::unregister_collider, {made[0]});
    // Takes the place just freed, so the table and the enabled list are full again before the
    // unregistered collider is enabled. Without this step the enabled list would have room and the
    // limit would not be tested.
    const uint32_t again = create();
    ASSERT_NE(again, 0u);
    set(made[0], udyn::collider_param::enabled, 1.0f);
    EXPECT_EQ(enabled().size(), udyn::max_registered_colliders);
    // The size alone would not show an overwritten last entry, so the last word is checked as
    // well.
    EXPECT_EQ(enabled().back(), again);
    EXPECT_EQ(cells().u16(udyn::state::collider_count), udyn::max_registered_colliders);
}

TEST_F(DynamicsColliders, TheEnabledListFollowsOnlyTheChangesBetweenZeroAndOne) {
    struct Case {
        std::vector<float> values; // set in turn on a new (so enabled) collider
        uint16_t stored;
        bool listed;
    };
    // The stored value and the list membership can disagree. Every case starts from 1 and listed.
    // With 0, 2, 1 the first change removes the collider, and neither 0 to 2 nor 2 to 1 adds it
    // again, so it ends at 1 but unlisted. A single 2 leaves it listed, as 1 to 2 removes nothing.
    // The value is cut to a whole number before it is compared, so 1.9 counts as 1.
    const Case cases[] = {
        {{1.0f}, 1, true},
        {{0.0f}, 0, false},
        {{0.0f, 0.0f}, 0, false},
        {{0.0f, 1.9f}, 1, true},
        {{0.0f, 2.0f}, 2, false},
        {{0.0f, 2.0f, 0.0f}, 0, false},
        {{0.0f, 2.0f, 1.0f}, 1, false},
        {{2.0f}, 2, true},
    };
    for (const Case& k : cases) {
        // A second collider that stays enabled shows that only the changed one enters or leaves
        // the list. It is created first, so it comes first in the expected order.
        const uint32_t other = create();
        const uint32_t c = create();
        for (const float v : k.values) {
            set(c, udyn::collider_param::enabled, v);
        }
        const std::string seen = testing::PrintToString(k.values);
        EXPECT_EQ(ram.read_u16(c + udyn::collider::enabled), k.stored) << seen;
        EXPECT_EQ(param(c, udyn::collider_param::enabled), static_cast<float>(k.stored)) << seen;
        const std::vector<uint32_t> list = enabled();
        // A repeated value must not add the collider a second time, so its entries are counted
        // instead of merely looked for.
        EXPECT_EQ(std::count(list.begin(), list.end(), c), k.listed ? 1 : 0) << seen;
        EXPECT_EQ(list, k.listed ? (std::vector<uint32_t>{other, c}) : (std::vector<uint32_t>{other})) << seen;
        // Through 1 first, so that one still listed at 2 leaves the list as well.
        set(c, udyn::collider_param::enabled, 1.0f);
        // Removal takes the stored 1 to 0, the change that drops a list entry. After 0, 2 the
        // collider was not listed at all, and then this must remove nothing else. Each case has to
        // end with an empty list, since the module is shared by the whole loop.
        slot(udyn::slot::unregister_collider, {c});
        slot(udyn::slot::unregister_collider, {other});
        ASSERT_TRUE(enabled().empty()) << seen;
    }
}

TEST_F(DynamicsColliders, RestitutionAndFrictionAreKeptAndOtherIdsReadMinusOne) {
    const uint32_t c = create();
    set(c, udyn::collider_param::restitution, 0.375f);
    set(c, udyn::collider_param::friction, 1.25f);
    set(c, 3, 9.0f);
    EXPECT_EQ(param(c, udyn::collider_param::restitution), 0.375f);
    EXPECT_EQ(param(c, udyn::collider_param::friction), 1.25f);
    // Reads the field itself, so the value is known to be stored as a float and not only echoed by
    // the getter.
    EXPECT_EQ(floats_at(c + udyn::collider::friction, 1)[0], 1.25f);
    // The earlier write of 9 to id 3 left no trace: an unknown id is ignored on writing and
    // answers -1 on reading. A null collider gives the same -1.
    EXPECT_EQ(param(c, 3), -1.0f);
    EXPECT_EQ(param(0, udyn::collider_param::restitution), -1.0f);

    slot(udyn::slot::mark_collider, {c});
    EXPECT_EQ(ram.read_u16(c + udyn::collider::mark), 1u);
}

TEST_F(DynamicsColliders, TheCollisionObjectTakesItsHitListAndTheBodysDisplayObject) {
    const uint32_t b = slot(udyn::slot::create_body).v0;
    const uint32_t c = create();
    slot(udyn::slot::add_body_part, {b, c});
    // Written after the collider has joined the body, so the link can only come from reading the
    // body at the moment the shape is set.
    ram.write_u32(b + udyn::body::display_object, 0x77);
    const uint32_t object = point_object({0, 0, 0});
    spy_calls().clear();
    slot(udyn::slot::set_collider_shape, {c, object});
    EXPECT_EQ(slot(udyn::slot::get_collider_shape, {c}).v0, object);
    // The hit list is an address inside the collision object, not a record of its own. It has to
    // change with the object and be cleared with it, or it would point into an object the collider
    // no longer has.
    EXPECT_EQ(ram.read_u32(c + udyn::collider::hit_list), object + isct::collider::hits);
    ASSERT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj).size(), 1u);
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj)[0].word(0), object);
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj)[0].word(1), 0x77u);

    slot(udyn::slot::set_collider_shape, {c, object});
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj).size(), 1u) << "the same object again does nothing";

    slot(udyn::slot::set_collider_shape, {c, 0});
    EXPECT_EQ(ram.read_u32(c + udyn::collider::collision_object), 0u);
    EXPECT_EQ(ram.read_u32(c + udyn::collider::hit_list), 0u);

    // A body whose colliders do not carry its display object links nothing.
    ram.write_u32(b + udyn::body::link_switch, 1);
    // The shape was null just before, so this is a real change and not the shortcut for the same
    // object. The call count has not been cleared since the first link, so staying at 1 covers
    // both the null shape and this one.
    slot(udyn::slot::set_collider_shape, {c, object});
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj).size(), 1u);
    EXPECT_EQ(ram.read_u32(c + udyn::collider::hit_list), object + isct::collider::hits);
}

TEST_F(DynamicsColliders, APointShapesMoveIsItsDirectionBackNormalisedOnlyPastTheThreshold) {
    // The cases below are built around this value. It is asserted first so that a changed image
    // fails here and not in a puzzling direction. As 0.375 is exact in binary, the case at the
    // threshold tests equality and not rounding.
    const float threshold = image_float(udyn::state::least_collider_move);
    ASSERT_EQ(threshold, 0.375f) << "the synthetic image's threshold";
    place_shapes_by_translation();
    struct Case {
        float x, y, z;
        std::vector<float> direction;
    };
    // Each case gives the move away from (1, 1, 1), and the expected direction points back to
    // where the shape was. A move of (3, 4, 0) has length 5, past the threshold, and gives (-0.6,
    // -0.8, 0); a move of 0.25 stays -0.25, undivided.
    const Case cases[] = {
        {3.0f, 4.0f, 0.0f, {-0.6f, -0.8f, 0.0f}},    // past the threshold: unit
        {0.0f, 0.25f, 0.0f, {0.0f, -0.25f, 0.0f}},   // within it: raw
        {0.0f, 0.0f, 0.375f, {0.0f, 0.0f, -0.375f}}, // at it: raw
        {0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},      // still: zero
    };
    for (const Case& k : cases) {
        const uint32_t object = point_object({1, 1, 1});
        const uint32_t c = body_collider(object);
        place_body(c, 1 + k.x, 1 + k.y, 1 + k.z);
        spy_calls().clear();
        routine(udyn::udyn_updateCollider_offset, {c});
        const std::vector<SpyCall> placed = calls_to(isct_tag, isct::slot::collider_set_matrix);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].word(0), object);
        EXPECT_EQ(placed[0].word(1), 3u);
        EXPECT_EQ(placed[0].word(2), body_of(c) + udyn::body::pose);
        EXPECT_EQ(floats_at(c + udyn::collider::previous, 3), (std::vector<float>{1, 1, 1}));
        // The distance is the true length in every case, also where the direction is left raw, so
        // it cannot be recovered from the direction's own length.
        const double length = std::sqrt(double{k.x} * k.x + double{k.y} * k.y + double{k.z} * k.z);
        EXPECT_NEAR(floats_at(c + udyn::collider::move_distance, 1)[0], length, 1e-6) << k.x << k.y << k.z;
        const std::vector<float> direction = floats_at(c + udyn::collider::move_direction, 3);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(direction[i], k.direction[i], 1e-6) << k.x << k.y << k.z;
        }
    }
}

TEST_F(DynamicsColliders, AnElementShapeKeepsEveryEndPointBeforeTheMoveAndTheUpdateCallbackRuns) {
    place_shapes_by_translation();
    const uint32_t object = segment_object(3);
    const uint32_t c = body_collider(object);
    place_body(c, 10, 20, 30);
    // The collider stores the address of an export slot, not a function pointer. The word stored
    // beside it, 0xABCD, must come back as the callback's second argument, after the collider.
    const uint32_t callback = game::kit::export_slot(rdram(), get(callback_tag), callback_slot);
    ram.write_u32(c + udyn::collider::callbacks, callback);
    ram.write_u32(c + udyn::collider::callback_arguments, 0xABCD);
    spy_calls().clear();
    routine(udyn::udyn_updateCollider_offset, {c});
    // Index 0 of a pair is the end and index 1 the start. The expected values are those from
    // before the move, so the copy has to happen before the collision object is placed.
    for (uint32_t k = 0; k < 3; ++k) {
        const float f = static_cast<float>(k);
        EXPECT_EQ(floats_at(udyn::collider::previous_end_point(c, k, 0), 3), (std::vector<float>{f, 1, 2})) << k;
        EXPECT_EQ(floats_at(udyn::collider::previous_end_point(c, k, 1), 3), (std::vector<float>{f, -1, -2})) << k;
    }
    const uint32_t shape = shape_of(rdram(), object);
    EXPECT_EQ(floats_at(isct::shape::world_of(shape, 2) + isct::shape::world_end, 3), (std::vector<float>{12, 21, 32}))
        << "the object moved after the copy";
    // The copy stops at the shape's segment count: the fourth pair was never written and still
    // reads zero.
    EXPECT_EQ(floats_at(udyn::collider::previous_end_point(c, 3, 0), 3), (std::vector<float>{0, 0, 0}))
        << "no fourth element";
    ASSERT_EQ(calls_to(callback_tag, callback_slot).size(), 1u);
    EXPECT_EQ(calls_to(callback_tag, callback_slot)[0].word(0), c);
    EXPECT_EQ(calls_to(callback_tag, callback_slot)[0].word(1), 0xABCDu);

    // The synchronisation copies the current points without moving the object.
    put_floats(isct::shape::world_of(shape, 0) + isct::shape::world_start, {7, 8, 9});
    // Only the start of element 0 was changed, so its saved copy must follow it. The placement
    // count is still 1, left from the update above, which shows that this routine did not place
    // the object.
    routine(udyn::udyn_saveColliderPrevious_offset, {c});
    EXPECT_EQ(floats_at(udyn::collider::previous_end_point(c, 0, 1), 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_matrix).size(), 1u);
}

} // namespace
} // namespace dynamics_colliders_test
} // namespace engine_test

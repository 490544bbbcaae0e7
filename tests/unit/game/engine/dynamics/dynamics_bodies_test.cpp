// Bodies: a new body's defaults, the body table compacted on removal, a body's world
// (refused when full), its colliders (two at most, handed to the collision module with
// the display object), its display object with the reach DOBJ gives, and the
// synchronisation with its once-only marks.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/display_objects.h"

namespace engine_test {
namespace dynamics_bodies_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace dobj_slot = game::engine::display_objects::slot;

constexpr uint32_t isct_tag = four_cc("isct");

// The helpers work two ways: `new_body`, `new_world`, `param` and `parts` go through the module's
// export slots, while `table`, `object_of` and `element_flags` read guest memory directly. A test
// can thus hold what an export reports against what is really stored.
class DynamicsBodies : public DynamicsWorld {
protected:
    // The synchronisation's copy of each collider's shape is seen through a probe.
    DynamicsBodies() : DynamicsWorld({}, {udyn::udyn_saveColliderPrevious_offset}) {}
    // The result is the record's guest address, or 0 when the module refuses to make another body.
    uint32_t new_body() { return slot(udyn::slot::create_body).v0; }
    uint32_t new_world() { return slot(udyn::slot::world_create).v0; }
    // The value comes back in the float register even for whole numbers, so a body at table index
    // 1 reads as 1.0f.
    float param(uint32_t b, uint32_t id) { return slot(udyn::slot::get_body_float, {b, id}).f0; }
    // Reads only the first `body_count` entries, so a stale address left behind the end of a
    // compacted table does not show up here; a wrong count does.
    std::vector<uint32_t> table() {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < cells().u16(udyn::state::body_count); ++i) {
            entries.push_back(cells().u32(udyn::state::body_table + 4 * i));
        }
        return entries;
    }
    /// A collider with a collision object whose shape lists `elements` segments.
    uint32_t new_collider(uint32_t elements = 2) {
        // Builds the chain the module follows: collider, collision object, shape, then one record
        // per segment. Fields not written here stay zero, so the collider belongs to no body yet.
        const uint32_t c = zeroed(udyn::collider::size);
        const uint32_t object = zeroed(isct::collider::size);
        const uint32_t shape = zeroed(isct::shape::size);
        ram.write_u32(c + udyn::collider::collision_object, object);
        ram.write_u32(object + isct::collider::shape, shape);
        ram.write_u32(shape + isct::shape::kind, static_cast<uint32_t>(isct::shape::segment_list));
        ram.write_u32(shape + isct::shape::segment_count, elements);
        for (uint32_t k = 0; k < elements; ++k) {
            const uint32_t element = zeroed(isct::segment::size);
            // A bit already set before the test lets it see that a mark is added to the flags and
            // does not replace them: 0x40 becomes 0x41 after the first synchronisation.
            ram.write_u32(element + isct::segment::flags, 0x40);
            ram.write_u32(shape + isct::shape::segments + 4 * k, element);
        }
        return c;
    }
    uint32_t object_of(uint32_t c) { return ram.read_u32(c + udyn::collider::collision_object); }
    // Follows the same chain as `new_collider` built, so `c` must have a collision object and `k`
    // must be below its segment count. A collider that is merely zeroed has no chain to follow.
    uint32_t element_flags(uint32_t c, uint32_t k) {
        const uint32_t shape = ram.read_u32(object_of(c) + isct::collider::shape);
        return ram.read_u32(ram.read_u32(shape + isct::shape::segments + 4 * k) + isct::segment::flags);
    }
    std::vector<uint32_t> parts(uint32_t b) {
        std::vector<uint32_t> found;
        for (uint32_t i = 0; i < slot(udyn::slot::get_body_part_count, {b}).v0; ++i) {
            found.push_back(slot(udyn::slot::get_body_part, {b, i}).v0);
        }
        return found;
    }
};

TEST_F(DynamicsBodies, ANewBodyHasTheDefaultsOfEveryParameterAndNoWorld) {
    // Takes index 0, so that the body under test stands at index 1 and its index parameter cannot
    // pass by being zero.
    new_body();
    const uint32_t b = new_body();
    EXPECT_EQ(table().size(), 2u);
    EXPECT_EQ(table()[1], b);
    for (const uint32_t m : {udyn::body::pose, udyn::body::orientation, udyn::body::inverse_orientation}) {
        EXPECT_EQ(matrix_at(b + m), identity_pose()) << m;
    }
    EXPECT_EQ(floats_at(b + udyn::body::axis_factors, 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(floats_at(b + udyn::body::second_axis_factors, 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(param(b, udyn::body_param::axis_factors), 1.0f);
    EXPECT_EQ(param(b, udyn::body_param::contact_tolerance), 0.02f);
    EXPECT_EQ(param(b, udyn::body_param::mode), -1.0f);
    EXPECT_EQ(param(b, udyn::body_param::node), -1.0f);
    EXPECT_EQ(param(b, udyn::body_param::skip_known_touches), 1.0f);
    EXPECT_EQ(param(b, udyn::body_param::integration_mode), 0.0f);
    EXPECT_EQ(param(b, udyn::body_param::index), 1.0f);
    EXPECT_EQ(slot(udyn::slot::get_body_world, {b}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::get_body_part_count, {b}).v0, 0u);
    EXPECT_EQ(ram.read_u32(b + udyn::body::sweep_object), 0u);
    EXPECT_EQ(ram.read_u16(b + udyn::body::plane_flag), 0u);
    EXPECT_EQ(ram.read_u32(b + udyn::body::callbacks), 0u);
}

TEST_F(DynamicsBodies, DestroyingCompactsTheTableAndTakesTheBodyOutOfItsWorld) {
    const uint32_t a = new_body(), b = new_body(), c = new_body();
    const uint32_t w = new_world();
    slot(udyn::slot::set_body_world, {a, w});
    // Removing the first entry makes both others move: b goes from index 1 to 0 and c from 2 to 1.
    // The index parameter has to follow the table, which is why it is checked beside the entries.
    slot(udyn::slot::destroy_body, {a});
    EXPECT_EQ(table(), (std::vector<uint32_t>{b, c}));
    EXPECT_EQ(param(b, udyn::body_param::index), 0.0f);
    EXPECT_EQ(param(c, udyn::body_param::index), 1.0f);
    EXPECT_EQ(ram.read_u32(w + udyn::world::body_count), 0u);
    EXPECT_EQ(ram.read_u32(a + udyn::body::world), 0u);
    // The body is no longer listed, so this call must find nothing to remove; taking out an entry
    // or lowering the count regardless would lose b or c.
    slot(udyn::slot::destroy_body, {a});
    EXPECT_EQ(table(), (std::vector<uint32_t>{b, c})) << "twice changes nothing";
    EXPECT_EQ(param(b, udyn::body_param::index), 0.0f);
}

TEST_F(DynamicsBodies, AnEleventhBodyIsRefusedAndTheTableStaysWhole) {
    std::vector<uint32_t> made;
    for (int k = 0; k < 10; ++k) {
        made.push_back(new_body());
    }
    // Measured once the ten bodies exist, so the refused creation alone lies between the two
    // readings. A record allocated before the full table was noticed, and then not released, would
    // show as a difference.
    const uint32_t free_before = free_total();
    EXPECT_EQ(new_body(), 0u);
    EXPECT_EQ(free_total(), free_before);
    EXPECT_EQ(table(), made);
}

TEST_F(DynamicsBodies, ABodyMovesBetweenWorldsUnlessTheNewOneIsFull) {
    const uint32_t w1 = new_world(), w2 = new_world();
    const uint32_t b = new_body();
    slot(udyn::slot::set_body_world, {b, w1});
    slot(udyn::slot::set_body_world, {b, w1});
    EXPECT_EQ(ram.read_u32(w1 + udyn::world::body_count), 1u) << "the same world again changes nothing";
    slot(udyn::slot::set_body_world, {b, w2});
    EXPECT_EQ(ram.read_u32(w1 + udyn::world::body_count), 0u);
    EXPECT_EQ(ram.read_u32(w2 + udyn::world::bodies), b);
    EXPECT_EQ(slot(udyn::slot::get_body_world, {b}).v0, w2);

    // Ten bodies fill w1 (nine records of the test's besides one of the module's): b stays where it was.
    const uint32_t tenth = new_body();
    slot(udyn::slot::set_body_world, {tenth, w1});
    // The records are added through the internal routine because the body table could not supply
    // them: it holds ten, b and `tenth` take two, and the eight left are one short of the nine
    // needed here.
    for (int k = 0; k < 9; ++k) {
        routine(udyn::udyn_worldAddBody_offset, {w1, zeroed(udyn::body::size)});
    }
    ASSERT_EQ(ram.read_u32(w1 + udyn::world::body_count), 10u);
    // The move must be refused before b leaves w2. Taking it out of the old world first would
    // leave it in no world at all, which the checks on both the body's world and w2's count would
    // catch.
    slot(udyn::slot::set_body_world, {b, w1});
    EXPECT_EQ(slot(udyn::slot::get_body_world, {b}).v0, w2);
    EXPECT_EQ(ram.read_u32(w2 + udyn::world::body_count), 1u);
    EXPECT_EQ(ram.read_u32(w1 + udyn::world::body_count), 10u);
    // World 0 means no world: the body is only taken out of its present one, and the count falls
    // from 10 to 9.
    slot(udyn::slot::set_body_world, {tenth, 0});
    EXPECT_EQ(slot(udyn::slot::get_body_world, {tenth}).v0, 0u);
    EXPECT_EQ(ram.read_u32(w1 + udyn::world::body_count), 9u);
}

TEST_F(DynamicsBodies, ABodyTakesTwoCollidersOnceEachAndLinksThemToItsDisplayObject) {
    const uint32_t b = new_body();
    // Written straight into the record and not through `set_body_display_object`, so that the link
    // calls counted below come from adding colliders alone.
    ram.write_u32(b + udyn::body::display_object, 17);
    const uint32_t c1 = new_collider(), c3 = new_collider();
    const uint32_t bare = zeroed(udyn::collider::size);
    slot(udyn::slot::add_body_part, {b, c1});
    // Of the five additions two take effect. The repeated c1 and the null collider use up no
    // place, `bare` gets the second one, and c3 then finds both taken.
    slot(udyn::slot::add_body_part, {b, c1});
    slot(udyn::slot::add_body_part, {b, 0});
    slot(udyn::slot::add_body_part, {b, bare});
    slot(udyn::slot::add_body_part, {b, c3});
    EXPECT_EQ(parts(b), (std::vector<uint32_t>{c1, bare}));
    EXPECT_EQ(ram.read_u32(c1 + udyn::collider::body), b);
    EXPECT_EQ(ram.read_u32(c3 + udyn::collider::body), 0u) << "a third collider is refused";
    const std::vector<SpyCall> links = calls_to(isct_tag, isct::slot::collider_set_dobj);
    ASSERT_EQ(links.size(), 1u) << "only a collider with a collision object is linked";
    EXPECT_EQ(links[0].word(0), object_of(c1));
    EXPECT_EQ(links[0].word(1), 17u);

    // Index 2 is one past the last collider, and -1 arrives as 0xFFFFFFFF; both give 0, so the
    // range check has to hold for a negative index as well as for a large one.
    EXPECT_EQ(slot(udyn::slot::get_body_part, {b, 2}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::get_body_part, {b, static_cast<uint32_t>(-1)}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::get_body_part_count, {0}).v0, 0u);
    struct Lookup {
        uint32_t collider;
        uint32_t found;
    };
    // The results match the number of entries looked at when the search stops: 1 for c1, 2 for
    // `bare`, and also 2 for c3, which is not listed. A non-zero answer therefore does not prove
    // that the collider belongs to the body; an empty body gives 0.
    for (const Lookup& l : {Lookup{c1, 1}, Lookup{bare, 2}, Lookup{c3, 2}}) {
        EXPECT_EQ(slot(udyn::slot::find_body_part, {b, l.collider}).v0, l.found) << l.collider;
    }
    EXPECT_EQ(slot(udyn::slot::find_body_part, {0, c1}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::find_body_part, {new_body(), c1}).v0, 0u);

    // A second body takes c1 over; the first still lists it. With parameter 0 set, the
    // collision object is not relinked.
    const uint32_t other = new_body();
    slot(udyn::slot::set_body_float, {other, udyn::body_param::link_switch, bits(1.0f)});
    // Cleared after the parameter is set, because changing `link_switch` can itself make link
    // calls.
    spy_calls().clear();
    slot(udyn::slot::add_body_part, {other, c1});
    EXPECT_EQ(ram.read_u32(c1 + udyn::collider::body), other);
    EXPECT_EQ(parts(b), (std::vector<uint32_t>{c1, bare}));
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::collider_set_dobj).empty());
}

TEST_F(DynamicsBodies, TheDisplayObjectGivesTheReachAndRelinksTheColliders) {
    // Stands in for DOBJ's property query by writing the answer through the address in the third
    // argument. A query for another property, or with a non-zero fourth argument, writes nothing,
    // and the reach checks below would fail.
    spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
        // (id, 7, address, 0): the float property 7.
        if (ctx->r5 == 7 && ctx->r7 == 0) {
            game::kit::guest_put_f32(rdram, static_cast<uint32_t>(ctx->r6), 4.5f);
        }
    };
    const uint32_t b = new_body();
    const uint32_t c = new_collider();
    slot(udyn::slot::add_body_part, {b, c});
    spy_calls().clear();
    slot(udyn::slot::set_body_display_object, {b, 23});
    EXPECT_EQ(slot(udyn::slot::get_body_display_object, {b}).v0, 23u);
    EXPECT_EQ(param(b, udyn::body_param::reach), 4.5f);
    EXPECT_EQ(std::bit_cast<float>(ram.read_u32(b + udyn::body::previous_reach)), 4.5f);
    const std::vector<SpyCall> asked = calls_to(four_cc("DOBJ"), dobj_slot::get);
    ASSERT_EQ(asked.size(), 1u);
    // The third word is the address of the body's own `reach` field, so DOBJ writes the value
    // directly into the record; `previous_reach` has to be filled from it afterwards.
    EXPECT_EQ(asked[0].registers(), (std::array<uint32_t, 4>{23, 7, b + udyn::body::reach, 0}));
    const std::vector<SpyCall> links = calls_to(isct_tag, isct::slot::collider_set_dobj);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].word(1), 23u);

    // With parameter 0 set only the id is stored.
    slot(udyn::slot::set_body_float, {b, udyn::body_param::link_switch, bits(2.0f)});
    slot(udyn::slot::set_body_float, {b, udyn::body_param::reach, bits(1.0f)});
    spy_calls().clear();
    slot(udyn::slot::set_body_display_object, {b, 31});
    EXPECT_EQ(slot(udyn::slot::get_body_display_object, {b}).v0, 31u);
    EXPECT_EQ(param(b, udyn::body_param::reach), 1.0f);
    EXPECT_TRUE(spy_calls().empty());
    // Clearing parameter 0 relinks with the stored id.
    slot(udyn::slot::set_body_float, {b, udyn::body_param::link_switch, bits(0.0f)});
    // The list was last cleared before the display object was set to 31, and that call recorded
    // nothing, so the single link comes from clearing the parameter.
    ASSERT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj).size(), 1u);
    EXPECT_EQ(calls_to(isct_tag, isct::slot::collider_set_dobj)[0].word(1), 31u);

    slot(udyn::slot::set_body_user_word, {b, 0xCAFE0001u});
    EXPECT_EQ(slot(udyn::slot::get_body_user_word, {b}).v0, 0xCAFE0001u);
}

TEST_F(DynamicsBodies, SyncCopiesTheStateAndMarksOnlyAtTheFirstSynchronisation) {
    const uint32_t b = new_body();
    const uint32_t c = new_collider(3);
    slot(udyn::slot::add_body_part, {b, c});
    slot(udyn::slot::add_body_part, {b, zeroed(udyn::collider::size)});
    // Twelve different numbers across the four vectors, so that a copy from the wrong field or in
    // the wrong order cannot pass.
    put_floats(b + udyn::body::position, {1, 2, 3});
    put_floats(b + udyn::body::centre, {4, 5, 6});
    put_floats(b + udyn::body::velocity, {7, 8, 9});
    put_floats(b + udyn::body::angular_velocity, {10, 11, 12});
    spy_calls().clear();
    slot(udyn::slot::sync_body, {b});
    EXPECT_EQ(matrix_at(b + udyn::body::start_pose), moved_pose(1, 2, 3));
    EXPECT_EQ(floats_at(b + udyn::body::start_centre, 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(floats_at(b + udyn::body::start_velocity, 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(floats_at(b + udyn::body::start_angular_velocity, 3), (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(ram.read_u32(b + udyn::body::flags), udyn::body::first_sync_flag);
    EXPECT_EQ(ram.read_u16(b + udyn::body::synced), 1u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(element_flags(c, k), 0x41u) << k;
    }
    const std::vector<SpyCall> placed = calls_to(isct_tag, isct::slot::collider_set_matrix);
    ASSERT_EQ(placed.size(), 1u) << "the collider without a collision object is skipped";
    // The fourth word is compared with itself and so left open; only the object, the 3 and the
    // address of the body's pose are fixed.
    EXPECT_EQ(placed[0].registers(), (std::array<uint32_t, 4>{object_of(c), 3, b + udyn::body::pose, placed[0].word(3)}));
    ASSERT_EQ(own_calls_to(udyn::udyn_saveColliderPrevious_offset).size(), 1u);
    EXPECT_EQ(own_calls_to(udyn::udyn_saveColliderPrevious_offset)[0].word(0), c);

    // Later synchronisations copy again but mark nothing.
    ram.write_u32(b + udyn::body::flags, 0);
    // Together with the body's flags, the segment flags are wiped so that a second marking would
    // be visible as a non-zero value.
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t shape = ram.read_u32(object_of(c) + isct::collider::shape);
        ram.write_u32(ram.read_u32(shape + isct::shape::segments + 4 * k) + isct::segment::flags, 0);
    }
    put_floats(b + udyn::body::velocity, {-1, -2, -3});
    slot(udyn::slot::sync_body, {b});
    EXPECT_EQ(floats_at(b + udyn::body::start_velocity, 3), (std::vector<float>{-1, -2, -3}));
    EXPECT_EQ(ram.read_u32(b + udyn::body::flags), 0u);
    EXPECT_EQ(element_flags(c, 0), 0u);

    // The table's pass synchronises every body in table order.
    const uint32_t second = new_body();
    // Cleared before the new collider is added, so the count of 2 covers the addition too: one
    // save for c and one for the new collider, none for the addition itself or for b's collider
    // without a collision object.
    own_calls().clear();
    slot(udyn::slot::add_body_part, {second, new_collider(1)});
    routine(udyn::udyn_syncAllBodies_offset);
    EXPECT_EQ(ram.read_u16(second + udyn::body::synced), 1u);
    EXPECT_EQ(own_calls_to(udyn::udyn_saveColliderPrevious_offset).size(), 2u);
}

TEST_F(DynamicsBodies, ResettingTheTableForgetsEveryBodyAndReaimsTheTimeStepPointer) {
    new_body();
    // Spoilt on purpose, so that the right pointer afterwards can only have been written by the
    // reset. The expected value is a guest address, the image's base plus the field's offset.
    cells().set_u32(udyn::state::time_step_pointer, 0);
    routine(udyn::udyn_resetBodyTable_offset);
    EXPECT_EQ(cells().u16(udyn::state::body_count), 0u);
    EXPECT_EQ(cells().u32(udyn::state::time_step_pointer), image() + udyn::state::time_step);
}

} // namespace
} // namespace dynamics_bodies_test
} // namespace engine_test

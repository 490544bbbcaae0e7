// The collision-query module as the engine loads it: at a new address at each load,
// its nine neighbours acquired and released in order, its export table with the built
// routines, and its dense tables of colliders and shapes, whose records come cleared
// from the heap, set up as callers read them, and go back to it.
#include <gtest/gtest.h>

#include "collision_world.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace collision_queries_module_test {
namespace {

using game::kit::GuestRecord;
namespace state = isct::state;

class CollisionQueriesModule : public CollisionWorld {};

// The load test compares these tags one by one with consecutive 4-byte cells from fmtx_module, so
// the order is part of the check: FVEC is expected at fmtx_module + 4 and QERY, the ninth, at
// fmtx_module + 32.
constexpr uint32_t neighbours[] = {four_cc("FMTX"), four_cc("FVEC"), four_cc("MATH"),
                                   four_cc("DOBJ"), four_cc("TERR"), four_cc("TEXT"),
                                   four_cc("ISCT"), four_cc("MODL"), four_cc("QERY")};

TEST_F(CollisionQueriesModule, LoadsAtTwoAddressesWithItsNeighboursAndStartsOverAtAReload) {
    uint32_t first_block = 0;
    for (int load = 0; load < 2; ++load) {
        const uint32_t free_before = free_total();
        load_module();
        // In the first round first_block is 0, so this only demands a non-zero block; in the
        // second it demands an address other than the first.
        EXPECT_NE(block_, first_block);
        first_block = block_;
        const uint32_t image = image_of(isct::module.tag(), block_);
        ASSERT_EQ(isct::module.exports().size(), file_of(isct::module.tag()).export_slots);
        for (uint32_t s = 0; s < isct::slot::count; ++s) {
            const uint32_t offset = isct::module.exports()[s];
            // Offsets count from the image, so the expected address moves with the load. A slot
            // marked empty must read as 0, not as image plus the marker.
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, s),
                      offset == game::kit::empty_export_slot ? 0u : image + offset)
                << s;
        }
        for (const game::kit::Routine& routine : isct::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        for (uint32_t k = 0; k < std::size(neighbours); ++k) {
            EXPECT_EQ(cells().u32(state::fmtx_module + 4 * k), get(neighbours[k])) << k;
        }
        EXPECT_EQ(cells().u16(state::collider_count), 0);
        EXPECT_EQ(cells().u16(state::shape_count), 0);

        // Leave records behind: the next load starts with empty tables all the same.
        const uint32_t c = new_collider();
        const uint32_t sh = new_shape();
        EXPECT_EQ(cells().u16(state::collider_count), 1);
        slot(isct::slot::collider_destroy, {c});
        slot(isct::slot::shape_destroy, {sh});
        new_collider();
        new_shape();
        // Taken with one collider and one shape still alive and just before the release, so that a
        // rise afterwards can only come from what the release itself gives back.
        const uint32_t left_behind = free_total();
        // Without this the calls made while loading and creating records would be searched for
        // shutdowns too.
        spy_calls().clear();
        release(isct::module.tag());
        // The spied neighbours' last user was isct: their shutdowns show the order of release.
        std::vector<uint32_t> shut_down;
        for (const SpyCall& call : spy_calls()) {
            // Slot 0 is the entry counted as a neighbour's shutdown.
            if (call.slot == 0) {
                shut_down.push_back(call.tag);
            }
        }
        // The five tags stand in the same relative order as in neighbours: release runs forwards,
        // not in reverse of the acquiring.
        EXPECT_EQ(shut_down, (std::vector<uint32_t>{four_cc("FMTX"), four_cc("DOBJ"), four_cc("TERR"),
                                                   four_cc("TEXT"), four_cc("MODL")}));
        EXPECT_EQ(get(isct::module.tag()), 0u);
        EXPECT_GT(free_total(), left_behind);
        EXPECT_LT(free_total(), free_before) << "the records left alive stay allocated";
        // This block is kept on purpose. It takes up heap between the two loads, and a second load
        // at the old address would fail the block_ comparison above.
        ASSERT_NE(alloc(0x100), 0u); // the next load lies elsewhere
    }
}

TEST_F(CollisionQueriesModule, ANewColliderIsClearedAndSetUpForItsHitList) {
    load_module();
    const uint32_t free_before = free_total();
    const uint32_t c = new_collider();
    ASSERT_NE(c, 0u);
    // The record may cost its own size plus at most 32 bytes, so a create that also took a larger
    // second block would fail here.
    EXPECT_LE(free_before - free_total(), isct::collider::size + 32);
    const GuestRecord r = record(c);
    const uint32_t list = c + isct::collider::hits;
    EXPECT_EQ(r.s32(isct::collider::table_index), 0);
    EXPECT_EQ(r.u32(isct::collider::dobj_id), isct::no_dobj);
    EXPECT_EQ(cells().u32(state::colliders), c);
    // Byte by byte: only the display object, the list's owner and every entry's list word are set.
    for (uint32_t at = 0; at < isct::collider::size; at += 4) {
        // Any word not named below must be 0, so a field that create newly sets to something else
        // has to be added to this chain.
        uint32_t expected = 0;
        if (at == isct::collider::dobj_id) {
            expected = isct::no_dobj;
        } else if (at == isct::collider::hits + isct::hit_list::owner) {
            // The hit list lies inside the collider, and its owner word points back to the
            // collider's start.
            expected = c;
        } else if (at >= isct::collider::hits + isct::hit_list::entries &&
                   at < isct::collider::hits + isct::hit_list::owner &&
                   (at - isct::collider::hits - isct::hit_list::entries) % isct::hit::size == isct::hit::list) {
            // Each entry points to the list that holds it, not to the collider. The remainder
            // finds that word in every entry: for entry 2 the distance from the first entry is 2 *
            // hit::size + hit::list, which leaves hit::list. The bound at owner keeps words behind
            // the entries out.
            expected = list;
        }
        EXPECT_EQ(r.u32(at), expected) << std::hex << at;
    }
    slot(isct::slot::collider_destroy, {c});
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(CollisionQueriesModule, DestroyingKeepsTheTablesDenseAndIgnoresStrangers) {
    load_module();
    struct Table {
        uint32_t create;
        uint32_t destroy;
        uint32_t entries;
        uint32_t count;
    };
    // Both kinds of record must obey the same table rules, so each row gives the loop its create
    // and destroy slots, the cell where its pointers start and its 16-bit count.
    const Table tables[] = {
        {isct::slot::collider_create, isct::slot::collider_destroy, state::colliders, state::collider_count},
        {isct::slot::shape_create, isct::slot::shape_destroy, state::shapes, state::shape_count},
    };
    for (const Table& t : tables) {
        const uint32_t free_before = free_total();
        // The three creates run in this order, so a, b and c start at indices 0, 1 and 2.
        const uint32_t a = slot(t.create).v0, b = slot(t.create).v0, c = slot(t.create).v0;
        slot(t.destroy, {a});
        // Null, an address that is in no table and a record already destroyed must all be ignored:
        // the count goes from 3 to 2 for the first destroy and stays there.
        slot(t.destroy, {0});
        slot(t.destroy, {0x80123456u});
        slot(t.destroy, {a});
        ASSERT_EQ(cells().u16(t.count), 2) << t.create;
        EXPECT_EQ(cells().u32(t.entries), b);
        EXPECT_EQ(cells().u32(t.entries + 4), c);
        // Both kinds keep their table index in the word at offset 0. With a gone, b moves from 1
        // to 0 and c from 2 to 1, and the stored indices must follow the pointers.
        EXPECT_EQ(record(b).s32(0), 0);
        EXPECT_EQ(record(c).s32(0), 1);
        // A new record goes to the end.
        const uint32_t d = slot(t.create).v0;
        EXPECT_EQ(cells().u32(t.entries + 8), d);
        EXPECT_EQ(record(d).s32(0), 2);
        slot(t.destroy, {c});
        // Removing c from the middle, at index 1, pulls d down from 2 to 1.
        EXPECT_EQ(record(d).s32(0), 1);
        slot(t.destroy, {b});
        slot(t.destroy, {d});
        EXPECT_EQ(cells().u16(t.count), 0);
        EXPECT_EQ(free_total(), free_before) << t.create;
    }
}

TEST_F(CollisionQueriesModule, AFullTableRefusesANewRecordAndAShapeStartsCleared) {
    load_module();
    std::vector<uint32_t> shapes;
    for (uint32_t k = 0; k < isct::shape_capacity; ++k) {
        shapes.push_back(new_shape());
        ASSERT_NE(shapes.back(), 0u);
        EXPECT_EQ(record(shapes.back()).s32(isct::shape::table_index), static_cast<int32_t>(k));
    }
    const uint32_t free_full = free_total();
    EXPECT_EQ(new_shape(), 0u);
    EXPECT_EQ(cells().u16(state::shape_count), isct::shape_capacity);
    // A refused create must not keep a block it took before finding the table full.
    EXPECT_EQ(free_total(), free_full);
    // Starts at 4 because the first word is the table index, which is not 0 for the last shape.
    for (uint32_t at = 4; at < isct::shape::size; at += 4) {
        EXPECT_EQ(record(shapes.back()).u32(at), 0u) << std::hex << at;
    }
    std::vector<uint32_t> colliders;
    // The shape table is still full here, so this also shows that the two capacities are counted
    // apart. A create that failed on the way would show in the final count.
    for (uint32_t k = 0; k < isct::collider_capacity; ++k) {
        colliders.push_back(new_collider());
    }
    EXPECT_EQ(new_collider(), 0u);
    EXPECT_EQ(cells().u16(state::collider_count), isct::collider_capacity);
}

TEST_F(CollisionQueriesModule, SetDobjStoresTheWordAsGiven) {
    load_module();
    const uint32_t c = new_collider();
    // All four bytes differ, so a masked, shortened or reordered store would show.
    slot(isct::slot::collider_set_dobj, {c, 0x12345678u});
    EXPECT_EQ(record(c).u32(isct::collider::dobj_id), 0x12345678u);
}

} // namespace
} // namespace collision_queries_module_test
} // namespace engine_test

// The worlds: registry and active list kept in order, a new world's record, its two
// parameters from floats, preparing its solver storage, its body list (mode -1 bodies
// in front) and object list (at most 20), and the frame of a step: the order of the
// passes, what each pass hands its callees, and the bounds refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "dynamics_world.h"

namespace engine_test {
namespace dynamics_worlds_test {
namespace {

// Fixture that drives the world exports and reads their effects back from guest memory, so a test
// sees the lists and records the module itself works on. The worlds' own lists live in module
// cells, while a world's body list lives inside its record.
class DynamicsWorlds : public DynamicsWorld {
protected:
    using DynamicsWorld::DynamicsWorld;

    uint32_t new_world() { return slot(udyn::slot::world_create).v0; }
    // The value travels as its raw float bits in an integer argument word; any conversion to an
    // integer setting happens on the module's side.
    void set_param(uint32_t w, uint32_t param, float value) {
        slot(udyn::slot::world_set_param, {w, param, bits(value)});
    }
    float get_param(uint32_t w, uint32_t param) { return slot(udyn::slot::world_get_param, {w, param}).f0; }
    // Reads just as many entries as the 16-bit count cell states, so an address left behind past
    // the end is not reported, and a count that is off shows up as a vector of the wrong length.
    std::vector<uint32_t> list(uint32_t cell, uint32_t count_cell) {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < cells().u16(count_cell); ++i) {
            entries.push_back(cells().u32(cell + 4 * i));
        }
        return entries;
    }
    std::vector<uint32_t> registry() { return list(udyn::state::world_list, udyn::state::world_count); }
    std::vector<uint32_t> active() { return list(udyn::state::active_list, udyn::state::active_count); }
    /// A body record with just the mode word the list looks at.
    uint32_t body_with_mode(int32_t mode) {
        const uint32_t b = zeroed(udyn::body::size);
        // Mode is a signed word, so -1 is stored as 0xFFFFFFFF.
        ram.write_u32(b + udyn::body::mode, static_cast<uint32_t>(mode));
        return b;
    }
    std::vector<uint32_t> bodies(uint32_t w) {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < ram.read_u32(w + udyn::world::body_count); ++i) {
            entries.push_back(ram.read_u32(w + udyn::world::bodies + 4 * i));
        }
        return entries;
    }
};

TEST_F(DynamicsWorlds, ANewWorldIsZeroIdleUnpreparedAndRegisteredUnderItsIndex) {
    const uint32_t free_before = free_total();
    const uint32_t w = new_world();
    // At least the record's size must be gone from the heap; the inequality leaves room for
    // whatever the allocator adds.
    EXPECT_LE(free_total() + udyn::world::size, free_before);
    // The scan starts at offset 4, so it says nothing about the first word. ASSERT ends the test
    // at the first nonzero word rather than reporting hundreds.
    for (uint32_t at = 4; at < udyn::world::size; at += 4) {
        ASSERT_EQ(ram.read_u32(w + at), 0u) << "offset " << at;
    }
    EXPECT_EQ(ram.read_u32(w + udyn::world::index), 0u);
    EXPECT_EQ(registry(), std::vector<uint32_t>{w});
    EXPECT_EQ(get_param(w, 0), 0.0f);
    EXPECT_EQ(get_param(w, 1), 0.0f);
    // -1 is the answer for a parameter number other than 0 and 1, and also for a null world.
    EXPECT_EQ(get_param(w, 2), -1.0f);
    EXPECT_EQ(get_param(0, 0), -1.0f) << "no world";
}

TEST_F(DynamicsWorlds, DestroyingRenumbersTheLaterWorldsAndFreesOnlyARegisteredWorld) {
    const uint32_t a = new_world();
    const uint32_t b = new_world();
    const uint32_t c = new_world();
    set_param(a, 0, 1.0f);
    set_param(c, 0, 1.0f);
    // Measured after the parameters are set, so the difference covers the destroy alone. Worlds a,
    // b and c hold indices 0, 1 and 2 here; removing a must shift b to 0 and c to 1, while only c
    // remains active because b was never started.
    const uint32_t free_before = free_total();
    slot(udyn::slot::world_destroy, {a});
    EXPECT_GE(free_total(), free_before + udyn::world::size);
    EXPECT_EQ(registry(), (std::vector<uint32_t>{b, c}));
    EXPECT_EQ(ram.read_u32(b + udyn::world::index), 0u);
    EXPECT_EQ(ram.read_u32(c + udyn::world::index), 1u);
    EXPECT_EQ(active(), std::vector<uint32_t>{c}) << "a destroyed world leaves the active list";

    // A record the registry does not hold is only stopped.
    const uint32_t stray = zeroed(udyn::world::size);
    ram.write_u16(stray + udyn::world::run_state, 0);
    // The stray is started first so that the destroy has something to undo: its run state must
    // return to 0 and the active list must hold c alone, with free memory and registry unchanged.
    set_param(stray, 0, 1.0f);
    const uint32_t free_now = free_total();
    slot(udyn::slot::world_destroy, {stray});
    EXPECT_EQ(free_total(), free_now);
    EXPECT_EQ(ram.read_u16(stray + udyn::world::run_state), 0u);
    EXPECT_EQ(active(), std::vector<uint32_t>{c});
    EXPECT_EQ(registry(), (std::vector<uint32_t>{b, c}));
}

TEST_F(DynamicsWorlds, AnEleventhWorldIsRefusedAndTheListsStayWhole) {
    std::vector<uint32_t> made;
    for (int k = 0; k < 10; ++k) {
        made.push_back(new_world());
    }
    // One world is active before the refused creation, so both lists have contents that an overrun
    // could damage. The registry comparison also covers the count, which must still be 10.
    set_param(made[4], 0, 1.0f);
    EXPECT_EQ(new_world(), 0u);
    EXPECT_EQ(registry(), made);
    EXPECT_EQ(active(), std::vector<uint32_t>{made[4]});
}

TEST_F(DynamicsWorlds, RunStateKeepsTheActiveListInActivationOrder) {
    const uint32_t a = new_world();
    const uint32_t b = new_world();
    const uint32_t c = new_world();
    // Setting the same state twice must not list the world twice.
    set_param(b, 0, 1.0f);
    set_param(b, 0, 1.0f);
    EXPECT_EQ(active(), std::vector<uint32_t>{b}) << "once, however often";
    // 1.9 is cut to 1, not rounded to 2: c joins the active list, which a state of 2 would not
    // cause.
    set_param(c, 0, 1.9f);
    set_param(a, 0, 1.0f);
    EXPECT_EQ(active(), (std::vector<uint32_t>{b, c, a}));
    // c leaves from the middle of [b, c, a]; the gap closes and the others keep their order.
    set_param(c, 0, 0.0f);
    EXPECT_EQ(active(), (std::vector<uint32_t>{b, a}));
    set_param(c, 0, 0.0f);
    EXPECT_EQ(active(), (std::vector<uint32_t>{b, a})) << "an idle world stays out";

    // Other transitions change the flag only.
    set_param(c, 0, 2.0f);
    EXPECT_EQ(get_param(c, 0), 2.0f);
    set_param(c, 0, 1.0f);
    EXPECT_EQ(active(), (std::vector<uint32_t>{b, a}));
    // The state is a 16-bit field read back unsigned: -1 is stored as 0xFFFF and returns as 65535.
    set_param(c, 0, -1.0f);
    EXPECT_EQ(ram.read_u16(c + udyn::world::run_state), 0xFFFFu);
    EXPECT_EQ(get_param(c, 0), 65535.0f);
    set_param(0, 0, 1.0f);
    // World a is active, so taking parameter 2 for the run state would drop it from the list.
    set_param(a, 2, 0.0f);
    EXPECT_EQ(active(), (std::vector<uint32_t>{b, a})) << "no world, no such parameter";
}

TEST_F(DynamicsWorlds, PrepareGivesZeroedSolverStorageAndFreezesTheSetting) {
    const uint32_t w = new_world();
    // The setting is kept as a whole number, so 3.7 reads back as 3.
    set_param(w, 1, 3.7f);
    EXPECT_EQ(get_param(w, 1), 3.0f);
    // A new world already holds 0 here; planting 9 makes the clearing by prepare visible.
    ram.write_u16(w + udyn::world::prepare_cleared, 9);
    const uint32_t free_before = free_total();
    slot(udyn::slot::world_prepare, {w});
    EXPECT_EQ(ram.read_u16(w + udyn::world::prepared), 1u);
    EXPECT_EQ(ram.read_u16(w + udyn::world::prepare_cleared), 0u);
    // The drop must exceed the bytes of 22 rows, since the table of row pointers and the vector
    // are allocated too.
    EXPECT_LT(free_total(), free_before - 22 * udyn::world::solver_row_bytes);
    EXPECT_NE(ram.read_u32(w + udyn::world::solver_vector), 0u);
    // The matrix field points to a table of row addresses, not to one block of floats. Each row is
    // therefore checked for null before it is read through.
    const uint32_t rows = ram.read_u32(w + udyn::world::solver_matrix);
    for (uint32_t i = 0; i < udyn::solver_size; ++i) {
        const uint32_t row = ram.read_u32(rows + 4 * i);
        ASSERT_NE(row, 0u);
        for (uint32_t k = 0; k < udyn::solver_size; ++k) {
            EXPECT_EQ(ram.read_u32(row + 4 * k), 0u) << "row " << i;
        }
    }
    set_param(w, 1, 5.0f);
    EXPECT_EQ(get_param(w, 1), 3.0f) << "frozen once prepared";
    // A second prepare replaces the table, so row addresses read before it no longer describe the
    // world's current matrix.
    slot(udyn::slot::world_prepare, {w});
    EXPECT_NE(ram.read_u32(w + udyn::world::solver_matrix), rows) << "each prepare allocates afresh";
}

TEST_F(DynamicsWorlds, BodiesTestedAgainstTheWholeWorldStayInFront) {
    const uint32_t w = new_world();
    const auto add = [&](uint32_t b) { routine(udyn::udyn_worldAddBody_offset, {w, b}); };
    const uint32_t a = body_with_mode(-1), b = body_with_mode(0), c = body_with_mode(0);
    // The list [a, b, c] as a step may leave it.
    ram.write_u32(w + udyn::world::body_count, 3);
    ram.write_u32(w + udyn::world::bodies, a);
    ram.write_u32(w + udyn::world::bodies + 4, b);
    ram.write_u32(w + udyn::world::bodies + 8, c);
    // A new body goes to the first position whose body does not have mode -1. In [a, b, c] that is
    // index 1, so fresh lands between a and b.
    const uint32_t fresh = body_with_mode(-1);
    add(fresh);
    EXPECT_EQ(bodies(w), (std::vector<uint32_t>{a, fresh, b, c}));
    add(b);
    EXPECT_EQ(bodies(w).size(), 4u) << "listed once";
    // The new body's own mode does not affect its place: late has mode 2, yet goes to index 2,
    // behind a and fresh and ahead of the older b and c.
    const uint32_t late = body_with_mode(2);
    add(late);
    EXPECT_EQ(bodies(w), (std::vector<uint32_t>{a, fresh, late, b, c})) << "right after the mode -1 bodies";
    routine(udyn::udyn_worldRemoveBody_offset, {w, fresh});
    // Removing a body that is no longer listed changes nothing.
    routine(udyn::udyn_worldRemoveBody_offset, {w, fresh});
    EXPECT_EQ(bodies(w), (std::vector<uint32_t>{a, late, b, c}));

    const uint32_t all_whole = new_world();
    // With no body of another mode to stop at, the insertion point is the end, so even z with mode
    // 0 is appended.
    const uint32_t x = body_with_mode(-1), y = body_with_mode(-1), z = body_with_mode(0);
    for (const uint32_t body : {x, y, z}) {
        routine(udyn::udyn_worldAddBody_offset, {all_whole, body});
    }
    EXPECT_EQ(bodies(all_whole), (std::vector<uint32_t>{x, y, z})) << "appended while every body has mode -1";
}

TEST_F(DynamicsWorlds, TheObjectListHoldsTwentyOnceEach) {
    const uint32_t w = new_world();
    std::vector<uint32_t> objects;
    // One more than the list holds: the last add must be dropped.
    for (uint32_t i = 0; i < 21; ++i) {
        objects.push_back(zeroed(udyn::kinematic::size));
        routine(udyn::udyn_worldAddObject_offset, {w, objects.back()});
    }
    routine(udyn::udyn_worldAddObject_offset, {w, objects[3]});
    EXPECT_EQ(ram.read_u32(w + udyn::world::object_count), 20u);
    // The last place still holds the twentieth object, so the twenty-first did not overwrite it.
    EXPECT_EQ(ram.read_u32(w + udyn::world::objects + 4 * 19), objects[19]);
    routine(udyn::udyn_worldRemoveObject_offset, {w, objects[0]});
    EXPECT_EQ(ram.read_u32(w + udyn::world::object_count), 19u);
    // Removing the first entry moves the rest down by one and keeps their order.
    EXPECT_EQ(ram.read_u32(w + udyn::world::objects), objects[1]);
}

// The step's callees replaced by probes, so the frame's own order and arguments show.
class DynamicsStepFrame : public DynamicsWorlds {
protected:
    // Only these seven routines are replaced. The step, the bounds refresh and the list routines
    // stay real, so tests can fill a world normally and then inspect the calls made from it.
    DynamicsStepFrame()
        : DynamicsWorlds({}, {udyn::udyn_relativeTransform_offset, udyn::udyn_bodySyncDisplay_offset,
                              udyn::udyn_objectUpdateVelocity_offset, udyn::udyn_bodyEndStep_offset,
                              udyn::udyn_objectEndStep_offset, udyn::udyn_sphereFromBox_offset,
                              udyn::udyn_worldSimulate_offset}) {}
};

TEST_F(DynamicsStepFrame, PreSimulatePostInOrderWithTheTimeStepReadThroughItsPointer) {
    const uint32_t w = new_world();
    const uint32_t b0 = body_with_mode(-1), b1 = body_with_mode(0);
    routine(udyn::udyn_worldAddBody_offset, {w, b0});
    routine(udyn::udyn_worldAddBody_offset, {w, b1});
    const uint32_t o = zeroed(udyn::kinematic::size);
    routine(udyn::udyn_worldAddObject_offset, {w, o});
    // The pointer cell moved to a float of the test's: the pass follows it.
    const uint32_t elsewhere = new_vector({0.125f});
    // The step must load the address from this cell and then the float behind it, so 0.125 has to
    // reach the object's velocity update.
    cells().set_u32(udyn::state::time_step_pointer, elsewhere);

    slot(udyn::slot::world_step, {w});
    using udyn::udyn_bodyEndStep_offset, udyn::udyn_bodySyncDisplay_offset, udyn::udyn_objectEndStep_offset,
        udyn::udyn_objectUpdateVelocity_offset, udyn::udyn_relativeTransform_offset, udyn::udyn_worldSimulate_offset;
    // Each body gets its relative transform and display sync before the next body starts, then the
    // object gets its transform and velocity update. The simulation follows once, and the end
    // steps come last, again bodies before objects.
    EXPECT_EQ(own_call_order(), (std::vector<uint32_t>{udyn_relativeTransform_offset, udyn_bodySyncDisplay_offset,
                                                       udyn_relativeTransform_offset, udyn_bodySyncDisplay_offset,
                                                       udyn_relativeTransform_offset, udyn_objectUpdateVelocity_offset,
                                                       udyn_worldSimulate_offset, udyn_bodyEndStep_offset,
                                                       udyn_bodyEndStep_offset, udyn_objectEndStep_offset}));
    const std::vector<OwnCall> relative = own_calls_to(udyn_relativeTransform_offset);
    ASSERT_EQ(relative.size(), 3u);
    // The fourth register is compared with itself, which leaves it unchecked; the three addresses
    // are what counts. Entry 0 belongs to b0, 1 to b1 and 2 to the object.
    EXPECT_EQ(relative[1].registers(), (std::array<uint32_t, 4>{b1 + udyn::body::relative, b1 + udyn::body::pose,
                                                      b1 + udyn::body::start_pose, relative[1].word(3)}));
    EXPECT_EQ(relative[2].registers(), (std::array<uint32_t, 4>{o + udyn::kinematic::relative, o + udyn::kinematic::pose,
                                                      o + udyn::kinematic::previous_pose, relative[2].word(3)}));
    EXPECT_EQ(own_calls_to(udyn_bodySyncDisplay_offset)[1].word(0), b1);
    const OwnCall velocity = own_calls_to(udyn_objectUpdateVelocity_offset).at(0);
    EXPECT_EQ(velocity.word(0), o);
    // The time step arrives as float bits in the second integer argument.
    EXPECT_EQ(velocity.word(1), bits(0.125f));
    EXPECT_EQ(own_calls_to(udyn_worldSimulate_offset).at(0).word(0), w);
    EXPECT_EQ(own_calls_to(udyn_bodyEndStep_offset)[0].word(0), b0);
    EXPECT_EQ(own_calls_to(udyn_objectEndStep_offset)[0].word(0), o);
}

TEST_F(DynamicsStepFrame, AnEmptyWorldStepsOnlyTheSimulation) {
    const uint32_t w = new_world();
    slot(udyn::slot::world_step, {w});
    // The loops over bodies and objects run zero times, but the simulation is called regardless of
    // the counts.
    EXPECT_EQ(own_call_order(), std::vector<uint32_t>{udyn::udyn_worldSimulate_offset});
}

TEST_F(DynamicsStepFrame, BoundsTakeTheLargerReachAndSweepFromTheStartPosition) {
    const uint32_t w = new_world();
    struct Case {
        int32_t mode;
        float previous_reach;
        float reach;
        float margin;
        int32_t mode_after;
    };
    // The margin is the larger of the old and new reach. The third case has both negative, -1 and
    // -2, and expects -1, so a maximum that started from 0 would fail. Mode 3 falls back to 0,
    // while -1 and 0 stay.
    const Case cases[] = {{-1, 0.5f, 2.0f, 2.0f, -1}, {3, 4.0f, 1.5f, 4.0f, 0}, {0, -1.0f, -2.0f, -1.0f, 0}};
    std::vector<uint32_t> listed;
    for (const Case& c : cases) {
        const uint32_t b = body_with_mode(c.mode);
        ram.write_u32(b + udyn::body::previous_reach, bits(c.previous_reach));
        ram.write_u32(b + udyn::body::reach, bits(c.reach));
        routine(udyn::udyn_worldAddBody_offset, {w, b});
        listed.push_back(b);
    }
    const uint32_t o = zeroed(udyn::kinematic::size);
    ram.write_u32(o + udyn::kinematic::radius, bits(6.5f));
    routine(udyn::udyn_worldAddObject_offset, {w, o});

    routine(udyn::udyn_worldUpdateBounds_offset, {w});
    const std::vector<OwnCall> spheres = own_calls_to(udyn::udyn_sphereFromBox_offset);
    ASSERT_EQ(spheres.size(), 4u);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const uint32_t b = bodies(w)[k];
        // List order differs from table order: the mode 0 body goes in right after the mode -1
        // body, ahead of the mode 3 one, giving cases 0, 2, 1. The reach identifies the case, so
        // the reaches in the table must stay distinct.
        const Case& c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case& x) {
            return std::bit_cast<float>(ram.read_u32(b + udyn::body::reach)) == x.reach;
        });
        EXPECT_EQ(std::bit_cast<float>(ram.read_u32(b + udyn::body::previous_reach)), c.reach);
        EXPECT_EQ(std::bit_cast<float>(ram.read_u32(b + udyn::body::swept_margin)), c.margin);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(b + udyn::body::mode)), c.mode_after);
        // The sphere spans the body's path from start to current position, widened by the margin
        // just computed.
        EXPECT_EQ(spheres[k].registers(), (std::array<uint32_t, 4>{b + udyn::body::sphere, b + udyn::body::start_position,
                                                         b + udyn::body::position, bits(c.margin)}));
    }
    // Objects come after all bodies, hence index 3, and use their own radius directly.
    EXPECT_EQ(spheres[3].registers(),
              (std::array<uint32_t, 4>{o + udyn::kinematic::sphere, o + udyn::kinematic::previous_position,
                                       o + udyn::kinematic::position, bits(6.5f)}));
}

} // namespace
} // namespace dynamics_worlds_test
} // namespace engine_test

// The dynamics module's frame from the synthetic image: its export table and the ten
// neighbours' tables at two load addresses, the order it acquires and releases them in,
// the time step and its pointer cell with the image's unusual initial value, and the
// passes over every world and every running world.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/math/vectors.h"
#include "game/kit/module_exports.h"

namespace engine_test {
namespace dynamics_module_test {
namespace {

// The order matters twice: entry k pairs with entry k of neighbour_cells, and the whole list is
// the expected order of acquisition and release. Tags are case-sensitive, so isct and ISCT are two
// different modules.
constexpr uint32_t neighbour_tags[] = {four_cc("FMTX"), four_cc("FVEC"), four_cc("QUAT"), four_cc("MATH"),
                                       four_cc("isct"), four_cc("DOBJ"), four_cc("TERR"), four_cc("ISCT"),
                                       four_cc("MODL"), four_cc("QERY")};
// Cell k is where the module keeps the export table address of the neighbour with tag k; a new
// neighbour needs an entry at the same index in both lists.
constexpr uint32_t neighbour_cells[] = {udyn::state::float_matrix_module,    udyn::state::vector_module,
                                        udyn::state::quaternion_module,      udyn::state::math_module,
                                        udyn::state::collision_query_module, udyn::state::display_object_module,
                                        udyn::state::terrain_module,         udyn::state::intersection_module,
                                        udyn::state::model_module,           udyn::state::query_buffer_module};

using DynamicsFrame = DynamicsWorld;

// The same checks run after both loads, with state changed in between, so anything that survived
// the unload would show in the second run.
TEST_F(DynamicsFrame, LoadsAtTwoAddressesWithItsTablesAndNeighboursAndReloadsAfresh) {
    const auto expect_fresh = [&] {
        EXPECT_EQ(udyn::module.base(), image());
        for (uint32_t s = 0; s < udyn::slot::count; ++s) {
            const uint32_t offset = udyn::exports[s];
            // An export is an offset into the image and becomes an address by adding the load
            // address; an empty slot stays 0 and is not relocated.
            const uint32_t expected = offset == game::kit::empty_export_slot ? 0 : image() + offset;
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, s), expected) << "slot " << s;
        }
        for (size_t k = 0; k < std::size(neighbour_tags); ++k) {
            EXPECT_NE(get(neighbour_tags[k]), 0u) << k;
            EXPECT_EQ(cells().u32(neighbour_cells[k]), get(neighbour_tags[k])) << k;
        }
        EXPECT_EQ(cells().u32(udyn::state::time_step_pointer), image() + udyn::state::time_step);
        EXPECT_EQ(cells().u16(udyn::state::world_count), 0u);
        EXPECT_EQ(cells().u16(udyn::state::active_count), 0u);
        EXPECT_EQ(cells().u16(udyn::state::body_count), 0u);
        EXPECT_EQ(cells().f32(udyn::state::time_step), 0.02734375f) << "the image's initial time step";
        EXPECT_EQ(slot(udyn::slot::get_time_step, {0}).f0, 0.02734375f);
    };
    // The value is 7/256, which a float holds exactly, so equality is the right comparison here
    // and below.
    ASSERT_EQ(image_float(udyn::state::time_step), 0.02734375f);
    expect_fresh();
    // The slots named for the frame and the worlds hold the game's offsets.
    EXPECT_EQ(game::kit::export_slot(rdram(), block_, udyn::slot::shutdown), image() + 0x564);
    EXPECT_EQ(game::kit::export_slot(rdram(), block_, udyn::slot::get_time_step), image() + 0x6EC);
    EXPECT_EQ(game::kit::export_slot(rdram(), block_, udyn::slot::world_get_param), image() + 0xBFD8);

    // State the next load must not see.
    slot(udyn::slot::set_time_step, {0, bits(0.5f)});
    const uint32_t w = slot(udyn::slot::world_create).v0;
    // Setting parameter 0 to 1 starts the world, which puts it on the active list as well as the
    // list of all worlds.
    slot(udyn::slot::world_set_param, {w, 0, bits(1.0f)});
    slot(udyn::slot::create_body);
    ASSERT_EQ(cells().u16(udyn::state::body_count), 1u);
    ASSERT_EQ(cells().u16(udyn::state::world_count), 1u);
    ASSERT_EQ(cells().u16(udyn::state::active_count), 1u);

    // The old block address is kept to show that the second load landed elsewhere; at the same
    // address, stale pointers would go unnoticed.
    const uint32_t first = block_;
    unload_module();
    EXPECT_EQ(get(udyn::module.tag()), 0u);
    for (const uint32_t tag : neighbour_tags) {
        EXPECT_EQ(get(tag), 0u) << "the shutdown releases every neighbour";
    }
    // The world is read straight from guest memory, as no export can be called once the module is
    // gone. Its record outlives the module.
    EXPECT_EQ(ram.read_u16(w + udyn::world::run_state), 1u) << "the shutdown leaves the worlds alone";
    load_module();
    EXPECT_NE(block_, first);
    expect_fresh();
}

TEST_F(DynamicsFrame, TimeStepHasOneSlotAndIsReadThroughItsPointer) {
    slot(udyn::slot::set_time_step, {1, bits(9.0f)});
    EXPECT_EQ(slot(udyn::slot::get_time_step, {0}).f0, 0.02734375f) << "slot 1 is ignored";
    // Reading a slot other than 0 answers -1, while writing one leaves the stored step untouched.
    EXPECT_EQ(slot(udyn::slot::get_time_step, {1}).f0, -1.0f);
    slot(udyn::slot::set_time_step, {0, bits(0.033f)});
    EXPECT_EQ(slot(udyn::slot::get_time_step, {0}).f0, 0.033f);
    EXPECT_EQ(routine(udyn::udyn_timeStepAddress_offset).v0, image() + udyn::state::time_step);
}

// The simulation a logging stand-in, so the passes show which worlds they step.
class DynamicsWorldPasses : public DynamicsWorld {
protected:
    DynamicsWorldPasses() : DynamicsWorld({}, {udyn::udyn_worldSimulate_offset}) {}
};

TEST_F(DynamicsWorldPasses, PassesOverWorldsReachOnlyTheirListAndDoNothingWhenItIsEmpty) {
    // With no worlds yet, both passes have to end without a single call to the simulation.
    slot(udyn::slot::prepare_all_worlds);
    slot(udyn::slot::step_active_worlds);
    EXPECT_TRUE(own_calls().empty());

    const uint32_t a = slot(udyn::slot::world_create).v0;
    const uint32_t b = slot(udyn::slot::world_create).v0;
    const uint32_t c = slot(udyn::slot::world_create).v0;
    // Preparing covers all three worlds although none has been started; only the stepping pass
    // looks at the active list.
    slot(udyn::slot::prepare_all_worlds);
    for (const uint32_t w : {a, b, c}) {
        EXPECT_EQ(ram.read_u16(w + udyn::world::prepared), 1u);
    }
    // Started c, then a: stepped in that order, b not at all.
    slot(udyn::slot::world_set_param, {c, 0, bits(1.0f)});
    slot(udyn::slot::world_set_param, {a, 0, bits(1.0f)});
    slot(udyn::slot::step_active_worlds);
    std::vector<uint32_t> simulated;
    // Argument 0 of each logged call is the world, so collecting them in order gives both which
    // worlds were stepped and in what sequence.
    for (const OwnCall& call : own_calls_to(udyn::udyn_worldSimulate_offset)) {
        simulated.push_back(call.word(0));
    }
    EXPECT_EQ(simulated, (std::vector<uint32_t>{c, a}));
}

// Every neighbour a spy, so the spies' entries show the order of acquisition.
class DynamicsNeighbours : public DynamicsWorld {
protected:
    // These five join the neighbours the base fixture already spies on; together they make the ten
    // that spy_loads() has to list.
    DynamicsNeighbours()
        : DynamicsWorld({four_cc("FVEC"), four_cc("QUAT"), four_cc("MATH"), four_cc("ISCT"), four_cc("QERY")}) {}
};

TEST_F(DynamicsNeighbours, AcquiresAndReleasesTheTenInTheGamesOrder) {
    EXPECT_EQ(spy_loads(), std::vector<uint32_t>(std::begin(neighbour_tags), std::end(neighbour_tags)));
    // The calls logged during loading are dropped, so what remains comes from the unload alone.
    spy_calls().clear();
    unload_module();
    std::vector<uint32_t> shut_down;
    for (const SpyCall& call : spy_calls()) {
        // Slot 0 of a module's table is its shutdown, so these entries mark the moment each
        // neighbour is released. The release order equals the order of acquisition, not its
        // reverse.
        if (call.slot == 0) {
            shut_down.push_back(call.tag);
        }
    }
    EXPECT_EQ(shut_down, std::vector<uint32_t>(std::begin(neighbour_tags), std::end(neighbour_tags)));
}

TEST_F(DynamicsNeighbours, TheModuleCallsFvecThroughItsTableWithTheBodysFields) {
    const uint32_t b = slot(udyn::slot::create_body).v0;
    spy_calls().clear();
    // Syncing a body pairs each of its start fields with the current one through three FVEC
    // copies: centre, velocity, then angular velocity. The check compares the addresses passed and
    // their sequence, not the vectors' contents.
    slot(udyn::slot::sync_body, {b});
    std::vector<std::array<uint32_t, 2>> copies;
    for (const SpyCall& call : calls_to(four_cc("FVEC"), game::engine::vectors::slot::copy)) {
        copies.push_back({call.word(0), call.word(1)});
    }
    EXPECT_EQ(copies, (std::vector<std::array<uint32_t, 2>>{
                          {b + udyn::body::start_centre, b + udyn::body::centre},
                          {b + udyn::body::start_velocity, b + udyn::body::velocity},
                          {b + udyn::body::start_angular_velocity, b + udyn::body::angular_velocity}}));
}

// The initialiser replaced by a probe that looks at the cells when it runs.
std::vector<uint32_t>& cells_at_initialiser() {
    // The probe is a plain function without captures, so what it sees is kept in a static that the
    // test can read afterwards.
    static std::vector<uint32_t> seen;
    return seen;
}

void initialiser_probe(uint8_t* rdram, trelic_context*) {
    // Clearing first keeps one load's cells from being appended to those of an earlier one.
    cells_at_initialiser().clear();
    for (const uint32_t cell : neighbour_cells) {
        cells_at_initialiser().push_back(udyn::module.record(rdram, 0).u32(cell));
    }
}

class DynamicsEntryOrder : public DynamicsWorld {
protected:
    // The probe is registered in the constructor, ahead of the load that has to pick it up; by the
    // time the test body runs, the initialiser has already been called.
    DynamicsEntryOrder() {
        module_stand_ins_.push_back({udyn::module.tag(), udyn::udyn_worldRegistryInit_offset, initialiser_probe});
    }
};

TEST_F(DynamicsEntryOrder, TheNeighboursTablesAreInPlaceWhenTheInitialiserRuns) {
    // The size is checked first: if the probe never ran the list would be empty, and the loop
    // below would index past its end.
    ASSERT_EQ(cells_at_initialiser().size(), std::size(neighbour_tags));
    for (size_t k = 0; k < std::size(neighbour_tags); ++k) {
        EXPECT_EQ(cells_at_initialiser()[k], get(neighbour_tags[k])) << k;
    }
}

} // namespace
} // namespace dynamics_module_test
} // namespace engine_test

// The attract race's frame step: when it ends the demonstration (and when not), its time,
// the computer drivers, the dynamics world, the camera's leader and the silenced effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_world.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/game_globals.h"
#include "game/race/attract_demo.h"
#include "qev/translated_function.h"

namespace attract_demo_update_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
namespace demo = game::race::attract_demo;
namespace g = game::main_segment::game_globals;

// The rest of the demo module stands in: an entry that registers the translated step.
void demo_stand_in_entry(uint8_t* rdram, trelic_context* ctx);
// The table names the entry, the module is built from the table, and the entry uses the module;
// the forward declaration above is what breaks this circle.
constexpr game::kit::Routine stand_in_routines[] = {{0x000, demo_stand_in_entry},
                                                    {demo::demo_update_offset, demo_update}};
// The position in this array is the slot number: the step sits in slot 1, between two empty slots.
constexpr uint32_t stand_in_exports[] = {game::kit::empty_export_slot, demo::demo_update_offset,
                                         game::kit::empty_export_slot};
const game::kit::GuestModule demo_stand_in(four_cc("demo"), stand_in_routines, demo::code_bytes, stand_in_exports);
void demo_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    // Argument 0 is the block that receives the exports, so after loading, the step can be reached
    // through its slot like any other export.
    demo_stand_in.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

// The table's first word belongs to the audio manager, hence index 0 for AMGR; each further index
// is 4 bytes on, so 53 lies 212 bytes after it.
constexpr uint32_t slot_word(uint32_t index) {
    return game::main_segment::module_slots::audio_manager + 4 * index;
}

// Sets up a running race with drivers, a world, a camera and a leader. Each test then takes away
// or changes just what it is about.
class AttractDemoUpdate : public engine_test::EngineWorld {
protected:
    AttractDemoUpdate()
        : EngineWorld({four_cc("rply"), four_cc("aimd"), four_cc("udyn"), four_cc("camm"), four_cc("AMGR")}) {
        replacements_ = {&demo_stand_in};
    }
    void SetUp() override {
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> slots[] = {{four_cc("AMGR"), 0},
                                                       {four_cc("udyn"), 31},
                                                       {four_cc("camm"), 41},
                                                       {four_cc("rply"), 46},
                                                       {four_cc("aimd"), 53}};
        // The step finds the other modules through these words, so each handle must be in place
        // before the first step.
        for (const auto& [tag, index] : slots) {
            ram.write_u32(slot_word(index), acquire(tag));
        }
        block_ = acquire(four_cc("demo"));
        ASSERT_NE(block_, 0u);
        image_ = image_of(four_cc("demo"), block_);
        camera_ = alloc(0x200);
        leader_ = alloc(0x20);
        // Two marker values that can be recognised later: the node is expected as a call argument,
        // the car in the camera's record.
        ram.write_u32(leader_ + demo::leader::node, 0x4E0DE);
        ram.write_u32(leader_ + demo::leader::car, 0xCA5);
        ram.write_u32(image_ + demo::state::camera, camera_);
        ram.write_u32(g::record + g::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(g::record + g::current_game_state, 3);
        // Half a second is exact in binary, which lets the elapsed times be compared for equality.
        ram.write_f32(g::record + g::frame_time, 0.5f);
        ram.write_u32(g::record + g::dynamics_world, 0x80345670u);
        // The lambdas read buttons_ and leader_ at each call, so a test can change the member
        // after SetUp and the next step sees it.
        spy_behaviours()[{four_cc("rply"), 8}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, buttons_);
        };
        spy_behaviours()[{four_cc("aimd"), 18}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, leader_);
        };
    }
    // Goes through the exported slot, so the registration is exercised along with the routine.
    void step() { call_slot(block_, demo::slot::update); }
    int32_t requested() { return static_cast<int32_t>(ram.read_u32(g::record + g::next_game_state)); }

    uint32_t block_ = 0, image_ = 0, camera_ = 0, leader_ = 0;
    uint32_t buttons_ = 0;
};

// The limit is read from the image and the rows are built around it, which places the edge
// exactly.
TEST_F(AttractDemoUpdate, EndsOnlyOnceTheTimeIsPastTheLimitOrOnAOrStart) {
    const float limit = ram.read_f32(image_ + demo::state::time_limit);
    EXPECT_EQ(limit, 37.25f); // the file's
    struct Case {
        float elapsed;
        uint32_t buttons, game_state;
        bool ends;
    };
    // At the limit itself the race goes on, and 0.125 past it ends. Button 0x4000 does nothing,
    // while 0x8000 and 0x1000 each end it, also in state 5. In state 4 neither the time nor both
    // buttons together (0x9000) end it.
    const Case cases[] = {{limit, 0, 3, false},    {limit + 0.125f, 0, 3, true}, {1.0f, 0x4000, 3, false},
                          {1.0f, 0x8000, 3, true}, {1.0f, 0x1000, 5, true},      {limit + 9.0f, 0x9000, 4, false}};
    for (const Case& c : cases) {
        ram.write_f32(image_ + demo::state::elapsed, c.elapsed);
        // Reset for each row, because a request from the row before would otherwise pass for this
        // row's.
        ram.write_u32(g::record + g::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(g::record + g::current_game_state, c.game_state);
        buttons_ = c.buttons;
        step();
        EXPECT_EQ(requested(), c.ends ? 14 : -1) << c.elapsed << " " << c.buttons << " " << c.game_state;
        // The time advances in every state, the credits' too.
        EXPECT_EQ(ram.read_f32(image_ + demo::state::elapsed), c.elapsed + 0.5f);
    }
}

// Compares the whole call log, so an extra, absent or moved call fails. The drivers are stepped
// before the world, and the leader is asked for after it.
TEST_F(AttractDemoUpdate, StepsTheDriversAndTheWorldAndHandsTheCameraTheLeader) {
    step();
    const std::vector<std::pair<uint32_t, uint32_t>> order = {
        {four_cc("rply"), 8}, {four_cc("aimd"), 3},  {four_cc("udyn"), 3}, {four_cc("udyn"), 73},
        {four_cc("aimd"), 9}, {four_cc("aimd"), 18}, {four_cc("camm"), 8}, {four_cc("AMGR"), 5}};
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const auto& c : spy_calls()) {
        seen.emplace_back(c.tag, c.slot);
    }
    EXPECT_EQ(seen, order);
    EXPECT_EQ(calls_to(four_cc("udyn"), 3).at(0).registers()[1], bits(0.5f));
    EXPECT_EQ(calls_to(four_cc("udyn"), 73).at(0).word(0), 0x80345670u);
    EXPECT_EQ(calls_to(four_cc("camm"), 8).at(0).registers(), (std::array<uint32_t, 4>{camera_, 19, 0x4E0DE, 0}));
    // The leader's car is written straight into the camera's record, while its node goes through
    // the camera module's call above.
    EXPECT_EQ(ram.read_u32(camera_ + demo::camera_record::target), 0xCA5u);
    EXPECT_EQ(ram.read_u32(camera_ + demo::camera_record::mode), 13u);
    EXPECT_EQ(calls_to(four_cc("AMGR"), 5).at(0).f12, 0.0f);
}

// With the drivers' word at 0 there is nobody to ask for a leader, so the camera call disappears
// too; the buttons are still read.
TEST_F(AttractDemoUpdate, WithoutDriversOrWorldOnlyTheTimeAndTheSilence) {
    ram.write_u32(slot_word(53), 0);
    ram.write_u32(g::record + g::dynamics_world, 0);
    step();
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const auto& c : spy_calls()) {
        seen.emplace_back(c.tag, c.slot);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("rply"), 8}, {four_cc("AMGR"), 5}}));
}

// Here the drivers are present but answer 0 for the leader, which must not be followed as an
// address.
TEST_F(AttractDemoUpdate, NoLeaderLeavesTheCameraAlone) {
    leader_ = 0;
    // 7 differs from the 13 that the step writes when there is a leader, so an unwanted write
    // would show.
    ram.write_u32(camera_ + demo::camera_record::mode, 7);
    step();
    EXPECT_TRUE(calls_to(four_cc("camm")).empty());
    EXPECT_EQ(ram.read_u32(camera_ + demo::camera_record::mode), 7u);
    // The effects are silenced even so: having no leader skips the camera's part and not the rest
    // of the step.
    EXPECT_EQ(calls_to(four_cc("AMGR"), 5).size(), 1u);
}

} // namespace
} // namespace attract_demo_update_test

// The toppling terrain objects on the module's list, TERR standing as a spy whose node
// matrices a small table holds: the turn by the frame's lean, the landing cut to the final
// angle with its flag, the compaction of the entries after one that came down, and an empty
// list that asks TERR nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "car_motion_world.h"

namespace car_motion_toppling_test {
namespace {

using namespace vehicle_test;
namespace terr_slot = game::engine::terrain::slot;

/// The node matrices TERR answers, by key; get copies out, set copies in.
std::map<uint32_t, std::array<float, 16>>& nodes() {
    static std::map<uint32_t, std::array<float, 16>> table;
    return table;
}

class Toppling : public CarMotionWorld {
protected:
    void SetUp() override {
        nodes().clear();
        CarMotionWorld::SetUp();
        spy_behaviours()[{terr_tag, terr_slot::get_part_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto& m = nodes()[args.word(0) | (args.word(1) << 24)];
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * i, m[i]);
            }
        };
        spy_behaviours()[{terr_tag, terr_slot::set_part_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            auto& m = nodes()[args.word(0) | (args.word(1) << 24)];
            for (uint32_t i = 0; i < 16; ++i) {
                m[i] = game::kit::guest_f32(rdram, args.word(2) + 4 * i);
            }
        };
    }
    /// A listed node leaning by `lean` radians about x, turning at `speed`, `turned` so far.
    void list(uint32_t key, float lean, float speed, float turned) {
        const uint16_t n = cells().u16(motn_state::topple_count);
        nodes()[key] = {1, 0, 0, 0, 0, std::cos(lean), std::sin(lean), 0, 0, -std::sin(lean), std::cos(lean), 0, 0, 0, 0, 1};
        cells().set_u32(motn_state::topple_keys + 4 * n, key);
        cells().set_f32(motn_state::topple_speeds + 4 * n, speed);
        cells().set_f32(motn_state::topple_angles + 4 * n, turned);
        cells().set_u16(motn_state::topple_count, static_cast<uint16_t>(n + 1));
    }
    void step() { slot(motn_slot::step_vehicles); }
    float speed(uint32_t i) { return cells().f32(motn_state::topple_speeds + 4 * i); }
    float angle(uint32_t i) { return cells().f32(motn_state::topple_angles + 4 * i); }
};

TEST_F(Toppling, AnEmptyListAsksTerrainNothing) {
    step();
    EXPECT_TRUE(calls_to(terr_tag).empty());
}

TEST_F(Toppling, AnUprightNodeKeepsItsSpeedAndAFlatOneGainsTwiceTheFrameTime) {
    const float dt = 1.0f / 30.0f;
    list(0x05000011, 0.0f, -0.5f, 0.0f);
    list(0x00000022, 1.5707964f, 0.25f, 0.0f);
    step();
    EXPECT_FLOAT_EQ(speed(0), -0.5f);
    EXPECT_FLOAT_EQ(angle(0), 0.5f * dt) << "a negative speed still adds to the angle";
    EXPECT_NEAR(speed(1), 0.25f + 2.0f * dt, 1e-6f);
    EXPECT_NEAR(angle(1), (0.25f + speed(1)) * 0.5f * dt, 1e-7f);
    // The node turned the other way about its x axis: row 2 leans toward -y.
    EXPECT_NEAR(nodes()[0x05000011][6], -std::sin(0.5f * dt), 1e-6f);
    EXPECT_EQ(calls_to(terr_tag, terr_slot::get_part_matrix).at(0).word(1), 5u) << "the node is the key's high byte";
    EXPECT_EQ(calls_to(terr_tag, terr_slot::set_placement_props).size(), 0u);
    EXPECT_EQ(cells().u16(motn_state::topple_count), 2);
}

TEST_F(Toppling, ANodeReachingTheFinalAngleLandsOnItAndTheLaterEntriesMoveDown) {
    const float final_angle = image_float(motn_state::topple_final_angle);
    list(0x01000033, 0.5f, 3.0f, final_angle - 0.01f);
    list(0x00000044, 0.25f, 0.5f, 0.125f);
    list(0x00000055, 0.0f, 0.0f, 0.0f);
    step();
    EXPECT_EQ(cells().u16(motn_state::topple_count), 2);
    EXPECT_EQ(cells().u32(motn_state::topple_keys), 0x00000044u);
    EXPECT_EQ(cells().u32(motn_state::topple_keys + 4), 0x00000055u);
    EXPECT_GT(angle(0), 0.125f);
    EXPECT_EQ(speed(1), 0.0f) << "a node without speed stays listed and still";
    const auto flags = calls_to(terr_tag, terr_slot::set_placement_props);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].word(0), 0x33u);
    EXPECT_EQ(flags[0].word(1), 3u);
    EXPECT_EQ(flags[0].word(2), 0u);
    EXPECT_EQ(flags[0].word(3), 0u);
    // The last step was cut to land exactly on the final angle.
    EXPECT_NEAR(std::atan2(nodes()[0x01000033][6], nodes()[0x01000033][5]), 0.5f + 0.01f, 1e-5f);
}

} // namespace
} // namespace car_motion_toppling_test

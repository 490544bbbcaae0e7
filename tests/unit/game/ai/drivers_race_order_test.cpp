// The race order on the drivers' world, with racers of the test's (TrackPos and car
// records in guest memory): eight nodes and no ninth, the place a racer takes on equal
// distances, the finish time moved back to the line by the speed of the frame before
// (not at 5.0 or below), positions that skip racers kept out of the counts, the results
// table by finish time (the same at a second call), the best human and the count behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_race_order_test {
namespace {

namespace cara_slot = game::car::car::slot;

class RaceOrder : public DriversWorld {
protected:
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(1, 0);
        ram.write_f32(aimd::game_settings::race_length, 100.0f);
    }

    /// A racer at `distance` whose last update gave `speed`.
    uint32_t racer(float distance, float speed = 0.0f) { return add_human(distance, speed); }
    uint32_t pos_of(uint32_t node) { return word(node + aimd::rank_node::track_pos); }
    void update(uint32_t node, float distance, float speed) {
        ram.write_f32(pos_of(node) + 4, distance);
        aimd_call(aimd::slot::update_racer, {node, bits(speed), pos_of(node)});
    }
    /// The nodes from the leader back.
    std::vector<uint32_t> order() {
        std::vector<uint32_t> nodes;
        for (uint32_t n = aimd_call(aimd::slot::leader_node).v0; n != 0; n = word(n + aimd::rank_node::behind)) {
            nodes.push_back(n);
        }
        return nodes;
    }
    float finish_of(uint32_t node) { return float_at(node + aimd::rank_node::finish_time); }
};

TEST_F(RaceOrder, EightRacersAndNoNinth) {
    std::vector<uint32_t> nodes;
    for (int k = 0; k < 8; ++k) {
        nodes.push_back(racer(10.0f * k));
        EXPECT_EQ(nodes.back(), cell_address(aimd::state::rank_nodes) + 28u * k);
    }
    EXPECT_EQ(racer(500.0f), 0u);
    EXPECT_EQ(cell_word(aimd::state::node_count), 8u);
    EXPECT_EQ(order(), (std::vector<uint32_t>(nodes.rbegin(), nodes.rend())));
    EXPECT_EQ(cell_word(aimd::state::order_head), nodes[0]);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {nodes[7]}).v0, 1u);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {nodes[0]}).v0, 8u);
    EXPECT_EQ(own_call(aimd::aimd_countRacers_offset, {nodes[5]}).v0, 5u);
    EXPECT_EQ(cell_word(aimd::state::node_count), 8u);
}

TEST_F(RaceOrder, OnEqualDistancesTheLaterGoesAheadExceptOfTheLast) {
    const uint32_t a = racer(10.0f);
    const uint32_t b = racer(10.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{a, b})) << "equal to the last place: behind it";
    const uint32_t c = racer(20.0f);
    const uint32_t d = racer(20.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{d, c, a, b}));
    update(b, 20.0f, 1.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{b, d, c, a}));
    update(c, 0.0f, 1.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{b, d, a, c}));
    // A node out of the list stays as it is when taken out again.
    own_call(aimd::aimd_unlinkRacer_offset, {c});
    own_call(aimd::aimd_unlinkRacer_offset, {c});
    EXPECT_EQ(order(), (std::vector<uint32_t>{b, d, a}));
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {c}).v0, 0u);
}

TEST_F(RaceOrder, TheFinishTimeIsTheMomentTheLineWasCrossed) {
    struct Case {
        float previous_speed, distance, expected;
    };
    // Race length 100, clock 50: past the line by 2 at 10/s crossed 0.2 s ago.
    const Case cases[] = {{10.0f, 102.0f, 49.8f}, {5.0f, 102.0f, 50.0f}, {0.0f, 101.0f, 50.0f},
                          {-20.0f, 104.0f, 50.0f}, {40.0f, 100.0f, 0.0f}, {8.0f, 104.0f, 49.5f}};
    ram.write_f32(aimd::game_settings::race_clock, 50.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance * 100 + c.previous_speed);
        const uint32_t node = racer(90.0f, c.previous_speed);
        update(node, c.distance, 3.0f);
        EXPECT_FLOAT_EQ(finish_of(node), c.expected);
        EXPECT_EQ(float_at(node + aimd::rank_node::speed), 3.0f);
    }
    // Once set, the time stays.
    const uint32_t first = order().front();
    const float time = finish_of(first);
    ram.write_f32(aimd::game_settings::race_clock, 60.0f);
    update(first, 150.0f, 30.0f);
    EXPECT_EQ(finish_of(first), time);
}

TEST_F(RaceOrder, PositionsSkipRacersKeptOutOfTheCounts) {
    const uint32_t a = racer(30.0f);
    const uint32_t b = racer(20.0f);
    const uint32_t c = racer(10.0f);
    const uint32_t standing = alloc(0x20);
    ram.fill(standing, 0x20, 0);
    ram.write_u8(standing + aimd::car_record::uncounted, 1);
    ram.write_u32(word(a + aimd::rank_node::car), standing);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {a}).v0, 1u);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {b}).v0, 1u);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {c}).v0, 2u);
}

TEST_F(RaceOrder, TheBestHumanIsTheFirstWithoutADriverFromTheLeader) {
    EXPECT_EQ(own_call(aimd::aimd_findBestHuman_offset).v0, 1u);
    EXPECT_EQ(cell_word(aimd::state::best_human), 0u);
    const uint32_t ai_driver = driver(0);
    const uint32_t a = racer(30.0f);
    const uint32_t b = racer(20.0f);
    const uint32_t h = racer(10.0f);
    ram.write_u32(a + aimd::rank_node::driver, ai_driver);
    ram.write_u32(b + aimd::rank_node::driver, ai_driver);
    EXPECT_EQ(own_call(aimd::aimd_findBestHuman_offset).v0, 3u);
    EXPECT_EQ(cell_word(aimd::state::best_human), h);
    ram.write_u32(h + aimd::rank_node::driver, ai_driver);
    EXPECT_EQ(own_call(aimd::aimd_findBestHuman_offset).v0, 1u);
    EXPECT_EQ(cell_word(aimd::state::best_human), 0u);
}

TEST_F(RaceOrder, TheResultsPutFinishersInTimeOrderTheSameAtEachCall) {
    spy_behaviours()[{cara_tag, cara_slot::get_colour_name}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 1000 + game::kit::Arguments(rdram, ctx).word(0));
    };
    // By distance: w (unfinished AI), x, y, z; by time: z, x, y; w behind them all.
    const uint32_t z = racer(50.0f);
    const uint32_t x = racer(150.0f);
    const uint32_t y = racer(140.0f);
    const uint32_t w = racer(160.0f);
    const uint32_t u = racer(40.0f);
    ram.write_f32(x + aimd::rank_node::finish_time, 30.0f);
    ram.write_f32(y + aimd::rank_node::finish_time, 30.5f);
    ram.write_f32(z + aimd::rank_node::finish_time, 29.0f);
    update(z, 155.0f, 1.0f);
    update(w, 45.0f, 1.0f);
    ram.write_f32(w + aimd::rank_node::finish_time, 0.0f);
    ram.write_u32(w + aimd::rank_node::driver, driver(0));
    ram.write_u32(word(w + aimd::rank_node::car) + aimd::car_record::profile_number, 17);
    for (const uint32_t n : {z, x, y, w, u}) {
        ram.write_u32(word(n + aimd::rank_node::car) + aimd::car_record::identifier, 0xABCD0000u + n % 0x1000);
    }
    ASSERT_EQ(order(), (std::vector<uint32_t>{z, x, y, w, u}));
    const uint32_t first = alloc(16 * 8);
    const uint32_t second = alloc(16 * 8);
    ram.fill(first, 16 * 8, 0xEE);
    ram.fill(second, 16 * 8, 0xEE);
    EXPECT_EQ(aimd_call(aimd::slot::sort_finishers, {first}).v0, 3u);
    EXPECT_EQ(order(), (std::vector<uint32_t>{z, x, y, w, u}));
    EXPECT_EQ(aimd_call(aimd::slot::sort_finishers, {second}).v0, 3u);
    for (uint32_t k = 0; k < 16 * 8; k += 4) {
        EXPECT_EQ(word(first + k), word(second + k)) << k;
    }
    const std::vector<uint32_t> nodes = {z, x, y, w, u};
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t e = first + 16 * k;
        SCOPED_TRACE(k);
        EXPECT_EQ(float_at(e), finish_of(nodes[k]));
        EXPECT_EQ(float_at(e + 4), nodes[k] == w ? 45.0f : 0.0f);
        EXPECT_EQ(ram.read_u16(e + 8), nodes[k] % 0x1000);
        EXPECT_EQ(ram.read_u16(e + 0xA), 0xEEEEu) << "not written";
        EXPECT_EQ(word(e + 0xC), nodes[k] == w ? 1017u : 0u);
    }
    EXPECT_EQ(word(first + 16 * 5), 0xEEEEEEEEu);
}

TEST_F(RaceOrder, TheFinishersMoveIntoTimeOrder) {
    const uint32_t a = racer(160.0f);
    const uint32_t b = racer(150.0f);
    const uint32_t c = racer(140.0f);
    const uint32_t d = racer(130.0f);
    const uint32_t e = racer(20.0f);
    // Times of a, b, c, d: the leader by distance crossed last; b and c tie.
    const float times[] = {33.0f, 31.0f, 31.0f, 30.0f};
    const uint32_t nodes[] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
        ram.write_f32(nodes[k] + aimd::rank_node::finish_time, times[k]);
    }
    EXPECT_EQ(aimd_call(aimd::slot::sort_finishers, {alloc(16 * 8)}).v0, 4u);
    EXPECT_EQ(order(), (std::vector<uint32_t>{d, b, c, a, e})) << "equal times keep the one nearer the front";
    EXPECT_EQ(cell_word(aimd::state::order_head), e);
    EXPECT_EQ(word(e + aimd::rank_node::ahead), a);
    EXPECT_EQ(word(d + aimd::rank_node::ahead), 0u);
}

} // namespace
} // namespace drivers_race_order_test
} // namespace engine_test

// The race going live on a playback's entry: the scene module's record (the address its
// export slot holds, as the real module keeps it) decides whether the computer drivers
// race; when they do, each player gets its racer from the drivers and the drivers are
// set up, and when they do not, every player's handle is 0.
#include <gtest/gtest.h>

#include "game/ai/drivers.h"
#include "game/world/scene.h"
#include "race_module_world.h"

namespace race_test {
namespace race_goes_live_test {
namespace {

namespace aimd_slot = game::ai::drivers::slot;

using RaceGoesLive = RaceWorld;

TEST_F(RaceGoesLive, TheScenesRecordDecidesWhetherTheDriversRace) {
    for (const bool drivers : {true, false}) {
        SCOPED_TRACE(drivers ? "drivers" : "no drivers");
        ram.write_u32(rc_words::drivers, 0);
        ram.write_u8(scene_record_ + game::world::scene::scene_record::ai_wanted, drivers ? 1 : 0);
        for (uint32_t i = 0; i < 2; ++i) {
            put_floats(players_[i].motion + rc::motion_record::driver_speed, {3.5f + static_cast<float>(i)});
        }
        spy_behaviours()[{four_cc("aimd"), aimd_slot::add_racer}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x900 + game::kit::Arguments(rdram, ctx).word(2) % 0x100);
        };
        spy_calls().clear();
        load(2, true);

        const auto racers = calls_to(four_cc("aimd"), aimd_slot::add_racer);
        if (!drivers) {
            EXPECT_EQ(ram.read_u32(rc_words::drivers), 0u);
            EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
            for (uint32_t i = 0; i < 2; ++i) {
                EXPECT_EQ(ram.read_u32(players_[i].record + rc::player_record::driver), 0u);
            }
            unload();
            continue;
        }
        EXPECT_NE(ram.read_u32(rc_words::drivers), 0u);
        ASSERT_EQ(racers.size(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(racers[i].f12, 3.5f + static_cast<float>(i));
            EXPECT_EQ(racers[i].word(1), players_[i].motion + rc::motion_record::track_position);
            EXPECT_EQ(racers[i].word(2), players_[i].car);
            EXPECT_EQ(ram.read_u32(players_[i].record + rc::player_record::driver), 0x900 + players_[i].car % 0x100);
        }
        const auto set_up = calls_to(four_cc("aimd"), aimd_slot::init_drivers);
        ASSERT_EQ(set_up.size(), 1u);
        EXPECT_EQ(set_up[0].word(0), 0u);
        EXPECT_EQ(set_up[0].word(1), 0u);
        EXPECT_EQ(set_up[0].word(2), 0u);
        unload();
    }
}

} // namespace
} // namespace race_goes_live_test
} // namespace race_test

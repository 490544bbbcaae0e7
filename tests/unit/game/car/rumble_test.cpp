// The rumble module over the program's controller module with a Rumble Pak in port 0
// (the main segment's pak and motor routines standing in): requests merged by level, the
// strongest running level's pattern on the motor frame by frame, everything dropped while
// the game is silent, and an idle player's pak set up again every 30 frames, also after a
// motor write failed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/car/rumble.h"
#include "replay_world.h"

namespace rumble_test {

using namespace replay_world;
namespace rumb = game::car::rumble;

class Rumble : public PadWorld {
protected:
    Rumble() : PadWorld({}) {}

    void SetUp() override {
        PadWorld::SetUp();
        plug_rumble_pak(0);
        pads()[1].present = true;
        load_controller();
        ASSERT_EQ(pak_flags(0), cont::pak_flag::rumble_pak);
        rumble_ = acquire(four_cc("rumb"));
        ASSERT_NE(rumble_, 0u);
        set_game_state(5);
        set_frame_time(0.05f);
        ram.write_u8(rumb::main_data::cars, 1);
        pak_calls().clear();
    }

    void request(uint32_t player, float strength, float seconds, float delay) {
        call_slot(rumble_, rumb::slot::request, {player, bits(strength), bits(seconds), bits(delay)});
    }
    void update() { call_slot(rumble_, rumb::slot::update); }
    game::kit::GuestRecord cells() { return rumb::module.cells(rdram()); }
    float duration(uint32_t p, uint32_t level) { return cells().f32(rumb::state::duration_of(p, level)); }
    float delay(uint32_t p, uint32_t level) { return cells().f32(rumb::state::delay_of(p, level)); }
    /// Port 0's motor writes over `frames` updates.
    std::vector<uint32_t> run(int frames) {
        pak_calls().clear();
        for (int k = 0; k < frames; ++k) {
            update();
        }
        return motor_writes();
    }

    uint32_t rumble_ = 0;
};

TEST_F(Rumble, RequestsOfOneLevelMergeToTheEarliestStartAndTheLongestDuration) {
    struct Case {
        float strength;
        uint32_t level;
    };
    for (const Case& c : {Case{0.5f, 3}, Case{1.0f, 7}, Case{1.7f, 7}, Case{-0.3f, 0}, Case{0.99f, 6}, Case{0.14f, 0},
                          Case{0.143f, 1}}) {
        SCOPED_TRACE(c.strength);
        request(2, c.strength, 0.4f, 0.2f);
        EXPECT_EQ(duration(2, c.level), 0.4f);
        EXPECT_EQ(delay(2, c.level), 0.2f);
        request(2, c.strength, 0.3f, 0.1f); // sooner and shorter
        request(2, c.strength, 0.6f, 0.5f); // later and longer
        EXPECT_EQ(duration(2, c.level), 0.6f);
        EXPECT_EQ(delay(2, c.level), 0.1f);
        cells().set_f32(rumb::state::duration_of(2, c.level), 0.0f);
        request(2, c.strength, 0.1f, 0.9f);
        EXPECT_EQ(delay(2, c.level), 0.9f) << "nothing pending: the new delay counts";
        cells().set_f32(rumb::state::duration_of(2, c.level), 0.0f);
    }
    // A player past the fourth changes nothing.
    const std::vector<uint8_t> before = ram.read_bytes(rumb::module.address_of(0), rumb::state::data_end);
    request(4, 1.0f, 5.0f, 0.0f);
    EXPECT_EQ(ram.read_bytes(rumb::module.address_of(0), rumb::state::data_end), before);
}

TEST_F(Rumble, AHalfStrengthCollisionRunsLevelThreesPatternForItsDuration) {
    request(0, 0.5f, 0.31f, 0.0f);
    // The image's phase of player 0 is 5: the pattern is read from phase 6 on.
    EXPECT_EQ(run(10), (std::vector<uint32_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cells().u8(rumb::state::phase), (5 + 10) % 12);
    // A delayed request waits its delay out.
    request(0, 1.0f, 0.12f, 0.1f);
    EXPECT_EQ(run(6), (std::vector<uint32_t>{0, 0, 1, 1, 0, 0}));
}

TEST_F(Rumble, TheStrongerRunningLevelWinsAndTheWeakerOneContinuesAfterIt) {
    cells().set_u8(rumb::state::phase, 11);
    request(0, 0.5f, 0.61f, 0.0f);  // level 3, twelve frames
    request(0, 0.62f, 0.21f, 0.0f); // level 4, four frames
    // Level 4 from phase 0: 0 1 1 0; then level 3 from phase 4: 0 0 1 0 1 0 0 0.
    EXPECT_EQ(run(13), (std::vector<uint32_t>{0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST_F(Rumble, ASilentGameDropsEveryQueuedRumble) {
    struct Case {
        const char* what;
        uint32_t address;
        uint32_t value;
        uint32_t bytes;
    };
    for (const Case& c :
         {Case{"paused", rumb::main_data::paused, 1, 2}, Case{"silenced", rumb::main_data::rumble_silence, 1, 4},
          Case{"a replay", rumb::main_data::replay, 1, 2},
          Case{"outside a race", rumb::main_data::current_game_state, 4, 4},
          Case{"no car", rumb::main_data::cars, 0, 1}}) {
        SCOPED_TRACE(c.what);
        cells().set_s32(rumb::state::retry, 1000); // no set-up of the pak in between
        request(0, 1.0f, 2.0f, 0.0f);
        request(0, 0.3f, 2.0f, 1.0f);
        const uint32_t before = c.bytes == 1   ? ram.read_u8(c.address)
                                : c.bytes == 2 ? ram.read_u16(c.address)
                                               : ram.read_u32(c.address);
        const auto put = [&](uint32_t v) {
            if (c.bytes == 1) {
                ram.write_u8(c.address, static_cast<uint8_t>(v));
            } else if (c.bytes == 2) {
                ram.write_u16(c.address, static_cast<uint16_t>(v));
            } else {
                ram.write_u32(c.address, v);
            }
        };
        put(c.value);
        EXPECT_EQ(run(1), (std::vector<uint32_t>{0})) << "the motor is switched off";
        for (uint32_t k = 0; k < rumb::levels; ++k) {
            EXPECT_EQ(duration(0, k), 0.0f);
            EXPECT_EQ(delay(0, k), 0.0f);
        }
        put(before);
        const std::vector<uint32_t> after = run(12);
        EXPECT_EQ(after, std::vector<uint32_t>(12, 0)) << "never felt";
    }
}

TEST_F(Rumble, AnIdlePlayersPakIsSetUpAgainEveryThirtyFramesAlsoAfterAFailedMotorWrite) {
    // The first motor write fails: the controller module marks the pak and refuses it after.
    pak_answers()[motor_access].push_back(1);
    request(0, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(run(5), (std::vector<uint32_t>{1}));
    EXPECT_EQ(pak_flags(0) & cont::pak_flag::error, cont::pak_flag::error);

    // The race is over for player 0: its pak is set up again at once (the image's counter
    // has run out), then every 30 frames, with the motor stopped four times each time.
    ram.write_u8(rumb::main_data::cars, 0);
    pak_calls().clear();
    std::vector<int> set_ups;
    for (int frame = 0; frame < 70; ++frame) {
        const size_t before = pak_calls().size();
        update();
        std::vector<std::string> names;
        for (size_t k = before; k < pak_calls().size(); ++k) {
            names.push_back(pak_calls()[k].routine);
        }
        if (!names.empty()) {
            EXPECT_EQ(names, (std::vector<std::string>{init_pak, motor_init, motor_access, motor_access, motor_access,
                                                       motor_access}));
            set_ups.push_back(frame);
        }
    }
    EXPECT_EQ(set_ups, (std::vector<int>{0, 31, 62}));
    EXPECT_EQ(cells().s32(rumb::state::retry), 30 - (69 - 62));
}

} // namespace rumble_test

// Two car event effects: the boost the race and intro modules start through the export
// (its sound at the image's volume, boostTime from the image, three rumble pulses and the
// car object's key, in that order), and the chance sound after an explosion on the terrain,
// which plays one time in four (a spy of MATH answers the random numbers) and only while
// its request word is set, clearing the request itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_motion_world.h"
#include "game/car/rumble.h"
#include "game/engine/audio/sound_manager.h"

namespace car_motion_events_test {
namespace {

using namespace vehicle_test;
namespace owner = game::vehicle::car_motion::owner;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace cara_slot = game::car::car::slot;

constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t rumb_tag = four_cc("rumb");
constexpr uint32_t math_tag = four_cc("MATH");

// Compares only the leading words of a recorded call, so words beyond the expected arguments do
// not matter. The call must hold at least n words.
std::vector<uint32_t> first_words(const SpyCall& call, size_t n) {
    return {call.words.begin(), call.words.begin() + static_cast<std::ptrdiff_t>(n)};
}

class Boost : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        owner_ = new_owner();
        // Port 2 is given to the owner so that it can be recognised as the first word of all three
        // rumble requests.
        ram.write_u32(owner_ + owner::port, 2);
        r_ = create_car(owner_);
        // The volume scale is a float result, so the spy answers in the float return register f0.
        // A scale of 0.5 is easy to tell from an unscaled volume.
        spy_behaviours()[{sndm_tag, sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = 0.5f;
        };
        // Creating the car may call the same modules, so the log is emptied here and the order
        // check sees the boost alone.
        spy_calls().clear();
    }
    uint32_t owner_ = 0, r_ = 0;
};

TEST_F(Boost, TheBoostPlaysItsSoundSetsItsTimeRumblesThriceAndTellsTheCar) {
    slot(motn_slot::start_boost, {r_});
    EXPECT_EQ(float_at(r_ + car::boost_time), image_float(motn_state::boost_seconds));
    // Calls to the three modules are merged into one list, because the order across modules is
    // what is being checked; calls to other modules are left out.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& c : spy_calls()) {
        if (c.tag == sndm_tag || c.tag == rumb_tag || c.tag == cara_tag) {
            order.emplace_back(c.tag, c.slot);
        }
    }
    const uint32_t pulse = game::car::rumble::slot::request;
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{sndm_tag, sndm_slot::init_handle},
                                                                 {sndm_tag, sndm_slot::get_volume_scale_a},
                                                                 {sndm_tag, sndm_slot::play_handle},
                                                                 {rumb_tag, pulse},
                                                                 {rumb_tag, pulse},
                                                                 {rumb_tag, pulse},
                                                                 {cara_tag, cara_slot::set}};
    EXPECT_EQ(order, expected);
    // The sound is a block in the module's own image, and the same address must reach both the
    // preparation and the playing.
    const uint32_t sound = image() + motn_state::boost_sound;
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::init_handle)[0].words[0], sound);
    EXPECT_EQ(
        first_words(calls_to(sndm_tag, sndm_slot::play_handle)[0], 5),
        std::vector<uint32_t>({sound, 107, 0x7FFF, bits(0.5f * image_float(motn_state::boost_volume)), bits(1.0f)}));
    const auto pulses = calls_to(rumb_tag, pulse);
    // The second words are the floats 0.4, 0.7 and 1.0, so they rise from pulse to pulse, while
    // the fourth words go 0, 0.5 and 1.0. The first two are given as bit patterns to pin the exact
    // constants.
    EXPECT_EQ(first_words(pulses[0], 4), std::vector<uint32_t>({2, 0x3ECCCCCD, bits(2.0f), bits(0.0f)}));
    EXPECT_EQ(first_words(pulses[1], 4), std::vector<uint32_t>({2, 0x3F333333, bits(0.5f), bits(0.5f)}));
    EXPECT_EQ(first_words(pulses[2], 4), std::vector<uint32_t>({2, bits(1.0f), bits(0.5f), bits(1.0f)}));
    EXPECT_EQ(first_words(calls_to(cara_tag, cara_slot::set)[0], 4), std::vector<uint32_t>({car_object_, 10, 1, 0}));
}

class ChanceSound : public CarMotionWorld {
protected:
    // Naming MATH here has it replaced by a spy as well, which lets a test choose the random
    // number.
    ChanceSound() : CarMotionWorld({math_tag}) {}
    void SetUp() override {
        CarMotionWorld::SetUp();
        spy_behaviours()[{sndm_tag, sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = 0.75f;
        };
        // The answer is wider than a byte on purpose: only 0xAB may arrive in the one-byte emitter
        // cell.
        answer(sndm_tag, sndm_slot::play_one_shot, 0x1234AB);
        // 0xEE marks the cell as untouched and differs from the 0xAB that a played sound stores.
        cells().set_u8(motn_state::stopped_emitter, 0xEE);
    }
    // The number is captured by value because the behaviour is called after this function has
    // returned.
    void random_is(float r) {
        spy_behaviours()[{math_tag, math_slot::random}] = [r](uint8_t*, trelic_context* ctx) { ctx->f0.fl = r; };
    }
    void level(int32_t l) {
        ram.write_u32(game::engine::sound_manager::settings::category1_level, static_cast<uint32_t>(l));
    }
    // Clearing the log first makes the call counts apply to one draw only.
    void chance() {
        spy_calls().clear();
        routine(motn::motn_chanceSound_offset);
    }
};

TEST_F(ChanceSound, OnlyTheTopQuarterOfTheRandomRangePlaysAndOnlyOnRequest) {
    level(4);
    struct Case {
        float random;
        bool plays;
    };
    // The neighbours of 0.75 and 1.0 pin the boundary to a single float step: the largest value
    // below 0.75 stays silent, while 0.75 itself plays.
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, false}, Case{std::nextafter(0.75f, 0.0f), false},
                          Case{0.75f, true}, Case{std::nextafter(1.0f, 0.0f), true}}) {
        cells().set_u32(motn_state::chance_sound_request, 1);
        random_is(c.random);
        chance();
        const auto level_again = calls_to(sndm_tag, sndm_slot::set_category1_level);
        ASSERT_EQ(level_again.size(), 1u);
        EXPECT_EQ(level_again[0].words[0], 4u) << "the group's level applied again";
        const auto played = calls_to(sndm_tag, sndm_slot::play_one_shot);
        EXPECT_EQ(played.size(), c.plays ? 1u : 0u) << c.random;
        // A draw that fails leaves the request standing, so a later call can still play it; only a
        // played sound clears it.
        EXPECT_EQ(cells().u32(motn_state::chance_sound_request), c.plays ? 0u : 1u) << c.random;
        if (c.plays) {
            EXPECT_EQ(first_words(played[0], 4), std::vector<uint32_t>({234, 0x7FFF, bits(0.75f), 500000}));
            EXPECT_EQ(cells().u8(motn_state::stopped_emitter), 0xAB) << "the channel's low byte";
            EXPECT_EQ(calls_to(sndm_tag, sndm_slot::get_volume_scale_b).size(), 1u);
        }
        cells().set_u8(motn_state::stopped_emitter, 0xEE);
    }
    // Once played the request is spent: the next lucky draw plays nothing.
    random_is(0.9f);
    chance();
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::play_one_shot).empty());
    EXPECT_EQ(cells().u8(motn_state::stopped_emitter), 0xEE);
}

// At level 0 the routine stops before the draw and before it applies the level again. The request
// stays set, and the 0.9 prepared here would have played at an audible level.
TEST_F(ChanceSound, ASilentGroupDrawsNothing) {
    level(0);
    cells().set_u32(motn_state::chance_sound_request, 1);
    random_is(0.9f);
    chance();
    EXPECT_TRUE(calls_to(sndm_tag).empty());
    EXPECT_TRUE(calls_to(math_tag).empty());
    EXPECT_EQ(cells().u32(motn_state::chance_sound_request), 1u);
}

} // namespace
} // namespace car_motion_events_test

// Water entry on a car made by the create export: the depth the party's flags give, the
// move to the water point, the calls in their order with and without a splash, the battle
// word in game state 6 only, a car already in water left alone, and the motion step's own
// shallow record when the car sinks below -1.
#include <gtest/gtest.h>

#include <vector>

#include "car_motion_world.h"
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/splashes.h"
#include "game/engine/audio/sound_manager.h"

namespace car_motion_water_test {
namespace {

using namespace vehicle_test;
namespace owner = game::vehicle::car_motion::owner;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cara_slot = game::car::car::slot;

constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t spla_tag = four_cc("spla");
constexpr uint32_t rumb_tag = four_cc("rumb");
constexpr uint32_t caud_tag = four_cc("caud");
constexpr uint32_t camm_tag = four_cc("camm");
constexpr uint32_t batl_tag = four_cc("batl");
constexpr uint32_t bit21 = 1u << 21;
constexpr uint32_t bit23 = 1u << 23;

// Leaves the context untouched, so the caller finds its registers as they were.
void silent_probe(uint8_t*, trelic_context*) {}

// Runs water entry against spied neighbours and checks both the car's memory and the order of the
// calls. The water byte matters most: while it is nonzero a further entry stops after the sound
// reset.
class Water : public CarMotionWorld {
protected:
    // The list is filled in the constructor because googletest runs SetUp after it, and the base
    // SetUp comes first there.
    Water() {
        // The step's other handlers stand silent at their offsets: the water entry alone is looked at.
        for (const uint32_t offset :
             {motn::motn_applyForwardAssist_offset, motn::motn_applyAeroForces_offset,
              motn::motn_updateSteerSpin_offset, motn::motn_updateWheels_offset, motn::motn_wheelPointVelocity_offset,
              motn::motn_resolveContacts_offset, game::vehicle::car_motion::motn_respawnCar_offset}) {
            module_stand_ins_.push_back({motn::module.tag(), offset, silent_probe});
        }
    }
    void SetUp() override {
        CarMotionWorld::SetUp();
        answer(cara_tag, cara_slot::get_surface, new_floats({0.875f, 0.625f}));
        owner_ = new_owner();
        // The port and the audio handle are distinct values that come back as arguments of the
        // rumble and car audio calls.
        ram.write_u32(owner_ + owner::port, 3);
        ram.write_u32(owner_ + owner::car_audio, 0x00C0FFEE);
        r_ = create_car(owner_);
        // Its address is what spawn returns; any nonzero address counts as a splash, and 0 as
        // none.
        splash_ = zeroed(0x90);
        answer(spla_tag, game::effects::splashes::slot::spawn, splash_);
        // A float result is returned in f0. The 0.625 must turn up later among the arguments that
        // play the sound.
        spy_behaviours()[{sndm_tag, sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            ctx->f0.fl = 0.625f;
        };
        // Creating the car makes calls of its own, so the log is emptied to begin with the entry.
        spy_calls().clear();
    }
    // The entry reads a position at 0x14 and the flag word at 0x50, which is the last word of the
    // 0x54 bytes.
    uint32_t party(uint32_t flags, float x = 40, float y = 50, float z = -2) {
        const uint32_t o = zeroed(0x54);
        put_floats(o + 0x14, {x, y, z});
        ram.write_u32(o + 0x50, flags);
        return o;
    }
    void enter(uint32_t o) { routine(motn::motn_enterWater_offset, {r_, o}); }
    /// The calls to the neighbours water entry talks to, as (tag, slot), in their order.
    std::vector<std::pair<uint32_t, uint32_t>> sequence() {
        // Calls to tags outside this set are dropped, so an expected order says nothing about
        // them.
        const std::set<uint32_t> watched = {sndm_tag, spla_tag, rumb_tag, udyn_tag,
                                            cara_tag, camm_tag, caud_tag, batl_tag};
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : spy_calls()) {
            if (watched.count(c.tag) != 0) {
                out.emplace_back(c.tag, c.slot);
            }
        }
        return out;
    }
    uint32_t owner_ = 0, r_ = 0, splash_ = 0;
};

// The loop covers the depth and the car's fields. The checks after it look at the calls of the
// last case alone, since the log is cleared on every pass.
TEST_F(Water, TheFlagsGiveTheDepthAndTheSplashRunsTheWholeEntryInOrder) {
    struct Case {
        uint32_t flags;
        uint8_t water;
    };
    // Bit 21 means depth 2 unless bit 23 is set as well, which brings it back to 1. The last case
    // sets every bit but 23 and still gives 2, so no other bit has a say.
    for (const Case& k : {Case{0, 1}, Case{bit21, 2}, Case{bit23 | bit21, 1}, Case{bit23, 1}, Case{~0u & ~bit23, 2}}) {
        // Without this reset the second case would find the car in water and stop after the sound
        // reset. State 1 makes the change to 5 visible.
        ram.write_u8(r_ + car::water, 0);
        ram.write_u16(r_ + car::state, 1);
        spy_calls().clear();
        enter(party(k.flags));
        EXPECT_EQ(ram.read_u8(r_ + car::water), k.water) << std::hex << k.flags;
        EXPECT_EQ(ram.read_u16(r_ + car::state), 5);
        EXPECT_EQ(ram.read_u32(r_ + car::splash), splash_);
        EXPECT_EQ(floats_at(r_ + car::position, 3), std::vector<float>({40, 50, -2}));
        const auto event = calls_to(cara_tag, cara_slot::set);
        ASSERT_EQ(event.size(), 1u);
        EXPECT_EQ(event[0].words[0], car_object_);
        // The second value is the depth less one: 0 for shallow and 1 for deep.
        EXPECT_EQ(std::vector<uint32_t>(event[0].words.begin() + 1, event[0].words.begin() + 6),
                  std::vector<uint32_t>({27, k.water - 1u, 10, 0, 0}));
    }
    // The handle is reset before anything else and played last, once the volume scale has been
    // fetched.
    const std::vector<std::pair<uint32_t, uint32_t>> order = {
        {sndm_tag, sndm_slot::init_handle},
        {spla_tag, game::effects::splashes::slot::spawn},
        {rumb_tag, game::car::rumble::slot::request},
        {udyn_tag, game::engine::dynamics::slot::set_collider_param},
        {cara_tag, cara_slot::set},
        {camm_tag, game::car::camera::slot::set_attributes},
        {caud_tag, game::car::car_audio::slot::silence_car},
        {sndm_tag, sndm_slot::get_volume_scale_a},
        {sndm_tag, sndm_slot::play_handle}};
    EXPECT_EQ(sequence(), order);
    const uint32_t sound = image() + motn_state::water_sound;
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::init_handle)[0].words[0], sound);
    const SpyCall splash = calls_to(spla_tag)[0];
    EXPECT_EQ(splash.words[0], r_ + car::transform);
    EXPECT_EQ(splash.words[1], bits(3.0f));
    EXPECT_EQ(splash.words[2], 1u);
    const SpyCall rumble = calls_to(rumb_tag)[0];
    // The first word is the port set up for the owner, followed by two floats passed as their
    // bits.
    EXPECT_EQ(std::vector<uint32_t>(rumble.words.begin(), rumble.words.begin() + 4),
              std::vector<uint32_t>({3, bits(0.5f), bits(0.3f), 0}));
    const SpyCall collider = calls_to(udyn_tag, game::engine::dynamics::slot::set_collider_param)[0];
    EXPECT_EQ(collider.words[0], ram.read_u32(r_ + car::dynamics_collider));
    EXPECT_EQ(collider.words[1], 0u);
    EXPECT_EQ(collider.words[2], 0u);
    const SpyCall camera = calls_to(camm_tag)[0];
    EXPECT_EQ(camera.words[0], ram.read_u32(owner_ + owner::camera));
    EXPECT_EQ(std::vector<uint32_t>(camera.words.begin() + 1, camera.words.begin() + 4),
              std::vector<uint32_t>({14, 1, 0}));
    const SpyCall audio = calls_to(caud_tag)[0];
    EXPECT_EQ(audio.words[0], 0x00C0FFEEu);
    EXPECT_EQ(audio.words[1], 3u);
    const SpyCall play = calls_to(sndm_tag, sndm_slot::play_handle)[0];
    // The fourth word is the scale that the spy returned, so the volume was taken from that call.
    EXPECT_EQ(std::vector<uint32_t>(play.words.begin(), play.words.begin() + 5),
              std::vector<uint32_t>({sound, 10, 0x7FFF, bits(0.625f), bits(1.0f)}));
    EXPECT_TRUE(calls_to(batl_tag).empty()) << "only the battle game hears of it";
}

// With no splash record the entry still moves the car, sets state 5 and rumbles, but skips the
// collider, the event, the camera and the sound, and unmutes the car where it would have silenced
// it.
TEST_F(Water, WithoutASplashTheCarStillMovesAndSinksButMayTryAgain) {
    answer(spla_tag, game::effects::splashes::slot::spawn, 0);
    enter(party(bit21));
    EXPECT_EQ(ram.read_u8(r_ + car::water), 0);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 5);
    EXPECT_EQ(floats_at(r_ + car::position, 3), std::vector<float>({40, 50, -2}));
    const std::vector<std::pair<uint32_t, uint32_t>> order = {{sndm_tag, sndm_slot::init_handle},
                                                              {spla_tag, game::effects::splashes::slot::spawn},
                                                              {rumb_tag, game::car::rumble::slot::request},
                                                              {caud_tag, game::car::car_audio::slot::unmute_car}};
    EXPECT_EQ(sequence(), order);
    EXPECT_EQ(calls_to(caud_tag)[0].words[0], 3u);
    // The water flag stayed clear, so the next call starts over.
    answer(spla_tag, game::effects::splashes::slot::spawn, splash_);
    // The car is still in state 5 here and the entry runs all the same: the water byte decides,
    // not the state. The new point shows that the car was moved again.
    enter(party(0, 1, 2, 3));
    EXPECT_EQ(ram.read_u8(r_ + car::water), 1);
    EXPECT_EQ(floats_at(r_ + car::position, 3), std::vector<float>({1, 2, 3}));
}

// The first entry runs in full and ends with the battle call. The second differs in depth, point
// and state, so anything it wrote would show.
TEST_F(Water, ACarAlreadyInWaterOnlyResetsTheSoundAndTheBattleHearsInState6) {
    ram.write_u32(motn::globals::current_game_state, 6);
    enter(party(0));
    const auto battle = calls_to(batl_tag, game::battle::battle::slot::player_was_reset);
    ASSERT_EQ(battle.size(), 1u);
    EXPECT_EQ(battle[0].words[0], owner_);
    EXPECT_EQ(sequence().back(), std::make_pair(batl_tag, game::battle::battle::slot::player_was_reset));

    // A full entry would turn this into 5.
    ram.write_u16(r_ + car::state, 1);
    spy_calls().clear();
    enter(party(bit21, 7, 8, 9));
    // The game state is still 6, so the battle call too is skipped for a car already in water.
    EXPECT_EQ(sequence(), (std::vector<std::pair<uint32_t, uint32_t>>{{sndm_tag, sndm_slot::init_handle}}));
    EXPECT_EQ(ram.read_u8(r_ + car::water), 1) << "the first depth stays";
    EXPECT_EQ(ram.read_u16(r_ + car::state), 1) << "nothing but the sound reset";
    EXPECT_EQ(floats_at(r_ + car::position, 3), std::vector<float>({40, 50, -2}));
}

// The motion step supplies its own record here, and its flags lead to depth 1.
TEST_F(Water, TheStepSendsACarBelowMinusOneInAsShallowAtItsOwnPlace) {
    ram.write_u32(splash_ + game::effects::splashes::splash::active, 1); // the in-water step keeps it
    ram.write_u16(r_ + car::state, 2);
    // The z of -6 is below the limit of -1; x and y must survive because the entry moves the car
    // to the record's point.
    put_floats(r_ + car::position, {12.0f, 34.0f, -6.0f});
    slot(motn_slot::step_car, {r_, 0, 0, 0, bits(0.0f), 0, 0});
    EXPECT_EQ(ram.read_u8(r_ + car::water), 1) << "never deep";
    const auto splash = calls_to(spla_tag);
    ASSERT_EQ(splash.size(), 1u);
    // A 0 here is the event's value for shallow water.
    EXPECT_EQ(calls_to(cara_tag, cara_slot::set)[0].words[2], 0u);
    EXPECT_EQ(floats_at(r_ + car::position, 2), std::vector<float>({12.0f, 34.0f})) << "x and y kept";

    // Exactly -1 is not below.
    ram.write_u8(r_ + car::water, 0);
    // The entry above moved the car to state 5 and marked it as in water; both are undone, so that
    // the height alone can keep the splash away.
    ram.write_u16(r_ + car::state, 2);
    put_floats(r_ + car::height, {-1.0f}); // the position's z
    spy_calls().clear();
    slot(motn_slot::step_car, {r_, 0, 0, 0, bits(0.0f), 0, 0});
    EXPECT_TRUE(calls_to(spla_tag).empty());
}

} // namespace
} // namespace car_motion_water_test

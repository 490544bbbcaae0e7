// The trigger module's frame on the engine world: the phase step of each play mode at its
// ends (a single pass stops only past 1.0, a repeat wraps to exactly 0.0 and counts its
// passes, a sweep turns back and plays its own sound), the end of an animation (re-armed
// or released), the two triggers (a player's car inside the circle, the race past the
// distance) and the particle effect fired once a pass, the wrap included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/effects/particle_effects.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/joint_animation.h"
#include "game/vehicle/car_motion.h"
#include "triggers_world.h"

namespace engine_test {
namespace triggers_phase_test {
namespace {

namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace globals = game::main_segment::game_globals;

// Two ways of driving the module are used. step runs the phase step of one object and its v0 tells
// whether the object is still running (1) or has ended (0); update runs the whole frame over the
// list, with triggers, effect, sound and pose. Fields are mostly written straight into the record,
// so a test can start at any point of a pass.
class TriggerPhases : public TriggerWorld {
protected:
    // Starts from an object that is already running, so no trigger has to fire first, and then
    // overwrites the fields that the phase step reads. Speed is per second: a frame moves the time
    // by speed times frame time times direction.
    uint32_t object_in_mode(uint8_t mode, int16_t limit, float time, float speed, int16_t direction) {
        const uint32_t obj = running_object(speed);
        ram.write_u8(obj + trig_fields::play_mode, mode);
        ram.write_u16(obj + trig_fields::loop_limit, static_cast<uint16_t>(limit));
        ram.write_u32(obj + trig_fields::time, bits(time));
        ram.write_u16(obj + trig_fields::direction, static_cast<uint16_t>(direction));
        return obj;
    }
    /// The player module with one record per position, each with a car at that track distance.
    void load_players(std::vector<std::array<float, 3>> cars, std::vector<float> distances) {
        // Loading the module changes what update does, since both triggers look at the cars only
        // while it is present. A test that calls this releases the module at its end. There must
        // be at least as many distances as cars.
        acquire(plyr_tag);
        set_players(static_cast<int32_t>(cars.size()));
        records_.clear();
        for (size_t i = 0; i < cars.size(); ++i) {
            const uint32_t record = alloc(0x80);
            const uint32_t vehicle = alloc(0x200);
            ram.write_u32(record + game::vehicle::player::record::motion, vehicle);
            // The cars' display objects are numbered from 60, apart from the trigger objects' 40,
            // and positions_ is keyed by that number: the second car is 61.
            ram.write_u32(record + game::vehicle::player::record::display_object, 60 + static_cast<uint32_t>(i));
            ram.write_u32(vehicle + game::vehicle::car_motion::vehicle::track_distance, bits(distances[i]));
            positions_[60 + static_cast<uint32_t>(i)] = cars[i];
            records_.push_back(record);
        }
        // The records are looked up when the call comes, not copied here, and a channel beyond the
        // last one answers 0, meaning no player.
        spy_behaviours()[{plyr_tag, plyr_slot::player_of_channel}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t i = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, i < records_.size() ? records_[i] : 0);
        };
    }
    std::vector<uint32_t> records_;
};

TEST_F(TriggerPhases, EachPlayModeStepsAndEndsAsItsRuleSays) {
    struct Case {
        const char* what;
        uint8_t mode;
        int16_t limit, direction;
        float time, speed;
        int frames;
        float time_after;
        int16_t state_after, count_after;
        uint32_t last_answer;
    };
    // With a quarter second and the speeds below, each step is a multiple of 0.25 and exact in
    // binary, so the times can be compared for equality even after many frames.
    set_frame_time(0.25f);
    const Case cases[] = {
        {"once reaching exactly 1.0 runs on", 0, -1, 1, 0.75f, 1.0f, 1, 1.0f, 1, 0, 1},
        {"once past 1.0 stops at 0", 0, -1, 1, 0.875f, 1.0f, 1, 0.0f, 0, 0, 0},
        {"a repeat wraps to exactly 0.0", 1, -1, 1, 0.875f, 1.0f, 1, 0.0f, 1, 0, 1},
        {"a repeat without a limit loops for ever", 1, -1, 1, 0.0f, 2.0f, 39, 0.0f, 1, 0, 1},
        {"a repeat of 3 runs two wraps", 1, 3, 1, 0.0f, 5.0f, 2, 0.0f, 1, 2, 1},
        {"and stops on the third", 1, 3, 1, 0.0f, 5.0f, 3, 0.0f, 0, 3, 0},
        {"backwards a single pass never wraps", 0, -1, -1, 0.5f, 1.0f, 20, -4.5f, 1, 0, 1},
        {"backwards a repeat never wraps", 1, 1, -1, 0.5f, 1.0f, 20, -4.5f, 1, 0, 1},
        {"another mode only moves", 5, -1, 1, 0.5f, 1.0f, 8, 2.5f, 1, 0, 1},
    };
    // Some rows traced: 0.875 + 0.25 is 1.125, past the end, so the time goes to 0. At speed 2 a
    // step is 0.5 and a pass takes three frames (0.5, 1.0, then 1.5 wraps), so 39 frames are 13
    // passes, and the count stays 0 because there is no limit. At speed 5 a step is 1.25, so each
    // frame wraps and counts one. Backwards, 20 steps take 0.5 to -4.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t obj = object_in_mode(c.mode, c.limit, c.time, c.speed, c.direction);
        uint32_t answer = 1;
        // Only the answer of the last frame is kept; an object that stops too early still shows in
        // its time, state or count.
        for (int k = 0; k < c.frames; ++k) {
            answer = step(obj).v0;
        }
        EXPECT_EQ(float_at(obj + trig_fields::time), c.time_after);
        EXPECT_EQ(s16(obj + trig_fields::state), c.state_after);
        EXPECT_EQ(s16(obj + trig_fields::loop_count), c.count_after);
        EXPECT_EQ(answer, c.last_answer);
    }
}

TEST_F(TriggerPhases, AnEndedAnimationWaitsAgainWhenReArmedOrLetsItsObjectGo) {
    set_frame_time(0.5f);
    // The limit of 1 makes the first wrap (0.75 + 0.5 = 1.25) the end. Both flags are set to see
    // which one wins. Re-arming also puts the count back to 0, so the next run gets its full
    // number of passes; a plain stop leaves the count at the limit.
    const uint32_t rearmed = object_in_mode(1, 1, 0.75f, 1.0f, 1);
    ram.write_u8(rearmed + trig_fields::rearm, 1);
    ram.write_u8(rearmed + trig_fields::release_when_done, 1);
    EXPECT_EQ(step(rearmed).v0, 0u);
    EXPECT_EQ(s16(rearmed + trig_fields::state), trig::phase_state::rearmed);
    EXPECT_EQ(s16(rearmed + trig_fields::loop_count), 0);
    EXPECT_TRUE(calls_to(dobj_tag, dobj_slot::free).empty()) << "re-arming wins over the release";

    const uint32_t released = object_in_mode(0, -1, 0.75f, 1.0f, 1);
    ram.write_u8(released + trig_fields::release_when_done, 1);
    EXPECT_EQ(step(released).v0, 0u);
    EXPECT_EQ(s16(released + trig_fields::state), 0);
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::free).size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(word(released + trig_fields::object)), -1);
}

TEST_F(TriggerPhases, ASweepTurnsAtItsEndsAndStartsItsSoundOncePerPass) {
    set_frame_time(0.25f);
    // The spy holds this variable by reference, so assigning to it later in the test changes what
    // the sound manager answers from then on.
    uint32_t answer = trig::sweep_answer::starting;
    spy_behaviours()[{sndm_tag, sndm_slot::get_handle_sound_id}] = [&answer](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, answer);
    };
    // Each step is 1.5 times 0.25, or 0.375. The first goes from 0.5 to 0.875, the second to 1.25,
    // which is clamped to 1.0.
    const uint32_t obj = object_in_mode(2, -1, 0.5f, 1.5f, 1);
    positions_[40] = {3.0f, 4.0f, 5.0f};
    EXPECT_EQ(cell(trig::state::sweep_sound_armed), 1u) << "the image's";
    step(obj); // 0.875: past the image's 0.8125 going forward
    EXPECT_EQ(cell(trig::state::sweep_sound_armed), 0u);
    // The sweep's sound has its own handle block in the module's state, apart from the sound in an
    // object's record. Filtering on the block's address keeps calls for other handles out of the
    // order check.
    const uint32_t block = trig::module.address_of(trig::state::sweep_sound);
    std::vector<uint32_t> sound_slots;
    for (const SpyCall& call : spy_calls()) {
        if (call.tag == sndm_tag && call.word(0) == block) {
            sound_slots.push_back(call.slot);
        }
    }
    // The whole sequence is compared, so order counts: the handle is set up and given its volume,
    // pan, pitch and matrix before it is started.
    EXPECT_EQ(sound_slots, (std::vector<uint32_t>{sndm_slot::init_handle, sndm_slot::prepare_handle,
                                                  sndm_slot::set_handle_volume, sndm_slot::set_handle_pan,
                                                  sndm_slot::set_handle_pitch, sndm_slot::set_handle_matrix,
                                                  sndm_slot::start_handle}));
    const auto prepared = calls_to(sndm_tag, sndm_slot::prepare_handle);
    EXPECT_EQ(prepared[0].registers(), (std::array<uint32_t, 4>{block, 37, 7000, 56}));
    // Word positions follow the calling convention: a double fills two words from an even one,
    // high word first. 1.0 takes words 2 and 3, the integer 2 takes word 4, word 5 is padding, and
    // 80.0 takes words 6 and 7.
    const auto emitter = calls_to(emit_tag, emit_slot::set_params);
    ASSERT_EQ(emitter.size(), 1u);
    EXPECT_EQ(emitter[0].word(0), 0xFFu) << "the handle's voice byte";
    EXPECT_EQ(emitter[0].word(1), 1u);
    EXPECT_EQ(emitter[0].word(2), 0x3FF00000u) << "1.0 as a double in a2-a3";
    EXPECT_EQ(emitter[0].word(4), 2u);
    EXPECT_EQ(emitter[0].word(6), 0x40540000u) << "80.0 at the next 8-aligned word";
    EXPECT_EQ(emitter[0].word(8), 0u);
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::set_handle_volume)[0].single_word(1), 0.9f);

    // Turning only arms the sound. On the way back it waits for the time to fall below 0.1875, so
    // the start count is still the one from the forward pass.
    step(obj); // 1.25: turns at 1.0 and arms the sound again
    EXPECT_EQ(float_at(obj + trig_fields::time), 1.0f);
    EXPECT_EQ(s16(obj + trig_fields::direction), -1);
    EXPECT_EQ(cell(trig::state::sweep_sound_armed), 1u);
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::start_handle).size(), 1u) << "1.0 is not below 0.1875";

    // Answering 63 at the lower end raises the duck flag and quiets the object's sound.
    answer = trig::sweep_answer::ducking;
    // The object gets a sound of its own only now, so the volume of 0.1 below can be told from the
    // 0.9 given to the sweep's handle. 0.25 - 0.375 is -0.125, which is clamped to 0.0 and turns
    // the sweep forward.
    ram.write_u32(obj + trig_fields::sound, 0x80345670u);
    ram.write_u32(obj + trig_fields::time, bits(0.25f));
    step(obj); // -0.125: turns at 0.0
    EXPECT_EQ(float_at(obj + trig_fields::time), 0.0f);
    EXPECT_EQ(s16(obj + trig_fields::direction), 1);
    EXPECT_EQ(cell(trig::state::sound_duck_flag), 1u);
    // The log still holds the volume call made when the sweep's sound started, so the last entry
    // is the one to look at.
    const auto quiet = calls_to(sndm_tag, sndm_slot::set_handle_volume);
    EXPECT_EQ(quiet.back().word(0), 0x80345670u);
    EXPECT_EQ(quiet.back().single_word(1), 0.1f);
    // Between the image's 0.4375 and 0.75 the flag drops; past 0.9375 it rises again.
    ram.write_u32(obj + trig_fields::time, bits(0.25f));
    step(obj); // 0.625
    EXPECT_EQ(cell(trig::state::sound_duck_flag), 0u);
    // The flag was just seen to drop, so the 1 found after this step must come from crossing
    // 0.9375 and not be left over from the lower end.
    ram.write_u32(obj + trig_fields::time, bits(0.625f));
    step(obj); // 1.0: past 0.9375
    EXPECT_EQ(cell(trig::state::sound_duck_flag), 1u);
}

TEST_F(TriggerPhases, ASweepWithALimitStopsOnItsCountedTurns) {
    set_frame_time(0.5f);
    const uint32_t obj = object_in_mode(2, 2, 0.75f, 0.75f, 1);
    EXPECT_EQ(step(obj).v0, 1u); // 1.125 turns at 1.0: one
    EXPECT_EQ(step(obj).v0, 1u); // 0.625
    EXPECT_EQ(step(obj).v0, 1u); // 0.25
    EXPECT_EQ(step(obj).v0, 0u); // -0.125 turns at 0.0: two
    EXPECT_EQ(s16(obj + trig_fields::state), 0);
}

TEST_F(TriggerPhases, AWaitingObjectFiresWhenAPlayersCarIsInsideItsCircle) {
    const uint32_t circle = alloc(16);
    // The last float is the radius. A car 3 and 4 away on the first two axes is exactly 5 from the
    // centre and does not fire; with 3.9 the square is 9 + 15.21 = 24.21, under 25, and it does.
    put_floats(circle, {100.0f, 200.0f, 10.0f, 5.0f});
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 0.5f, trig::trigger_mode::player_near, circle);
    spy_calls().clear();
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), -1) << "without the player module nothing fires";

    // The first car stays at the origin, far outside, so the object can fire only if the second
    // player is checked too.
    load_players({{0, 0, 0}, {103.0f, 204.0f, 10.0f}}, {0, 0});
    positions_[61] = {103.0f, 204.0f, 10.0f}; // 5 away: not inside
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), -1);
    positions_[61] = {103.0f, 203.9f, 10.0f};
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), 1);
    const auto shown = calls_to(dobj_tag, dobj_slot::add_flags);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].registers()[0], 40u);
    // The speed is 0.5 and the world's frame time here 0.1, so one step gives 0.05; a time of 0
    // would mean that the run began a frame late.
    EXPECT_FLOAT_EQ(float_at(obj + trig_fields::time), 0.05f) << "and runs in the same frame";
    release(plyr_tag);
}

TEST_F(TriggerPhases, ADistanceTriggerFiresWhenTheLeadPassesItsThresholdTimesTheUnit) {
    const uint32_t v = alloc(4);
    ram.write_u32(v, bits(2.0f)); // threshold 200, times the image's 12.5: 2500
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 0.5f, trig::trigger_mode::race_distance, v);
    // The second object gets its -1 written straight into the record. Multiplied by the unit it
    // would be -12.5, which each lead used here passes, so -1 has to be treated as off and not as
    // a distance.
    const uint32_t never = create(1, 1, placement(0, 0, 0), 0.5f, trig::trigger_mode::race_distance, v);
    ram.write_u32(never + trig_fields::trigger_param, 0xFFFFFFFFu);
    const uint32_t lead = globals::record + 0xE8;
    ram.write_u32(lead, bits(2500.0f));
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), -1) << "the test is strict";
    ram.write_u32(lead, bits(2500.5f));
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), 1) << "without the player module the race's lead counts";

    // With the player module the best car's distance counts, the race's word not.
    ram.write_u16(obj + trig_fields::state, static_cast<uint16_t>(-1));
    // The race's word still holds 2500.5, which would fire. The object staying at -1 shows that
    // the cars' best, 2400, is used in its place.
    load_players({{0, 0, 0}, {0, 0, 0}}, {2400.0f, 1000.0f});
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), -1);
    // The second car now leads with 2600, so the best over all players is taken and not the first
    // player's distance. The record's first word is used as the vehicle's address, which holds
    // only while the motion field sits at offset 0.
    ram.write_u32(word(records_[1]) + game::vehicle::car_motion::vehicle::track_distance, bits(2600.0f));
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), 1);
    ram.write_u32(word(records_[1]) + game::vehicle::car_motion::vehicle::track_distance, bits(1.0e9f));
    update();
    EXPECT_EQ(s16(never + trig_fields::state), -1) << "a threshold of -1 never fires";
    release(plyr_tag);
}

TEST_F(TriggerPhases, AReArmedObjectRunsAgainWithItsDisplayFlagsAsTheyAre) {
    const uint32_t v = alloc(4);
    ram.write_u32(v, bits(0.0f));
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 0.5f, trig::trigger_mode::race_distance, v);
    // Written by hand in place of running an animation to its end. The threshold is 0 and the lead
    // 1.0, so the trigger fires at once; unlike an object leaving the waiting state, this one does
    // not get the shown flag added.
    ram.write_u16(obj + trig_fields::state, static_cast<uint16_t>(trig::phase_state::rearmed));
    ram.write_u32(globals::record + 0xE8, bits(1.0f));
    spy_calls().clear();
    update();
    EXPECT_EQ(s16(obj + trig_fields::state), 1);
    EXPECT_TRUE(calls_to(dobj_tag, dobj_slot::add_flags).empty());
    EXPECT_EQ(calls_to(janm_tag, janm_slot::play).size(), 1u) << "and steps at once";
}

TEST_F(TriggerPhases, TheEffectFiresOnceAPassWhereTheStepCrossesItsTimeAndOnlyThenTheSoundFollows) {
    struct Case {
        float previous, step, effect_time;
        bool fires;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 0.3f, true},   // 0.2 -> 0.4
        {0.2f, 0.05f, 0.3f, false}, // 0.2 -> 0.25
        {0.3f, 0.1f, 0.3f, true},   // from exactly the time
        {0.2f, 0.1f, 0.3f, false},  // to exactly the time
        {0.9f, 0.2f, 0.95f, true},  // wrapped to 0.0: past the old time
        {0.9f, 0.2f, 0.5f, false},  // wrapped: neither side
    };
    // With a frame of one second the speed is the step itself.
    set_frame_time(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " + " << c.step << " at " << c.effect_time);
        const uint32_t sound = alloc(8);
        const uint32_t obj = create(1, 1, placement(0, 0, 0), c.step, 3, 0, sound);
        ram.write_u16(obj + trig_fields::state, 1);
        // In repeat mode the object keeps running after the two wrapping cases, so it is still
        // posed and the pose count of 1 holds for each row.
        ram.write_u8(obj + trig_fields::play_mode, trig::play_mode::repeat);
        ram.write_u32(obj + trig_fields::time, bits(c.previous));
        ram.write_u32(obj + trig_fields::effect, 77);
        ram.write_u32(obj + trig_fields::effect_time, bits(c.effect_time));
        spy_calls().clear();
        update();
        const auto fired = calls_to(upfx_tag, upfx_slot::restart);
        ASSERT_EQ(fired.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(fired[0].word(0), 77u);
        }
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::start_handle).size(), c.fires ? 1u : 0u) << "the sound with the effect";
        EXPECT_EQ(calls_to(janm_tag, janm_slot::play).size(), 1u) << "posed either way";
        // The object stays in the module's list for the next row. Stopped, it is skipped by
        // update; left running, it would add its own pose call to the next count.
        ram.write_u16(obj + trig_fields::state, 0);
    }
}

TEST_F(TriggerPhases, OnlyAForwardPassFiresTheEffectAndAnEndedPassIsNotPosed) {
    set_frame_time(0.25f);
    const uint32_t backwards = running_object(1.0f);
    // The step goes from 0.5 down to 0.25 and so crosses the effect's 0.375, but in the wrong
    // direction.
    ram.write_u16(backwards + trig_fields::direction, static_cast<uint16_t>(-1));
    ram.write_u32(backwards + trig_fields::time, bits(0.5f));
    ram.write_u32(backwards + trig_fields::effect, 3);
    ram.write_u32(backwards + trig_fields::effect_time, bits(0.375f));
    update();
    EXPECT_TRUE(calls_to(upfx_tag).empty());
    // Stops the first object so that the log below holds only what the second one causes.
    ram.write_u16(backwards + trig_fields::state, 0);

    const uint32_t ending = running_object(1.0f);
    // 0.875 + 0.25 is past 1.0, so this single pass ends in the next update, and an object that
    // has ended is not posed in that frame.
    ram.write_u32(ending + trig_fields::time, bits(0.875f));
    spy_calls().clear();
    update();
    EXPECT_EQ(s16(ending + trig_fields::state), 0);
    EXPECT_TRUE(calls_to(janm_tag).empty());
    // The log was last cleared before the ending frame, so finding it empty covers that frame as
    // well as this one.
    update();
    EXPECT_TRUE(spy_calls().empty()) << "a stopped object is skipped";
}

} // namespace
} // namespace triggers_phase_test
} // namespace engine_test

// UPFX's table and control on effects QZPX loaded: the table's capacity from the engine
// parameter, starting and stealing emitters, the state timeline and the fade curve, the
// fade-out, the draw pass's skips, the texture-coordinate set of the worked example, the
// parameter keys' worked examples and the trail and path updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "effects_world.h"

namespace engine_test {
namespace particle_effects_control_test {
namespace {

namespace view = game::engine::view_channels;

// Describes a trail effect with four sprites per emitter. The id is what start and start_or_steal
// look up, while the tests reach emitters by table index, so the two numbers must not be mixed.
particles::ParticleEffectFile trail(int32_t emitters, int32_t points, int32_t id) {
    particles::ParticleEffectFile f;
    f.description.emitter_count = emitters;
    f.description.trail_points = points;
    f.description.particle_count = 4;
    f.id = id;
    return f;
}

// Describes a path effect of one emitter and one particle, whose key values are all 1. The id
// follows from the mode, so the two paths used here get 20 and 22, clear of the trails' 4 and 6.
particles::ParticleEffectFile path(int32_t mode, float period) {
    particles::ParticleEffectFile f;
    f.description.mode = 0;
    f.description.emitter_count = 1;
    f.header = particles::PathHeader{1, period, mode, 1.0f, 8, 0};
    // The period is cut to a whole number before two frames are added: 0.5 gives 2 frames and 16
    // key values, 2.0 gives 4 frames and 32. The header's count and the key vector's size must
    // stay equal.
    const int32_t frames = static_cast<int32_t>(period) + 2;
    f.header->key_count = frames * 8;
    f.keys = std::vector<int16_t>(static_cast<size_t>(f.header->key_count), 1);
    f.id = 20 + mode;
    return f;
}

// Loads four effects that fill the table in file order, one entry per emitter: 0 and 1 are the two
// emitters of trail id 4, 2 is the five-point trail id 6, 3 the path of mode 0 and 4 the path of
// mode 2. The tests rely on these indices, so reordering the files or changing an emitter count
// shifts them.
class ParticleControl : public EffectsWorld {
protected:
    void SetUp() override {
        effect_files_ = {
            particles::particle_effect_file(trail(2, 4, 4)), particles::particle_effect_file(trail(1, 5, 6)),
            particles::particle_effect_file(path(0, 0.5f)), particles::particle_effect_file(path(2, 2.0f))};
        EffectsWorld::SetUp();
        ASSERT_NE(load_particles(), 0u);
        for (uint32_t id = 0; id < effect_files_.size(); ++id) {
            loaded_.push_back(acquire_effect(id));
        }
        // With the default capacity each load must succeed. A derived fixture that sets its own
        // capacity may see a 0 handle, so it checks the outcome itself.
        if (capacity_parameter_ == 0) {
            ASSERT_EQ(std::count(loaded_.begin(), loaded_.end(), 0u), 0);
        }
    }
    // Returns the index of the emitter taken, or -1 when there is none; the register is unsigned,
    // hence the cast.
    int32_t start(int32_t id) {
        return static_cast<int32_t>(upfx_call(upfx::slot::start, {static_cast<uint32_t>(id)}).v0);
    }
    int32_t steal(int32_t id) {
        return static_cast<int32_t>(upfx_call(upfx::slot::start_or_steal, {static_cast<uint32_t>(id)}).v0);
    }
    // Read as signed because waiting is -1; an unsigned read would give 65535 and fail the
    // comparisons.
    int16_t state_of(int32_t i) { return emitter_of(i).s16(upfx::emitter::state); }
    std::vector<uint32_t> loaded_;
    // Sends a list of one key with one double. Each call builds a new list, so a value set earlier
    // stays as it was.
    void set_double(int32_t index, int32_t key, double value) {
        game::kit::GuestCall call = keyed(index);
        call.signed_word(key).double_precision(value);
        send(call);
    }
};

TEST_F(ParticleControl, TheEntryTakesTheDefaultCapacityAndClearsTheTable) {
    EXPECT_EQ(cells().s32(upfx::state::capacity), 256);
    // Two emitters of the first trail, one of the second and one for each path: 2 + 1 + 1 + 1.
    EXPECT_EQ(in_use(), 5);
    EXPECT_EQ(cells().f32(upfx::state::start_time), 0.375f) << "the image's constant";
}

class ParticleCapacity : public ParticleControl {
protected:
    // Set in the constructor because gtest runs it before SetUp, where the effects are loaded and
    // the capacity must already be known.
    ParticleCapacity() { capacity_parameter_ = 4; }
};

TEST_F(ParticleCapacity, TheEngineParameterSizesTheTableAndTheLoaderStopsAtIt) {
    EXPECT_EQ(cells().s32(upfx::state::capacity), 4);
    // The two trails and a path fit; the last path finds no room and is refused.
    EXPECT_EQ(in_use(), 4);
    EXPECT_EQ(loaded_.back(), 0u);
}

TEST_F(ParticleControl, StartTakesTheLowerIdleEmitterAndStealTheHigher) {
    EXPECT_EQ(start(4), 0);
    EXPECT_EQ(state_of(0), upfx::emitter_state::waiting);
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::start_time), 0.375f);
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::count2), -1) << "the trail is reset";
    EXPECT_EQ(start(4), 1);
    EXPECT_EQ(start(4), -1) << "no idle emitter is left";
    // Both emitters are made idle again, so the next call shows which end of the table the search
    // prefers: start took 0 from this same position, stealing takes 1.
    emitter_of(0).set_u16(upfx::emitter::state, 0);
    emitter_of(1).set_u16(upfx::emitter::state, 0);
    EXPECT_EQ(steal(4), 1);
    EXPECT_EQ(state_of(1), 0) << "stealing leaves the state to the caller";
    // Neither idle: the oldest past the threshold (0.625), the earlier on a tie.
    emitter_of(0).set_u16(upfx::emitter::state, 3);
    emitter_of(1).set_u16(upfx::emitter::state, 3);
    // Only emitter 1 is past the threshold here. Once emitter 0 is also given 0.75, the ages are
    // equal and the lower index wins, the reverse of the preference among idle emitters.
    emitter_of(0).set_f32(upfx::emitter::age, 0.5f);
    emitter_of(1).set_f32(upfx::emitter::age, 0.75f);
    EXPECT_EQ(steal(4), 1);
    emitter_of(0).set_f32(upfx::emitter::age, 0.75f);
    EXPECT_EQ(steal(4), 0);
    EXPECT_EQ(steal(99), -1) << "no entry has the id";
}

TEST_F(ParticleControl, AnEmitterWaitsForItsDelayRunsItsDurationAndEnds) {
    set_clock(10.0f);
    set_double(0, upfx::key::duration, 3.0);
    set_double(0, upfx::key::delay, 2.0);
    upfx_call(upfx::slot::restart, {0});
    // A trail's reset keeps the delay (a path's clears it).
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::start_time), 10.0f);
    struct Step {
        float dt;
        int16_t state;
    };
    // The clock starts at 10.0, so the delay ends at 12.0 and the duration at 15.0. The steps land
    // on 11, 11.75, 12, 13, 14, 15 and 15.5: state 2 lasts for the one update that reaches 12, the
    // emitter still runs at exactly 15, and it ends only beyond that. The steps are exact in
    // binary, so no rounding blurs these limits.
    const Step timeline[] = {{1.0f, -1}, {0.75f, -1}, {0.25f, 2}, {1.0f, 3}, {1.0f, 3}, {1.0f, 3}, {0.5f, 0}};
    for (const Step& step : timeline) {
        update(step.dt);
        EXPECT_EQ(state_of(0), step.state) << "clock " << clock();
    }
}

TEST_F(ParticleControl, TheFadeOutFlagFadesTheLastTimeUnit) {
    game::kit::GuestCall call = keyed(0);
    call.signed_word(upfx::key::fade_out).word(1).signed_word(upfx::key::duration).double_precision(5.0);
    send(call);
    // With start time and delay both 0 the clock is the age, and state 3 puts the emitter straight
    // into its run without a waiting phase.
    emitter_of(0).set_f32(upfx::emitter::start_time, 0.0f);
    emitter_of(0).set_f32(upfx::emitter::delay, 0.0f);
    emitter_of(0).set_u16(upfx::emitter::state, 3);
    struct Point {
        float age;
        int16_t alpha;
    };
    // The fade begins at 5.0 - 1.0 = 4.0, where alpha is still full. The point 1/128 later pins
    // the curve closely: 255 x 0.9921875 would truncate to 253, but 252 is expected. At age 5.0
    // alpha is 0, yet update_state still returns 1.
    for (const Point p : {Point{3.0f, 255}, {4.0f, 255}, {4.0078125f, 252}, {4.5f, 127}, {5.0f, 0}}) {
        set_clock(p.age);
        EXPECT_EQ(upfx_call(upfx::slot::update_state, {0}).v0, 1u);
        EXPECT_EQ(emitter_of(0).s16(upfx::emitter::fade_alpha), p.alpha) << "age " << p.age;
    }
    set_clock(4.0f);
    upfx_call(upfx::slot::fade_out, {0});
    upfx_call(upfx::slot::update_state, {0});
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::age), 4.0f) << "duration - 1.0 at the current clock";
}

TEST_F(ParticleControl, TheDrawPassSkipsIdleHiddenAndNeverDrawnEmittersAndAllWhenSuppressed) {
    // The path emitters are drawn (camera reads) when live; the trails draw nothing with no chain.
    const auto draws = [&] {
        // Clearing first makes the count belong to this one pass; without it, reads from earlier
        // passes would add up.
        spy_calls().clear();
        upfx_call(upfx::slot::draw, {0});
        size_t cameras = 0;
        for (const SpyCall& c : calls_to(four_cc("CHAN"), view::slot::get)) {
            cameras += c.word(1) == 3 ? 1 : 0;
        }
        return cameras;
    };
    emitter_of(3).set_u16(upfx::emitter::state, 3);
    emitter_of(4).set_u16(upfx::emitter::state, 2);
    emitter_of(3).set_f32(upfx::emitter::far_distance, 1.0e6f);
    emitter_of(4).set_f32(upfx::emitter::far_distance, 1.0e6f);
    EXPECT_EQ(draws(), 2u);
    emitter_of(4).set_u16(upfx::emitter::state, static_cast<uint16_t>(-1));
    EXPECT_EQ(draws(), 1u);
    emitter_of(4).set_u16(upfx::emitter::state, 3);
    emitter_of(4).set_u16(upfx::emitter::hidden, 1);
    EXPECT_EQ(draws(), 1u);
    emitter_of(4).set_u16(upfx::emitter::hidden, 0);
    // Emitter 4 is live and visible again by now, so the one draw left is its own and entry 3 is
    // the one skipped. The id is not put back, which leaves a single drawable emitter for the
    // check that follows.
    effect_of(3).set_u16(upfx::effect::id, 0xFFFF);
    EXPECT_EQ(draws(), 1u);
    cells().set_s32(upfx::state::suppressed, 1);
    EXPECT_EQ(draws(), 0u);
    EXPECT_TRUE(spy_calls().empty()) << "nothing is pushed either";
}

TEST_F(ParticleControl, TheUnturnedTextureSetOfWidth32) {
    emitter_of(0).set_u16(upfx::emitter::texture_width, 32);
    caller().word(2).single(0.0f).word(0).call(upfx::module.address_of(upfx::qzUpfxBuildTexCoordSet_offset));
    const GuestRecord m = emitter_of(0);
    std::vector<int16_t> set;
    for (uint32_t k = 0; k < 6; ++k) {
        set.push_back(m.s16(upfx::emitter::tex_coord_set(2) + 2 * k));
    }
    // Three (s, t) pairs, symmetrical about s = 32 x 16 = 512: the first corner is at t = 1536,
    // and the other two lie at t = 0, 864 to either side, at 512 - 864 = -352 and 512 + 864 =
    // 1376.
    EXPECT_EQ(set, (std::vector<int16_t>{512, 1536, -352, 0, 1376, 0}));
}

TEST_F(ParticleControl, TheKeysWorkedExamples) {
    {
        // One list may carry several keys, each followed by as many values as it takes: one for
        // the duration, four for the colour, three for the scale.
        game::kit::GuestCall call = keyed(0);
        call.signed_word(upfx::key::duration).double_precision(3.0);
        call.signed_word(upfx::key::delay).double_precision(0.5);
        call.signed_word(upfx::key::colour)
            .double_precision(1.0)
            .double_precision(0.5)
            .double_precision(0.0)
            .double_precision(0.999);
        call.signed_word(upfx::key::width_factor).double_precision(0.125);
        call.signed_word(upfx::key::scale).double_precision(2.0).double_precision(4.0).double_precision(3.0);
        call.signed_word(upfx::key::mode_bit_22).word(1);
        send(call);
    }
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::duration), 3.0f);
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::delay), 0.5f);
    std::vector<int16_t> colour;
    for (uint32_t c = 0; c < 4; ++c) {
        colour.push_back(effect_of(0).s16(upfx::effect::colour + 2 * c));
    }
    // Each component is multiplied by 255 and truncated, not rounded: 0.5 gives 127.5 and so 127,
    // 0.999 gives 254.7 and so 254.
    EXPECT_EQ(colour, (std::vector<int16_t>{255, 127, 0, 254}));
    EXPECT_EQ(spawn_of(0).s16(upfx::spawn::width_factor), 12);
    EXPECT_EQ(effect_of(0).f32(upfx::effect::radius), 2.0f);
    const uint32_t out = alloc(16);
    {
        game::kit::GuestCall call = keyed(0);
        // For reading, each key is followed by the address that receives the value: a float at out
        // and a 16-bit flag four bytes on.
        call.signed_word(upfx::key::width_factor).word(out).signed_word(upfx::key::mode_bit_22).word(out + 4);
        send(call, upfx::slot::get_params);
    }
    // The set and the get use different scales: 0.125 is stored as 12 and reads back as 12 x
    // 0.0125 = 0.15.
    EXPECT_EQ(float_at(out), 12.0f * 0.0125f);
    EXPECT_EQ(ram.read_u16(out + 4), 1u);
    {
        game::kit::GuestCall call = keyed(0);
        call.signed_word(upfx::key::mode_bit_22).word(0);
        send(call);
    }
    // Bit 22 is 0x400000. Switching it off must both take it out of the set mask and put it into
    // the clear mask, so the two are checked together.
    EXPECT_EQ(effect_of(0).u32(upfx::effect::mode_set) & 0x400000u, 0u);
    EXPECT_NE(effect_of(0).u32(upfx::effect::mode_clear) & 0x400000u, 0u);
    // A trail key on a path ends the list: the duration after it is not set.
    {
        game::kit::GuestCall call = keyed(3);
        call.signed_word(upfx::key::drift).double_precision(1.0).double_precision(2.0).double_precision(3.0);
        call.signed_word(upfx::key::duration).double_precision(9.0);
        send(call);
    }
    EXPECT_NE(emitter_of(3).f32(upfx::emitter::duration), 9.0f);
    // The texture keys: 0xFFF leaves the player, a sequence of 0xFF the texture.
    emitter_of(0).set_u16(upfx::emitter::sequence_player, 7);
    {
        game::kit::GuestCall call = keyed(0);
        call.signed_word(upfx::key::texture).word(0xFFF);
        send(call);
    }
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::sequence_player), 7);
    {
        game::kit::GuestCall call = keyed(0);
        call.signed_word(upfx::key::texture).word(2);
        send(call);
    }
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::texture_width), 24);
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::texture_height), 12);
    // Choosing a real texture replaces the 7 planted above with 255, whereas 0xFFF left it alone.
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::sequence_player), 255);
    {
        game::kit::GuestCall call = keyed(0);
        call.signed_word(upfx::key::sequence).word(0xFF);
        send(call);
    }
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::texture), 2);
}

TEST_F(ParticleControl, ATrailGrowsOnePointAnUpdateAndItsPointsFollowTheMovingEmitter) {
    upfx_call(upfx::slot::reset_trail, {0});
    const GuestRecord m = emitter_of(0);
    const uint32_t points = entry(0).u32(upfx::entry::points);
    std::vector<int16_t> live;
    for (int k = 0; k < 6; ++k) {
        // Moves the emitter one unit along x before each update, so the points left behind are
        // evenly spaced.
        m.set_f32(upfx::emitter::position, static_cast<float>(k));
        caller().word(0).call(upfx::module.address_of(upfx::qzUpfxUpdateTrail_offset));
        live.push_back(m.s16(upfx::emitter::count2));
    }
    // The reset leaves the count at -1, so the first update gives 0, and it stops at the trail's
    // four points.
    EXPECT_EQ(live, (std::vector<int16_t>{0, 1, 2, 3, 4, 4}));
    // Points are stored relative to the emitter: after the last update it is at x = 5 and point j
    // was left at 5 - j, which is stored as -j.
    EXPECT_EQ(floats_at(points, 12), (std::vector<float>{0, 0, 0, -1, 0, 0, -2, 0, 0, -3, 0, 0}));
    // A phase of 3.5 with step 1.0 on five points wraps to 0.5.
    upfx_call(upfx::slot::reset_trail, {2});
    // The reset has left this count at -1, so it is set to 0 before the phase is tested. The phase
    // 3.5 + 1.0 = 4.5 then wraps at 4, the number of gaps between five points.
    emitter_of(2).set_u16(upfx::emitter::count2, 0);
    emitter_of(2).set_f32(upfx::emitter::phase, 3.5f);
    emitter_of(2).set_f32(upfx::emitter::phase_step, 1.0f);
    caller().word(2).call(upfx::module.address_of(upfx::qzUpfxUpdateTrail_offset));
    EXPECT_EQ(emitter_of(2).f32(upfx::emitter::phase), 0.5f);
}

// A still emitter's trail is carried by its drift alone: each update moves every point on
// by drift x the frame time (1/30 s here), so point j stands j steps along it.
TEST_F(ParticleControl, AStillEmittersTrailPointsMoveOnWithItsDrift) {
    upfx_call(upfx::slot::reset_trail, {0});
    const GuestRecord m = emitter_of(0);
    const float drift[3] = {3.0f, 0.0f, -6.0f};
    for (uint32_t c = 0; c < 3; ++c) {
        m.set_f32(upfx::emitter::position + 4 * c, 0.0f);
        m.set_f32(upfx::emitter::previous_position + 4 * c, 0.0f);
        m.set_f32(upfx::emitter::drift + 4 * c, drift[c]);
    }
    // Five updates fill the four points from the reset's -1; the sixth checks a trail that is
    // already full.
    for (int k = 0; k < 6; ++k) {
        caller().word(0).call(upfx::module.address_of(upfx::qzUpfxUpdateTrail_offset));
    }
    ASSERT_EQ(m.s16(upfx::emitter::count2), 4);
    const std::vector<float> at = floats_at(entry(0).u32(upfx::entry::points), 12);
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t c = 0; c < 3; ++c) {
            // One step is (0.1, 0, -0.2), so point 3 should be at (0.3, 0, -0.6). The tolerance
            // allows for the rounding that builds up when steps are added one by one.
            EXPECT_NEAR(at[3 * j + c], static_cast<float>(j) * drift[c] / 30.0f, 1e-5f) << "point " << j << " axis " << c;
        }
    }
}

TEST_F(ParticleControl, APathRoundsItsDurationToWholePeriodsAndFlagsItsLastCycle) {
    const auto update_path = [&](int32_t i, float dt) {
        caller().signed_word(i).single(dt).call(upfx::module.address_of(upfx::qzUpfxUpdatePath_offset));
    };
    GuestRecord m = emitter_of(3);
    // 0.7 is not a multiple of the period 0.5, so the duration is rounded up to the next one.
    m.set_f32(upfx::emitter::duration, 0.7f);
    m.set_u16(upfx::emitter::state, 3);
    update_path(3, 0.1f);
    EXPECT_EQ(m.f32(upfx::emitter::duration), 1.0f) << "mode 0: two periods of 0.5";
    // For a path this field is the last-cycle flag, not the number of live points it holds for a
    // trail.
    EXPECT_EQ(m.s16(upfx::emitter::count2), 0);
    // The next step takes the phase to 0.55, past the period 0.5, which ends the first of the two
    // cycles.
    m.set_f32(upfx::emitter::phase, 0.45f);
    update_path(3, 0.1f);
    EXPECT_EQ(m.s16(upfx::emitter::counter), 1);
    EXPECT_EQ(m.f32(upfx::emitter::phase), 0.0f) << "restarts at 0.0, not 0.05";
    update_path(3, 0.1f);
    // The flag follows the counter by one update: the wrap raised the counter to 1, and this
    // update sees that the second of two cycles is running.
    EXPECT_EQ(m.s16(upfx::emitter::count2), 1);
    m = emitter_of(4);
    m.set_f32(upfx::emitter::duration, 1.0f);
    m.set_u16(upfx::emitter::state, 3);
    update_path(4, 0.1f);
    EXPECT_EQ(m.f32(upfx::emitter::duration), 2.0f) << "mode 2: at least one cycle";
    // An ended emitter of the mode 2 path asks for a restart when it is next updated.
    m.set_u16(upfx::emitter::state, 0);
    update_path(4, 0.1f);
    EXPECT_EQ(m.s16(upfx::emitter::restart_request), 1);
}

} // namespace
} // namespace particle_effects_control_test
} // namespace engine_test

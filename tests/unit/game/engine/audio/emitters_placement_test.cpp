// The emitters' placement against the real ear module, for tables of emitter and ear
// positions, checked against a reference computed here in double precision: the
// attenuation between the near and far distances, the pan law with its centring inside
// the near distance, Doppler from both velocities, segments heard from their nearest
// point, the volume factors and the image's volume scale, the mute list and mono
// output; and the update's handling of inaudible sounds and of timer 106.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emitter_world.h"

namespace engine_test {
namespace emitters_placement_test {
namespace {

using namespace emitter_world;

struct V {
    double x, y, z;
};
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator*(V a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(V a) {
    return std::sqrt(dot(a, a));
}

/// The image's volume scale (module data +0x2A04).
constexpr double volume_scale = 20000.0;
constexpr double sound_speed = 330.0;

struct Scene {
    V emitter;
    V ear = {0, 0, 0};
    V axis = {1, 0, 0};
    double near_distance = 100.0;
    double far_distance = 200.0;
    double volume = 0.8;
    V emitter_velocity = {0, 0, 0};
    V ear_velocity = {0, 0, 0};
    bool doppler = false;
};

struct Outcome {
    double volume;
    int pan;
    double pitch;
};

/// What the placement gives, in double precision.
Outcome reference(const Scene& s, double pitch, double factors) {
    const V d = s.ear - s.emitter;
    const double d2 = dot(d, d);
    const double near2 = s.near_distance * s.near_distance;
    const double far2 = s.far_distance * s.far_distance;
    if (d2 > far2) {
        return {0.0, 64, pitch};
    }
    const double v = d2 <= near2 ? s.volume : s.volume * (far2 - d2) / (far2 - near2);
    int pan = 64;
    if (d2 != 0.0) {
        const double c = dot(d, s.axis) / (length(d) * length(s.axis));
        const double toward = d2 < near2 ? d2 / near2 * c : c;
        pan = std::min(127, static_cast<int>(std::trunc((1.0 - toward) * 64.0)));
    }
    double ratio = 1.0;
    if (s.doppler && d2 > 0.0) {
        const V w = d * (sound_speed / length(d));
        const double b = length(w - s.emitter_velocity);
        ratio = b != 0.0 ? length(w - s.ear_velocity) / b : 1.0;
    }
    return {std::trunc(volume_scale * factors * v), pan, pitch * ratio};
}

class EmitterPlacement : public EmitterWorld {
protected:
    void SetUp() override {
        EmitterWorld::SetUp();
        full_category_volumes();
    }

    void put_ear(const Scene& s) {
        set_ear(aear::slot::set_position, static_cast<float>(s.ear.x), static_cast<float>(s.ear.y),
                static_cast<float>(s.ear.z));
        set_ear(aear::slot::set_axis, static_cast<float>(s.axis.x), static_cast<float>(s.axis.y),
                static_cast<float>(s.axis.z));
        set_ear(aear::slot::set_velocity, static_cast<float>(s.ear_velocity.x), static_cast<float>(s.ear_velocity.y),
                static_cast<float>(s.ear_velocity.z));
    }

    /// A fresh positional emitter of sound `sound` placed in the scene by one update.
    uint32_t place(const Scene& s, uint32_t extra_flags = 0, uint8_t sound = 0) {
        put_ear(s);
        const uint32_t h = alloc_emitter();
        emit_call(emit::slot::set_sound, {h, sound});
        set_float(emit::slot::set_volume, h, static_cast<float>(s.volume));
        set_float(emit::slot::set_pitch, h, 1.25f);
        set_float(emit::slot::set_fx_mix, h, 0.3f);
        set_params(h, s.near_distance, s.far_distance,
                   emit::flag::positional | (s.doppler ? emit::flag::doppler : 0u) | extra_flags);
        set_vector(emit::slot::set_position, h, static_cast<float>(s.emitter.x), static_cast<float>(s.emitter.y),
                   static_cast<float>(s.emitter.z));
        emit_call(emit::slot::set_velocity, {h, bits(static_cast<float>(s.emitter_velocity.x)),
                                             bits(static_cast<float>(s.emitter_velocity.y)),
                                             bits(static_cast<float>(s.emitter_velocity.z))});
        emit_call(emit::slot::play, {h});
        time_ += 0.02;
        update(time_);
        return h;
    }

    void expect(uint32_t h, const Outcome& want) {
        EXPECT_NEAR(s32(h, emit::emitter::final_volume), want.volume, 1.0);
        EXPECT_EQ(u8(h, emit::emitter::final_pan), want.pan);
        EXPECT_NEAR(f(h, emit::emitter::final_pitch), want.pitch, 2.0e-6 * want.pitch);
    }

    /// Frees the emitter and empties this frame's voice list.
    void done(uint32_t h) {
        emit_call(emit::slot::free, {h});
        emit_call(emit::slot::voice_pass);
    }

    double time_ = 0.0;
};

TEST_F(EmitterPlacement, AttenuationAndPanForATableOfEmitterAndEarPositions) {
    const V r45 = V{1, 1, 0} * (150.0 / std::sqrt(2.0));
    const Scene scenes[] = {
        {{50, 0, 0}},                     // inside near: full volume, pan pulled to the centre by d2 / near2
        {{150, 0, 0}},                    // on the side axis: right, 0.5833 of the way
        {{-150, 0, 0}},                   // opposite side: left
        {{0, 150, 0}},                    // straight ahead
        {{0, -150, 0}},                   // behind
        {{0, 0, 0}},                      // at the listener
        {{201, 0, 0}},                    // beyond far: silent and centred
        {{200, 0, 0}},                    // exactly at far
        {r45},                            // ahead and to the right
        {{-30, -40, 0}, {0, 0, 0}, {1, 0, 0}, 100, 200, 1.0},           // inside near on the left
        {{10, 180, 5}, {10, 20, 5}, {0, 1, 0}, 100, 200, 0.8},          // the ear elsewhere, turned
        {{-70, 20, 90}, {5, -5, 10}, {0.6, 0.8, 0}, 30, 400, 0.55},    // off every axis
        {{3, 4, 0}, {0, 0, 0}, {1, 0, 0}, 0, 10, 1.0},                  // near 0: no centring
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(testing::Message() << s.emitter.x << "," << s.emitter.y << "," << s.emitter.z << " ear "
                                        << s.ear.x << "," << s.ear.y);
        const uint32_t h = place(s);
        expect(h, reference(s, 1.25, 1.0));
        done(h);
    }
    // The worked figure: at 150 of near 100 and far 200 the volume is 0.5833 of it.
    const uint32_t h = place({{150, 0, 0}, {0, 0, 0}, {1, 0, 0}, 100, 200, 1.0});
    EXPECT_EQ(s32(h, emit::emitter::final_volume), static_cast<int32_t>(20000.0f * (1.0f * 17500.0f) / 30000.0f));
    EXPECT_EQ(u8(h, emit::emitter::final_pan), 127u);
    done(h);
}

TEST_F(EmitterPlacement, DopplerFromBothVelocitiesAtTheSpeedOfSound) {
    struct Case {
        V emitter_velocity;
        V ear_velocity;
        double ratio;
    };
    // The emitter 150 to the right: the direction to the listener is -x.
    const Case cases[] = {
        {{-33, 0, 0}, {0, 0, 0}, 330.0 / 297.0}, // source approaching
        {{33, 0, 0}, {0, 0, 0}, 330.0 / 363.0},  // receding
        {{0, 0, 0}, {0, 0, 0}, 1.0},
        {{0, 0, 0}, {33, 0, 0}, 363.0 / 330.0},  // listener approaching
        {{0, 0, 0}, {-50, 0, 0}, 280.0 / 330.0}, // listener receding
        {{0, 40, 0}, {0, 0, 0}, -1.0},           // across the line: a small drop
        {{-20, 5, 3}, {10, -7, 2}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emitter_velocity.x);
        Scene s{{150, 0, 0}};
        s.emitter_velocity = c.emitter_velocity;
        s.ear_velocity = c.ear_velocity;
        s.doppler = true;
        const Outcome want = reference(s, 1.25, 1.0);
        if (c.ratio > 0.0) {
            EXPECT_NEAR(want.pitch / 1.25, c.ratio, 1e-12) << "the reference itself";
        }
        const uint32_t h = place(s);
        expect(h, want);
        done(h);
    }
    // Without the Doppler flag, or beyond the far distance, the pitch is the emitter's own.
    Scene still{{150, 0, 0}};
    still.emitter_velocity = {-33, 0, 0};
    uint32_t h = place(still);
    EXPECT_EQ(f(h, emit::emitter::final_pitch), 1.25f);
    done(h);
    still.doppler = true;
    still.emitter = {250, 0, 0};
    h = place(still);
    EXPECT_EQ(f(h, emit::emitter::final_pitch), 1.25f);
    done(h);
}

TEST_F(EmitterPlacement, SegmentsAreHeardFromTheirNearestPoint) {
    const uint32_t h = alloc_emitter();
    caller().word(h).single(0.0f).single(0.0f).single(0.0f).single(10.0f).single(0.0f).single(0.0f).call_export(
        block_, emit::slot::set_segment);
    struct Case {
        V listener;
        float d2;
        std::vector<float> d;
    };
    const Case cases[] = {{{5, 3, 0}, 9.0f, {0.0f, -3.0f, 0.0f}},
                          {{-4, 0, 0}, 16.0f, {4.0f, 0.0f, 0.0f}},
                          {{14, 0, 0}, 16.0f, {-4.0f, 0.0f, 0.0f}},
                          {{10, 0, 2}, 4.0f, {0.0f, 0.0f, -2.0f}}};
    const uint32_t out = alloc(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listener.x);
        const float d2 = caller()
                             .word(bits(static_cast<float>(c.listener.x)))
                             .word(bits(static_cast<float>(c.listener.y)))
                             .word(bits(static_cast<float>(c.listener.z)))
                             .word(record(h))
                             .word(out)
                             .call(emit::module.address_of(emit::qzEmitSegmentDistance_offset))
                             .f0;
        EXPECT_EQ(d2, c.d2);
        EXPECT_EQ(floats_at(out, 3), c.d);
    }

    // Placed: D runs from the listener to the segment, the opposite sense to a point's,
    // so the pan law puts a segment 12 to the right on the left; Doppler does not apply.
    emit_call(emit::slot::set_sound, {h, 1});
    caller().word(h).single(12.0f).single(-50.0f).single(0.0f).single(12.0f).single(50.0f).single(0.0f).call_export(
        block_, emit::slot::set_segment);
    set_params(h, 10.0, 14.0, emit::flag::positional | emit::flag::segment | emit::flag::doppler);
    emit_call(emit::slot::set_velocity, {h, bits(-100.0f), 0, 0});
    put_ear({{0, 0, 0}});
    emit_call(emit::slot::play, {h});
    update(1.0);
    EXPECT_EQ(u8(h, emit::emitter::final_pan), 0u);
    EXPECT_NEAR(s32(h, emit::emitter::final_volume), 20000.0 * (196.0 - 144.0) / (196.0 - 100.0), 1.0);
    EXPECT_EQ(f(h, emit::emitter::final_pitch), 1.0f);
}

TEST_F(EmitterPlacement, PlainPansVolumeFactorsEffectMixMuteListAndMonoOutput) {
    // Not positional: the emitter's own pan.
    for (const auto& [given, pan] : {std::pair{-1.0f, 0}, {0.0f, 64}, {1.0f, 127}, {-0.5f, 32}, {0.3f, 83}}) {
        const uint32_t h = playing_emitter(2, 0.6f);
        set_float(emit::slot::set_pan, h, given);
        update(time_ += 0.02);
        EXPECT_EQ(u8(h, emit::emitter::final_pan), pan) << given;
        EXPECT_EQ(s32(h, emit::emitter::final_volume), static_cast<int32_t>(20000.0f * (1.0f * (1.0f * 0.6f))));
        done(h);
    }

    // Category, effects volume and the global effect level.
    emit_call(emit::slot::set_sound_category, {7, 2});
    emit_call(emit::slot::set_category_volume, {2, bits(0.5f)});
    neighbours().effects_volume = 0.75f;
    neighbours().fx_level = 0.4f;
    uint32_t h = playing_emitter(7, 0.9f, 0, emit::flag::global_fx);
    set_float(emit::slot::set_fx_mix, h, 0.9f);
    update(time_ += 0.02);
    EXPECT_EQ(s32(h, emit::emitter::final_volume), static_cast<int32_t>(20000.0f * (0.75f * (0.5f * 0.9f))));
    EXPECT_EQ(u8(h, emit::emitter::final_fx_mix), static_cast<uint8_t>(0.4f * 127.0f)) << "the global level";
    EXPECT_EQ(ram.read_u32(cell(emit::state::output_mode)), 2u);
    EXPECT_EQ(float_at(cell(emit::state::effects_volume)), 0.75f);
    done(h);
    h = playing_emitter(7, 0.9f);
    set_float(emit::slot::set_fx_mix, h, 0.9f);
    update(time_ += 0.02);
    EXPECT_EQ(u8(h, emit::emitter::final_fx_mix), static_cast<uint8_t>(0.9f * 127.0f)) << "its own";
    done(h);

    // The mute list keeps a listed sound nearly silent however loud.
    const uint32_t list = alloc(4);
    ram.write_bytes(list, {9, 4, 255, 7});
    emit_call(emit::slot::set_mute_list, {list});
    h = playing_emitter(4, 1.0f);
    const uint32_t other = playing_emitter(7, 1.0f);
    update(time_ += 0.02);
    EXPECT_EQ(s32(h, emit::emitter::final_volume), 3);
    EXPECT_EQ(s32(other, emit::emitter::final_volume), 7500) << "7 lies past the list's end";
    EXPECT_EQ(emit_call(emit::slot::get_request, {h}).v0, 16u) << "not stopped as an inaudible one is";
    done(h);
    done(other);
    emit_call(emit::slot::set_mute_list, {0});

    // Mono output centres every pan.
    neighbours().output_mode = 1;
    for (const V& at : {V{150, 0, 0}, V{-150, 0, 0}, V{50, 0, 0}}) {
        h = place({at});
        EXPECT_EQ(u8(h, emit::emitter::final_pan), 64u);
        done(h);
    }
    h = playing_emitter(2, 0.6f);
    set_float(emit::slot::set_pan, h, 1.0f);
    update(time_ += 0.02);
    EXPECT_EQ(u8(h, emit::emitter::final_pan), 64u);
}

TEST_F(EmitterPlacement, ASourcePassingTheEarLeftToRightPansAcrossAndDropsInPitch) {
    // 60 units per second along x, 30 in front of an ear facing +y (its right is +x),
    // the velocity tracked from the movement, the voice confirmed playing.
    const Scene ear{{0, 0, 0}};
    put_ear(ear);
    const uint32_t h = playing_emitter(1, 1.0f, 0, emit::flag::positional | emit::flag::doppler);
    set_params(h, 10.0, 400.0, emit::flag::positional | emit::flag::doppler);
    int last_pan = -1;
    double last_pitch = 10.0;
    for (int k = 0; k <= 50; ++k) {
        const double t = 0.1 * k;
        const V at = {-150.0 + 60.0 * t, 30.0, 0.0};
        set_vector(emit::slot::set_position, h, static_cast<float>(at.x), 30.0f, 0.0f);
        neighbours().calls.clear();
        frame(t);
        neighbours().state[0] = al::AL_PLAYING; // the voice started at frame 0 sounds
        // The velocity is tracked while the voice plays or is requested, so the frame of
        // the start (request cleared, not yet confirmed) skips it: from frame 3 it is 60.
        if (k < 3) {
            continue;
        }
        SCOPED_TRACE(at.x);
        Scene s{at, {0, 0, 0}, {1, 0, 0}, 10.0, 400.0, 1.0, {60, 0, 0}};
        s.doppler = true;
        const Outcome want = reference(s, 1.0, 1.0);
        EXPECT_NEAR(s32(h, emit::emitter::final_volume), want.volume, 2.0);
        EXPECT_EQ(u8(h, emit::emitter::final_pan), want.pan);
        EXPECT_NEAR(f(h, emit::emitter::final_pitch), want.pitch, 1.0e-5);
        EXPECT_GE(want.pan, last_pan) << "the pan moves from left to right";
        EXPECT_LT(want.pitch, last_pitch) << "the pitch falls throughout the pass";
        EXPECT_EQ(want.pitch > 1.0, at.x < 0.0) << "above its own while approaching, below while receding";
        last_pan = want.pan;
        last_pitch = want.pitch;
        // What the voice pass sent the sound player.
        ASSERT_EQ(neighbours().calls.size(), 4u);
        EXPECT_EQ(neighbours().calls[1].value, ram.read_u32(field(h, emit::emitter::final_pitch)));
        EXPECT_EQ(neighbours().calls[3].value, u8(h, emit::emitter::final_pan));
    }
    EXPECT_LT(last_pitch, 1.0);
    EXPECT_GT(last_pan, 100);
}

TEST_F(EmitterPlacement, InaudibleOneShotsAreDroppedAndLoopingSourcesAskAgain) {
    struct Case {
        uint32_t flags;
        bool stays_allocated;
        uint32_t request;
    };
    const Case cases[] = {{0, true, 16},
                          {emit::flag::one_shot, true, 0},
                          {emit::flag::one_shot | emit::flag::release_when_done, false, 0},
                          {emit::flag::release_when_done, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const uint32_t h = place({{300, 0, 0}}, c.flags);
        EXPECT_EQ(emit_call(emit::slot::is_allocated, {h}).v0 == 1, c.stays_allocated);
        EXPECT_EQ(emit_call(emit::slot::get_request, {h}).v0, c.request);
        if (c.stays_allocated) {
            EXPECT_EQ(s32(h, emit::emitter::final_volume), 0);
            EXPECT_EQ(u8(h, emit::emitter::final_fx_mix), 0u) << "left as it was beyond range";
        }
        emit_call(emit::slot::voice_pass);
        EXPECT_TRUE(last_list().empty());
        emit_call(emit::slot::free, {h});
    }
    // A looping source that comes into range starts.
    const uint32_t h = place({{300, 0, 0}});
    set_vector(emit::slot::set_position, h, 150.0f, 0.0f, 0.0f);
    frame(time_ += 0.02);
    EXPECT_EQ(last_list(), std::vector<uint8_t>{static_cast<uint8_t>(h)});
    EXPECT_EQ(s32(h, emit::emitter::voice_state), emit::voice::starting);
}

TEST_F(EmitterPlacement, TrackedVelocityIsTheMovementOverTimer106AndARestartGivesANegativeStep) {
    const uint32_t h = playing_emitter(1, 1.0f);
    const auto velocity = [&] { return floats_at(field(h, emit::emitter::velocity), 3); };
    set_vector(emit::slot::set_position, h, 2.0f, 4.0f, -6.0f);
    update(1.0);
    // The first tracked update measures from the origin since the initial time -1.0.
    EXPECT_EQ(velocity(), (std::vector<float>{2.0f * (1.0f / 2.0f), 4.0f * (1.0f / 2.0f), -6.0f * (1.0f / 2.0f)}));
    EXPECT_EQ(ram.read_f64(cell(emit::state::current_time)), 1.0);
    EXPECT_EQ(ram.read_f64(field(h, emit::emitter::last_update)), 1.0);

    // The same timer reading again: the emitter is skipped.
    set_vector(emit::slot::set_position, h, 100.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> before = ram.read_bytes(record(h), emit::emitter::size);
    update(1.0);
    std::vector<uint8_t> after = ram.read_bytes(record(h), emit::emitter::size);
    EXPECT_EQ(after, before);
    emit_call(emit::slot::voice_pass);

    // Another module restarted the timer: dt is negative, and the velocity reversed.
    emit_call(emit::slot::play, {h});
    update(0.5);
    const float dt = static_cast<float>(0.5 - 1.0);
    EXPECT_EQ(velocity(), (std::vector<float>{(100.0f - 2.0f) * (1.0f / dt), (0.0f - 4.0f) * (1.0f / dt),
                                              (0.0f + 6.0f) * (1.0f / dt)}));
    EXPECT_EQ(floats_at(field(h, emit::emitter::previous_position), 3), (std::vector<float>{100.0f, 0.0f, 0.0f}));
}

} // namespace
} // namespace emitters_placement_test
} // namespace engine_test

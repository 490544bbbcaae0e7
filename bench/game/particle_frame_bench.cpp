// A frame of particle effects: 200 live sprites in 8 smoke trails (25 sprites each on
// a chain of 16 points, camera-facing, spread out), their emitters circling, the particle
// clock's update and the draw pass of one channel, in the world of the trail's device
// test (the program's FMTX, IMTX, FVEC, MATH, CBCK, DGEO and GEOM; GMGR a stand-in with a
// display list and the frame lists, STAT and CHAN stand-ins). The baseline is the same
// frame with the 8 effects loaded but never started: the emitters placed, the table
// walked, nothing live. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "game/engine/render_core/frame_vertices.h"
#include "particle_frame_world.h"
#include "../support/world_frames.h"

namespace particle_frame_bench {
namespace {

namespace particles = synthetic_rom::particles;
namespace dgeo = game::engine::frame_vertices;
namespace upfx = game::effects::particle_effects;

constexpr int32_t effects = 8;
constexpr int32_t sprites_per_effect = 25;
constexpr int32_t first_id = 10;
/// Frames enough for every chain to fill its 16 points.
constexpr int32_t warm_up_frames = 24;

particles::ParticleEffectFile smoke(int32_t id) {
    particles::ParticleEffectFile f;
    particles::EffectDescription& d = f.description;
    d.mode = 1;
    d.emitter_count = 1;
    d.orientation = 0;
    d.trail_points = 16;
    d.particle_count = sprites_per_effect;
    d.spread = 2.0f;
    d.width_factor = 2.0f;
    d.drift[2] = 1.5f;
    f.id = id;
    return f;
}

class ParticleFrame : public engine_test::ParticleFrameWorld {
public:
    void TestBody() override {}

    /// Sets the world up; false when the effects did not load.
    bool start(bool live) {
        for (int32_t k = 0; k < effects; ++k) {
            effect_files_.push_back(smoke(first_id + k));
        }
        camera_[14] = 100.0f;
        SetUp();
        if (upfx_ == 0) {
            return false;
        }
        dgeo_image_ = image_of(dgeo::module.tag(), acquire(dgeo::module.tag()));
        list_start_ = ram.read_u32(list_cursor_cell());
        for (int32_t k = 0; live && k < effects; ++k) {
            indices_[k] = start_effect(first_id + k);
            if (indices_[k] < 0) {
                return false;
            }
            live_for_the_run(indices_[k]);
        }
        for (int32_t f = 0; f < warm_up_frames; ++f) {
            frame();
        }
        return true;
    }
    void stop() { TearDown(); }

    /// One frame: the frame's start, the emitters a step further round their circle, the
    /// update and the draw, the list written from its start again.
    void frame() {
        ram.write_u32(list_cursor_cell(), list_start_);
        start_frame();
        angle_ += 0.05f;
        for (int32_t k = 0; k < effects; ++k) {
            const float a = angle_ + 0.785f * static_cast<float>(k);
            place(indices_[k], 40.0f * std::cos(a), 40.0f * std::sin(a), 0.0f);
        }
        update_particles();
        draw_particles(0);
    }

    /// The sprite triangles' vertices of the last frame.
    int32_t vertices() { return static_cast<int16_t>(ram.read_u16(dgeo_image_ + dgeo::count)); }
    uint32_t list_bytes() { return ram.read_u32(list_cursor_cell()) - list_start_; }

private:
    /// A duration past any run (the file's lets an emitter that was never started stay idle).
    void live_for_the_run(int32_t index) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.signed_word(index).signed_word(upfx::key::duration).double_precision(1.0e6).word(0);
        call.call_export(upfx_, upfx::slot::set_params);
    }

    int32_t indices_[effects] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint32_t dgeo_image_ = 0, list_start_ = 0;
    float angle_ = 0.0f;
};

void run(benchmark::State& state, bool live) {
    const auto world = std::make_unique<ParticleFrame>();
    if (!world->start(live)) {
        state.SkipWithError("the particle effects did not load or start");
        world->stop();
        return;
    }
    if (world->vertices() != (live ? 3 * effects * sprites_per_effect : 0)) {
        state.SkipWithError("the frame did not draw every sprite of the live trails");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame();
        benchmark::ClobberMemory();
    }
    state.counters["list_bytes"] = world->list_bytes();
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
    world->stop();
}

void nothing_live(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(nothing_live)->Name("particles:baseline")->Unit(benchmark::kMicrosecond);

void two_hundred_in_eight(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(two_hundred_in_eight)->Name("particles:frame_of_200_sprites_in_8_effects")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace particle_frame_bench

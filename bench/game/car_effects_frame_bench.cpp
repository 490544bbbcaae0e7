// Eight cars' ground effects in one frame, in the world of the effects' tests (shad,
// skid and spry from the synthetic image, FVEC, MATH and misc the program's, the render
// neighbours spies): each car's shadow placed with its first light and lit by three
// more and drawn in one view, a skid point added under each of its four wheels and a
// spray point behind one, then the skid marks' and the ribbons' draws of the view. The
// cars drive round a circle so that every point is taken. The baseline is the shadows'
// placement alone, so the ratio shows what the marks, the spray and the drawing add.
// Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "car_effects_world.h"
#include "game/effects/shadows.h"
#include "game/effects/skid_marks.h"
#include "game/effects/spray_ribbons.h"
#include "../support/world_frames.h"

namespace car_effects_frame_bench {
namespace {

namespace shad = game::effects::shadows;
namespace skid = game::effects::skid_marks;
namespace spry = game::effects::spray_ribbons;

constexpr uint32_t cars = 8;
constexpr uint32_t wheels = 4;

class EightCars : public engine_test::CarEffectsWorld {
public:
    void TestBody() override {}

    /// Sets the world up with eight cars; false when a module did not load.
    bool start() {
        SetUp();
        ram.write_u32(shad::shadows_enabled, 1);
        shad_ = acquire(shad::tag);
        skid_ = acquire(skid::tag);
        spry_ = acquire(spry::tag);
        if (shad_ == 0 || skid_ == 0 || spry_ == 0) {
            return false;
        }
        colour_ = alloc(4);
        ram.write_u32(colour_, 0x303030C0u);
        side_ = alloc(12);
        at_ = alloc(12);
        lights_ = alloc(4 * 44);
        for (uint32_t k = 0; k < 4 * 44; k += 4) {
            ram.write_u32(lights_ + k, 0);
        }
        for (uint32_t l = 0; l < 4; ++l) {
            const uint32_t light = lights_ + 44 * l;
            ram.write_u32(light, l == 0 ? 0 : 1); // the first without direction
            put_floats(light + 4, {0.2f * static_cast<float>(l), -0.1f, 0.9f});
            put_floats(light + 0x1C, {0.75f, 0.5f, 0.25f, 0.6f});
        }
        for (uint32_t c = 0; c < cars; ++c) {
            const uint32_t owner = alloc(16);
            ram.write_u32(owner + 8, 100 + c);
            shadows_[c] = call_slot(shad_, shad::slot::create, {owner}).v0;
            ribbons_[c] = call_slot(spry_, spry::slot::start, {c % 3}).v0;
            for (uint32_t w = 0; w < wheels; ++w) {
                trails_[c][w] = call_slot(skid_, skid::slot::start).v0;
            }
            if (shadows_[c] == 0 || ribbons_[c] == 0 || trails_[c][0] == 0) {
                return false;
            }
        }
        return true;
    }

    /// Each car one step further round its circle: the display object's matrix moved.
    void drive() {
        ++frame_;
        for (uint32_t c = 0; c < cars; ++c) {
            const float a = 0.02f * static_cast<float>(frame_) + static_cast<float>(c);
            const float r = 200.0f + 30.0f * static_cast<float>(c);
            parts_[{100 + c, 0}] = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0,
                                    r * std::cos(a), r * std::sin(a), 0.5f, 1};
        }
    }

    void shadows() {
        for (uint32_t c = 0; c < cars; ++c) {
            call_slot(shad_, shad::slot::setup, {shadows_[c], lights_, static_cast<uint32_t>(shad::no_ground)});
            for (uint32_t l = 1; l < 4; ++l) {
                call_slot(shad_, shad::slot::add_light, {shadows_[c], lights_ + 44 * l});
            }
        }
    }

    void marks_and_spray() {
        for (uint32_t c = 0; c < cars; ++c) {
            const auto& m = parts_[{100 + c, 0}];
            put_floats(side_, {m[4], m[5], m[6]});
            for (uint32_t w = 0; w < wheels; ++w) {
                const float along = w < 2 ? 1.5f : -1.5f, across = w % 2 == 0 ? 0.8f : -0.8f;
                put_floats(at_, {m[12] + along * m[0] + across * m[4], m[13] + along * m[1] + across * m[5], 0.0f});
                call_slot(skid_, skid::slot::add_point,
                          {trails_[c][w], at_, side_, colour_, engine_test::bits(1.0f), 0, engine_test::bits(0.3f)});
            }
            call_slot(spry_, spry::slot::add_point, {ribbons_[c], at_, side_});
        }
    }

    void draw() {
        for (uint32_t c = 0; c < cars; ++c) {
            call_slot(shad_, shad::slot::draw, {shadows_[c], 0});
        }
        caller().word(0).call(skid::module.address_of(skid::skid_drawCallback_offset));
        caller().word(0).call(spry::module.address_of(spry::spry_drawAll_offset));
    }

    size_t drawn() { return drawn_batches().size(); }

    void forget() {
        engine_test::spy_calls().clear();
        batches_.clear();
    }

    uint32_t shad_ = 0, skid_ = 0, spry_ = 0;
    uint32_t colour_ = 0, side_ = 0, at_ = 0, lights_ = 0;
    uint32_t shadows_[cars] = {};
    uint32_t ribbons_[cars] = {};
    uint32_t trails_[cars][wheels] = {};
    uint32_t frame_ = 0;
};

EightCars* stage() {
    static std::unique_ptr<EightCars> world = [] {
        auto w = std::make_unique<EightCars>();
        return w->start() ? std::move(w) : nullptr;
    }();
    return world.get();
}

void report(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void shadows_only(benchmark::State& state) {
    EightCars* world = stage();
    if (world == nullptr) {
        state.SkipWithError("an effect module did not load");
        return;
    }
    for (auto _ : state) {
        world->drive();
        world->shadows();
        world->forget();
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(shadows_only)->Name("car_effects_frame:baseline")->Unit(benchmark::kMicrosecond);

void whole_frame(benchmark::State& state) {
    EightCars* world = stage();
    if (world == nullptr) {
        state.SkipWithError("an effect module did not load");
        return;
    }
    size_t drawn = 0;
    for (auto _ : state) {
        world->drive();
        world->shadows();
        world->marks_and_spray();
        world->draw();
        drawn = world->drawn();
        world->forget();
        benchmark::ClobberMemory();
    }
    if (drawn == 0) {
        state.SkipWithError("nothing was drawn");
        return;
    }
    state.counters["batches"] = static_cast<double>(drawn);
    report(state);
}
BENCHMARK(whole_frame)->Name("car_effects_frame:eight_cars_shadows_marks_spray")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_effects_frame_bench

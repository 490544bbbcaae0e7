// The world effects' frame, in the world of their tests (rain from the synthetic image,
// FVEC, MATH and misc the program's, the render neighbours spies): a view's rain at its
// full hundred drops, half of them drifting, under eight zones (four trigger volumes, two
// of which hold the view, two gates and two progress thresholds it passes now and then),
// updated as the view drives forward round a wide curve, then drawn. The baseline is the
// same view's update and draw with no zones and no drops, so the ratio shows what the
// drops and the zones cost. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../support/world_frames.h"
#include "game/world/rain.h"
#include "world_effects_world.h"

namespace world_effects_bench {
namespace {

namespace rain = game::world::rain;
using engine_test::bits;

class RainyView : public engine_test::WorldEffectsWorld {
public:
    void TestBody() override {}

    /// `busy`: the full count under the zones; else the bare update and draw.
    bool start(bool busy) {
        SetUp();
        set_frame_time(1.0f / 30.0f);
        seed_random(0x1234);
        rain_ = acquire(rain::tag);
        if (rain_ == 0) {
            return false;
        }
        instance_ = call_slot(rain_, rain::slot::create, {0, bits(0.5f), bits(busy ? 1.0f : 0.0f)}).v0;
        if (instance_ == 0) {
            return false;
        }
        call_slot(rain_, rain::slot::set_enabled, {instance_, 1});
        if (busy) {
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t volume = alloc(16);
                call_slot(rain_, rain::slot::add_volume_zone,
                          {volume, bits(0.5f), bits(1.0f), bits(0.5f), bits(1.0f)});
                if (k < 2) {
                    holding_.insert({volume, rain::query_kind::inside, 0});
                }
            }
            for (uint32_t k = 0; k < 2; ++k) {
                const uint32_t gate = alloc(0x20);
                put_floats(gate, {0, 400.0f * static_cast<float>(k + 1), 0, 0, 1, 0, 300.0f});
                ram.write_u32(gate + 0x1C, 1);
                call_slot(rain_, rain::slot::add_gate_zone, {gate, bits(0.5f), bits(1.0f), bits(0.5f), bits(1.0f)});
                caller()
                    .single(3.0f + 5.0f * static_cast<float>(k))
                    .single(0.5f)
                    .single(1.0f)
                    .single(0.5f)
                    .single(1.0f)
                    .call_export(rain_, rain::slot::add_time_zone);
            }
        }
        return true;
    }

    void frame() {
        ++frames_;
        const float a = 0.01f * static_cast<float>(frames_);
        view_position_ = {500.0f * std::sin(a), 500.0f - 500.0f * std::cos(a), 1.5f};
        view_forward_ = {std::cos(a), std::sin(a), 0};
        call_slot(rain_, rain::slot::update, {instance_, bits(0.02f * static_cast<float>(frames_ % 1000))});
        call_slot(rain_, rain::slot::draw, {0});
        engine_test::spy_calls().clear();
    }

    void stop() { TearDown(); }

    uint32_t rain_ = 0, instance_ = 0;
    uint32_t frames_ = 0;
};

void bare_view(benchmark::State& state) {
    bench_support::run_world_frames<RainyView>(state, false, "the rain module did not load");
}
BENCHMARK(bare_view)->Name("world_effects:baseline")->Unit(benchmark::kMicrosecond);

void rain_at_full_count(benchmark::State& state) {
    bench_support::run_world_frames<RainyView>(state, true, "the rain module did not load");
}
BENCHMARK(rain_at_full_count)->Name("world_effects:rain_100_drops_8_zones")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace world_effects_bench

// A busy scene's world objects in one frame, in the world of their tests (flag and piec
// from the synthetic image, MATH, FVEC, FMTX, grph and misc the program's, the render,
// object and model neighbours spies): four flags of 5 x 4 cells stepped in a gusting
// wind and drawn in one view, and two debris groups of twelve pieces flying and
// bouncing on their floor. The baseline is the same calls with no flag and no group, so
// the ratios show what the cloth and the pieces cost. Reported per frame and as a share
// of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "../support/world_frames.h"
#include "game/world/debris.h"
#include "game/world/flags.h"
#include "world_objects_world.h"

namespace world_objects_bench {
namespace {

namespace flag = game::world::flags;
namespace piec = game::world::debris;

constexpr uint32_t flags = 4;
constexpr uint32_t groups = 2;
constexpr uint32_t debris_model = 99;

enum class Scene { empty, flags, debris, both };

class BusyScene : public engine_test::WorldObjectsWorld {
public:
    void TestBody() override {}

    bool start(Scene scene) {
        SetUp();
        set_frame_time(1.0f / 30.0f);
        set_clock(1.0f);
        flag_ = acquire(flag::tag);
        piec_ = acquire(piec::tag);
        if (flag_ == 0 || piec_ == 0) {
            return false;
        }
        scene_ = scene;
        if (scene == Scene::flags || scene == Scene::both) {
            for (uint32_t f = 0; f < flags; ++f) {
                const float x = 10.0f * static_cast<float>(f);
                if (call_slot(flag_, flag::slot::create,
                              {engine_test::bits(x), engine_test::bits(5.0f), engine_test::bits(2.0f),
                               engine_test::bits(5.0f), engine_test::bits(3.5f), 5, 4, engine_test::bits(1.0f),
                               engine_test::bits(1.0f), engine_test::bits(1.0f), 1, 1, 5})
                        .v0 == 0) {
                    return false;
                }
            }
        }
        // Pieces that never end: the groups fly for the whole run, bouncing on the floor.
        game::kit::GuestCall params(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        params.word(0).word(piec::param_key::life).double_precision(1e30).word(piec::param_key::gravity);
        params.double_precision(-9.0).word(0).call_export(piec_, piec::slot::set_params);
        models_[debris_model] = {12, 1.0f, {0, 1, 1, 2, 2, 1, 1, 2, 1, 1, 2, 2}};
        if (scene == Scene::debris || scene == Scene::both) {
            for (uint32_t g = 0; g < groups; ++g) {
                const uint32_t source = 200 + g;
                object_models_[source] = 7;
                parts_[{source, 0}] = placed(static_cast<float>(g) * 20.0f, 0.0f, 3.0f);
                call_slot(piec_, piec::slot::shatter_object,
                          {source, debris_model, 0, engine_test::bits(6.0f), engine_test::bits(2.0f), 0xFFFFFFFFu});
            }
        }
        eye_ = {20.0f, -30.0f, 5.0f};
        forget();
        return true;
    }

    void frame() {
        call_slot(flag_, flag::slot::step_all);
        caller().word(0).call(flag::module.address_of(flag::flag_drawAll_offset));
        call_slot(piec_, piec::slot::update);
        forget();
    }

    void stop() { TearDown(); }

private:
    void forget() {
        engine_test::spy_calls().clear();
        batches_.clear();
    }

    uint32_t flag_ = 0, piec_ = 0;
    Scene scene_ = Scene::empty;
};

void run(benchmark::State& state, Scene scene) {
    bench_support::run_world_frames<BusyScene>(state, scene, "a world-object module did not load");
}

void empty_frame(benchmark::State& state) {
    run(state, Scene::empty);
}
BENCHMARK(empty_frame)->Name("world_objects_frame:baseline")->Unit(benchmark::kMicrosecond);

void four_flags(benchmark::State& state) {
    run(state, Scene::flags);
}
BENCHMARK(four_flags)->Name("world_objects_frame:four_flags")->Unit(benchmark::kMicrosecond);

void two_debris_groups(benchmark::State& state) {
    run(state, Scene::debris);
}
BENCHMARK(two_debris_groups)->Name("world_objects_frame:two_debris_groups")->Unit(benchmark::kMicrosecond);

void busy_scene(benchmark::State& state) {
    run(state, Scene::both);
}
BENCHMARK(busy_scene)->Name("world_objects_frame:four_flags_two_debris_groups")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace world_objects_bench

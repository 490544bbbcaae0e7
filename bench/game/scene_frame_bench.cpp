// A race frame's scene work, in the world of the scene tests (the program's scen, lght and
// FVEC, the other neighbours spies): the scene's frame (the track module's update and the
// atmosphere's range kept), then for each of eight cars its main light from the first of
// four zones that holds it and its three nearest of sixteen point lights, the cars moving
// round a circle among the lights. The baseline is the scene's frame alone, so the ratio
// shows what the cars' lights add. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "scene_world.h"
#include "../support/world_frames.h"

namespace scene_frame_bench {
namespace {

using namespace engine_test;

constexpr uint32_t cars = 8;
constexpr uint32_t point_lights = 16;
constexpr uint32_t zones = 4;

class SceneFrame : public SceneWorld {
public:
    void TestBody() override {}

    /// Sets up the scene with a track module; with `lit`, the lights and the cars' positions.
    bool start(bool lit) {
        SetUp();
        scene_ = ram.read_u32(scen::module_words::scene);
        lights_ = ram.read_u32(scen::module_words::scene_lights);
        if (scene_ == 0 || lights_ == 0) {
            return false;
        }
        environment_ = {{1, {0.5f, 0.5f, 0.5f}}, {2, {0.25f, 0.75f}},     {3, {0.0f, 0.0f}},      {6, {0, 0, -1}},
                        {7, {500.0f}},           {8, {0.2f, 0.2f, 0.2f}}, {9, {0.8f, 0.8f, 0.8f}}};
        call_slot(scene_, scen::slot::set_up, {12});
        if (game::kit::export_slot(rdram(), scene_, scen::slot::scene_record) == 0) {
            return false;
        }
        lit_ = lit;
        for (uint32_t k = 0; lit && k < point_lights; ++k) {
            const float a = 0.4f * static_cast<float>(k);
            caller()
                .single(120.0f * std::cos(a))
                .single(120.0f * std::sin(a))
                .single(5.0f)
                .single(60.0f)
                .single(1.0f)
                .single(0.8f)
                .single(0.6f)
                .single(0.0f)
                .single(0.0f)
                .single(-1.0f)
                .word(k % 2)
                .call_export(lights_, lght::slot::add_point_light);
        }
        for (uint32_t z = 0; lit && z < zones; ++z) {
            game::kit::GuestCall zone = caller();
            zone.word(0x80300000u + 0x100u * z);
            for (int v = 0; v < 9; ++v) {
                zone.single(0.1f * static_cast<float>(v));
            }
            zone.call_export(lights_, lght::slot::add_zone_light);
        }
        holding_volumes_ = {0x80300200u};
        position_ = alloc(12);
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        call_slot(scene_, scen::slot::update);
        for (uint32_t c = 0; lit_ && c < cars; ++c) {
            const float a = 0.01f * static_cast<float>(frame_) + 0.8f * static_cast<float>(c);
            put_floats(position_, {110.0f * std::cos(a), 110.0f * std::sin(a), 0.5f});
            call_slot(lights_, lght::slot::apply_zone_light, {c, 0, c});
            call_slot(lights_, lght::slot::apply_point_lights, {position_, c});
        }
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    uint32_t scene_ = 0;
    uint32_t lights_ = 0;
    uint32_t position_ = 0;
    bool lit_ = false;
    int frame_ = 0;
};

void run(benchmark::State& state, bool lit) {
    bench_support::run_world_frames<SceneFrame>(state, lit, "the scene world did not load");
}

void scene_frame_only(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(scene_frame_only)->Name("scene_frame:baseline")->Unit(benchmark::kMicrosecond);

void scene_frame_with_car_lights(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(scene_frame_with_car_lights)
    ->Name("scene_frame:eight_cars_zone_and_point_lights")
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace scene_frame_bench

// Eight cars tested against the synthetic course's volume list for one game frame: volt's
// per-frame reset of a tracker over the list, then the point-in-volumes test of each car's
// point as it drives round the course (the car test's own work; the car module's list and
// the display objects' matrices are its neighbours' cost). The synthetic image's modules
// are loaded through the engine. Beside it a plain host baseline that tests the same
// points against the same volumes; "frame_share" gives the time as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/car/car.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/tracks/volume_tests.h"
#include "stand_in_modules.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/track_files.h"

namespace volume_tests_bench {
namespace {

namespace volt = game::tracks::volume_tests;
namespace track = synthetic_rom::track;
using game::kit::four_cc;

constexpr int cars = 8;
constexpr double frame_seconds = 1.0 / 30.0;
constexpr float lap_frames = 600.0f;

std::vector<const game::kit::GuestModule*> modules_with_stand_in() {
    static const game::kit::GuestModule* const stand_ins[] = {
        &stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
        &stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module,
        // The car module the entry acquires: the stage has no game module to publish its neighbours.
        &stand_in_modules::StandInModule<four_cc("cara"), game::car::car::slot::count>::module};
    return stand_in_modules::modules_with(stand_ins);
}

/// Car `car`'s point at `frame`: round the course's points, the cars spread over a lap.
track::Vec3 car_point(const std::vector<track::Vec3>& points, int car, float frame) {
    const float along = std::fmod(frame / lap_frames + static_cast<float>(car) / cars, 1.0f);
    const size_t k = static_cast<size_t>(along * static_cast<float>(points.size() - 1));
    const track::Vec3 p = points[k];
    return {p.x + 0.5f * static_cast<float>(car - 4), p.y, p.z + 1.0f};
}

/// The engine with volt loaded, one tracker over the course's volume list and eight
/// car points in guest RAM.
struct VolumeStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    std::vector<track::Vec3> points = track::course_points(track::synthetic_course());
    uint32_t module = 0;
    uint32_t tracker = 0;
    uint32_t list = 0;
    uint32_t car_points = 0;
    uint32_t point_test = 0;
    float frame_number = 0.0f;
    int inside = 0;

    VolumeStage() {
        uint8_t* rdram = ram.rdram();
        sections =
            test::boot_engine_stage(rdram, modules_with_stand_in(), synthetic_rom::build_synthetic_image().bytes);
        module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("volt")}));
        if (module == 0) {
            return;
        }
        tracker = game::kit::GuestCall(rdram, &ctx)
                      .word(track::synthetic_volumes_id)
                      .call_export(module, volt::slot::add_volume)
                      .v0;
        list = tracker != 0 ? game::kit::guest_word(rdram, tracker + volt::tracker::volume_list) : 0;
        car_points = test::v0(test::call(rdram, qzMemAlloc, {cars * 12}));
        point_test = volt::module.address_of(volt::volt_pointInVolumes_offset);
        if (list == 0 || car_points == 0) {
            module = 0;
        }
    }

    /// One frame: the reset, then every car's point moved on and tested.
    void frame() {
        uint8_t* rdram = ram.rdram();
        game::kit::GuestCall(rdram, &ctx).call_export(module, volt::slot::reset_all);
        frame_number += 1.0f;
        for (int car = 0; car < cars; ++car) {
            const track::Vec3 p = car_point(points, car, frame_number);
            const uint32_t at = car_points + 12 * static_cast<uint32_t>(car);
            game::kit::guest_put_f32(rdram, at, p.x);
            game::kit::guest_put_f32(rdram, at + 4, p.y);
            game::kit::guest_put_f32(rdram, at + 8, p.z);
            inside += static_cast<int>(game::kit::GuestCall(rdram, &ctx).word(list).word(at).call(point_test).v0);
        }
    }
};

VolumeStage& stage() {
    static VolumeStage world;
    return world;
}

void report_frame_share(benchmark::State& state) {
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    state.counters["frame_share"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void eight_cars_frame(benchmark::State& state) {
    VolumeStage& world = stage();
    if (world.module == 0) {
        state.SkipWithError("the volume test module or the course's volume list did not load");
        return;
    }
    world.inside = 0;
    for (auto _ : state) {
        world.frame();
        benchmark::ClobberMemory();
    }
    // Cars pass the start line's box: some tests answer inside, most outside.
    if (state.iterations() >= 600 && (world.inside == 0 || world.inside == cars * state.iterations())) {
        state.SkipWithError("the cars never met a volume, or never left one");
        return;
    }
    report_frame_share(state);
}

void eight_cars_host_baseline(benchmark::State& state) {
    const std::vector<track::Volume> volumes = track::course_volumes(track::synthetic_course());
    const std::vector<track::Vec3> points = track::course_points(track::synthetic_course());
    float frame_number = 0.0f;
    std::array<uint8_t, 16> answers{};
    for (auto _ : state) {
        answers.fill(0xFF);
        frame_number += 1.0f;
        for (int car = 0; car < cars; ++car) {
            const track::Vec3 p = car_point(points, car, frame_number);
            uint8_t in = 0;
            for (const track::Volume& v : volumes) {
                const float dx = p.x - v.centre.x, dy = p.y - v.centre.y, dz = p.z - v.centre.z;
                if (v.radius * v.radius < (dy * dy + dx * dx) + dz * dz) {
                    continue;
                }
                bool all = true;
                for (const track::VolumePlane& pl : v.planes) {
                    all = all && ((pl.normal.y * p.y + pl.normal.x * p.x) + pl.normal.z * p.z) + pl.d <= 0.0f;
                }
                if (all) {
                    in = 1;
                    break;
                }
            }
            answers[8 + static_cast<size_t>(car)] = in;
        }
        benchmark::DoNotOptimize(answers);
    }
    report_frame_share(state);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("volume_tests:baseline", eight_cars_host_baseline)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("volume_tests:eight_cars_frame", eight_cars_frame)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace volume_tests_bench

// Eight cars' track positions kept up to date along the synthetic course for one game
// frame: for each car, tdta's position update with the distance it drove and its world
// point (the walk, the projection through FVEC's dot product, the lateral offset), as
// car motion calls it every frame. The synthetic image's modules are loaded through the
// engine. Beside it a plain host baseline that projects the same points on the course's
// chords the same way; the ratio shows what the emulated calls cost, and
// "frame_share" the time as a share of a 33 ms game frame.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/tracks/track_data.h"
#include "stand_in_modules.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/track_files.h"

namespace track_positions_bench {
namespace {

namespace tdta = game::tracks::track_data;
namespace track = synthetic_rom::track;
using game::kit::four_cc;

constexpr int cars = 8;
constexpr double frame_seconds = 1.0 / 30.0;
/// What a car drives in a frame: 30 to 56 units a second at 30 frames a second.
constexpr float step_of(int car) {
    return 1.0f + 0.125f * static_cast<float>(car);
}

std::vector<const game::kit::GuestModule*> modules_with_stand_in() {
    static const game::kit::GuestModule* const stand_ins[] = {
        &stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
        &stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>::module};
    return stand_in_modules::modules_with(stand_ins);
}

/// The course's chords, for the cars' world points and the baseline.
struct Chords {
    std::vector<track::Segment> segments;
    std::vector<float> starts;
    float total = 0.0f;

    explicit Chords(const track::TrackLayout& layout) : segments(layout.segments) {
        for (const track::Segment& s : segments) {
            starts.push_back(total);
            total += s.length;
        }
    }
    /// The point `along` the course (any lap), `right` of the centre line.
    std::array<float, 3> at(float along, float right) const {
        const float u = std::fmod(along, total);
        size_t k = 0;
        while (k + 1 < segments.size() && starts[k + 1] <= u) {
            ++k;
        }
        const track::Segment& s = segments[k];
        const float t = u - starts[k];
        return {s.point.x + s.forward.x * t + s.side.x * right, s.point.y + s.forward.y * t + s.side.y * right, 0.0f};
    }
};

/// The engine with tdta holding the course and FVEC in its qzModuleSlots word; eight
/// cars' positions and world points in guest RAM.
struct TrackStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    Chords chords{track::course_track(track::synthetic_course())};
    uint32_t module = 0;
    uint32_t positions = 0;
    uint32_t worlds = 0;
    std::array<float, cars> driven{};

    TrackStage() {
        uint8_t* rdram = ram.rdram();
        sections =
            test::boot_engine_stage(rdram, modules_with_stand_in(), synthetic_rom::build_synthetic_image().bytes);
        game::kit::guest_word(rdram, tdta::module_words::vectors) =
            test::v0(test::call(rdram, qzModuleAcquire, {four_cc("FVEC")}));
        module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("tdta")}));
        if (module == 0 || game::kit::guest_word(rdram, tdta::module_words::vectors) == 0) {
            module = 0;
            return;
        }
        game::kit::guest_word(rdram, tdta::module_words::track_data) = module;
        game::kit::GuestCall(rdram, &ctx).word(track::synthetic_track_id).call_export(module, tdta::slot::load_track);
        positions = test::v0(test::call(rdram, qzMemAlloc, {cars * tdta::track_pos::size}));
        worlds = test::v0(test::call(rdram, qzMemAlloc, {cars * 12}));
        for (int car = 0; car < cars; ++car) {
            game::kit::GuestCall(rdram, &ctx).word(position(car)).call_export(module, tdta::slot::init_pos);
        }
    }

    uint32_t position(int car) const { return positions + static_cast<uint32_t>(car) * tdta::track_pos::size; }

    /// One frame: every car drives on and has its position updated from its world point.
    void frame() {
        uint8_t* rdram = ram.rdram();
        for (int car = 0; car < cars; ++car) {
            driven[car] += step_of(car);
            if (driven[car] >= chords.total) {
                // A lap done: the car starts the next from the line, as a race without laps would.
                driven[car] -= chords.total;
                game::kit::GuestCall(rdram, &ctx).word(position(car)).call_export(module, tdta::slot::init_pos);
            }
            const auto p = chords.at(driven[car], 0.75f * static_cast<float>(car - 4));
            const uint32_t world = worlds + 12 * static_cast<uint32_t>(car);
            for (int k = 0; k < 3; ++k) {
                game::kit::guest_put_f32(rdram, world + 4 * static_cast<uint32_t>(k), p[k]);
            }
            game::kit::GuestCall(rdram, &ctx)
                .word(position(car))
                .word(std::bit_cast<uint32_t>(step_of(car)))
                .word(world)
                .call_export(module, tdta::slot::update_pos);
        }
    }

    float distance(int car) { return game::kit::guest_f32(ram.rdram(), position(car) + tdta::track_pos::distance); }
};

TrackStage& stage() {
    static TrackStage world;
    return world;
}

/// The baseline: the same walk and projection in host code, on host floats.
struct HostCar {
    size_t segment = 0;
    float distance = 0.0f;
    float driven = 0.0f;
};

void host_update(const Chords& c, HostCar& car, std::array<float, 3> p) {
    size_t k = car.segment;
    const auto along = [&](size_t i) {
        const track::Segment& s = c.segments[i];
        return ((p[0] - s.point.x) * s.forward.x + (p[1] - s.point.y) * s.forward.y) / s.length;
    };
    float u = along(k);
    while (u > 1.0f && k + 1 < c.segments.size()) {
        u = along(++k);
    }
    while (u < 0.0f && k > 0) {
        u = along(--k);
    }
    u = std::fmin(std::fmax(u, 0.0f), 1.0f);
    car.segment = k;
    car.distance = c.starts[k] + c.segments[k].length * u;
}

void report_frame_share(benchmark::State& state) {
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    state.counters["frame_share"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void eight_cars_frame(benchmark::State& state) {
    TrackStage& world = stage();
    if (world.module == 0) {
        state.SkipWithError("the track data module did not load");
        return;
    }
    for (auto _ : state) {
        world.frame();
        benchmark::ClobberMemory();
    }
    // The positions followed the cars: none lags its world point by more than a unit.
    for (int car = 0; car < cars; ++car) {
        if (std::abs(world.distance(car) - world.driven[car]) > 1.0f && world.driven[car] > 2.0f * step_of(car)) {
            state.SkipWithError("a position lost its car");
            return;
        }
    }
    report_frame_share(state);
}

void eight_cars_host_baseline(benchmark::State& state) {
    const Chords chords(track::course_track(track::synthetic_course()));
    std::array<HostCar, cars> host{};
    for (auto _ : state) {
        for (int car = 0; car < cars; ++car) {
            HostCar& c = host[static_cast<size_t>(car)];
            c.driven += step_of(car);
            if (c.driven > chords.total) {
                c.driven -= chords.total;
                c.segment = 0;
            }
            host_update(chords, c, chords.at(c.driven, 0.75f * static_cast<float>(car - 4)));
        }
        benchmark::DoNotOptimize(host);
    }
    report_frame_share(state);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("track_positions:baseline", eight_cars_host_baseline)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_positions:eight_cars_frame", eight_cars_frame)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace track_positions_bench

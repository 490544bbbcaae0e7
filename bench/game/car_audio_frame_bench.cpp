// A frame of car audio for eight cars, in the world of the car audio's tests (the program's
// FMTX, FVEC, MATH and grph computing; the sound manager, the emitters, the car and motion
// modules, the screen layout and the track volumes spies that answer as the tests' do): each
// car's update with its listener, the surface class, the road voice, both engine voices (a
// one-player race), a skid on every other car and two ambient sources, the engine speeds
// moving on frame by frame. The baseline is the same eight updates while the game is paused
// (each car only silenced). Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "car_audio_world.h"
#include "../support/world_frames.h"

namespace car_audio_frame_bench {
namespace {

using namespace car_audio_world;

constexpr uint32_t car_count = 8;

class AudioFrame : public CarAudioWorld {
public:
    void TestBody() override {}

    bool start(bool paused) {
        SetUp();
        if (load_car_audio() == 0) {
            return false;
        }
        for (uint32_t k = 0; k < 2; ++k) {
            call_slot(caud_, caud::slot::add_ambient_source, {0x80100000u + 16 * k, 1, k, 23 + k, bits(0.5f)});
            inside_.insert({0x80100000u + 16 * k, k});
        }
        trail_ = zeroed(12);
        set_f32(trail_ + 8, 0.7f);
        for (uint32_t k = 0; k < car_count; ++k) {
            cars_[k] = new_car(k % 4, k, static_cast<int16_t>(k % 4));
            set_wheel_classes(cars_[k], {k % 13, 2, 2, 3});
            set_f32(cars_[k].motion + caud::foreign::motion_road_speed, 20.0f + k);
            set_f32(cars_[k].motion + caud::foreign::motion_bump_speed, 20.0f + k);
            set_f32(cars_[k].visual + caud::foreign::car_speed, 20.0f + k);
            set_f32(cars_[k].visual + caud::foreign::car_lateral_speed, 3.0f);
            if (k % 2 == 1) {
                ram.write_u32(cars_[k].visual + caud::foreign::car_skid_trails, trail_);
            }
        }
        views_ = {cars_[0].camera};
        call_slot(caud_, caud::slot::bind_listener, {cars_[0].context, 0});
        apply_view(cars_[0]);
        set_paused(paused);
        spy_calls().clear();
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        for (uint32_t k = 0; k < car_count; ++k) {
            set_engine_speed(cars_[k], static_cast<float>((frame_ * 97 + k * 1000) % 9000));
            call_slot(caud_, caud::slot::update, {cars_[k].context});
        }
        ++frame_;
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    std::array<Car, car_count> cars_{};
    uint32_t trail_ = 0;
    int frame_ = 0;
};

void run(benchmark::State& state, bool paused) {
    bench_support::run_world_frames<AudioFrame>(state, paused, "the car audio world did not load");
}

void eight_paused_cars(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(eight_paused_cars)->Name("car_audio:baseline")->Unit(benchmark::kMicrosecond);

void eight_cars(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(eight_cars)->Name("car_audio:eight_cars")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_audio_frame_bench

// Eight cars' frame in the car module, in the car tests' world (the synthetic image's cara
// with the program's FMTX, FVEC and MATH; every other neighbour a spy, each call logged
// and the log emptied every frame): for each car the attributes the player module sets
// each frame (speed, velocities, a tag of its own) and cara_animate with its wheel
// effects, glow and sparks, then the frame's lit-flag reset, one view's preparation and
// each car's body and glow draw callbacks. The cars are lit, posed, tilted, casting
// shadows, with the lamps on, skidding on four wheels, glowing, with four sparks each. The baseline is the same eight
// cars with everything off: the attributes and cara_animate alone. Reported per frame
// and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "../../tests/unit/game/car/car_world.h"
#include "../support/world_frames.h"

namespace car_frame_bench {
namespace {

namespace cara = game::car::car;
namespace contact = game::car::car::wheel_contact;
using engine_test::four_cc;

constexpr uint32_t car_total = 8;

class CarFrame : public car_test::CarWorld {
public:
    void TestBody() override {}

    /// Sets the world up and creates the cars; false when the module did not load.
    bool start(bool everything_on) {
        SetUp();
        if (module_ == 0) {
            return false;
        }
        auto& b = engine_test::spy_behaviours();
        b[{four_cc("misc"), cara::misc_slot::approach_by_speed}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, ctx->f12.fl);
        };
        b[{four_cc("misc"), cara::misc_slot::wrap_angle}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, ctx->f12.fl);
        };
        camera_ = alloc(0x230);
        ram.write_u32(camera_ + 0x220, everything_on ? 1u : 0xFFFFFFFFu);
        const uint32_t current = alloc(4);
        ram.write_u32(current, camera_);
        ram.write_u32(ram.read_u32(cara::module_words::cameras) + 4 * cara::camm_slot::current_camera, current);
        ram.write_u32(cara::global_address(cara::globals_field::tilt_on), 1);
        ram.write_f32(cara::global_address(game::main_segment::game_globals::frame_time), 1.0f / 30.0f);
        ram.write_u32(cara::global_address(game::main_segment::game_globals::players), 2);
        // Four live sparks a car, the spark module keeping them all.
        const uint32_t spark = alloc(0x20);
        b[{four_cc("spar"), cara::spar_slot::start}] = [spark](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, spark);
        };
        b[{four_cc("spar"), cara::spar_slot::update}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 1);
        };
        // The car-motion record the wheels and the glow read: its matrix and dimensions.
        const uint32_t chassis = alloc(0x710);
        const uint32_t dimensions = alloc(0x100);
        put_floats(chassis + cara::chassis_record::matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        ram.write_u32(chassis + cara::chassis_record::geometry, dimensions);
        put_floats(dimensions + cara::chassis_record::half_track, {0.75f});
        owner_ = alloc(0x70);
        velocity_ = alloc(12);
        put_floats(velocity_, {3.0f, 14.0f, 0.0f});
        accel_ = alloc(12);
        put_floats(accel_, {6.0f, -2.0f, 0.0f});
        for (uint32_t k = 0; k < car_total; ++k) {
            const uint32_t car = create_car(owner_, 90 + k, 0);
            cars_.push_back(car);
            const uint32_t wheels = alloc(4 * contact::size);
            for (uint32_t w = 0; w < 4; ++w) {
                const uint32_t r = wheels + contact::size * w;
                ram.write_u16(r + contact::surface_id, static_cast<uint16_t>(2 + w));
                put_floats(r + contact::value, {0.25f});
                put_floats(r + contact::scale, {1.0f});
                ram.write_u32(r + contact::touches_terrain, 1);
            }
            const uint32_t on = everything_on ? 1u : 0u;
            set(car, {1, on, 3, on, 4, on, 5, on, 7, on, 11, everything_on ? wheels : 0, 13, everything_on ? chassis : 0, 0});
            for (uint32_t s = 0; s < 4; ++s) {
                call_slot(module_, cara::slot::add_spark, {car, s});
            }
            caller().word(car).word(on).call_export(module_, cara::slot::set_lights);
        }
        everything_on_ = everything_on;
        return true;
    }
    void stop() { TearDown(); }

    void frame() {
        engine_test::spy_calls().clear();
        for (const uint32_t car : cars_) {
            caller()
                .word(car)
                .word(14)
                .double_precision(14.5)
                .word(16)
                .word(accel_)
                .word(17)
                .word(velocity_)
                .word(23)
                .word(velocity_)
                .word(29)
                .double_precision(0.5)
                .word(0)
                .call_export(module_, cara::slot::set);
            if (everything_on_) {
                car_test::kit::GuestRecord(rdram(), car).set_f32(cara::car_record::glow_time, 1.0f); // the glow running
            }
            call_slot(module_, cara::slot::animate, {car});
        }
        if (!everything_on_) {
            return;
        }
        routine(cara::cara_clearLitFlags_offset);
        routine(cara::cara_prepareView_offset, {1});
        for (const uint32_t car : cars_) {
            routine(cara::cara_bodyPreDraw_offset, {car});
            routine(cara::cara_bodyPostDraw_offset, {car});
            routine(cara::cara_glowPreDraw_offset, {car});
        }
    }

private:
    std::vector<uint32_t> cars_;
    uint32_t camera_ = 0, owner_ = 0, velocity_ = 0, accel_ = 0;
    bool everything_on_ = false;
};

void run(benchmark::State& state, bool everything_on) {
    bench_support::run_world_frames<CarFrame>(state, everything_on, "the car module did not load");
}

void bare_cars(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(bare_cars)->Name("car_frame:baseline")->Unit(benchmark::kMicrosecond);

void eight_cars(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(eight_cars)->Name("car_frame:eight_cars_update_and_draw")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_frame_bench

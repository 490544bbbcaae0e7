// A four-car battle frame on the synthetic course as the arena, through the program's own
// car, player, controller, dynamics and battle modules: the pad read and the battle's
// update, which runs each player's frame (its control step with the car motion's step),
// the dynamics' world step, the bumps, the letters on the field and each player's
// pick-ups with the player's step after the motion. Car 0's pad circles it on the flat
// behind the others, which stand on the line. The baseline is the same battle's cars
// stepped alone (the pad read, the control steps, the world step and the steps after the
// motion). Reported per frame and as a share of a 33 ms frame.
//
// "battle_frame_shots:8_live_shots" is the same battle with 8 homing shots flying: fired
// by the battle's own launch for car 3, the front car, along the line away from the
// others, so that no car is in their cone and none hits; each steps its target search,
// its move and the collision module's sweep every frame, and a shot that has flown off
// the flat (or whose life ran out) is freed and fired anew after the frame. Its baseline
// is the four-car battle frame without shots, measured again in the run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <numbers>

#include "../support/world_frames.h"
#include "battle_round_stage.h"
#include "game/engine/math/scalar_math.h"

namespace battle_frame_bench {
namespace {

namespace batl = game::battle::battle;
namespace plyr = game::vehicle::player;
constexpr uint32_t cars = 4;
constexpr float line_y = 70.0f; // the course's first straight, on the terrain's flat row
constexpr float facing_along = -std::numbers::pi_v<float> / 2.0f;
constexpr std::array<float, cars> car_x = {110.0f, 130.0f, 140.0f, 150.0f};
constexpr uint32_t settle_frames = 20;
constexpr uint32_t warm_up_frames = 30; // the start set-up, the first letters placed
constexpr uint32_t seed = 1234;
constexpr uint16_t throttle_button = 0x8000; // A in the stage's layout
constexpr int8_t full_stick = 68;
constexpr uint32_t live_shots = 8;
constexpr uint32_t shooter = cars - 1; // the front car, facing along the line away from the others
constexpr float flat_end_x = 280.0f;   // a shot beyond this has left the flat and is fired anew

enum class Variant { cars_alone, battle, battle_with_shots };

class BattleFrame {
public:
    bool start(Variant variant) {
        variant_ = variant;
        stage_ = std::make_unique<battle_round_stage::Stage>(cars);
        if (!stage_->ready()) {
            return false;
        }
        for (uint32_t n = 0; n < cars; ++n) {
            if (!stage_->place(n, car_x[n], line_y, facing_along)) {
                return false;
            }
        }
        for (uint32_t k = 0; k < settle_frames; ++k) {
            stage_->drive_frame();
        }
        if (!stage_->load_battle({})) {
            return false;
        }
        stage_->call(stage_->word(batl::slot_words::scalar_math), game::engine::scalar_math::slot::seed_random,
                     {seed});
        const float z = stage_->object_position(0)[2];
        for (const float x : {110.0f, 132.0f, 150.0f, 160.0f}) {
            stage_->add_spawn_point(0, {x, line_y + 6.0f, z});
        }
        battle_round_stage::pad().buttons = throttle_button;
        battle_round_stage::pad().raw_x = full_stick;
        for (uint32_t k = 0; k < warm_up_frames; ++k) {
            stage_->frame();
            if (variant_ == Variant::battle_with_shots && k < live_shots) {
                fire(); // one a frame, spread along the line
            }
        }
        return static_cast<int32_t>(stage_->word(stage_->battle_state(batl::battle_state::phase))) ==
                   batl::phase::running &&
               stage_->speed(0) > 1.0f && (variant_ != Variant::battle_with_shots || flying() == live_shots);
    }
    void stop() { stage_.reset(); }

    void frame() {
        if (variant_ == Variant::battle_with_shots) {
            stage_->frame();
            refill();
            return;
        }
        if (variant_ == Variant::battle) {
            stage_->frame();
            return;
        }
        stage_->drive_frame();
        for (const uint32_t p : stage_->players) {
            stage_->call(stage_->players_module, plyr::slot::update_after_motion, {p});
        }
    }

private:
    uint32_t shot(uint32_t i) const {
        return stage_->battle_state(batl::battle_state::shots + i * batl::shot::bytes);
    }
    bool live(uint32_t s) { return static_cast<int32_t>(stage_->word(s + batl::shot::state)) == batl::shot_state::live; }
    uint32_t flying() {
        uint32_t n = 0;
        for (uint32_t i = 0; i < batl::shot_set::records; ++i) {
            n += live(shot(i)) ? 1 : 0;
        }
        return n;
    }
    /// The battle's homing launch for the shooter, as its fire button would.
    void fire() {
        batl::module.call(stage_->rdram(), stage_->ctx(), batl::batl_fireHomingShot_offset,
                          {stage_->battle_player(shooter)});
    }
    /// Shots off the flat freed, and as many fired as make up the eight.
    void refill() {
        for (uint32_t i = 0; i < batl::shot_set::records; ++i) {
            const uint32_t s = shot(i);
            if (live(s) && stage_->f32(s + batl::shot::position) > flat_end_x) {
                batl::module.call(stage_->rdram(), stage_->ctx(), batl::batl_deactivateShot_offset, {s});
            }
        }
        for (uint32_t n = flying(); n < live_shots; ++n) {
            fire();
        }
    }

    std::unique_ptr<battle_round_stage::Stage> stage_;
    Variant variant_ = Variant::cars_alone;
};

void frames(benchmark::State& state, Variant variant) {
    bench_support::run_world_frames<BattleFrame>(state, variant, "the battle's cars did not start on the course");
}
void four_cars_alone(benchmark::State& state) {
    frames(state, Variant::cars_alone);
}
void four_cars_battling(benchmark::State& state) {
    frames(state, Variant::battle);
}
void four_cars_battling_with_shots(benchmark::State& state) {
    frames(state, Variant::battle_with_shots);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(four_cars_alone)->Name("battle_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(four_cars_battling)->Name("battle_frame:4_cars")->Unit(benchmark::kMicrosecond);
// The battle frame with 8 live shots, against the four-car battle frame.
BENCHMARK(four_cars_battling)->Name("battle_frame_shots:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(four_cars_battling_with_shots)->Name("battle_frame_shots:8_live_shots")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace battle_frame_bench

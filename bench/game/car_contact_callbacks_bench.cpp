// The car motion's dynamics callbacks in one frame of eight cars on the synthetic terrain,
// through the program's own collision, terrain, dynamics and math modules: for every car the
// velocity guard, the early ground settle, the contact solver and the late ground settle, and
// with the cars in contact (each touching the next, two contacts a car) the contact recorder
// and the body overlap callback of every contact, the solver then probing the ground and
// settling the velocities. The baseline is the same frame with the cars apart. Reported per
// frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../support/world_frames.h"
#include "car_contact_stage.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"

namespace car_contact_callbacks_bench {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace udyn = game::engine::dynamics;
constexpr uint32_t cars = 8;
constexpr uint32_t contacts_per_car = 2;

class ContactFrame {
public:
    bool start(bool in_contact) {
        stage_ = std::make_unique<car_contact_stage::Stage>(cars, 0.0f);
        if (!stage_->ready()) {
            return false;
        }
        in_contact_ = in_contact;
        uint8_t* rdram = stage_->rdram();
        for (uint32_t n = 0; n < cars; ++n) {
            const uint32_t r = stage_->cars.cars[n];
            // On its four wheels and held on the ground, leaving rest.
            game::kit::guest_put_u16(rdram, r + car::state, 1);
            game::kit::guest_put_u16(rdram, r + car::hold_state, 1);
            for (uint32_t j = 0; j < contacts_per_car; ++j) {
                // The next car's display object (the last car touches the first), hit at a rear corner.
                const uint32_t party = stage_->cars.zeroed(udyn::hit::size);
                game::kit::guest_word(rdram, party + udyn::hit::kind) = udyn::hit::display_object_kind;
                game::kit::guest_word(rdram, party + udyn::hit::key) = stage_->display_objects[(n + 1) % cars];
                const uint32_t contact = stage_->cars.zeroed(udyn::contact::size);
                game::kit::guest_word(rdram, contact + udyn::contact::hit) = party;
                game::kit::guest_word(rdram, contact + udyn::contact::element) = 6 + j;
                game::kit::guest_put_f32(rdram, contact + udyn::contact::normal_velocity, -1.5f);
                game::kit::guest_put_f32(rdram, contact + udyn::contact::normal + 4, -1.0f);
                const uint32_t query = stage_->cars.zeroed(udyn::filter_record::size);
                game::kit::guest_word(rdram, query + udyn::filter_record::hit) = party;
                game::kit::guest_word(rdram, query + udyn::filter_record::element) = 0xFFFFFFFFu;
                contacts_.push_back({r, contact, query});
            }
        }
        frame();
        return game::kit::guest_s16(rdram, stage_->cars.cars[0] + car::body_contact_count) ==
               static_cast<int16_t>(in_contact ? contacts_per_car : 0);
    }
    void stop() { stage_.reset(); }

    void frame() {
        uint8_t* rdram = stage_->rdram();
        car_motion_stage::Stage& s = stage_->cars;
        for (const uint32_t r : s.cars) {
            const uint32_t world = stage_->body(r);
            game::kit::guest_put_u16(rdram, r + car::body_contact_count, 0);
            game::kit::guest_put_u16(rdram, r + car::point_contact_count, 0xFFFF);
            game::kit::guest_put_u16(rdram, r + car::crash_arm, 0xFFFF);
            game::kit::guest_put_u16(rdram, r + car::hold_request, 0);
            s.routine(motn::motn_guardContactVelocity_offset, {r});
            s.routine(motn::motn_settleOnMove_offset, {world, r});
            if (in_contact_) {
                for (const Contact& c : contacts_) {
                    if (c.car == r) {
                        game::kit::guest_put_u16(rdram, c.query + udyn::filter_record::accept, 1);
                        s.routine(motn::motn_bodyOverlap_offset, {c.query, r});
                        game::kit::guest_put_f32(rdram, c.contact + udyn::contact::restitution, 0.25f);
                        s.routine(motn::motn_recordBodyContact_offset, {c.contact, r});
                    }
                }
            }
            s.routine(motn::motn_solveCarContacts_offset, {world, r});
            s.routine(motn::motn_settleOnContacts_offset, {world, r});
        }
    }

private:
    struct Contact {
        uint32_t car, contact, query;
    };
    std::unique_ptr<car_contact_stage::Stage> stage_;
    std::vector<Contact> contacts_;
    bool in_contact_ = false;
};

void frames(benchmark::State& state, bool in_contact) {
    bench_support::run_world_frames<ContactFrame>(state, in_contact,
                                                  "the cars did not stand on the terrain with their contacts");
}
void eight_cars_apart(benchmark::State& state) {
    frames(state, false);
}
void eight_cars_in_contact(benchmark::State& state) {
    frames(state, true);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(eight_cars_apart)->Name("car_contact_callbacks:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(eight_cars_in_contact)->Name("car_contact_callbacks:8_cars_in_contact")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_contact_callbacks_bench

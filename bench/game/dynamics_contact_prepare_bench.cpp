// Contact preparation of one frame for 8 bodies: each rests on four wheel contacts with
// the terrain (the triangle hits a run of the car's collider finds on the synthetic
// image's flat, so the surface values come from the terrain) and touches the next body,
// all prepared at the middle of the step as the contact system does, with the program's
// own math, collision-query, display-object and terrain modules around udyn (the stage of
// collider_car_stage.h). And the per-body contact impulses of the same frame: each body's
// contacts prepared at its pose, solved and applied (with the bodies and their partners
// in one world, the velocities put back before each frame). Reported per frame and as a
// share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "../support/world_frames.h"

namespace dynamics_contact_prepare_bench {
namespace {

namespace isct = game::engine::collision_queries;
namespace udyn = game::engine::dynamics;
using game::kit::GuestRecord;

constexpr double frame_seconds = 0.033;
constexpr uint32_t bodies = 8;
constexpr uint32_t wheels = 4;
constexpr uint32_t contacts_per_body = wheels + 1;

/// The stage with udyn acquired and the bodies, their colliders and contacts in place.
struct ContactStage {
    collider_car::Stage stage{{}, {150.0f, 50.0f, 0.4f}};
    uint32_t dynamics = 0;
    std::vector<uint32_t> contacts;

    ContactStage() {
        if (!stage.ready()) {
            return;
        }
        stage.set_every_contact(true);
        stage.run();
        std::vector<uint32_t> ground; // one triangle hit per wheel
        for (uint32_t w = 0; w < wheels; ++w) {
            for (int32_t k = 0; k < stage.hit_count(); ++k) {
                const GuestRecord h = stage.hit(static_cast<uint32_t>(k));
                if (h.s32(isct::hit::kind) == isct::hit_kind::triangle &&
                    stage.hits().u32(isct::hit_list::segment_index + 4 * static_cast<uint32_t>(k)) == w) {
                    ground.push_back(h.address());
                    break;
                }
            }
        }
        dynamics = test::v0(test::call(stage.ram.rdram(), qzModuleAcquire, {udyn::module.tag()}));
        if (dynamics == 0 || ground.size() != wheels) {
            dynamics = 0;
            return;
        }
        call(udyn::slot::set_time_step, {0, std::bit_cast<uint32_t>(static_cast<float>(frame_seconds))});
        const uint32_t shape = game::kit::guest_word(stage.ram.rdram(), stage.collider + isct::collider::shape);
        std::vector<uint32_t> made;
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t b = call(udyn::slot::create_body, {});
            const uint32_t c = call(udyn::slot::create_collider, {});
            call(udyn::slot::add_body_part, {b, c});
            // Each collider's own collision object, on the car's wheel shape.
            const uint32_t object = stage.alloc(isct::collider::size);
            const GuestRecord o(stage.ram.rdram(), object);
            o.set_u32(isct::collider::shape, shape);
            o.set_u32(isct::collider::terrain_id, synthetic_rom::terrain::synthetic_terrain_id);
            GuestRecord(stage.ram.rdram(), c).set_u32(udyn::collider::collision_object, object);
            call(udyn::slot::set_collider_param, {c, udyn::collider_param::restitution, bits(0.3f)});
            call(udyn::slot::set_collider_param, {c, udyn::collider_param::friction, bits(0.8f)});
            const float sine = std::sin(0.3f * static_cast<float>(n)), cosine = std::cos(0.3f * static_cast<float>(n));
            place(b, sine, cosine, 150.0f + 0.25f * static_cast<float>(n));
            made.push_back(b);
        }
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t b = made[n];
            const uint32_t c = game::kit::guest_word(stage.ram.rdram(), b + udyn::body::colliders);
            for (uint32_t k = 0; k < contacts_per_body; ++k) {
                const uint32_t h = b + udyn::body::hits + udyn::hit::size * k;
                const uint32_t x = b + udyn::body::contacts + udyn::contact::size * k;
                const GuestRecord r(stage.ram.rdram(), x);
                if (k < wheels) {
                    for (uint32_t w = 0; w < udyn::hit::size; w += 4) {
                        game::kit::guest_word(stage.ram.rdram(), h + w) =
                            game::kit::guest_word(stage.ram.rdram(), ground[k] + w);
                    }
                    r.set_u16(udyn::contact::against, udyn::contact::static_geometry);
                } else {
                    // Against the next body, side on.
                    const GuestRecord hit(stage.ram.rdram(), h);
                    hit.set_s32(udyn::hit::kind, udyn::hit::display_object_kind);
                    stage.put_floats(h + udyn::hit::point, {150.5f, 50.0f, 0.3f});
                    stage.put_floats(h + udyn::hit::normal, {-1.0f, 0.0f, 0.0f});
                    r.set_u16(udyn::contact::against, udyn::contact::other_body);
                    r.set_u32(udyn::contact::other, made[(n + 1) % bodies]);
                }
                r.set_u32(udyn::contact::hit, h);
                r.set_u32(udyn::contact::collider, c);
                r.set_s32(udyn::contact::element, static_cast<int32_t>(k % wheels));
                contacts.push_back(x);
            }
        }
    }

    /// The bodies in one world, their contact counts set, and their velocities kept to
    /// put back.
    void enter_world() {
        world = call(udyn::slot::world_create, {});
        call(udyn::slot::world_prepare, {world});
        for (uint32_t n = 0; n < bodies; ++n) {
            const uint32_t b = body_of(n);
            call(udyn::slot::set_body_world, {b, world});
            GuestRecord(stage.ram.rdram(), b).set_s32(udyn::body::contact_count, contacts_per_body);
            velocities.push_back(velocity_words(b));
        }
    }
    uint32_t body_of(uint32_t n) const {
        return game::kit::guest_word(stage.ram.rdram(),
                                     game::kit::guest_word(stage.ram.rdram(), contacts[n * contacts_per_body] +
                                                                                  udyn::contact::collider) +
                                         udyn::collider::body);
    }
    std::vector<uint32_t> velocity_words(uint32_t b) const {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 6; ++k) {
            words.push_back(game::kit::guest_word(stage.ram.rdram(), b + udyn::body::velocity + 4 * k));
        }
        return words;
    }
    void put_back_velocities() const {
        for (uint32_t n = 0; n < bodies; ++n) {
            for (uint32_t k = 0; k < 6; ++k) {
                game::kit::guest_word(stage.ram.rdram(), body_of(n) + udyn::body::velocity + 4 * k) = velocities[n][k];
            }
        }
    }
    void solve_contact_forces(uint32_t b) {
        game::kit::GuestCall(stage.ram.rdram(), &stage.ctx).word(b).call(
            udyn::module.address_of(udyn::udyn_solveContactForces_offset));
    }

    uint32_t world = 0;
    std::vector<std::vector<uint32_t>> velocities;

    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

    /// A body turned about z, at `x` on the flat, rolling and turning a little.
    void place(uint32_t b, float sine, float cosine, float x) {
        const uint32_t pose =
            stage.new_matrix({cosine, sine, 0, 0, -sine, cosine, 0, 0, 0, 0, 1, 0, x, 50.0f, 0.4f, 1});
        call(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, pose});
        call(udyn::slot::set_body_vector, {b, udyn::body_param::velocity, bits(0.5f), bits(4.0f), bits(-0.75f)});
        call(udyn::slot::set_body_vector,
             {b, udyn::body_param::angular_velocity, bits(0.1f), bits(-0.05f), bits(0.3f)});
        call(udyn::slot::set_body_vector,
             {b, udyn::body_param::axis_factors, bits(0.001f), bits(0.001f), bits(0.001f)});
        call(udyn::slot::set_body_vector,
             {b, udyn::body_param::second_axis_factors, bits(0.002f), bits(0.0015f), bits(0.0025f)});
        call(udyn::slot::sync_body, {b});
    }

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) { return stage.call(dynamics, slot, words); }
};

void contact_prepare_8_bodies(benchmark::State& state) {
    static ContactStage s;
    if (s.dynamics == 0) {
        state.SkipWithError("the modules did not load, or the wheels met no terrain triangle");
        return;
    }
    for (auto _ : state) {
        for (const uint32_t x : s.contacts) {
            s.call(udyn::slot::contact_prepare, {x, udyn::contact::at_fraction, std::bit_cast<uint32_t>(0.5f)});
        }
        benchmark::ClobberMemory();
    }
    // Every wheel approaches the ground and every contact has a unit normal.
    uint32_t approaching = 0;
    for (const uint32_t x : s.contacts) {
        const GuestRecord r(s.stage.ram.rdram(), x);
        const float nz = r.f32(udyn::contact::normal + 8), nx = r.f32(udyn::contact::normal);
        approaching += r.f32(udyn::contact::normal_velocity) < 0.0f && std::fabs(nx * nx + nz * nz - 1.0f) < 1e-5f;
    }
    if (approaching < bodies * wheels) {
        state.SkipWithError("a wheel's contact was not prepared as approaching the ground");
        return;
    }
    state.counters["contacts"] = static_cast<double>(s.contacts.size());
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(contact_prepare_8_bodies)->Unit(benchmark::kMicrosecond);

void contact_impulses_8_bodies(benchmark::State& state) {
    static ContactStage s;
    if (s.dynamics == 0) {
        state.SkipWithError("the modules did not load, or the wheels met no terrain triangle");
        return;
    }
    if (s.world == 0) {
        s.enter_world();
    }
    for (auto _ : state) {
        s.put_back_velocities();
        for (uint32_t n = 0; n < bodies; ++n) {
            s.solve_contact_forces(s.body_of(n));
        }
        benchmark::ClobberMemory();
    }
    // The wheels pressed into the ground: every body's velocity changed.
    for (uint32_t n = 0; n < bodies; ++n) {
        if (s.velocity_words(s.body_of(n)) == s.velocities[n]) {
            state.SkipWithError("a body took no contact impulse");
            return;
        }
    }
    state.counters["contacts"] = static_cast<double>(s.contacts.size());
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(contact_impulses_8_bodies)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dynamics_contact_prepare_bench

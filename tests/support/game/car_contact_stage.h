#pragma once
// Cars of the motion stage (created and registered by the real car motion, collision and
// dynamics modules) that meet each other: each gets a display object of the stage's solid
// box model linked to its collider and body as the player module links a car's, so that the
// other cars' probe points find it; the modules the car's callbacks call beyond the stage's
// own stand in as small export tables (the player module names the stage's cars by their
// display objects, the car module answers one surface record, the camera, car audio, rumble
// and knockable-object modules answer 0). A frame hands every car's motion to the dynamics
// (its pose moved on by its velocities, in the air without gravity) and runs the world step
// over the dynamics container, the step the race frame runs.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "car_motion_stage.h"
#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "registered_functions.h"

namespace car_contact_stage {

namespace motn = game::vehicle::car_motion;
namespace udyn = game::engine::dynamics;
using Vec3 = std::array<float, 3>;

/// Where the box model stands below a car's reference point: its 0.5 of height spans the
/// lower corner probes (z near -0.17) but not the upper ones.
constexpr float box_drop = -0.2f;
constexpr uint32_t table_slots = 32;

struct Stage;

/// The stage whose cars the stand-in player module names (one stage at a time).
inline Stage*& current() {
    static Stage* stage = nullptr;
    return stage;
}

struct Stage {
    car_motion_stage::Stage cars;
    test::RegisteredFunctions functions;
    std::vector<uint32_t> display_objects;
    /// False: the player module knows no car, so the cars meet as cars of nobody.
    bool human_cars = true;
    uint32_t surface = 0;
    float frame_time = 1.0f / 30.0f;

    /// `count` cars, each with a display object and at `heights` above the flat, in the air;
    /// `extra`: asset types besides the stage's own; `spare_objects`: room in DOBJ's pool
    /// for display objects a test places itself.
    Stage(uint32_t count, float height_above_ground,
          const std::vector<collider_car::stage_parts::ExtraAssets>& extra = {}, uint32_t spare_objects = 0)
        : cars(count, 0.0f, count + spare_objects, {}, {}, extra) {
        if (!cars.ready()) {
            return;
        }
        current() = this;
        uint8_t* rdram = cars.rdram();
        surface = cars.zeroed(0x18);
        const uint32_t functions_block = cars.zeroed(16);
        functions.add(functions_block, answer_zero);
        functions.add(functions_block + 4, find_by_display_object);
        functions.add(functions_block + 8, player_of_channel);
        functions.add(functions_block + 12, get_surface);
        const auto table = [&](uint32_t word) {
            const uint32_t t = cars.zeroed(4 * table_slots);
            for (uint32_t k = 0; k < table_slots; ++k) {
                game::kit::guest_word(rdram, t + 4 * k) = functions_block;
            }
            if (word != 0) {
                game::kit::guest_word(rdram, word) = t;
            }
            return t;
        };
        for (const uint32_t word : {motn::neighbours::cameras, motn::neighbours::car_audio, motn::neighbours::rumble,
                                    motn::neighbours::knockable_objects}) {
            table(word);
        }
        const uint32_t players = table(0);
        game::kit::guest_word(rdram, players + 4 * game::vehicle::player::slot::find_by_display_object) =
            functions_block + 4;
        game::kit::guest_word(rdram, players + 4 * game::vehicle::player::slot::player_of_channel) =
            functions_block + 8;
        const uint32_t car_module = table(0);
        game::kit::guest_word(rdram, car_module + 4 * game::car::car::slot::get_surface) = functions_block + 12;
        game::kit::guest_word(rdram, motn::module.address_of(motn::state::player_module)) = players;
        game::kit::guest_word(rdram, motn::module.address_of(motn::state::car_module)) = car_module;
        game::kit::guest_word(rdram, motn::globals::human_players) = count;

        const uint32_t world = container();
        if (game::kit::guest_u16(rdram, world + udyn::world::prepared) == 0) {
            dynamics(udyn::slot::world_prepare, {world});
        }
        dynamics(udyn::slot::world_set_param, {world, 0, bits(1.0f)});
        namespace dobj = game::engine::display_objects;
        namespace isct = game::engine::collision_queries;
        for (const uint32_t r : cars.cars) {
            const uint32_t display = cars.call(cars.stage->objects, dobj::slot::alloc, {});
            cars.call(cars.stage->objects, dobj::slot::set_model, {display, collider_car::solid_model});
            cars.call(cars.stage->objects, dobj::slot::add_flags, {display, dobj::flag::queried});
            display_objects.push_back(display);
            const uint32_t b = body(r);
            cars.call(game::kit::guest_word(rdram, motn::neighbours::collision_queries), isct::slot::collider_set_dobj,
                      {game::kit::guest_word(rdram, r + motn::car::collision_object), display});
            dynamics(udyn::slot::set_body_display_object, {b, display});
            dynamics(udyn::slot::set_body_float,
                     {b, udyn::body_param::reach, game::kit::guest_word(rdram, r + motn::car::bound_radius)});
            dynamics(udyn::slot::set_body_vector, {b, udyn::body_param::display_offset, 0, 0, bits(box_drop)});
            for (uint32_t i = 0; i < motn::car::probe_point_count; ++i) {
                game::kit::guest_word(rdram, r + motn::car::probe_points + motn::probe_point::size * i +
                                                 motn::probe_point::flags) = 0;
            }
            // The box model's one part stands for the car model's node the registration names.
            dynamics(udyn::slot::set_body_float, {b, udyn::body_param::node, bits(0.0f)});
            // Enabled, as a car in a race is.
            dynamics(udyn::slot::set_collider_param, {game::kit::guest_word(rdram, r + motn::car::dynamics_collider),
                                                      udyn::collider_param::enabled, bits(1.0f)});
            // The step-end hook reaches routines translated elsewhere: the frame leaves it out.
            dynamics(udyn::slot::set_body_callback, {b, udyn::callback::end_of_step, 0, 0});
            game::kit::guest_put_u16(rdram, r + motn::car::state, 3);
            game::kit::guest_put_u8(rdram, r + motn::car::blink_state, 0); // blinking cars pass through each other
            game::kit::guest_put_u16(rdram, r + motn::car::hold_state, 0);
        }
        height = cars.ground + height_above_ground;
        scratch_ = cars.zeroed(64 + 64 + 5 * 12);
        ready_ = true;
    }
    ~Stage() {
        if (current() == this) {
            current() = nullptr;
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return ready_; }
    uint8_t* rdram() { return cars.rdram(); }
    uint32_t container() { return game::kit::guest_word(rdram(), motn::globals::dynamics_container); }
    uint32_t body(uint32_t r) { return game::kit::guest_word(rdram(), r + motn::car::dynamics_body); }
    uint32_t dynamics(uint32_t slot, std::initializer_list<uint32_t> words) {
        return cars.call(game::kit::guest_word(rdram(), motn::neighbours::dynamics), slot, words);
    }

    /// Car n unturned at (x, y) at the stage's height, moving with `velocity` (world axes,
    /// which are its own), its collider's restitution `restitution`.
    void place(uint32_t n, float x, float y, const Vec3& velocity, float restitution) {
        const uint32_t r = cars.cars.at(n);
        const uint32_t b = body(r);
        const uint32_t pose = scratch_;
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, height, 1};
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram(), pose + 4 * k, m[k]);
        }
        dynamics(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, pose});
        dynamics(udyn::slot::set_body_vector,
                 {b, udyn::body_param::velocity, bits(velocity[0]), bits(velocity[1]), bits(velocity[2])});
        dynamics(udyn::slot::set_body_vector, {b, udyn::body_param::angular_velocity, 0, 0, 0});
        dynamics(udyn::slot::sync_body, {b});
        dynamics(udyn::slot::set_collider_param, {game::kit::guest_word(rdram(), r + motn::car::dynamics_collider),
                                                  udyn::collider_param::restitution, bits(restitution)});
    }

    /// One frame: what the motion step hands the dynamics and leaves in the car, then the world step.
    void frame() {
        dynamics(udyn::slot::set_time_step, {0, bits(frame_time)});
        for (const uint32_t r : cars.cars) {
            hand_motion(body(r));
            game::kit::guest_put_u16(rdram(), r + motn::car::body_contact_count, 0);
            game::kit::guest_put_u16(rdram(), r + motn::car::point_contact_count, 0xFFFF);
            game::kit::guest_put_u16(rdram(), r + motn::car::crash_arm, 0xFFFF);
        }
        game::kit::guest_put_u16(rdram(), motn::module.address_of(motn::state::human_contact_pass), 1);
        dynamics(udyn::slot::world_step, {container()});
    }

    Vec3 position(uint32_t n) { return vec_at(body(cars.cars.at(n)) + udyn::body::position); }
    /// Car n's velocity in world axes (its pose stays unturned when nothing turns it).
    Vec3 velocity(uint32_t n) {
        const uint32_t b = body(cars.cars.at(n));
        const Vec3 own = vec_at(b + udyn::body::velocity);
        Vec3 world{};
        for (uint32_t c = 0; c < 3; ++c) {
            world[c] = own[0] * f32(b + udyn::body::pose + 4 * c) + own[1] * f32(b + udyn::body::pose + 16 + 4 * c) +
                       own[2] * f32(b + udyn::body::pose + 32 + 4 * c);
        }
        return world;
    }
    Vec3 spin(uint32_t n) { return vec_at(body(cars.cars.at(n)) + udyn::body::angular_velocity); }
    float mass(uint32_t n) { return 1.0f / f32(body(cars.cars.at(n)) + udyn::body::axis_factors); }
    float f32(uint32_t address) { return game::kit::guest_f32(rdram(), address); }

    float height = 0.0f;

private:
    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    Vec3 vec_at(uint32_t at) { return {f32(at), f32(at + 4), f32(at + 8)}; }

    /// From where the last step ended, the pose moved on by the velocities over the frame.
    void hand_motion(uint32_t b) {
        const uint32_t pose = scratch_, inverse = scratch_ + 64, out_velocity = scratch_ + 128;
        const uint32_t start_velocity = out_velocity + 12, end_velocity = out_velocity + 24;
        const uint32_t start_spin = out_velocity + 36, end_spin = out_velocity + 48;
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_word(rdram(), pose + 4 * k) =
                game::kit::guest_word(rdram(), b + udyn::body::start_pose + 4 * k);
        }
        const Vec3 own = vec_at(b + udyn::body::start_velocity);
        for (uint32_t c = 0; c < 3; ++c) {
            const float world =
                own[0] * f32(pose + 4 * c) + own[1] * f32(pose + 16 + 4 * c) + own[2] * f32(pose + 32 + 4 * c);
            game::kit::guest_put_f32(rdram(), start_velocity + 4 * c, world);
            game::kit::guest_put_f32(rdram(), end_velocity + 4 * c, world);
            game::kit::guest_word(rdram(), start_spin + 4 * c) =
                game::kit::guest_word(rdram(), b + udyn::body::start_angular_velocity + 4 * c);
            game::kit::guest_word(rdram(), end_spin + 4 * c) = game::kit::guest_word(rdram(), start_spin + 4 * c);
        }
        dynamics(udyn::slot::integrate_pose, {1, pose, inverse, out_velocity, end_velocity, start_spin, start_velocity,
                                              end_spin, bits(frame_time)});
        dynamics(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, pose});
        dynamics(udyn::slot::set_body_vector,
                 {b, udyn::body_param::velocity, game::kit::guest_word(rdram(), out_velocity),
                  game::kit::guest_word(rdram(), out_velocity + 4), game::kit::guest_word(rdram(), out_velocity + 8)});
        dynamics(udyn::slot::set_body_vector,
                 {b, udyn::body_param::angular_velocity, game::kit::guest_word(rdram(), start_spin),
                  game::kit::guest_word(rdram(), start_spin + 4), game::kit::guest_word(rdram(), start_spin + 8)});
    }

    static void answer_zero(uint8_t*, trelic_context* ctx) {
        ctx->r2 = 0;
        ctx->f0.fl = 0.0f;
    }
    static void find_by_display_object(uint8_t* rdram, trelic_context* ctx) {
        const uint32_t id = game::kit::Arguments(rdram, ctx).word(0);
        ctx->r2 = 0xFFFFFFFFu;
        const Stage* s = current();
        for (uint32_t n = 0; s != nullptr && s->human_cars && n < s->display_objects.size(); ++n) {
            if (s->display_objects[n] == id) {
                ctx->r2 = n;
            }
        }
    }
    static void player_of_channel(uint8_t* rdram, trelic_context* ctx) {
        const uint32_t n = game::kit::Arguments(rdram, ctx).word(0);
        const Stage* s = current();
        ctx->r2 = s != nullptr && n < s->cars.cars.size()
                      ? game::kit::guest_word(rdram, s->cars.cars[n] + motn::car::owner)
                      : 0;
    }
    static void get_surface(uint8_t*, trelic_context* ctx) {
        const Stage* s = current();
        ctx->r2 = s != nullptr ? s->surface : 0;
    }

    uint32_t scratch_ = 0;
    bool ready_ = false;
};

} // namespace car_contact_stage

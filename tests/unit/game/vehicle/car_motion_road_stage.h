#pragma once
// Cars of the real car motion module driven over the synthetic terrain frame by frame as a
// race drives them: each car's motion step with the frame's inputs, its pose and velocities
// handed to its dynamics body as the player module hands them, then the dynamics world step,
// whose callbacks (the car's contact step with its wheel probes, the contact solver, the
// settle and overlap callbacks, the step-end hook) run through the real udyn, isct and TERR.
// The car and player modules stand in: their entries register their real export tables and
// the routines the motion module reaches answer in place (one surface record for every
// surface, no player behind any display object); the camera, car audio, rumble, knockable
// object and sound manager modules answer 0 in every slot. After the world step each car is
// measured as the player's follow-up measures it (velocities, height above ground, speed).
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "car_motion_stage.h"
#include "game/car/car.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"

namespace car_motion_road_stage {

namespace motn = game::vehicle::car_motion;
namespace udyn = game::engine::dynamics;
namespace cara = game::car::car;
namespace plyr = game::vehicle::player;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace isct_slot = game::engine::collision_queries::slot;

/// One frame's inputs of a car, as the player's control step hands them to the motion step.
struct Inputs {
    uint32_t throttle = 0;
    uint32_t brake = 0;
    uint32_t action3 = 0;
    float steer = 0.0f;
    int32_t shift = 0;
    uint32_t shift_down = 0;
};

/// The surface record every surface id reads as (full grip, the rolling resistance's base),
/// by the memory of the stage it is in: stages may live side by side.
inline std::map<const uint8_t*, uint32_t>& surface_records() {
    static std::map<const uint8_t*, uint32_t> records;
    return records;
}

inline void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}
inline void car_module_entry(uint8_t* rdram, trelic_context* ctx) {
    cara::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}
inline void player_module_entry(uint8_t* rdram, trelic_context* ctx) {
    plyr::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}
inline void the_surface(uint8_t* rdram, trelic_context* ctx) {
    const auto found = surface_records().find(rdram);
    ctx->r2 = found != surface_records().end() ? found->second : 0;
}
inline void no_player(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0xFFFFFFFFu;
}

/// A console fixed-point matrix of whole numbers: the integer halves, then zero fractions.
inline std::array<uint8_t, 64> fixed_matrix(const std::array<int16_t, 16>& m) {
    std::array<uint8_t, 64> b{};
    for (uint32_t k = 0; k < 16; ++k) {
        const auto v = static_cast<uint16_t>(m[k]);
        b[2 * k] = static_cast<uint8_t>(v >> 8);
        b[2 * k + 1] = static_cast<uint8_t>(v & 0xFF);
    }
    return b;
}
inline std::array<uint8_t, 64> fixed_identity() {
    return fixed_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

inline std::vector<game::sections::ModulePlacedFunction> stand_in_routines() {
    const uint32_t car = cara::module.tag(), player = plyr::module.tag();
    return {{car, cara::cara_entry_offset, car_module_entry},
            {car, cara::cara_getSurface_offset, the_surface},
            {car, cara::cara_set_offset, answer_zero},
            {car, cara::cara_applyLook_offset, answer_zero},
            {car, cara::cara_addSpark_offset, answer_zero},
            {car, cara::cara_attachLinkedObject_offset, answer_zero},
            {player, plyr::plyr_moduleEntry_offset, player_module_entry},
            {player, plyr::plyrFindByDisplayObject_offset, no_player},
            {player, plyr::plyr_playerOfChannel_offset, answer_zero}};
}

inline std::vector<game::sections::ModulePlacedFunction>
with_stand_ins(std::vector<game::sections::ModulePlacedFunction> routines) {
    for (const auto& r : stand_in_routines()) {
        routines.push_back(r);
    }
    return routines;
}

struct Stage {
    car_motion_stage::Stage cars;
    float frame_time = 1.0f / 30.0f;

    /// `count` cars on the flat at (150 + 4n, 50), facing `heading`; `flat_placements`:
    /// terrain placements of the flat chunk; `routines`: host code in place of more routines.
    Stage(uint32_t count, float heading, const std::vector<synthetic_rom::terrain::ChunkPlacementLayout>& flat_placements = {},
          std::vector<game::sections::ModulePlacedFunction> routines = {})
        : cars(count, heading, 0, flat_placements, with_stand_ins(std::move(routines))) {
        if (!cars.ready()) {
            return;
        }
        uint8_t* rdram = cars.rdram();
        const uint32_t surface = cars.zeroed(cara::surface::size);
        game::kit::guest_put_f32(rdram, surface + cara::surface::value_a, 1.0f);
        game::kit::guest_put_f32(rdram, surface + cara::surface::value_b, 1.0f);
        surface_records()[rdram] = surface;
        // The game state's set-up value of the top-speed factor.
        game::kit::guest_put_f32(rdram, motn::globals::top_speed_factor, 300.0f);
        // The motion step looks both modules up every frame.
        if (cars.acquire(cara::module.tag()) == 0 || cars.acquire(plyr::module.tag()) == 0) {
            return;
        }
        // Every slot of the silent modules: the car module's stand-in that answers 0 (host code
        // placed in a module lasts as long as the module, whatever other stages boot).
        const uint32_t zero = cara::module.address_of(cara::cara_applyLook_offset);
        constexpr uint32_t slots = 96;
        const uint32_t table = cars.zeroed(4 * slots);
        for (uint32_t k = 0; k < slots; ++k) {
            game::kit::guest_word(rdram, table + 4 * k) = zero;
        }
        for (const uint32_t word : {motn::neighbours::cameras, motn::neighbours::car_audio, motn::neighbours::rumble,
                                    motn::neighbours::knockable_objects, motn::neighbours::sound_manager}) {
            game::kit::guest_word(rdram, word) = table;
        }
        const uint32_t world = container();
        if (game::kit::guest_u16(rdram, world + udyn::world::prepared) == 0) {
            dynamics(udyn::slot::world_prepare, {world});
        }
        dynamics(udyn::slot::world_set_param, {world, 0, bits(1.0f)});
        for (const uint32_t r : cars.cars) {
            // The body's reach is the car's bound, as the player's creation sets it: the
            // dynamics keep a body inside the sphere its reach sweeps.
            dynamics(udyn::slot::set_body_float, {game::kit::guest_word(rdram, r + motn::car::dynamics_body),
                                                  udyn::body_param::reach,
                                                  game::kit::guest_word(rdram, r + motn::car::bound_radius)});
            // Enabled, as a car in a race is.
            dynamics(udyn::slot::set_collider_param,
                     {game::kit::guest_word(rdram, r + motn::car::dynamics_collider), udyn::collider_param::enabled,
                      bits(1.0f)});
        }
        ready_ = true;
    }
    ~Stage() {
        if (cars.ready()) {
            surface_records().erase(cars.rdram());
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return ready_; }
    uint8_t* rdram() { return cars.rdram(); }
    uint32_t container() { return game::kit::guest_word(rdram(), motn::globals::dynamics_container); }
    uint32_t dynamics(uint32_t slot, std::initializer_list<uint32_t> words) {
        return cars.call(game::kit::guest_word(rdram(), motn::neighbours::dynamics), slot, words);
    }

    /// Car n as a road car: its gearbox automatic and its engine revving at 6000 turns a
    /// minute each second (the image's stand-in engine gains only a few and would idle).
    void road_car(uint32_t n) {
        const uint32_t r = cars.cars.at(n);
        game::kit::guest_word(rdram(), r + motn::car::auto_gearbox) = 1;
        game::kit::guest_put_f32(rdram(), game::kit::guest_word(rdram(), r + motn::car::params) + motn::params::rpm_rate,
                                 6000.0f);
    }
    /// Car n placed again at (x, y) on the flat, facing +y.
    void place(uint32_t n, float x, float y) {
        const uint32_t at = cars.zeroed(16);
        game::kit::guest_put_f32(rdram(), at, x);
        game::kit::guest_put_f32(rdram(), at + 4, y);
        game::kit::guest_put_f32(rdram(), at + 8, cars.ground + 3.0f);
        cars.call(cars.motion, motn::slot::place_car, {cars.cars.at(n), at, 0, 0});
    }
    /// The frame of a terrain placement's part (`ref`: the placement's id, the part in its top byte).
    std::array<float, 16> placement_frame(uint32_t ref) {
        if (frame_ == 0) {
            frame_ = cars.zeroed(64);
        }
        cars.call(game::kit::guest_word(rdram(), motn::neighbours::terrain), game::engine::terrain::slot::get_part_matrix,
                  {ref & 0xFFFFFFu, ref >> 24, frame_});
        std::array<float, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) {
            m[i] = cars.f32(frame_ + 4 * i);
        }
        return m;
    }

    /// Car n's motion step with `in`, its body brought up to date.
    void step_car(uint32_t n, const Inputs& in) {
        const uint32_t r = cars.cars.at(n);
        cars.call(cars.motion, motn::slot::step_car,
                  {r, in.throttle, in.brake, in.action3, bits(in.steer), static_cast<uint32_t>(in.shift), in.shift_down});
        hand_to_body(r);
    }
    /// The dynamics world step over the container, at the stage's frame time.
    void world_step() {
        dynamics(udyn::slot::set_time_step, {0, bits(frame_time)});
        dynamics(udyn::slot::world_step, {container()});
    }
    /// One frame of every car with the same inputs: the motion steps, the world step and
    /// each car's follow-up.
    void frame(const Inputs& in) {
        game::kit::guest_put_f32(rdram(), motn::globals::frame_step, frame_time);
        for (uint32_t n = 0; n < cars.cars.size(); ++n) {
            step_car(n, in);
        }
        world_step();
        for (const uint32_t r : cars.cars) {
            follow_up(r);
        }
    }

private:
    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

    /// What the player's control step does after the motion step: the transform and the
    /// velocities to the body, the ground plane held while three wheels are down, and the
    /// wheel probes' flags from their contacts.
    void hand_to_body(uint32_t r) {
        namespace car = motn::car;
        constexpr uint32_t pose = 6, velocity = 17, spin = 18;
        constexpr uint16_t wheel_without_ground = 5;
        uint8_t* ram = rdram();
        const uint32_t body = game::kit::guest_word(ram, r + car::dynamics_body);
        const auto word = [&](uint32_t at) { return game::kit::guest_word(ram, at); };
        dynamics(udyn::slot::set_body_matrix, {body, pose, r + car::transform});
        dynamics(udyn::slot::set_body_vector,
                 {body, velocity, word(r + car::body_velocity), word(r + car::body_velocity + 4),
                  word(r + car::body_velocity + 8)});
        dynamics(udyn::slot::set_body_vector,
                 {body, spin, word(r + car::angular_velocity), word(r + car::angular_velocity + 4),
                  word(r + car::angular_velocity + 8)});
        const uint16_t ground_wheels = game::kit::guest_u16(ram, r + car::ground_wheel_count);
        if (ground_wheels > 2) {
            dynamics(udyn::slot::set_body_plane_constraint,
                     {body, r + car::ground_normal, word(r + car::wall_cos_limit), word(r + car::steep_cos_limit)});
            game::kit::guest_put_u16(ram, r + car::hold_state, 2);
        } else {
            dynamics(udyn::slot::clear_body_plane_constraint, {body});
            game::kit::guest_put_u16(ram, r + car::hold_state, ground_wheels != 0 ? 1 : 0);
        }
        for (uint32_t i = 0; i < car::wheel_count; ++i) {
            const uint16_t contact =
                game::kit::guest_u16(ram, r + car::wheels + motn::wheel::size * i + motn::wheel::contact_state);
            game::kit::guest_word(ram, r + car::probe_points + motn::probe_point::size * i + motn::probe_point::flags) =
                contact == wheel_without_ground ? 1u : 0x1Fu;
        }
    }

    /// What the player's follow-up measures of the car once the world has stepped: the
    /// body's velocities read back and turned into world axes, the height above the ground
    /// below, the ground's normal while no wheel touches, and the speed.
    void follow_up(uint32_t r) {
        namespace car = motn::car;
        constexpr uint32_t velocity = 17, spin = 18;
        uint8_t* ram = rdram();
        const uint32_t body = game::kit::guest_word(ram, r + car::dynamics_body);
        dynamics(udyn::slot::get_body_vector, {body, velocity, r + car::body_velocity});
        dynamics(udyn::slot::get_body_vector, {body, spin, r + car::angular_velocity});
        cars.call(game::kit::guest_word(ram, motn::neighbours::float_matrices), fmtx_slot::transform_vector,
                  {r + car::transform, r + car::world_velocity, r + car::body_velocity});
        if (scratch_ == 0) {
            scratch_ = cars.zeroed(24);
        }
        const uint32_t key = scratch_, ground = scratch_ + 4, normal = scratch_ + 8;
        const bool found = cars.call(game::kit::guest_word(ram, motn::neighbours::collision_queries),
                                     isct_slot::terrain_height,
                                     {key, ground, normal, 0, r + car::position,
                                      synthetic_rom::terrain::synthetic_terrain_id}) != 0;
        const float z = cars.f32(r + car::height);
        if (found) {
            game::kit::guest_put_f32(ram, r + car::ground_height, z - cars.f32(ground));
        } else {
            for (uint32_t j = 0; j < 3; ++j) {
                game::kit::guest_put_f32(ram, normal + 4 * j, j == 2 ? 1.0f : 0.0f);
            }
            const uint16_t state = game::kit::guest_u16(ram, r + car::state);
            game::kit::guest_put_f32(ram, r + car::ground_height, state == 1 || state == 3 ? 0.0f : z);
        }
        if (game::kit::guest_u16(ram, r + car::wheel_contact_count) == 0) {
            for (uint32_t j = 0; j < 3; ++j) {
                game::kit::guest_word(ram, r + car::ground_normal + 4 * j) = game::kit::guest_word(ram, normal + 4 * j);
            }
        }
        float sum = 0.0f;
        for (uint32_t j = 0; j < 3; ++j) {
            const float v = cars.f32(r + car::body_velocity + 4 * j);
            sum += v * v;
        }
        game::kit::guest_put_f32(ram, r + car::speed, std::sqrt(sum));
    }

    uint32_t scratch_ = 0;
    uint32_t frame_ = 0;
    bool ready_ = false;
};

} // namespace car_motion_road_stage

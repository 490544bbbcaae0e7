#pragma once
// Cars of the car motion module on the synthetic terrain, among the program's own engine
// modules (the collider-car stage: collision queries, display objects, terrain, models),
// with the dynamics, math, curve, utility and texture modules published in their words of
// the main data's module slot table and a dynamics container. The scene's terrain number is
// the synthetic terrain's; a track's two progress exports stand as the motion module's own
// empty routine, so that placements probe the wheels. Each car is created (and so registered
// with the real collision and dynamics modules) and placed on the flat at (150 + 4n, 50).
// `probe_wheels` is the wheel probe a motion step makes before its springs.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_data.h"
#include "game/vehicle/car_motion.h"
#include "game/world/scene.h"
#include "synthetic_rom/terrain_files.h"

namespace car_motion_stage {

namespace motn = game::vehicle::car_motion;

/// The handling tuner is translated apart: it stands here as a routine that does nothing.
inline void tuner_left_out(uint8_t*, trelic_context*) {}

struct Stage {
    std::unique_ptr<collider_car::Stage> stage;
    uint32_t motion = 0;
    float ground = 0.0f;
    std::vector<uint32_t> cars;

    /// `count` cars placed with `heading`; `spare_objects`: room in DOBJ's pool for display
    /// objects a test gives the cars; `flat_placements`: terrain placements of the flat chunk;
    /// `routines`: host code in place of more modules' routines; `extra`: asset types
    /// besides the stage's own.
    Stage(uint32_t count, float heading, uint32_t spare_objects = 0,
          const std::vector<synthetic_rom::terrain::ChunkPlacementLayout>& flat_placements = {},
          std::vector<game::sections::ModulePlacedFunction> routines = {},
          const std::vector<collider_car::stage_parts::ExtraAssets>& extra = {}) {
        routines.push_back({motn::module.tag(), motn::motn_setModelHandling_offset, tuner_left_out});
        stage = std::make_unique<collider_car::Stage>(std::vector<collider_car::Placed>{},
                                                      std::array<float, 3>{250.0f, 250.0f, 50.0f},
                                                      std::move(routines), spare_objects, flat_placements, extra);
        if (!stage->ready() || !publish()) {
            stage.reset();
            return;
        }
        ground = height_at(150.0f, 50.0f);
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t r = create(150.0f + 4.0f * static_cast<float>(n), 50.0f, heading);
            if (r == 0) {
                stage.reset();
                return;
            }
            cars.push_back(r);
        }
    }

    bool ready() const { return stage != nullptr; }
    uint8_t* rdram() { return stage->ram.rdram(); }
    trelic_context* ctx() { return &stage->ctx; }
    uint32_t acquire(uint32_t tag) { return test::v0(test::call(rdram(), qzModuleAcquire, {tag})); }
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage->call(module, slot, words);
    }
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t at = stage->alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            game::kit::guest_word(rdram(), at + i) = 0;
        }
        return at;
    }
    float f32(uint32_t address) { return game::kit::guest_f32(rdram(), address); }
    float params_f32(uint32_t r, uint32_t field) { return f32(game::kit::guest_word(rdram(), r + motn::car::params) + field); }
    /// One of the motion module's routines on a car.
    void routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(rdram(), ctx());
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call(motn::module.address_of(offset));
    }

    /// The wheel probes of the motion step: each mount point down the probe length, in world
    /// axes; each wheel's height is the hit's fraction of the probe. False when one missed.
    bool probe_wheels(uint32_t r) {
        namespace car = motn::car;
        namespace wheel = motn::wheel;
        const uint32_t query = scratch_query();
        const float length = f32(r + car::probe_length);
        const uint32_t queries = game::kit::guest_word(rdram(), motn::neighbours::collision_queries);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t mount = r + car::probe_points + motn::probe_point::size * k + motn::probe_point::b;
            const float m[3] = {f32(mount), f32(mount + 4), f32(mount + 8)};
            for (uint32_t j = 0; j < 3; ++j) {
                const uint32_t t = r + car::transform + 4 * j;
                const auto world = [&](float z) {
                    return f32(t + 48) + ((f32(t + 16) * m[1] + f32(t) * m[0]) + f32(t + 32) * z);
                };
                game::kit::guest_put_f32(rdram(), query + 4 * j, world(m[2] - length));
                game::kit::guest_put_f32(rdram(), query + 12 + 4 * j, world(m[2]));
            }
            const uint32_t w = r + car::wheels + wheel::size * k;
            if (call(queries, game::engine::collision_queries::slot::segment_nearest_within,
                     {query, 0xFF, synthetic_rom::terrain::synthetic_terrain_id, 0xFFFF, w + wheel::hit}) != 1) {
                return false;
            }
            game::kit::guest_put_f32(rdram(), w + wheel::height, f32(w + wheel::hit_fraction) * length);
        }
        return true;
    }

private:
    bool publish() {
        const std::pair<uint32_t, uint32_t> published[] = {
            {game::kit::four_cc("MATH"), motn::neighbours::scalar_math},
            {game::kit::four_cc("FVEC"), motn::neighbours::vectors},
            {game::kit::four_cc("FMTX"), motn::neighbours::float_matrices},
            {game::kit::four_cc("grph"), motn::neighbours::curves},
            {game::kit::four_cc("misc"), motn::neighbours::utility},
            {game::kit::four_cc("udyn"), motn::neighbours::dynamics},
            {game::kit::four_cc("isct"), motn::neighbours::collision_queries},
            {game::kit::four_cc("TERR"), motn::neighbours::terrain},
            {game::kit::four_cc("TEXT"), motn::neighbours::texture_binding}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            if (handle == 0) {
                return false;
            }
            game::kit::guest_word(rdram(), word) = handle;
        }
        game::kit::guest_word(rdram(), motn::globals::dynamics_container) =
            call(game::kit::guest_word(rdram(), motn::neighbours::dynamics), game::engine::dynamics::slot::world_create, {});
        game::kit::guest_put_f32(rdram(), motn::globals::frame_step, 1.0f / 30.0f);
        motion = acquire(motn::module.tag());
        if (motion == 0) {
            return false;
        }
        const uint32_t scene = zeroed(64);
        const uint32_t scene_record = zeroed(16);
        game::kit::guest_put_u8(rdram(), scene_record + 8, synthetic_rom::terrain::synthetic_terrain_id);
        game::kit::guest_word(rdram(), scene + 4 * game::world::scene::slot::scene_record) = scene_record;
        game::kit::guest_word(rdram(), motn::neighbours::scene) = scene;
        const uint32_t track = zeroed(64);
        const uint32_t nothing = motn::module.address_of(motn::motn_emptyFirst_offset);
        for (const uint32_t s : {game::tracks::track_data::slot::update_pos, game::tracks::track_data::slot::init_pos}) {
            game::kit::guest_word(rdram(), track + 4 * s) = nothing;
        }
        game::kit::guest_word(rdram(), motn::neighbours::track_data) = track;
        return true;
    }

    float height_at(float x, float y) {
        const uint32_t answers = zeroed(32);
        const uint32_t point = zeroed(16);
        game::kit::guest_put_f32(rdram(), point, x);
        game::kit::guest_put_f32(rdram(), point + 4, y);
        game::kit::guest_put_f32(rdram(), point + 8, 5.0f);
        call(game::kit::guest_word(rdram(), motn::neighbours::collision_queries),
             game::engine::collision_queries::slot::terrain_height, {answers, answers + 4, answers + 8, 2, point, 0});
        return f32(answers + 4);
    }

    /// A player record and its car object, then the car created and placed at (x, y).
    uint32_t create(float x, float y, float heading) {
        const uint32_t owner = zeroed(0x80);
        const uint32_t car_object = zeroed(0x500);
        game::kit::guest_put_f32(rdram(), car_object + motn::car_object::drop_scale_down, 1.0f);
        game::kit::guest_put_f32(rdram(), car_object + motn::car_object::drop_scale_up, 1.0f);
        game::kit::guest_word(rdram(), owner + motn::owner::car_object) = car_object;
        game::kit::guest_word(rdram(), owner + motn::owner::camera) = zeroed(8);
        game::kit::guest_word(rdram(), owner + motn::owner::object_set) = 0xFFFF;
        game::kit::guest_word(rdram(), owner + motn::owner::collision_number) = synthetic_rom::terrain::synthetic_terrain_id;
        const uint32_t start = zeroed(64);
        for (uint32_t i = 0; i < 4; ++i) {
            game::kit::guest_put_f32(rdram(), start + 20 * i, 1.0f);
        }
        const uint32_t r = call(motion, motn::slot::create_car, {owner, start, 0, 0});
        game::kit::guest_word(rdram(), owner + motn::owner::car_motion) = r;
        const uint32_t position = zeroed(16);
        game::kit::guest_put_f32(rdram(), position, x);
        game::kit::guest_put_f32(rdram(), position + 4, y);
        game::kit::guest_put_f32(rdram(), position + 8, ground + 3.0f);
        call(motion, motn::slot::place_car, {r, position, std::bit_cast<uint32_t>(heading), 0});
        const bool on_four_wheels = game::kit::guest_u16(rdram(), r + motn::car::state) == 1 &&
                                    game::kit::guest_u16(rdram(), r + motn::car::wheel_contact_count) == 4;
        return on_four_wheels ? r : 0;
    }

    uint32_t scratch_query() {
        if (query_ == 0) {
            query_ = zeroed(28);
        }
        return query_;
    }
    uint32_t query_ = 0;
};

} // namespace car_motion_stage

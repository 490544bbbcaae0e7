#pragma once
// One dynamics world stepped frame by frame as the game steps it, among the program's own
// collision, display object, terrain, model and query modules on the synthetic terrain
// (collider_car::Stage): box bodies against the whole world, each with one collider whose
// collision object is a fan of segments from the body's centre out to its box corners (the
// sweep tests their end points), and optionally a display object of the stage's solid box
// model that other bodies meet as a pair partner. A frame is what a race frame does: the
// time step set to the frame time, every body's motion handed to the dynamics (gravity
// added to its velocity, its end pose integrated from its start pose and set through the
// body exports), then the world step.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_memory.h"
#include "synthetic_rom/terrain_files.h"

namespace stepped_world {

namespace udyn = game::engine::dynamics;

using Vec3 = std::array<float, 3>;
/// A pose as the dynamics keeps it: 4 x 4 floats, rows 0 to 2 the rotation, row 3 the position.
using Pose = std::array<float, 16>;

/// The stage's solid box model's extent about the centre of a body that carries it: 2 x 2
/// across, 0.5 high from its placement, which the display offset puts at the box's bottom.
constexpr Vec3 solid_model_half_extents = {1.0f, 1.0f, 0.25f};
/// Room in DOBJ's pool for the bodies' display objects.
constexpr uint32_t body_display_objects = 8;
/// What a body without a display object names.
constexpr uint32_t no_display_object = 0xFFFF;

/// Rows of a rotation: the body's x, y and z axes in world coordinates.
using Rotation = std::array<Vec3, 3>;
constexpr Rotation unturned = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};

/// A box body to add: where its centre starts, its half extents, its collider's response.
struct Box {
    Vec3 centre;
    Vec3 half_extents = solid_model_half_extents;
    float restitution = 0.0f;
    float friction = 0.0f;
    /// A display object of the solid box model (half extents must then be the model's).
    bool display_object = false;
    Vec3 velocity{}; // world frame, at the start
    Vec3 spin{};     // angular velocity at the start
    Rotation rotation = unturned;
};

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline Pose placement(const Rotation& r, const Vec3& at) {
    return {r[0][0], r[0][1], r[0][2], 0, r[1][0], r[1][1], r[1][2], 0,
            r[2][0], r[2][1], r[2][2], 0, at[0],   at[1],   at[2],   1};
}

/// p times the 3x3 part of m (a row vector, as the dynamics rotates).
inline Vec3 rotate(const Vec3& p, const Pose& m) {
    Vec3 out{};
    for (uint32_t c = 0; c < 3; ++c) {
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c];
    }
    return out;
}

inline float length(const Vec3& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

class SteppedWorld {
public:
    /// `placed`: display objects of the stage standing on the terrain.
    explicit SteppedWorld(const std::vector<collider_car::Placed>& placed = {}) {
        stage_ = std::make_unique<collider_car::Stage>(placed, std::array<float, 3>{0, 0, 0},
                                                       std::vector<game::sections::ModulePlacedFunction>{},
                                                       body_display_objects);
        if (!stage_->ready()) {
            return;
        }
        dynamics_ = test::v0(test::call(rdram(), qzModuleAcquire, {udyn::module.tag()}));
        if (dynamics_ == 0) {
            return;
        }
        world_ = call(udyn::slot::world_create, {});
        call(udyn::slot::world_prepare, {world_});
        call(udyn::slot::world_set_param, {world_, 0, bits(1.0f)});
        frame_time = cell_f32(udyn::state::time_step);
        scratch_pose_ = stage_->alloc(udyn::matrix_bytes);
        scratch_inverse_ = stage_->alloc(udyn::matrix_bytes);
        scratch_velocity_ = stage_->alloc(12);
        scratch_vectors_ = stage_->alloc(4 * 12);
    }

    bool ready() const { return world_ != 0; }

    /// The frame time that export 3 sets before each step (the image's time step at first).
    float frame_time = 0.0f;
    /// Added to every body's world velocity over each frame.
    Vec3 gravity = {0.0f, 0.0f, -9.8f};

    /// A body of mode -1 in the world at `box.centre`, synchronised so that its step starts there.
    uint32_t add_box_body(const Box& box) {
        namespace isct = game::engine::collision_queries;
        namespace dobj = game::engine::display_objects;
        const uint32_t b = call(udyn::slot::create_body, {});
        call(udyn::slot::set_body_float, {b, udyn::body_param::mode, bits(-1.0f)});
        call(udyn::slot::set_body_world, {b, world_});
        game::kit::guest_word(rdram(), b + udyn::body::display_object) = no_display_object;

        const uint32_t object = queries(isct::slot::collider_create, {});
        const uint32_t shape = queries(isct::slot::shape_create, {});
        const Vec3& h = box.half_extents;
        for (const float sz : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                for (const float sx : {-1.0f, 1.0f}) {
                    const uint32_t segment = stage_->alloc(isct::segment::size);
                    stage_->put_floats(segment + isct::segment::end, {sx * h[0], sy * h[1], sz * h[2]});
                    stage_->put_floats(segment + isct::segment::start, {0.0f, 0.0f, 0.0f});
                    game::kit::guest_word(rdram(), segment + isct::segment::flags) = 0;
                    queries(isct::slot::shape_add_segment, {shape, segment, 0});
                }
            }
        }
        queries(isct::slot::collider_set_param, {object, isct::key::transform_mode, bits(1.0f)});
        queries(isct::slot::collider_set_param,
                {object, isct::key::terrain_id,
                 bits(static_cast<float>(synthetic_rom::terrain::synthetic_terrain_id))});
        queries(isct::slot::collider_set_shape, {object, shape});
        queries(isct::slot::collider_set_mask, {object, 0x0F});

        const uint32_t c = call(udyn::slot::create_collider, {});
        call(udyn::slot::set_collider_shape, {c, object});
        call(udyn::slot::add_body_part, {b, c});
        call(udyn::slot::set_collider_param, {c, udyn::collider_param::enabled, bits(1.0f)});
        call(udyn::slot::set_collider_param, {c, udyn::collider_param::restitution, bits(box.restitution)});
        call(udyn::slot::set_collider_param, {c, udyn::collider_param::friction, bits(box.friction)});

        if (box.display_object) {
            const uint32_t display = stage_->call(stage_->objects, dobj::slot::alloc, {});
            stage_->call(stage_->objects, dobj::slot::set_model, {display, collider_car::solid_model});
            stage_->call(stage_->objects, dobj::slot::add_flags, {display, dobj::flag::queried});
            call(udyn::slot::set_body_display_object, {b, display});
            vector(b, udyn::body_param::display_offset, {0.0f, 0.0f, -h[2]});
        }
        // The reach is the box's bounding radius (set after the display object, which sets its own).
        call(udyn::slot::set_body_float, {b, udyn::body_param::reach, bits(length(h))});

        put_pose(scratch_pose_, placement(box.rotation, box.centre));
        call(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, scratch_pose_});
        // The body keeps its velocity in its own frame: the world velocity times the rotation's transpose.
        Vec3 own{};
        for (uint32_t a = 0; a < 3; ++a) {
            own[a] = box.velocity[0] * box.rotation[a][0] + box.velocity[1] * box.rotation[a][1] +
                     box.velocity[2] * box.rotation[a][2];
        }
        vector(b, udyn::body_param::velocity, own);
        vector(b, udyn::body_param::angular_velocity, box.spin);
        call(udyn::slot::sync_body, {b});
        bodies_.push_back(b);
        return b;
    }

    /// One frame: the time step, every body's motion, the world step.
    void step() {
        call(udyn::slot::set_time_step, {0, bits(frame_time)});
        for (const uint32_t b : bodies_) {
            hand_motion(b);
        }
        call(udyn::slot::world_step, {world_});
    }
    void step(uint32_t frames) {
        for (uint32_t i = 0; i < frames; ++i) {
            step();
        }
    }

    // Reading bodies.
    Pose pose(uint32_t b) const { return matrix_at(b + udyn::body::pose); }
    Vec3 position(uint32_t b) const { return vec_at(b + udyn::body::position); }
    /// The linear velocity in world coordinates (the body keeps it in its own frame).
    Vec3 world_velocity(uint32_t b) const { return rotate(vec_at(b + udyn::body::velocity), pose(b)); }
    Vec3 angular_velocity(uint32_t b) const { return vec_at(b + udyn::body::angular_velocity); }
    /// Where a point given in the body's frame is in the world.
    Vec3 world_point(uint32_t b, const Vec3& local) const {
        const Pose m = pose(b);
        Vec3 p = rotate(local, m);
        for (uint32_t i = 0; i < 3; ++i) {
            p[i] += m[12 + i];
        }
        return p;
    }

    uint8_t* rdram() const { return stage_->ram.rdram(); }
    collider_car::Stage& stage() { return *stage_; }
    uint32_t dynamics() const { return dynamics_; }
    uint32_t world() const { return world_; }
    const std::vector<uint32_t>& bodies() const { return bodies_; }

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage_->call(dynamics_, slot, words);
    }
    uint32_t queries(uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage_->call(stage_->queries, slot, words);
    }
    /// A float of the dynamics module's cells, at its image offset.
    float cell_f32(uint32_t offset) const { return game::kit::guest_f32(rdram(), udyn::module.address_of(offset)); }

private:
    void vector(uint32_t b, uint32_t id, const Vec3& v) {
        call(udyn::slot::set_body_vector, {b, id, bits(v[0]), bits(v[1]), bits(v[2])});
    }
    void put_pose(uint32_t at, const Pose& m) {
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram(), at + 4 * k, m[k]);
        }
    }
    void put_vec(uint32_t at, const Vec3& v) {
        for (uint32_t k = 0; k < 3; ++k) {
            game::kit::guest_put_f32(rdram(), at + 4 * k, v[k]);
        }
    }
    Pose matrix_at(uint32_t at) const {
        Pose m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = game::kit::guest_f32(rdram(), at + 4 * k);
        }
        return m;
    }
    Vec3 vec_at(uint32_t at) const {
        return {game::kit::guest_f32(rdram(), at), game::kit::guest_f32(rdram(), at + 4),
                game::kit::guest_f32(rdram(), at + 8)};
    }

    /// What a game's motion module hands the dynamics before the step: from the start of
    /// the step (where the last step ended), the world velocity gains gravity over the
    /// frame; the end pose is integrated from the start pose (export 5 in mode 1, which
    /// also gives the end velocity in the body's frame) and set with the velocities.
    void hand_motion(uint32_t b) {
        const Pose start = matrix_at(b + udyn::body::start_pose);
        const Vec3 spin = vec_at(b + udyn::body::start_angular_velocity);
        const Vec3 from = rotate(vec_at(b + udyn::body::start_velocity), start);
        Vec3 to = from;
        for (uint32_t i = 0; i < 3; ++i) {
            to[i] += gravity[i] * frame_time;
        }
        const uint32_t start_velocity = scratch_vectors_, end_velocity = scratch_vectors_ + 12,
                       start_spin = scratch_vectors_ + 24, end_spin = scratch_vectors_ + 36;
        put_vec(start_velocity, from);
        put_vec(end_velocity, to);
        put_vec(start_spin, spin);
        put_vec(end_spin, spin);
        put_pose(scratch_pose_, start);
        call(udyn::slot::integrate_pose, {1, scratch_pose_, scratch_inverse_, scratch_velocity_, end_velocity,
                                          start_spin, start_velocity, end_spin, bits(frame_time)});
        call(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, scratch_pose_});
        vector(b, udyn::body_param::velocity, vec_at(scratch_velocity_));
        vector(b, udyn::body_param::angular_velocity, spin);
    }

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t dynamics_ = 0;
    uint32_t world_ = 0;
    std::vector<uint32_t> bodies_;
    uint32_t scratch_pose_ = 0, scratch_inverse_ = 0, scratch_velocity_ = 0, scratch_vectors_ = 0;
};

} // namespace stepped_world

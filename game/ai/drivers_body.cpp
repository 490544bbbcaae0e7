// The AI car's rigid body: a body of the dynamics with a collision shape, so that the
// human cars and the world can hit it. The AI's own state is pushed into the body every
// frame; the velocity callback keeps the dynamics from spinning the car freely and, while
// a wheel touches the road, from moving it vertically; the road-edge step pushes a car
// that touches an edge back onto the road, or destroys it when it hits too fast.
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace drivers_body_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace scen = game::world::scene;

namespace {

// The dynamics' and collision module's parameter numbers as the creation passes them.
constexpr uint32_t shape_transform_mode = 1, shape_second = 2, shape_terrain = 5, shape_mask = 2;
constexpr uint32_t collider_first = 1, collider_second = 2;
constexpr uint32_t body_size_vector = 2, body_second_vector = 5;
// The probes lie front, front mirrored, rear, rear mirrored; they are registered front,
// rear, front mirrored, rear mirrored.
constexpr uint32_t probe_order[] = {0, 2, 1, 3};

// Each argument travels as a raw 32-bit word, so a float must go through bits() first; passing it
// directly would convert its value instead of keeping its bit pattern. A handle that the call
// creates comes back in v0.
kit::CallResult dynamics(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return slot_call(rdram, ctx, module_words::dynamics, slot, words);
}
kit::CallResult collision(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return slot_call(rdram, ctx, module_words::collision, slot, words);
}

/// Sets a body vector property by value.
void set_body_vector(uint8_t* rdram, trelic_context* ctx, uint32_t body, uint32_t code, Vec3 v) {
    dynamics(rdram, ctx, udyn_slot::set_body_vector, {body, code, bits(v.x), bits(v.y), bits(v.z)});
}

float scene_surface(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t scene =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene), scen::slot::scene_record);
    // The id is a signed byte and is widened to float because the collider parameter that receives
    // it is passed as float bits.
    return static_cast<float>(kit::guest_s8(rdram, scene + scen::scene_record::terrain_id));
}

/// The four corner probes: two pairs mirrored across the right axis.
void set_up_probes(uint8_t* rdram, trelic_context* ctx, uint32_t d, uint32_t shape_record) {
    const kit::GuestRecord s = module.cells(rdram);
    for (const uint32_t k : probe_order) {
        const uint32_t p = d + driver::probes + k * probe::size;
        // Indices 0 and 1 take the front offset, 2 and 3 the rear one, and odd indices flip x. For
        // example k = 3 starts from the rear offset, so (0.8, -1.5, 0) would become (-0.8, -1.5,
        // 0).
        Vec3 offset = load_vec3(rdram, s.address() + (k < 2 ? state::front_probe : state::rear_probe));
        if (k % 2 != 0) {
            offset.x = -offset.x;
        }
        store_vec3(rdram, p + probe::offset, offset);
        store_vec3(rdram, p + probe::contact, {0.0f, 0.0f, 0.0f});
        kit::guest_word(rdram, p + probe::enabled) = 1;
        // The segment is registered by the address of the probe inside the driver record, so its
        // offset, contact and enabled flag are filled in beforehand.
        collision(rdram, ctx, isct_slot::shape_add_segment, {shape_record, p});
    }
}

} // namespace

// Builds from the inside out: collision shape, dynamics collider around it, body around that, then
// callbacks, probes and starting state. The driver's pose, local velocity and display object are
// read here, so they must be set before the call.
TRELIC_FUNC void aimd_createBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);

    // Two handles are in play: shape is the collider that the dynamics part receives later, while
    // shape_record is the shape placed inside it, to which the probes are added.
    const uint32_t shape = collision(rdram, ctx, isct_slot::collider_create, {}).v0;
    const uint32_t shape_record = collision(rdram, ctx, isct_slot::shape_create, {shape}).v0;
    collision(rdram, ctx, isct_slot::collider_set_shape, {shape, shape_record});
    collision(rdram, ctx, isct_slot::collider_set_param, {shape, shape_transform_mode, bits(1.0f)});
    collision(rdram, ctx, isct_slot::collider_set_param, {shape, shape_second, bits(0.0f)});
    collision(rdram, ctx, isct_slot::collider_set_mask, {shape, shape_mask});
    collision(rdram, ctx, isct_slot::collider_set_param, {shape, shape_terrain, bits(scene_surface(rdram, ctx))});

    const uint32_t part = dynamics(rdram, ctx, udyn_slot::create_collider, {}).v0;
    dynamics(rdram, ctx, udyn_slot::set_collider_shape, {part, shape});
    dynamics(rdram, ctx, udyn_slot::mark_collider, {part});
    const uint32_t b = dynamics(rdram, ctx, udyn_slot::create_body, {part}).v0;

    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 10, bits(0.08f)});
    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 12, bits(0.0f)});
    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 14, bits(1.0f)});
    dynamics(rdram, ctx, udyn_slot::set_body_world, {b, kit::guest_word(rdram, game_settings::dynamics_world)});
    dynamics(rdram, ctx, udyn_slot::add_body_part, {b, part});
    const float size = s.f32(state::body_size);
    set_body_vector(rdram, ctx, b, body_size_vector, {size, size, size});

    const uint32_t velocity_callback = module.address_of(aimd_bodyVelocityCallback_offset);
    const uint32_t contact_callback = module.address_of(aimd_bodyContactCallback_offset);
    // The driver's address d is registered with each callback; aimd_bodyVelocityCallback takes it
    // as its second argument to find the car that belongs to the body. One velocity callback
    // serves both velocity kinds.
    dynamics(rdram, ctx, udyn_slot::set_body_callback, {b, body::velocity_kind_a, velocity_callback, d});
    dynamics(rdram, ctx, udyn_slot::set_body_callback,
             {b, body::step_kind, module.address_of(aimd_bodyStepCallback_offset), d});
    dynamics(rdram, ctx, udyn_slot::set_body_callback, {b, body::velocity_kind_b, velocity_callback, d});
    dynamics(rdram, ctx, udyn_slot::set_body_callback, {b, body::contact_kind, contact_callback, d});
    dynamics(rdram, ctx, udyn_slot::collider_set_callback, {part, 3, contact_callback, d});
    dynamics(rdram, ctx, udyn_slot::collider_set_callback, {part, 4, contact_callback, d});

    set_body_vector(rdram, ctx, b, body_second_vector, load_vec3(rdram, s.address() + state::body_vector));
    dynamics(rdram, ctx, udyn_slot::set_body_display_object, {b, r.u32(driver::display_object)});
    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 9, bits(3.0f)});
    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 11, bits(1.0f)});
    dynamics(rdram, ctx, udyn_slot::set_body_float, {b, 13, bits(0.0f)});
    // aimd_pushStateToBody takes the body handle from this field, so creation has to come first.
    r.set_u32(driver::body, b);

    set_up_probes(rdram, ctx, d, shape_record);

    dynamics(rdram, ctx, udyn_slot::set_collider_param, {part, collider_first, bits(0.0f)});
    dynamics(rdram, ctx, udyn_slot::set_collider_param, {part, collider_second, bits(0.3f)});
    // The pose matrix sits at the very start of the driver record, which is why d itself is passed
    // as the matrix address.
    dynamics(rdram, ctx, udyn_slot::set_body_matrix, {b, body::pose, d});
    set_body_vector(rdram, ctx, b, body::local_velocity, load_vec3(rdram, d + driver::local_velocity));
    // Unlike the local velocity, the starting angular velocity comes from the module's shared
    // state and not from this driver.
    set_body_vector(rdram, ctx, b, body::angular_velocity, load_vec3(rdram, s.address() + state::first_angular_velocity));
    dynamics(rdram, ctx, udyn_slot::sync_body, {b});
}

// Copies pose and velocities one way, from driver to body. The driver's values are the reference
// that aimd_bodyVelocityCallback later compares the body's against.
TRELIC_FUNC void aimd_pushStateToBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    const uint32_t b = r.u32(driver::body);
    // The plane constraint follows the car's own up vector and is set only while a wheel touches
    // the road; an airborne car skips it.
    if (touches_road(r, frame_time(rdram))) {
        dynamics(rdram, ctx, udyn_slot::set_body_plane_constraint, {b, d + driver::up, bits(1.0f), bits(1.0f)});
    }
    dynamics(rdram, ctx, udyn_slot::set_body_matrix, {b, body::pose, d});
    set_body_vector(rdram, ctx, b, body::previous_velocity, load_vec3(rdram, d + driver::previous_local_velocity));
    set_body_vector(rdram, ctx, b, body::local_velocity, load_vec3(rdram, d + driver::local_velocity));
    set_body_vector(rdram, ctx, b, body::previous_angular_velocity,
                    load_vec3(rdram, d + driver::previous_angular_velocity));
    set_body_vector(rdram, ctx, b, body::angular_velocity, load_vec3(rdram, d + driver::angular_velocity));
}

// Reads the body's velocities into scratch vectors, corrects them against the driver's values and
// writes them back.
TRELIC_FUNC void aimd_bodyVelocityCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t d = args.word(1);
    const kit::GuestRecord r(rdram, d);
    // The three 12-byte vectors take 36 of the 40 bytes reserved.
    kit::GuestStackFrame frame(ctx, 40);
    const uint32_t v = frame.reserve(12);
    const uint32_t w = frame.reserve(12);
    const uint32_t dw = frame.reserve(12);
    dynamics(rdram, ctx, udyn_slot::get_body_vector, {b, body::local_velocity, v});
    dynamics(rdram, ctx, udyn_slot::get_body_vector, {b, body::angular_velocity, w});
    // dw is how far the body's spin has moved away from the driver's; limiting this difference,
    // not the spin itself, leaves a car that is already turning unaffected.
    vec_sub(rdram, ctx, dw, w, d + driver::angular_velocity);
    const uint32_t changed = neighbours.call(rdram, ctx, state::motion_module, motn_slot::clamp_velocity_change,
                                       {dw, d + driver::angular_velocity, bits(1.0f), bits(4.0f)})
                                 .v0;
    // A zero result leaves w as read. Otherwise w is rebuilt from the limited difference: with a
    // driver rate of 2 and dw cut from 7 to 4, it becomes 6 instead of 9.
    if (changed != 0) {
        vec_add(rdram, ctx, w, d + driver::angular_velocity, dw);
    }
    if (touches_road(r, frame_time(rdram))) {
        // On the road the driver's own vertical speed, pitch and roll rates replace the body's.
        // The sideways and forward speeds and the third angular component, the turn about the
        // vertical axis, keep what the dynamics produced.
        kit::guest_put_f32(rdram, v + 8, r.f32(driver::vertical_velocity));
        kit::guest_put_f32(rdram, w, r.f32(driver::pitch_rate));
        kit::guest_put_f32(rdram, w + 4, r.f32(driver::roll_rate));
    }
    set_body_vector(rdram, ctx, b, body::local_velocity, load_vec3(rdram, v));
    set_body_vector(rdram, ctx, b, body::angular_velocity, load_vec3(rdram, w));
}

// Measures how far the car overlaps the road edge, moves it back by that amount, then either marks
// it destroyed or removes the velocity that points off the road.
TRELIC_FUNC void aimd_hitTrackEdge(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    // The flag is raised before the early returns, so it is set even if no overlap is found below.
    r.set_u8(driver::road_edge, 1);
    // q is the sign of the side the car is on, so the same formulas serve both edges; a car
    // exactly on the centre line counts as positive.
    const float q = r.f32(driver::track_lateral) >= 0.0f ? 1.0f : -1.0f;
    const uint32_t segment = segment_of(rdram, ctx, r.u32(driver::track_pos));
    // Without a segment there is no width or side vector to measure against, so the car is only
    // put into respawn state 1.
    if (segment == 0) {
        r.set_u16(driver::respawn_state, static_cast<uint16_t>(1));
        return;
    }
    // Distance from the car's centre to the nearer edge. With width 20 and lateral 0.8 it is 10 *
    // 0.2 = 2; beyond the edge, at lateral 1.1, it turns negative and is -1.
    const float room = 0.5f * kit::guest_f32(rdram, segment + tdta::segment::width) *
                       (1.0f - std::fabs(r.f32(driver::track_lateral)));
    const uint32_t side = segment + tdta::segment::side;
    // Half the car's reach across the road, with 2.0 as its half length. Driving parallel to the
    // road gives just the half width; standing square across it gives 2.0.
    const float extent = 2.0f * std::fabs(vec_dot(rdram, ctx, d + driver::forward, side)) +
                         s.f32(state::car_half_width) * std::fabs(vec_dot(rdram, ctx, d + driver::right, side));
    // Exact contact returns here, and so does a NaN, because any comparison with NaN is false.
    if (!(room < extent)) {
        return;
    }
    // Shifts the car inwards by exactly the overlap: room 1.5 and extent 2 move it 0.5 against q.
    // This happens before the speed test, so a destroyed car is moved as well.
    vec_add_scaled(rdram, ctx, d + driver::position, d + driver::position, -q * (extent - room), side);
    // Positive means moving towards the touched edge on either side: on the negative side a dot
    // product of -5 gives an outward speed of 5.
    const float outward = q * vec_dot(rdram, ctx, d + driver::world_velocity, side);
    if (outward > s.f32(state::edge_destroy_factor) * s.f32(state::speed_threshold_factor)) {
        // Only state 0 advances to 1, so a repeated hit does not restart a destruction already
        // under way.
        if (r.s16(driver::destroyed_state) == 0) {
            r.set_u16(driver::destroyed_state, static_cast<uint16_t>(1));
        }
        return;
    }
    // A car sliding along the edge or already heading inwards keeps its velocity; only its
    // position was corrected.
    if (!(outward > 0.0f)) {
        return;
    }
    // Cancels the outward part and keeps the speed along the road, which relies on side having
    // unit length.
    vec_add_scaled(rdram, ctx, d + driver::world_velocity, d + driver::world_velocity, -q * outward, side);
    vec_scale(rdram, ctx, d + driver::contact_direction, side, -q);
    // Flattening a tilted direction shortens it, so normalizing must follow: (0.8, 0, 0.6) becomes
    // (0.8, 0, 0) and then (1, 0, 0).
    kit::guest_put_f32(rdram, d + driver::contact_direction + 8, 0.0f);
    vec_normalize(rdram, ctx, d + driver::contact_direction, d + driver::contact_direction);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t inverse = frame.reserve(64);
    // The transpose of a pure rotation is its inverse, so it turns world vectors into the car's
    // frame. The local velocity has to be refreshed because that is the one aimd_pushStateToBody
    // sends to the body.
    mtx_transpose(rdram, ctx, inverse, d);
    mtx_rotate_vector(rdram, ctx, inverse, d + driver::local_velocity, d + driver::world_velocity);
}

} // namespace drivers_body_cpp

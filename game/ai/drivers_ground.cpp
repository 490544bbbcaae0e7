// Holding a driven AI car on the road: its matrix turns by its angular velocity (in
// three dimensions while it is quick or off the ground, else flat about its up axis),
// its track position follows its new place with the road-edge step where it comes
// close to an edge, and two probes 1.4 ahead of and behind its origin measure the
// clearance to the road, settle a probe that went below it, tilt the car to the slope
// and start the destruction of a car upside down or fallen through the road.
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace drivers_ground_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;

namespace {

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row_bytes = 16;
constexpr float probe_reach = 1.4f;
constexpr float probe_step_back = -2.8f;
constexpr float edge_distance = 2.0f;
constexpr float upside_down_clearance = 2.0f;
constexpr float deepest_settle = -3.0f;
constexpr int16_t fell_through_road = 2;
constexpr int16_t upside_down = 3;

void normalize_rows(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    for (uint32_t row = 0; row < 3; ++row) {
        vec_normalize(rdram, ctx, m + row * row_bytes, m + row * row_bytes);
    }
}

/// Local velocity = world velocity times the transposed rotation.
void local_from_world(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t transposed = frame.reserve(matrix_bytes);
    mtx_transpose(rdram, ctx, transposed, d);
    mtx_rotate_vector(rdram, ctx, transposed, d + driver::local_velocity, d + driver::world_velocity);
}

void translate_local(uint8_t* rdram, trelic_context* ctx, uint32_t d, float forward) {
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::translate, {d, bits(0.0f), bits(forward), bits(0.0f)});
}

/// Starts a destruction with `cause` unless one is under way.
void start_destruction(const kit::GuestRecord& r, int16_t cause) {
    if (r.s16(driver::destroyed_state) == 0) {
        r.set_u16(driver::destroyed_state, static_cast<uint16_t>(cause));
    }
}

/// Turns the matrix by the angular velocity over the frame, as a quaternion.
void turn_in_three_dimensions(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    const float n = vec_length(rdram, ctx, d + driver::angular_velocity);
    const double band_low = kit::guest_f64(rdram, module.address_of(state::still_band_low));
    const double band_high = kit::guest_f64(rdram, module.address_of(state::still_band_high));
    if (band_low < n && n < band_high) {
        return;
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes + 12);
    const uint32_t q = frame.reserve(matrix_bytes);
    const uint32_t axis = frame.reserve(12);
    vec_scale(rdram, ctx, axis, d + driver::angular_velocity, 1.0f / n);
    const float half = n * frame_time(rdram) * 0.5f;
    const float sine = math_call(rdram, ctx, math_slot::sin, half);
    const float cosine = math_call(rdram, ctx, math_slot::cos, half);
    const Vec3 a = load_vec3(rdram, axis);
    kit::GuestCall quaternion(rdram, ctx);
    slot_call(quaternion.word(q).single(a.x * sine).single(a.y * sine).single(a.z * sine).single(cosine),
              module_words::float_matrices, fmtx_slot::from_quat);
    mtx_transpose(rdram, ctx, q, q);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::mul_3x3, {q, d, q});
    normalize_rows(rdram, ctx, q);
    mtx_copy_rotation(rdram, ctx, d, q);
    mtx_transpose(rdram, ctx, q, q);
    mtx_rotate_vector(rdram, ctx, q, d + driver::local_velocity, d + driver::world_velocity);
}

} // namespace

TRELIC_FUNC void aimd_integrateOrientation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    if (r.u8(driver::stopped) != 0) {
        store_vec3(rdram, d + driver::angular_velocity, {0.0f, 0.0f, 0.0f});
        return;
    }
    const float u = r.f32(driver::forward_speed);
    if (u > s.f32(state::turn_3d_speed) || r.f32(driver::rear_clearance) != 0.0f ||
        r.f32(driver::front_clearance) != 0.0f) {
        turn_in_three_dimensions(rdram, ctx, d);
        return;
    }
    if (u > s.f32(state::flat_turn_speed) || r.f32(driver::target_speed) != 0.0f ||
        r.s16(driver::outside_control) == 0) {
        r.set_f32(driver::pitch_rate, 0.0f);
        r.set_f32(driver::roll_rate, 0.0f);
        const float angle = frame_time(rdram) * r.f32(driver::yaw_rate);
        slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate, {d, bits(angle), 'z'});
        normalize_rows(rdram, ctx, d);
        local_from_world(rdram, ctx, d);
    }
}

TRELIC_FUNC void aimd_afterMove(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    local_from_world(rdram, ctx, d);
    update_pos(rdram, ctx, d + driver::track_pos, 0.0f, d + driver::position);
    const uint32_t segment = segment_of(rdram, ctx, r.u32(driver::track_pos));
    // MENDED: a position off the track data read the width through a null segment; it
    // counts as at the edge, where the road-edge step sends such a car to its respawn.
    float edge = 0.0f;
    if (segment != 0) {
        edge = (1.0f - std::fabs(r.f32(driver::track_lateral))) * kit::guest_f32(rdram, segment + tdta::segment::width) *
               0.5f;
    }
    if (edge < edge_distance) {
        call_own(rdram, ctx, aimd_hitTrackEdge_offset, d);
    }
    call_own(rdram, ctx, aimd_followGround_offset, d);
}

TRELIC_FUNC void aimd_followGround(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    kit::GuestStackFrame frame(ctx, tdta::track_pos::size + 6 * 12);
    const uint32_t probe_pos = frame.reserve(tdta::track_pos::size);
    const uint32_t front_point = frame.reserve(12);
    const uint32_t front_up = frame.reserve(12);
    const uint32_t rear_point = frame.reserve(12);
    const uint32_t rear_up = frame.reserve(12);
    const uint32_t normal = frame.reserve(12);
    const uint32_t right = frame.reserve(12);
    kit::copy_guest_bytes(rdram, probe_pos, d + driver::track_pos, tdta::track_pos::size);
    const Vec3 origin = load_vec3(rdram, d + driver::position);

    translate_local(rdram, ctx, d, probe_reach);
    update_pos(rdram, ctx, probe_pos, 0.0f, d + driver::position);
    road_point(rdram, ctx, probe_pos, front_point, front_up);
    float front = r.f32(driver::position + 8) - kit::guest_f32(rdram, front_point + 8);
    translate_local(rdram, ctx, d, probe_step_back);
    update_pos(rdram, ctx, probe_pos, 0.0f, d + driver::position);
    road_point(rdram, ctx, probe_pos, rear_point, rear_up);
    float rear = r.f32(driver::position + 8) - kit::guest_f32(rdram, rear_point + 8);
    store_vec3(rdram, d + driver::position, origin);
    r.set_f32(driver::front_clearance, front);
    r.set_f32(driver::rear_clearance, rear);

    if (r.f32(driver::up + 8) < 0.0f && rear < upside_down_clearance) {
        start_destruction(r, upside_down);
        r.set_f32(driver::front_clearance, 0.0f);
        r.set_f32(driver::rear_clearance, 0.0f);
        return;
    }
    if (!(rear < 0.0f || front < 0.0f)) {
        return;
    }
    if (!(rear >= deepest_settle && front >= deepest_settle)) {
        start_destruction(r, fell_through_road);
        r.set_f32(driver::front_clearance, 0.0f);
        r.set_f32(driver::rear_clearance, 0.0f);
        return;
    }
    if (front >= 0.0f) {
        // Only the rear probe is below: lift by its depth and pitch the nose down.
        vec_copy(rdram, ctx, normal, rear_up);
        r.set_f32(driver::position + 8, r.f32(driver::position + 8) - rear);
        r.set_f32(driver::pitch_rate, r.f32(driver::pitch_rate) + s.f32(state::touch_down_pitch_gain) * rear);
        front = front - rear;
        rear = 0.0f;
        r.set_f32(driver::front_clearance, front);
        r.set_f32(driver::rear_clearance, rear);
    } else {
        vec_add(rdram, ctx, normal, front_up, rear_up);
        vec_normalize(rdram, ctx, normal, normal);
        r.set_f32(driver::position + 8,
                  (kit::guest_f32(rdram, front_point + 8) + kit::guest_f32(rdram, rear_point + 8)) * 0.5f);
        r.set_f32(driver::front_clearance, 0.0f);
        r.set_f32(driver::rear_clearance, 0.0f);
        r.set_f32(driver::pitch_rate, 0.0f);
        slot_call(rdram, ctx, module_words::utility, misc_slot::align_matrix_to_direction, {normal, d});
    }
    const float across = vec_dot(rdram, ctx, normal, d + driver::right);
    vec_add_scaled(rdram, ctx, right, d + driver::right, -across, normal);
    module.call(rdram, ctx, aimd_orientToAxisX_offset, {d, right});
    r.set_f32(driver::roll_rate, 0.0f);
    const float into = vec_dot(rdram, ctx, d + driver::world_velocity, normal);
    if (into < 0.0f) {
        const float correction =
            static_cast<float>(kit::guest_f64(rdram, module.address_of(state::into_road_gain)) * into);
        vec_add_scaled(rdram, ctx, d + driver::world_velocity, d + driver::world_velocity, correction, normal);
    }
    local_from_world(rdram, ctx, d);
}

} // namespace drivers_ground_cpp

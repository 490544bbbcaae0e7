// The car's posed parts: the rear axle and the front wheels (suspension, axle roll,
// steering, rolling), the body shell tilted on its springs by the driving forces with
// bumps from the road and a shake at speed, and the upright matrix that follows the
// direction of travel.
#include <cmath>

#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_pose_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

// The matrix module's rotate call takes its axis as a character code, so these letters are passed
// on as plain words.
constexpr uint32_t axis_x = 'x', axis_y = 'y', axis_z = 'z';
constexpr int32_t part_following_body = 5;
// For a car whose loaded_type is 11, cara_updateBodyPose gives part 5 the same matrix as the body,
// so that part tilts with the shell.
constexpr int32_t type_with_part_5 = 11;

void matrix_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> args) {
    kit::call_module_slot(rdram, ctx, words::float_matrices, slot, args);
}

// The angle has to be passed as a float, which the word list of matrix_call cannot do; hence the
// separately built call.
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, uint32_t axis) {
    kit::GuestCall(rdram, ctx).word(m).single(angle).word(axis).call_export(
        kit::guest_word(rdram, words::float_matrices), fmtx_slot::rotate);
}

// The slot called here is fmtx_slot::nop, so do not count on the offsets cara_animateWheels works
// out for it to move the matrix.
void translate_nothing(uint8_t* rdram, trelic_context* ctx, uint32_t m, float x, float y, float z) {
    kit::GuestCall(rdram, ctx).word(m).single(x).single(y).single(z).call_export(
        kit::guest_word(rdram, words::float_matrices), fmtx_slot::nop);
}

float misc_float(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    return kit::call_module_slot(rdram, ctx, words::utility, slot).f0;
}

float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    return kit::GuestCall(rdram, ctx).single(angle).call_export(kit::guest_word(rdram, words::utility),
                                                                misc_slot::wrap_angle).f0;
}

// Mind the order: target first, then the current value, then the rate. Both are plain floats, so a
// swap would compile unnoticed.
float approach(uint8_t* rdram, trelic_context* ctx, float target, float current, float rate) {
    return kit::GuestCall(rdram, ctx)
        .single(target)
        .single(current)
        .single(rate)
        .call_export(kit::guest_word(rdram, words::utility), misc_slot::approach_by_speed)
        .f0;
}

/// A wheel's suspension height; 0 for a car without wheel contacts.
float suspension(uint8_t* rdram, uint32_t wheel_set, uint32_t wheel) {
    // MENDED: a car with a chassis but no wheel contacts read the heights near address 0.
    return wheel_set == 0 ? 0.0f : kit::guest_f32(rdram, wheel_set + wheel_contact::size * wheel + wheel_contact::suspension);
}

} // namespace

// Builds three perpendicular unit vectors, 16 bytes apart, from the world velocity. A velocity of
// (0, -20, 0) gives (0, -1, 0) at m + 16, then (-1, 0, 0) at m and (0, 0, 1) at m + 32.
TRELIC_FUNC void cara_buildUprightMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const uint32_t m = car + car_record::upright_matrix;
    // The identity also supplies the up vector (0, 0, 1) at m + 32, which the first cross product
    // reads, so it must come before the vector steps.
    matrix_call(rdram, ctx, fmtx_slot::identity, {m});
    const uint32_t vectors = words::vectors;
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m + 16, car + car_record::world_velocity});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::cross, {m, m + 16, m + 32});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m, m});
    // The up vector is replaced by one perpendicular to the other two; on a slope it therefore
    // leans with the direction of travel.
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::cross, {m + 32, m, m + 16});
    kit::call_module_slot(rdram, ctx, vectors, fvec_slot::normalize, {m + 32, m + 32});
}

// Advances the stored spin angles, then rebuilds the joint matrices of the rear axle and both
// front wheels from their rest poses. Only the spins carry over between calls, so no error builds
// up in the matrices.
TRELIC_FUNC void cara_animateWheels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord type = type_of(rdram, c.s32(car_record::loaded_type));
    const uint32_t object = c.u32(car_record::display_object);
    // Only the low 16 bits of the result are the model id; they are compared with the type's three
    // ids.
    const uint32_t shown_model = kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_model, {object}).v0 & 0xFFFFu;
    bool own_model = false;
    for (uint32_t k = 0; k < 3; ++k) {
        own_model = own_model || type.u32(car_type::model_id + 4 * k) == shown_model;
    }
    // With some other model on the object the type's part numbers need not fit it, so nothing is
    // posed and the spins stay as they were.
    if (!own_model) {
        return;
    }
    const float dt = frame_time(rdram);
    float front, rear;
    // Direct spin takes a separate rate for front and rear, so the two can turn differently.
    // Otherwise both follow the car's own y velocity, negated: a negative y turns the wheels by a
    // positive angle.
    if (c.u8(car_record::direct_spin) != 0) {
        front = c.f32(car_record::direct_spin_front) * s.f32(state::direct_spin_factor) * dt;
        rear = c.f32(car_record::direct_spin_rear) * s.f32(state::direct_spin_factor) * dt;
    } else {
        front = rear = dt * -c.f32(car_record::local_velocity + 4) / s.f32(state::forward_velocity_divisor);
    }
    const double steer_a = kit::guest_f64(rdram, module.address_of(state::steer_factor_a));
    const double steer_b = kit::guest_f64(rdram, module.address_of(state::steer_factor_b));
    // The product is formed in double and narrowed once at the end; doing it in float could change
    // the last bits.
    const auto steering = static_cast<float>(-(steer_b * (steer_a * static_cast<double>(c.f32(car_record::steer)))));
    // A type with -1 here has no wheel parts to pose, and its spin angles are not advanced either.
    if (type.s32(car_type::wheel_part) == -1) {
        return;
    }
    // Braking locks the rear wheels only: rear_spin stops advancing while front_spin goes on
    // below.
    if (c.u8(car_record::brake_on) == 0) {
        c.set_f32(car_record::rear_spin, c.f32(car_record::rear_spin) + rear);
    }
    c.set_f32(car_record::rear_spin, wrap_angle(rdram, ctx, c.f32(car_record::rear_spin)));
    c.set_f32(car_record::front_spin, wrap_angle(rdram, ctx, c.f32(car_record::front_spin) + front));

    const float axle_offset = s.f32(state::rear_axle_offset);
    const float axle_angle = s.f32(state::rear_axle_angle);
    const float axle_factor = s.f32(state::rear_axle_factor);
    const uint32_t chassis = c.u32(car_record::chassis);
    const uint32_t wheel_set = c.u32(car_record::wheel_set);
    // The matrix calls take guest addresses, so the working matrix must lie in guest memory and
    // not in a C++ local.
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // Pass 0 is the rear axle, passes 1 and 2 are the front wheels. Passes 1 and 2 use wheel
    // contacts 0 and 1; the axle uses contacts 2 and 3.
    for (uint32_t k = 0; k < 3; ++k) {
        matrix_call(rdram, ctx, fmtx_slot::copy, {m, car + car_record::part_rest + matrix_bytes * k});
        if (chassis != 0) {
            matrix_call(rdram, ctx, fmtx_slot::mul, {m, m, chassis + chassis_record::matrix});
            const uint32_t geometry = kit::guest_word(rdram, chassis + chassis_record::geometry);
            const float ride = kit::guest_f32(rdram, geometry + chassis_record::ride_height);
            if (k > 0) {
                translate_nothing(rdram, ctx, m, 0.0f, 0.0f, ride + suspension(rdram, wheel_set, k - 1));
            } else {
                const float s2 = suspension(rdram, wheel_set, 2);
                const float s3 = suspension(rdram, wheel_set, 3);
                const float half_track = kit::guest_f32(rdram, geometry + chassis_record::half_track);
                // The axle leans by the height difference across the full track. With s2 = 0.1, s3
                // = 0.3 and half_track = 1, the angle is atan2(0.2, 2), and the height below is
                // the mean 0.2 plus ride. Equal heights give no roll.
                const float roll = kit::GuestCall(rdram, ctx)
                                       .single(s3 - s2)
                                       .single(2.0f * half_track)
                                       .call_export(kit::guest_word(rdram, words::scalar_math), math_slot::atan2)
                                       .f0;
                translate_nothing(rdram, ctx, m, axle_factor * axle_offset, 0.0f, (s2 + s3) * 0.5f + ride);
                rotate(rdram, ctx, m, axle_factor * axle_angle + roll, axis_y);
            }
        }
        if (k == 0) {
            if (axle_offset != 0.0f) {
                translate_nothing(rdram, ctx, m, axle_offset, 0.0f, 0.0f);
            }
            if (axle_angle != 0.0f) {
                rotate(rdram, ctx, m, axle_factor * axle_angle, axis_y);
            }
            // The rolling spin comes after the axle's tilt. Rotations about different axes do not
            // commute, so moving it would change the pose.
            rotate(rdram, ctx, m, c.f32(car_record::rear_spin), axis_x);
        } else {
            // Steering comes before rolling for the same reason: a front wheel has to roll about
            // its already steered axle.
            rotate(rdram, ctx, m, steering, axis_z);
            rotate(rdram, ctx, m, c.f32(car_record::front_spin), axis_x);
        }
        // The part numbers are three consecutive words in pass order. Only the first was tested
        // against -1, so a type with wheel parts must supply all three.
        const uint32_t part = type.u32(car_type::wheel_part + 4 * k);
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {object, part, m, part});
    }
}

// Returns one wheel's share of the roughness and may also raise the bump rate that args word 1
// points to. A rumble surface of kind 2 gives 0.125 + 0.5 = 0.625 for side 0, but 0.125 for side
// 1.
TRELIC_FUNC void cara_surfaceRoughness(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    uint32_t id = args.word(0);
    const uint32_t rate = args.word(1);
    const uint32_t side = args.word(2);
    // The "no surface" id is not a table index, so it must become entry 0 before surface_address
    // is used.
    if (id == surface::none) {
        id = 0;
    }
    float roughness = 0.0f;
    const uint16_t kind = kit::guest_u16(rdram, surface_address(id) + surface::kind);
    if (kind == 2 || kind == 3) {
        roughness += 0.125f;
    }
    if (id == surface::rumble && side == 0) {
        roughness += 0.5f;
        // The rate is only ever raised: a second rumble wheel leaves the 10 as it is.
        if (kit::guest_f32(rdram, rate) < 10.0f) {
            kit::guest_put_f32(rdram, rate, 10.0f);
        }
    }
    kit::return_single(ctx, roughness);
}

// Runs one bump swing for roll (side 1) or pitch (any other side). A phase of 0 is idle, its sign
// is the direction of the swing, and past 180 the swing ends. Each call moves the phase on by a
// step without frame time, so call it once per side and frame.
TRELIC_FUNC void cara_bumpOffset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_of(rdram, args.word(0));
    const uint32_t side = args.word(1) & 0xFFFFu;
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t wheel_set = c.u32(car_record::wheel_set);
    if (wheel_set == 0) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    const uint32_t phase_field = car_record::bump_phase + (side == 1 ? 0u : 4u);
    float phase = c.f32(phase_field);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t rate = frame.reserve(4);
    kit::guest_put_f32(rdram, rate, 1.0f);
    float rough = s.f32(state::base_roughness);
    // Only contacts 0 and 1 count. Two wheels on kind 2 add 0.25 to the base roughness.
    for (uint32_t w = 0; w < 2; ++w) {
        const uint32_t id = kit::guest_u16(rdram, wheel_set + wheel_contact::size * w + wheel_contact::surface_id);
        rough += module.call(rdram, ctx, cara_surfaceRoughness_offset, {id, rate, side}).f0;
    }
    const float speed = c.f32(car_record::speed);
    const float m = speed > 1.0f ? s.f32(state::bump_speed_factor) * speed : 0.0f;
    float offset = 0.0f;
    // At speed 30 and rate 1, a phase started at 1 goes 31, 61, 91, 121, 151, 181, and the next
    // call resets it to 0. At rate 10 it jumps to 301 at once and is reset on the next call.
    if (std::fabs(phase) > 180.0f) {
        phase = 0.0f;
    } else if (phase != 0.0f) {
        const float sign = phase > 0.0f ? 1.0f : -1.0f;
        phase += sign * (speed < 45.0f ? speed : 45.0f) * kit::guest_f32(rdram, rate);
        const float sine = kit::GuestCall(rdram, ctx)
                               .single(phase * s.f32(state::bump_phase_to_angle))
                               .call_export(kit::guest_word(rdram, words::scalar_math), math_slot::sin)
                               .f0;
        offset = (s.f32(state::bump_amplitude) - m) * rough * sine;
    } else {
        // At speed 1 or below, m and so p are 0. The second number is drawn only if the first
        // starts no bump: with uniform draws from 0 to 1 and p = 0.2, an upward start has chance
        // 0.2 and a downward one 0.8 * 0.2 = 0.16. The starting call still returns 0.
        const float p = m * rough * 4.0f;
        if (p > misc_float(rdram, ctx, misc_slot::random)) {
            phase = 1.0f;
        } else if (1.0f - p < misc_float(rdram, ctx, misc_slot::random)) {
            phase = -1.0f;
        }
    }
    c.set_f32(phase_field, phase);
    kit::return_single(ctx, offset);
}

// Works out target roll and pitch from acceleration and road bumps, eases the stored angles
// towards them, adds the shake and poses the body parts. The stored angles are both last frame's
// result and this frame's starting point.
TRELIC_FUNC void cara_updateBodyPose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t object = c.u32(car_record::display_object);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t w = frame.reserve(matrix_bytes);
    const uint32_t b = frame.reserve(matrix_bytes);
    matrix_call(rdram, ctx, fmtx_slot::copy, {w, car + car_record::world_matrix});
    // With tilting off, part 0 takes the plain world matrix, and the stored angles and bump phases
    // stay untouched.
    if (kit::guest_s32(rdram, global_address(globals_field::tilt_on)) == 0) {
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {object, 0, w, 0});
        matrix_call(rdram, ctx, fmtx_slot::copy, {car + car_record::body_world_matrix, w});
        return;
    }
    const float lateral = c.f32(car_record::local_accel);
    const float forward = c.f32(car_record::local_accel + 4);
    const auto roll_push = static_cast<float>(kit::guest_f64(rdram, module.address_of(state::roll_accel_factor)) *
                                              static_cast<double>(lateral) *
                                              static_cast<double>(c.f32(car_record::tilt_gain)));
    const auto pitch_push = static_cast<float>(kit::guest_f64(rdram, module.address_of(state::pitch_accel_factor)) *
                                               static_cast<double>(forward) *
                                               static_cast<double>(c.f32(car_record::tilt_gain + 4)));
    float roll = module.call(rdram, ctx, cara_bumpOffset_offset, {car, 1}).f0 - roll_push;
    float pitch = module.call(rdram, ctx, cara_bumpOffset_offset, {car, 0}).f0 + pitch_push;
    const float roll_limit = c.f32(car_record::tilt_limit);
    const float pitch_limit = c.f32(car_record::tilt_limit + 4);
    // The limit applies before the type's tilt_factor. With a limit of 4 and a factor of 0.5, a
    // roll of -6 becomes -4 and then -2.
    if (std::fabs(roll) > roll_limit) {
        roll = std::copysign(roll_limit, roll);
    }
    if (std::fabs(pitch) > pitch_limit) {
        pitch = std::copysign(pitch_limit, pitch);
    }
    const kit::GuestRecord type = type_of(rdram, c.s32(car_record::loaded_type));
    if (s.u8(state::stretch_mode) == 0) {
        roll *= type.f32(car_type::tilt_factor);
        pitch *= type.f32(car_type::tilt_factor);
    } else {
        // Only the targets are zeroed, so the body eases back to level through the approach calls
        // instead of snapping.
        roll = 0.0f;
        pitch = 0.0f;
    }
    c.set_f32(car_record::body_roll, approach(rdram, ctx, roll, c.f32(car_record::body_roll), c.f32(car_record::tilt_rate)));
    c.set_f32(car_record::body_pitch,
              approach(rdram, ctx, pitch, c.f32(car_record::body_pitch), c.f32(car_record::tilt_rate + 4)));
    const float speed = c.f32(car_record::speed);
    if (speed > 5.0f) {
        // The shake fades in between speeds 5 and 10. A shake_ramp of 0.2, for instance, would
        // give 0 at 5, 0.5 at 7.5 and 1 at 10, meeting the constant 1 without a jump.
        const float e = speed > 10.0f ? 1.0f : speed * s.f32(state::shake_ramp) - 1.0f;
        const float r1 = misc_float(rdram, ctx, misc_slot::random);
        const float r2 = misc_float(rdram, ctx, misc_slot::random);
        // The draw is centred by subtracting 0.5 and scaled by acceleration, so there is no shake
        // without acceleration. It goes into the stored angle, from which the next frame's
        // approach starts.
        c.set_f32(car_record::body_roll, c.f32(car_record::body_roll) + e * lateral * s.f32(state::shake_roll) * (r1 - 0.5f));
        c.set_f32(car_record::body_pitch,
                  c.f32(car_record::body_pitch) + forward * s.f32(state::shake_pitch) * (r2 - 0.5f) * e);
    }
    const uint32_t chassis = c.u32(car_record::chassis);
    if (chassis != 0) {
        matrix_call(rdram, ctx, fmtx_slot::mul, {b, car + car_record::body_rest, chassis + chassis_record::matrix});
    } else {
        matrix_call(rdram, ctx, fmtx_slot::copy, {b, car + car_record::body_rest});
    }
    rotate(rdram, ctx, b, c.f32(car_record::body_pitch), axis_x);
    rotate(rdram, ctx, b, c.f32(car_record::body_roll), axis_y);
    // Only body_world_matrix includes the world placement; the joints below are given b alone.
    matrix_call(rdram, ctx, fmtx_slot::mul, {car + car_record::body_world_matrix, w, b});
    const auto set_part = [&](uint32_t part) {
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {object, part, b, part});
    };
    set_part(type.u32(car_type::body_part));
    // The lamp part is posed only while the lights are on and the type has one; -1 means none.
    if (c.u8(car_record::lights_on) != 0 && type.s32(car_type::lamp_part) != -1) {
        set_part(type.u32(car_type::lamp_part));
    }
    if (c.s32(car_record::loaded_type) == type_with_part_5) {
        set_part(part_following_body);
    }
}

} // namespace car_pose_cpp

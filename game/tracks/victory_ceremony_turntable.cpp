// The ceremony's fixed camera, placed from the staging record, and the turning platform
// with the two cars on it: both built as a matrix through FMTX and handed on.
#include <bit>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/victory_ceremony.h"
#include "qev/translated_function.h"

namespace victory_ceremony_turntable_cpp {

using namespace game::tracks::victory_ceremony;
namespace kit = game::kit;
using kit::call_module_slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;

// Each frame builds two matrices on the guest stack, one for the camera and one for the turning
// objects, by applying steps in place to an identity. The camera's values come from the staging
// record that vict_entry chose, and so stay fixed, while the platform's angle is kept in a cell
// and grows with frame time. The platform and first car share one matrix; the second car takes it
// with one more turn. Matrix steps do not commute, so their order is part of the result.
constexpr uint32_t matrix_bytes = 64;
// The rotate slot takes its axis as a character code, so x, y and z are passed as 120, 121 and
// 122.
constexpr uint32_t axis_x = 'x', axis_y = 'y', axis_z = 'z';

uint32_t f(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Takes the angle as float bits, so a float cell can be read with u32 and passed on without
// conversion.
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t angle_bits, uint32_t axis) {
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::rotate, {matrix, angle_bits, axis});
}

TRELIC_FUNC void vict_placeCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord staging(rdram, s.u32(state::scene));
    kit::GuestStackFrame locals(ctx, matrix_bytes);
    const uint32_t m = locals.reserve(matrix_bytes);
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    // Starts at the point the camera looks at, so that the turns and the final step back are made
    // relative to it.
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
                     {m, staging.u32(scene::target), staging.u32(scene::target + 4), staging.u32(scene::target + 8)});
    rotate(rdram, ctx, m, staging.u32(scene::z_turn), axis_z);
    rotate(rdram, ctx, m, staging.u32(scene::y_turn), axis_y);
    // The x turn is negated, so it has to be read as a float and turned back into bits; the other
    // two pass straight through.
    rotate(rdram, ctx, m, f(-staging.f32(scene::x_turn)), axis_x);
    // Moves back along y by the distance: 300 gives a translation of (0, -300, 0). It follows the
    // turns so that the offset is carried round the target with them.
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
                     {m, f(0.0f), f(-staging.f32(scene::distance)), f(0.0f)});
    call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {s.u32(state::camera), m});
}

/// The platform angle after this frame's turn, brought back within the image's bounds
/// step by step (each step stored, as the game does).
void turn_platform(uint8_t* rdram, const kit::GuestRecord& s) {
    const float frame_time = kit::guest_f32(rdram, settings::frame_time);
    s.set_f32(state::platform_angle, s.f32(state::platform_angle) + frame_time * s.f32(state::turn_rate));
    // The step must be above zero or the loop would not end. With a bound of 180 and a step of
    // 360, an angle of 190 becomes -170. A loop, not a single subtraction, also brings back an
    // angle several turns past the bound after a long frame.
    while (s.f32(state::platform_angle) > s.f32(state::angle_upper_bound)) {
        s.set_f32(state::platform_angle, s.f32(state::platform_angle) - s.f32(state::wrap_step_down));
    }
    while (s.f32(state::platform_angle) < s.f32(state::angle_lower_bound)) {
        s.set_f32(state::platform_angle, s.f32(state::platform_angle) + s.f32(state::wrap_step_up));
    }
}

TRELIC_FUNC void vict_spinCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Advances the angle first, so the matrix below shows this frame's turn.
    turn_platform(rdram, s);
    kit::GuestStackFrame locals(ctx, matrix_bytes);
    const uint32_t m = locals.reserve(matrix_bytes);
    call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    rotate(rdram, ctx, m, s.u32(state::platform_angle), axis_z);
    call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix,
                     {s.u32(state::platform), 0, m});
    const uint32_t first = s.u32(state::cars), second = s.u32(state::cars + 4);
    // The first car is given the matrix before the next line turns it further in place; in the
    // other order it would take the second car's tilt.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set, {first, car_matrix_key, m, 0});
    rotate(rdram, ctx, m, s.u32(state::second_car_tilt), axis_y);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set, {second, car_matrix_key, m, 0});
    // Both updates follow both matrix settings, so each car is updated with its new placement.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {first});
    neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {second});
}

} // namespace victory_ceremony_turntable_cpp

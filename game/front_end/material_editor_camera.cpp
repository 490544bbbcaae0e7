// The editor's camera rig: its camera and start values, and the two behaviours the first
// controller drives while R is not held. The free camera flies along its own axes and
// turns by the stick without wrapping; the orbit camera turns about a pivot (its angles
// through the utility module's wrap and fold), looks at a point offset from the pivot
// and moves that point's height and its own distance. The stick's response is squared.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/car/camera.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace material_editor_camera_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace camm_key = game::car::camera::attribute;
namespace cont_slot = game::engine::controller::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace misc_slot = game::front_end::utility::slot;

// Keeps the editor's camera in a rig record and rebuilds its matrix on each update.
// medt_initCameraRig must run first, since it creates the camera that the updates write to; it
// ends with an update of its own. medt_updateCamera picks the free or the orbit routine from the
// mode cell, and both finish by handing the rig's matrix to the camera module. The free camera
// carries its position over in that matrix and keeps its angles in the module's cells, while the
// orbit camera derives the whole matrix from the yaw, pitch, distance, pivot and offset in the
// rig.
constexpr uint32_t matrix_bytes = 64;
constexpr float start_distance = 10.0f;
constexpr float start_height = 5.0f;
constexpr float start_back = -10.0f;

bool held(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_held, {0, mask}).v0 == 1;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t axis) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {0, axis}).f0;
}

/// The stick's turn this frame: squared, keeping its sign.
float turn(float s, float dt) {
    // Multiplying by the absolute value squares the size but keeps the sign: a stick value of 0.5
    // turns at 0.5 per second, -0.5 at -0.5, and 1.0 at 2.0.
    return 2.0f * std::fabs(s) * s * dt;
}

// The angle travels as a single-precision argument and returns in f0; the slot chooses between the
// utility module's wrap and fold.
float utility_angle(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float angle) {
    kit::GuestCall call(rdram, ctx);
    return call.single(angle).call_export(kit::guest_word(rdram, slot_words::utility), slot).f0;
}

void identity(uint8_t* rdram, trelic_context* ctx, uint32_t m) {
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
}

void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    // Arguments are passed as words, so the float goes over as its bit pattern: 1.0f must arrive
    // as 0x3F800000, where a numeric cast would send 1. The axis is passed as its character code.
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::rotate,
                          {m, std::bit_cast<uint32_t>(angle), static_cast<uint32_t>(axis)});
}

void translate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float x, float y, float z) {
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
                          {m, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)});
}

void set_camera_matrix(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& rig) {
    kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix,
                          {rig.u32(camera_rig::camera), rig.field_address(camera_rig::matrix)});
}

TRELIC_FUNC void medt_initCameraRig(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t rig_address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord rig(rdram, rig_address);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t camera = kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::create).v0;
    rig.set_u32(camera_rig::camera, camera);
    // In a variadic call floats are promoted to double, so the values are passed in double
    // precision, each after its key, and the end key closes the list.
    kit::GuestCall values(rdram, ctx, kit::GuestCall::Prototype::variadic);
    values.word(camera).word(camm_key::fov_y).double_precision(s.f32(state::camera_value_9));
    values.word(camm_key::near_plane).double_precision(1.0);
    values.word(camm_key::far_plane).double_precision(s.f32(state::camera_value_7)).word(camm_key::end);
    values.call_export(kit::guest_word(rdram, slot_words::camera), camm_slot::set_attributes);

    rig.set_f32(camera_rig::orbit_yaw, 0.0f);
    rig.set_f32(camera_rig::orbit_pitch, s.f32(state::initial_orbit_pitch));
    rig.set_f32(camera_rig::orbit_distance, start_distance);
    for (uint32_t i = 0; i < 3; ++i) {
        rig.set_f32(camera_rig::pivot + 4 * i, 0.0f);
        rig.set_f32(camera_rig::look_offset + 4 * i, 0.0f);
    }
    identity(rdram, ctx, rig.field_address(camera_rig::matrix));
    // The position is part of the matrix (0x08 + 4 * 12 = 0x38), so it has to be set after the
    // identity call, which would overwrite it. Only the free camera starts from these values; the
    // orbit update replaces the whole matrix.
    rig.set_f32(camera_rig::position + 4, start_back);
    rig.set_f32(camera_rig::position + 8, start_height);
    module.call(rdram, ctx, medt_updateCamera_offset, {rig_address});
}

// The rig's camera word is left as it was, so no update may follow until medt_initCameraRig has
// stored a new camera.
TRELIC_FUNC void medt_releaseCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord rig(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::destroy, {rig.u32(camera_rig::camera)});
}

TRELIC_FUNC void medt_updateCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t rig = kit::Arguments(rdram, ctx).word(0);
    // The mode is read on every call, so a change made in the GUI takes effect at the next update.
    const bool free_fly = module.cells(rdram).u32(state::camera_mode) != 0;
    module.call(rdram, ctx, free_fly ? medt_updateFreeCamera_offset : medt_updateOrbitCamera_offset, {rig});
}

TRELIC_FUNC void medt_updateFreeCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord rig(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = kit::guest_f32(rdram, globals::frame_time);
    // Speeds are in units per second: 20 plain, 400 with Z, 800 with L and 16000 with both.
    // Multiplying by the frame time below makes the step independent of the frame rate.
    float step = held(rdram, ctx, button::z) ? 400.0f : 20.0f;
    if (held(rdram, ctx, button::l)) {
        step *= 40.0f;
    }
    step *= dt;
    float dy = 0.0f;
    // Opposite buttons do not cancel out: B wins over A, C-left over C-right and C-up over C-down.
    if (held(rdram, ctx, button::b)) {
        dy = -step;
    } else if (held(rdram, ctx, button::a)) {
        dy = step;
    }
    float dx = 0.0f;
    if (held(rdram, ctx, button::c_left)) {
        dx = -step;
    } else if (held(rdram, ctx, button::c_right)) {
        dx = step;
    }
    float dz = 0.0f;
    if (held(rdram, ctx, button::c_up)) {
        dz = step;
    } else if (held(rdram, ctx, button::c_down)) {
        dz = -step;
    }
    // With R held the angles stay as they are and the step is zero, yet the matrix is still
    // rebuilt below from the kept angles and position.
    if (held(rdram, ctx, button::r)) {
        dx = dy = dz = 0.0f; // R hands the controls to the copies
    } else {
        // The free camera's angles are never wrapped.
        s.set_f32(state::free_camera_yaw, s.f32(state::free_camera_yaw) - turn(stick(rdram, ctx, 0), dt));
        s.set_f32(state::free_camera_pitch, s.f32(state::free_camera_pitch) - turn(stick(rdram, ctx, 1), dt));
    }

    // The matrix routines take guest addresses, so the scratch matrix lives on the guest stack,
    // not in a host variable.
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // Starting from identity leaves only this frame's step, turned by yaw and pitch, in elements
    // 12 to 14. Turning before moving is what makes the step follow the camera's own axes.
    identity(rdram, ctx, m);
    rotate(rdram, ctx, m, s.f32(state::free_camera_yaw), 'z');
    rotate(rdram, ctx, m, s.f32(state::free_camera_pitch), 'x');
    translate(rdram, ctx, m, dx, dy, dz);
    const kit::GuestRecord moved(rdram, m);
    // The old position is added here, before the copy below overwrites it in the rig.
    for (uint32_t i = 0; i < 3; ++i) {
        moved.set_f32(4 * (12 + i), moved.f32(4 * (12 + i)) + rig.f32(camera_rig::position + 4 * i));
    }
    for (uint32_t i = 0; i < 16; ++i) {
        rig.set_u32(camera_rig::matrix + 4 * i, moved.u32(4 * i));
    }
    set_camera_matrix(rdram, ctx, rig);
}

TRELIC_FUNC void medt_updateOrbitCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord rig(rdram, kit::Arguments(rdram, ctx).word(0));
    const float dt = kit::guest_f32(rdram, globals::frame_time);
    // k scales the height and distance moves: 1 plain, 20 with Z, 40 with L, 800 with both. R sets
    // it to 0, which also skips the turn and turns the moves at the end into additions of zero.
    float k = held(rdram, ctx, button::z) ? 20.0f : 1.0f;
    if (held(rdram, ctx, button::l)) {
        k *= 40.0f;
    }
    if (held(rdram, ctx, button::r)) {
        k = 0.0f;
    }
    if (k != 0.0f) {
        // The turn does not scale with k: Z and L speed up only the moves below.
        const float yaw = rig.f32(camera_rig::orbit_yaw) + turn(stick(rdram, ctx, 0), dt);
        rig.set_f32(camera_rig::orbit_yaw, utility_angle(rdram, ctx, misc_slot::wrap_angle, yaw));
        const float pitch = rig.f32(camera_rig::orbit_pitch) + turn(stick(rdram, ctx, 1), dt);
        rig.set_f32(camera_rig::orbit_pitch, utility_angle(rdram, ctx, misc_slot::fold_angle, pitch));
    }

    const float px = rig.f32(camera_rig::pivot), py = rig.f32(camera_rig::pivot + 4),
                pz = rig.f32(camera_rig::pivot + 8);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t eye = frame.reserve(matrix_bytes);
    const uint32_t target = frame.reserve(matrix_bytes);
    // The eye starts at the pivot, is turned by yaw and pitch, and then backs off along its own y
    // axis. With the pivot at the origin, both angles 0 and distance 10, it ends at (0, -10, 0).
    identity(rdram, ctx, eye);
    translate(rdram, ctx, eye, px, py, pz);
    rotate(rdram, ctx, eye, rig.f32(camera_rig::orbit_yaw), 'z');
    rotate(rdram, ctx, eye, -rig.f32(camera_rig::orbit_pitch), 'x');
    translate(rdram, ctx, eye, 0.0f, -rig.f32(camera_rig::orbit_distance), 0.0f);
    // The target is never rotated, so the look offset is measured along the world axes and does
    // not swing round with the yaw.
    identity(rdram, ctx, target);
    translate(rdram, ctx, target, px, py, pz);
    const kit::GuestRecord looked_at(rdram, target);
    for (uint32_t i = 0; i < 3; ++i) {
        looked_at.set_f32(4 * (12 + i), looked_at.f32(4 * (12 + i)) + rig.f32(camera_rig::look_offset + 4 * i));
    }
    // The result goes straight into the rig's matrix; the target is passed before the eye.
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::aim,
                          {rig.field_address(camera_rig::matrix), target, eye});

    // These act on the next frame's matrix.
    float v = 0.0f;
    if (held(rdram, ctx, button::c_up)) {
        v = 10.0f;
    } else if (held(rdram, ctx, button::c_down)) {
        v = -10.0f;
    }
    // Only the offset's z changes, so the point looked at rises or sinks while the pivot, and with
    // it the eye, stays put. At k = 1 this is 10 units per second, with Z 200.
    rig.set_f32(camera_rig::look_offset + 8, rig.f32(camera_rig::look_offset + 8) + dt * k * v);
    float w = 0.0f;
    // A shortens the distance and B lengthens it. A is tested first here, so it wins when both are
    // held, unlike in the free camera.
    if (held(rdram, ctx, button::a)) {
        w = -10.0f;
    } else if (held(rdram, ctx, button::b)) {
        w = 10.0f;
    }
    rig.set_f32(camera_rig::orbit_distance, rig.f32(camera_rig::orbit_distance) + dt * k * w);
    set_camera_matrix(rdram, ctx, rig);
}

} // namespace material_editor_camera_cpp

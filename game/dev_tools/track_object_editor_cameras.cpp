// The editor's frame: during a replay the pause module's update, otherwise one of the two
// cameras and the camera record given the result. The free camera flies along its own axes
// and turns by the stick; the track camera rides the track's path an eye's height above it,
// facing along the track with the stick's turn on top. R hands the free camera's controls
// to the selected item.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/car/camera.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/race/pause.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace track_object_editor_cameras_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace cont_slot = game::engine::controller::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace paus_slot = game::race::pause::slot;
namespace tdta_slot = game::tracks::track_data::slot;

// Each frame ends with one matrix, camera_matrix, handed to the camera record: tedt_update runs
// the camera routine that camera_mode names and then passes on whatever that cell holds. Both
// routines build their matrix in a temporary on the guest stack, turn it by yaw and then pitch,
// and copy it out as their last step, so an early return leaves the previous view standing. They
// share the editor's position, yaw and pitch: the free camera accumulates its own moves into them,
// while the track camera hands their addresses to the track module and keeps the stick's turn in
// two separate offsets.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 4 * 12; // row 3 of a matrix
constexpr float eye_height = 1.0f;

uint32_t controller_port(uint8_t* rdram) {
    return module.cells(rdram).u32(state::editor + editor::controller);
}

bool held(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_held, {controller_port(rdram), mask})
               .v0 != 0;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t axis) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick,
                                 {controller_port(rdram), axis})
        .f0;
}

bool gui_open(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::is_menu_visible).v0 != 0;
}

// The angle is the only argument, so it travels in a float register through single(). In rotate
// the matrix address comes first and the angle follows as its bits in a word.
float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    return kit::GuestCall(rdram, ctx)
        .single(angle)
        .call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::wrap_angle)
        .f0;
}

/// The stick's turn of a frame: its value squared with its sign, twice the frame time.
float turn(float v, float dt) {
    // Multiplying by the absolute value keeps the sign that a plain square would lose. Half
    // deflection turns a quarter as fast as full: v = 0.5 gives 0.5 radians a second, v = 1 gives
    // 2, and v = -0.5 gives -0.5.
    return 2.0f * v * std::fabs(v) * dt;
}

// The arguments go out as raw words, so callers must bit_cast floats; a plain conversion would
// send 1.0f as the integer 1 instead of 0x3F800000.
void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, slot, words);
}

void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    fmtx(rdram, ctx, fmtx_slot::rotate, {m, std::bit_cast<uint32_t>(angle), static_cast<uint32_t>(axis)});
}

TRELIC_FUNC void tedt_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (kit::guest_s16(rdram, globals::replay) != 0) {
        kit::GuestCall::call_with_words(rdram, ctx,
                                        kit::export_slot(rdram, s.u32(state::pause_module), paus_slot::update), {});
        // Leaving here also skips set_view_matrix below, so during a replay the editor does not
        // touch the camera record.
        return;
    }
    const int32_t camera_mode = s.s32(state::editor + editor::camera_mode);
    if (camera_mode == camera_mode::free) {
        module.call(rdram, ctx, tedt_updateFreeCamera_offset);
    } else if (camera_mode == camera_mode::track) {
        module.call(rdram, ctx, tedt_updateTrackCamera_offset);
    }
    // This runs even when the camera routine returned early or camera_mode is neither value; the
    // matrix of an earlier frame is then sent again.
    kit::call_module_slot(
        rdram, ctx, slot_words::camera, camm_slot::set_view_matrix,
        {s.u32(state::editor + editor::camera), module.address_of(state::editor + editor::camera_matrix)});
}

TRELIC_FUNC void tedt_updateFreeCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e = module.record(rdram, state::editor);
    const float dt = kit::guest_f32(rdram, globals::frame_time);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    // The test comes before the stick and buttons are read, so the camera holds still while R is
    // down. It also comes before the check for an open menu, so the selection routine is called
    // either way.
    if (held(rdram, ctx, button::r)) {
        module.call(rdram, ctx, tedt_moveSelection_offset);
        return;
    }
    // Speeds are in units a second scaled by the frame time, and the two factors combine: 20
    // plain, 400 with Z, 800 with L, 16000 with both. At dt = 0.05 that is a step of 1, 20, 40 or
    // 800.
    float speed = dt * 20.0f;
    if (held(rdram, ctx, button::z)) {
        speed *= 20.0f;
    }
    if (held(rdram, ctx, button::l)) {
        speed *= 40.0f;
    }
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // With the menu open the stick and movement buttons are ignored, but the matrix is still
    // rebuilt from the stored angles and position.
    if (!gui_open(rdram, ctx)) {
        const float ax = stick(rdram, ctx, 0);
        e.set_f32(editor::yaw, wrap_angle(rdram, ctx, e.f32(editor::yaw) - turn(ax, dt)));
        const float ay = stick(rdram, ctx, 1);
        e.set_f32(editor::pitch, wrap_angle(rdram, ctx, e.f32(editor::pitch) - turn(ay, dt)));
    }
    // Yaw must come before pitch, since rotations do not commute and the same two angles would
    // give another view. Both come before the translate, which then carries the move along the
    // turned axes.
    rotate(rdram, ctx, m, e.f32(editor::yaw), 'z');
    rotate(rdram, ctx, m, e.f32(editor::pitch), 'x');
    if (!gui_open(rdram, ctx)) {
        // A wins if both A and B are held, and the C pairs below resolve the same way. The axes
        // are independent and not normalised, so A with C-up covers about 1.41 times the distance
        // of A alone.
        if (held(rdram, ctx, button::a)) {
            y = speed;
        } else if (held(rdram, ctx, button::b)) {
            y = -speed;
        }
        if (held(rdram, ctx, button::c_left)) {
            x = -speed;
        } else if (held(rdram, ctx, button::c_right)) {
            x = speed;
        }
        if (held(rdram, ctx, button::c_up)) {
            z = speed;
        } else if (held(rdram, ctx, button::c_down)) {
            z = -speed;
        }
    }
    // The identity's translation is zero: row 3 becomes the move in world axes.
    fmtx(rdram, ctx, fmtx_slot::translate,
         {m, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)});
    const kit::GuestRecord moved(rdram, m);
    // Adding the old position turns the world-axis move into the new camera place. With both
    // angles zero, position (10, 0, 5) and y = 0.4 give (10, 0.4, 5).
    for (uint32_t i = 0; i < 3; ++i) {
        moved.set_f32(translation + 4 * i, e.f32(editor::position + 4 * i) + moved.f32(translation + 4 * i));
    }
    // Storing the sum back makes moves accumulate from frame to frame and keeps position equal to
    // the matrix's row 3.
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy,
                          {e.field_address(editor::position), m + translation});
    fmtx(rdram, ctx, fmtx_slot::copy, {e.field_address(editor::camera_matrix), m});
}

TRELIC_FUNC void tedt_updateTrackCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_word(rdram, slot_words::track_data) == 0) {
        return;
    }
    const kit::GuestRecord e = module.record(rdram, state::editor);
    const float dt = kit::guest_f32(rdram, globals::frame_time);
    kit::GuestStackFrame frame(ctx, matrix_bytes + 16);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t scratch = frame.reserve(16);
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    // L picks a higher base here instead of multiplying, yet the results match the free camera:
    // 20, 400 with Z, 800 with L, 16000 with both.
    float speed = held(rdram, ctx, button::l) ? 800.0f : 20.0f;
    if (held(rdram, ctx, button::z)) {
        speed *= 20.0f;
    }
    speed *= dt;
    const uint32_t locator = e.field_address(editor::track_locator);
    if (!gui_open(rdram, ctx)) {
        float d = 0.0f;
        if (held(rdram, ctx, button::a)) {
            d = speed;
        } else if (held(rdram, ctx, button::b)) {
            d = -speed;
        }
        // The order matters: the locator is advanced first, then converted to a world position,
        // and its distance is published last. The calls are made even when d is zero.
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::update_pos,
                              {locator, std::bit_cast<uint32_t>(d), 0});
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::cursor_to_world,
                              {scratch, locator, e.field_address(editor::position), 0});
        kit::guest_word(rdram, globals::track_camera_value) = e.u32(editor::track_distance);
        const float ax = stick(rdram, ctx, 0);
        // The turn is kept apart from yaw because smooth_heading is given yaw and pitch themselves
        // further down. The two are summed only for the rotation: a heading of 1.0 with an offset
        // of 0.5 looks along 1.5.
        e.set_f32(editor::track_yaw_offset, wrap_angle(rdram, ctx, e.f32(editor::track_yaw_offset) - turn(ax, dt)));
        const float ay = stick(rdram, ctx, 1);
        e.set_f32(editor::track_pitch_offset, wrap_angle(rdram, ctx, e.f32(editor::track_pitch_offset) - turn(ay, dt)));
    }
    const kit::GuestRecord eye(rdram, m);
    // Row 3 is filled before the rotations, unlike in the free camera, so this relies on rotate
    // leaving the translation alone.
    eye.set_f32(translation, e.f32(editor::position));
    eye.set_f32(translation + 4, e.f32(editor::position + 4));
    // The height goes into the matrix only. Adding it to position would raise the cursor for new
    // items too: at z = 5 the eye is at 6 and the cursor stays at 5.
    eye.set_f32(translation + 8, e.f32(editor::position + 8) + eye_height);
    if (!gui_open(rdram, ctx)) {
        // The heading is asked for after the locator has moved, so it belongs to this frame's
        // place. While the menu is open the stored yaw and pitch are reused.
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::smooth_heading,
                              {locator, e.field_address(editor::yaw), e.field_address(editor::pitch)});
    }
    rotate(rdram, ctx, m, e.f32(editor::yaw) + e.f32(editor::track_yaw_offset), 'z');
    rotate(rdram, ctx, m, e.f32(editor::pitch) + e.f32(editor::track_pitch_offset), 'x');
    fmtx(rdram, ctx, fmtx_slot::copy, {e.field_address(editor::camera_matrix), m});
}

} // namespace track_object_editor_cameras_cpp

// A free-camera view's creation and its flight: the stick turns it by the square of its
// deflection, A and B move it along its forward axis, the C buttons sideways and up, Z
// and L raise the speed; its place on the track follows it while a track is loaded, and
// its camera receives its matrix.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/car/camera.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace free_camera_view_flight_cpp {

using namespace game::dev_tools::free_camera_view;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace cont_slot = game::engine::controller::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace tdta_slot = game::tracks::track_data::slot;

constexpr uint32_t matrix_bytes = 64;
// Byte offset of element 12 in a 4x4 matrix of 32-bit floats: x, y and z of the translation sit at
// bytes 48, 52 and 56.
constexpr uint32_t translation_row = 4 * 12;

bool held(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t mask) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_held, {port, mask}).v0 != 0;
}

// Stick axis 0 feeds yaw and axis 1 pitch. The deflection comes back as a float, so it is read
// from f0, not from v0 as in held.
float axis(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t which) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {port, which}).f0;
}

float wrapped(uint8_t* rdram, trelic_context* ctx, float angle) {
    kit::GuestCall call(rdram, ctx);
    return call.single(angle).call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::wrap_angle).f0;
}

/// -1 when the first button is held, else +1 when the second is, else 0.
float pair(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t minus, uint32_t plus) {
    // The first button wins when both are held, and the second is then not even asked for: B with
    // A gives -1, so the view flies backward.
    if (held(rdram, ctx, port, minus)) {
        return -1.0f;
    }
    return held(rdram, ctx, port, plus) ? 1.0f : 0.0f;
}

// Needs a loaded track: both callers test the track_data word before calling. The point is the
// guest address of a vec3, not its values.
void locate(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& view, uint32_t point) {
    kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::update_pos,
                          {view.field_address(record::locator), 0, point});
}

TRELIC_FUNC void ufov_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const uint32_t start = args.word(1);
    // QUIRK: the allocation is used without a test, as the game does.
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, record::bytes);
    // With no track loaded the locator is not written below, so these zeros are what it holds.
    kit::engine_fill_memory(rdram, ctx, address, 0, record::bytes);
    const kit::GuestRecord view(rdram, address);
    view.set_f32(record::yaw, 0.0f);
    view.set_u32(record::port, port);
    view.set_f32(record::pitch, 0.0f);
    view.set_f32(record::reserved_24, 0.0f);
    // The start position is copied word by word, bits unchanged, so the view keeps no pointer to
    // the caller's vector.
    for (uint32_t i = 0; i < 3; ++i) {
        view.set_u32(record::position + 4 * i, kit::guest_word(rdram, start + 4 * i));
    }
    view.set_f32(record::reserved_30, 0.0f);
    view.set_u32(record::camera, kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::create).v0);
    // The locator is set up by init_pos first and only then moved to the start point.
    if (kit::guest_word(rdram, slot_words::track_data) != 0) {
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::init_pos,
                              {view.field_address(record::locator)});
        locate(rdram, ctx, view, start);
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void ufov_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord view(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t port = view.u32(record::port);
    const float dt = kit::guest_f32(rdram, globals::frame_time);

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});

    // Four speeds per unit of frame time: 20 plain, 400 with Z, 800 with L and 16000 with both. At
    // a frame time of 0.05 the plain speed gives a step of 1.
    float speed = held(rdram, ctx, port, button::z) ? 400.0f : 20.0f;
    if (held(rdram, ctx, port, button::l)) {
        speed *= 40.0f;
    }
    speed *= dt;

    const float x = axis(rdram, ctx, port, 0);
    const float y = axis(rdram, ctx, port, 1);
    // Multiplying by the absolute value squares the deflection but keeps its sign, which gives
    // fine control near the centre. With x = -0.5 and dt = 0.05, yaw grows by 2 * 0.05 * 0.25 =
    // 0.025 radians.
    view.set_f32(record::yaw, view.f32(record::yaw) - 2.0f * dt * x * std::fabs(x));
    view.set_f32(record::pitch, view.f32(record::pitch) - 2.0f * dt * y * std::fabs(y));
    // The wrapped angles are stored back, so they don't build up over many frames. Pitch is
    // wrapped like yaw and not clamped here, so the view can tip over the vertical.
    view.set_f32(record::yaw, wrapped(rdram, ctx, view.f32(record::yaw)));
    view.set_f32(record::pitch, wrapped(rdram, ctx, view.f32(record::pitch)));

    // Yaw goes in before pitch, and the order matters because rotations about different axes don't
    // commute. The call takes words, so the angle is passed as its float bits; a plain integer
    // cast would turn 1.5 into 1.
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::rotate,
                          {m, std::bit_cast<uint32_t>(view.f32(record::yaw)), static_cast<uint32_t>('z')});
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::rotate,
                          {m, std::bit_cast<uint32_t>(view.f32(record::pitch)), static_cast<uint32_t>('x')});

    const float forward = pair(rdram, ctx, port, button::b, button::a);
    const float side = pair(rdram, ctx, port, button::c_left, button::c_right);
    // Negated because pair gives -1 for its first button: C-up becomes +1, and z is up.
    const float vertical = -pair(rdram, ctx, port, button::c_up, button::c_down);
    // The matrix is already turned, so the step follows the view's own axes: x sideways, y
    // forward, z up. The axes are not normalised together: A with C-right covers about 1.41 times
    // a single button's step.
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::translate,
                          {m, std::bit_cast<uint32_t>(side * speed), std::bit_cast<uint32_t>(forward * speed),
                           std::bit_cast<uint32_t>(vertical * speed)});

    // The matrix started as identity, so its translation row holds only this frame's step. Adding
    // the old position makes it the new place, which is then copied back so that record and matrix
    // agree.
    const kit::GuestRecord moved(rdram, m);
    for (uint32_t i = 0; i < 3; ++i) {
        moved.set_f32(translation_row + 4 * i, moved.f32(translation_row + 4 * i) + view.f32(record::position + 4 * i));
    }
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy,
                          {view.field_address(record::position), m + translation_row});
    // Tested every frame, and after the copy, so that the locator follows the position just
    // reached and not the previous one.
    if (kit::guest_word(rdram, slot_words::track_data) != 0) {
        locate(rdram, ctx, view, view.field_address(record::position));
    }
    // Comes last because the matrix is complete only once the old position has been added.
    kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {view.u32(record::camera), m});
}

} // namespace free_camera_view_flight_cpp

// The helpers every 3D scene behind the menus shares: showing or hiding a preview car, and
// turning the current camera about a pivot by the scene's yaw and a pitch. The turn works on
// the camera's working matrix and ends by copying it into the matrix the camera module uses;
// the aim does the same from an unrotated start, so that the camera ends at exactly the yaw
// and pitch whatever turn it had. Angles are degrees; the image's factors make them radians.
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_camera_cpp {

using namespace game::front_end::selection;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
namespace fmtx = game::engine::float_matrices;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace camera_record = game::car::camera::record;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;

constexpr uint32_t matrix_bytes = 64;
using game::front_end::selection::scenes::copy;
using game::front_end::selection::scenes::current_camera;
using game::front_end::selection::scenes::rotate;
using game::front_end::selection::scenes::translate;

/// Turns `matrix` about the pivot (x, the camera's pivot height, z): the scene's yaw about z,
/// then `pitch` about x, each angle times its factor of the image.
void turn_about_pivot(uint8_t* rdram, trelic_context* ctx, uint32_t camera, uint32_t matrix, float x, float z,
                      float pitch, uint32_t yaw_factor, uint32_t pitch_factor, bool reset_rotation) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const float height = guest_f32(rdram, camera + camera_record::pivot_height);
    translate(rdram, ctx, matrix, -x, -height, -z);
    if (reset_rotation) {
        // Rows 0 to 2 of the rotation become the identity; the translation row and the
        // fourth column keep their values.
        for (uint32_t row = 0; row < 3; ++row) {
            for (uint32_t column = 0; column < 3; ++column) {
                guest_put_f32(rdram, matrix + 4 * (4 * row + column), row == column ? 1.0f : 0.0f);
            }
        }
    }
    rotate(rdram, ctx, matrix, s.f32(state::camera_yaw) * s.f32(yaw_factor), fmtx::axis::z);
    rotate(rdram, ctx, matrix, s.f32(pitch_factor) * pitch, fmtx::axis::x);
    translate(rdram, ctx, matrix, x, height, z);
}

TRELIC_FUNC void slct_turnCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The third and the fifth argument are passed by the scenes and not used.
    game::kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float z = args.single();
    args.single();
    const float pitch = args.single();
    const uint32_t camera = current_camera(rdram);
    const uint32_t working = camera + camera_record::work_matrix;
    turn_about_pivot(rdram, ctx, camera, working, x, z, pitch, state::turn_yaw_factor, state::turn_pitch_factor,
                     false);
    copy(rdram, ctx, camera + camera_record::view_matrix, working);
}

TRELIC_FUNC void slct_aimCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float z = args.single();
    const float pitch = args.single();
    const uint32_t camera = current_camera(rdram);
    const uint32_t working = camera + camera_record::work_matrix;
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t aimed = frame.reserve(matrix_bytes);
    copy(rdram, ctx, aimed, working);
    turn_about_pivot(rdram, ctx, camera, aimed, x, z, pitch, state::aim_yaw_factor, state::aim_pitch_factor, true);
    copy(rdram, ctx, working, aimed);
    copy(rdram, ctx, camera + camera_record::view_matrix, working);
}

TRELIC_FUNC void slct_setCarVisible(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Any index is taken: the callers pass 0 to 7.
    const uint32_t car = module.cells(rdram).u32(state::preview_cars + 4 * args.word(0));
    car_call(rdram, ctx, cara_slot::set, {car, static_cast<uint32_t>(cara_tag::shown), args.word(1), 0});
    car_call(rdram, ctx, cara_slot::update, {car});
}

static_assert(fmtx_slot::copy == 3 && fmtx_slot::rotate == 10 && fmtx_slot::translate == 11);
static_assert(cara_slot::set == 5 && cara_slot::update == 2 && cara_tag::shown == 27);
static_assert(fmtx::axis::z == 122 && fmtx::axis::x == 120);

} // namespace selection_camera_cpp

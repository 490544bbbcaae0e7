// The scene camera placed from the module's camera block: a pivot with its offset, a pivot
// height and two turn angles, each shifted and scaled by doubles of the image. The game does
// those sums in double precision from single-precision values, and the results go to the
// matrix module as singles again, so the order of the conversions is kept exactly.
#include "game/car/camera.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_place_camera_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace camm_slot = game::car::camera::slot;
namespace camm_attribute = game::car::camera::attribute;
namespace camera_record = game::car::camera::record;

constexpr uint32_t matrix_bytes = 64;

double image_double(uint32_t offset, uint8_t* rdram) {
    return kit::guest_f64(rdram, module.address_of(offset));
}
/// Component `k` of the pivot plus the same component of the offset, in single precision.
float shifted_pivot(const kit::GuestRecord& s, uint32_t pivot, uint32_t k) {
    return s.f32(pivot) + s.f32(state::camera_offset + 4 * k);
}

TRELIC_FUNC void slct_placeCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t camera = scenes::current_camera(rdram);
    const auto d = [rdram](uint32_t offset) { return image_double(offset, rdram); };

    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t unused = frame.reserve(matrix_bytes);
    const uint32_t placement = frame.reserve(matrix_bytes);
    // QUIRK: the game sets up two matrices and uses only the second.
    scenes::identity(rdram, ctx, unused);
    scenes::identity(rdram, ctx, placement);
    const double first = shifted_pivot(s, state::camera_pivot_x, 0);
    const double second = shifted_pivot(s, state::camera_pivot_z, 1);
    const double third = shifted_pivot(s, state::camera_pivot_third, 2);
    scenes::translate(rdram, ctx, placement, static_cast<float>(d(state::camera_x_shift) + first),
                      static_cast<float>(second - d(state::camera_y_shift)),
                      static_cast<float>(d(state::camera_z_shift_outer) + (d(state::camera_z_shift_inner) + third)));
    kit::guest_put_f32(
        rdram, camera + camera_record::pivot_height,
        static_cast<float>(d(state::camera_height_shift) + static_cast<double>(s.f32(state::camera_height))));
    slot_call(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {camera, placement});
    {
        kit::GuestCall attributes(rdram, ctx, kit::GuestCall::Prototype::variadic);
        attributes.word(camera).word(camm_attribute::fov_y).double_precision(d(state::camera_fov_y));
        attributes.word(camm_attribute::end);
        slot_call(attributes, rdram, slot_words::camera, camm_slot::set_attributes);
    }

    const uint32_t working = camera + camera_record::work_matrix;
    const uint32_t view = camera + camera_record::view_matrix;
    scenes::copy(rdram, ctx, working, view);
    const double angle_z = s.f32(state::camera_angle_z);
    const double angle_x = s.f32(state::camera_angle_x);
    scenes::rotate(rdram, ctx, working,
                   static_cast<float>(d(state::camera_angle_z_factor) * (d(state::camera_angle_z_offset) + angle_z)),
                   fmtx::axis::z);
    scenes::rotate(rdram, ctx, working,
                   static_cast<float>(d(state::camera_angle_x_factor) * (d(state::camera_angle_x_offset) + angle_x)),
                   fmtx::axis::x);
    scenes::translate(rdram, ctx, working, 0.0f, -kit::guest_f32(rdram, camera + camera_record::pivot_height), 0.0f);
    scenes::copy(rdram, ctx, view, working);
}

static_assert(camm_slot::set_view_matrix == 10 && camm_slot::set_attributes == 8);
static_assert(camm_attribute::fov_y == 9 && camm_attribute::end == 0);
static_assert(fmtx::axis::x == 120 && fmtx::axis::z == 122);

} // namespace selection_place_camera_cpp

// What follows a body's pose: its centre in world coordinates (the position itself when
// the centre offset is short enough to count as none, by the module's dead band of two
// doubles) and the display object's root matrix (the pose moved by the display offset).
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_body_frames_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace dobj = game::engine::display_objects;

TRELIC_FUNC void udyn_refreshBodyFrames(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const double length = kit::GuestRecord(rdram, address).f32(body::centre_offset_length);
    const double lower = kit::guest_f64(rdram, module.address_of(state::centre_offset_lower));
    const double upper = kit::guest_f64(rdram, module.address_of(state::centre_offset_upper));
    if (length > lower && length < upper) {
        vectors(rdram, ctx, fvec::slot::copy, {address + body::centre, address + body::position});
    } else {
        float_matrices(rdram, ctx, fmtx::slot::transform_point,
                       {address + body::pose, address + body::centre, address + body::centre_offset});
    }
}

TRELIC_FUNC void udyn_bodySyncDisplay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord b(rdram, address);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t shown = frame.reserve(matrix_bytes, 8);
    float_matrices(rdram, ctx, fmtx::slot::copy, {shown, address + body::pose});
    float_matrices(
        rdram, ctx, fmtx::slot::translate,
        {shown, b.u32(body::display_offset), b.u32(body::display_offset + 4), b.u32(body::display_offset + 8)});
    display_objects(rdram, ctx, dobj::slot::set_joint_matrix, {b.u32(body::display_object), 0, shown});
}

} // namespace dynamics_body_frames_cpp

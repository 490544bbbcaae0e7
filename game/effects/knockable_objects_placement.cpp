// The track's knockable objects placed: each becomes a display object of its type's
// model, at the given matrix and at the scale of the matrix's longest axis.
#include <bit>

#include "game/effects/knockable_objects.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace knockable_objects_placement_cpp {

using namespace game::effects::knockable_objects;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::set_key;
namespace fvec_slot = game::engine::vectors::slot;

TRELIC_FUNC void smak_createObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t type = args.word(0) & 0xFFu;
    const uint32_t matrix = args.word(1);
    // MENDED: a type above 3 was refused only after a display object had been taken,
    // which was then lost; the type is checked first.
    if (type >= type_count) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t h = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    if (static_cast<int32_t>(h) < 0 || h == no_object) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const auto id = static_cast<uint32_t>(module.cells(rdram).s16(state::model_ids + 2 * type));
    // These references are never given back.
    kit::engine_asset_acquire(rdram, ctx, model_type, id);
    float scale = 0.0f;
    for (uint32_t row = 0; row < 3; ++row) {
        const float length =
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::length, {matrix + 16 * row}).f0;
        // A later row wins only when strictly longer.
        if (row == 0 || length > scale) {
            scale = length;
        }
    }
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {h, id});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {h, 0, matrix});
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(h)
        .signed_word(dobj_key::scaled_radius)
        .double_precision(static_cast<double>(scale))
        .signed_word(dobj_key::end)
        .call_export(kit::guest_word(rdram, module_words::display_objects), dobj_slot::set);
    kit::return_unsigned(ctx, h);
}

TRELIC_FUNC void smak_getModelId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t type = kit::Arguments(rdram, ctx).word(0) & 0xFFu;
    kit::return_signed(ctx, type < type_count ? module.cells(rdram).s16(state::model_ids + 2 * type) : 0);
}

} // namespace knockable_objects_placement_cpp

// A bubble's life: it grows linearly from nothing to its full scale over its lifetime,
// shows model 14 and fades in the part past the late share, and is hidden at its end;
// before each draw its object's callback sets the emitter's colour with its alpha.
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/bubbles.h"
#include "qev/translated_function.h"

namespace bubbles_life_cpp {

using namespace game::world::bubbles;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// The share f of the lifetime gone by drives both the scale and the fade. The joint matrix is
// rebuilt from identity on each call, so no error builds up in it. The alpha written here is what
// bubl_setColour reads.
TRELIC_FUNC void bubl_stepBubble(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t object = b.u32(bubble::object);
    const float now = kit::guest_f32(rdram, game_clock);
    const float start = b.f32(bubble::start_time);
    const float lifetime = b.f32(bubble::lifetime);
    // The comparison is strict: with a start of 10 and a lifetime of 2, a clock of 12 still draws
    // the bubble at f = 1, full scale and alpha 0, and the first later clock ends it.
    if (now > start + lifetime) {
        b.set_u32(bubble::live, 0);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::clear_flags, {object, shown_flag});
        return;
    }
    const float f = (now - start) / lifetime;
    if (f > module.cells(rdram).f32(state::late_share)) {
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object, late_model});
        // The slope gives 0.5 at f = 0.8 and 0 at f = 1. Before the late share alpha is left as it
        // was.
        b.set_f32(bubble::alpha, (1.0f - f) * 2.5f);
    }
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    kit::GuestCall scale(rdram, ctx);
    const float s = b.f32(bubble::full_scale) * f;
    scale.word(m).single(s).single(s).single(s);
    scale.call_export(kit::guest_word(rdram, module_words::float_matrices), fmtx_slot::scale);
    // Byte 48 starts the matrix's translation row. It is written after the scale call, so the
    // position goes in unscaled.
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, m + 48 + 4 * k, b.f32(bubble::position + 4 * k));
    }
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
}

// The three colour parts come from the emitter and alpha from the bubble, so bubbles of one
// emitter share a colour while each fades by its own age.
TRELIC_FUNC void bubl_setColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord e(rdram, b.u32(bubble::emitter));
    kit::GuestCall colour(rdram, ctx);
    colour.single(e.f32(emitter::colour))
        .single(e.f32(emitter::colour + 4))
        .single(e.f32(emitter::colour + 8))
        .single(b.f32(bubble::alpha));
    colour.call_export(kit::guest_word(rdram, module_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

} // namespace bubbles_life_cpp

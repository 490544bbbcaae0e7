// The explosion table: a spawn takes the first free slot for a new instance of effect 3
// placed and sized by its position and radius, with the shared sound started again; the
// frame's pass frees the slots whose instance has ended; the distance query answers the
// nearest live explosion's edge.
#include <bit>

#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"

namespace explosions_slots_cpp {

using namespace game::world::explosions;
namespace kit = game::kit;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
using Prototype = kit::ArgumentLayout::Prototype;

// Keeps the explosions in twenty fixed slots of guest memory, where a negative handle alone marks
// a slot free. A spawn claims the lowest free slot, the update asks the particle effects about
// each claimed slot and releases the ended ones, and the distance query only reads. The update is
// the only routine here that releases a live slot, so without regular calls the table fills up and
// further spawns are dropped.
kit::GuestRecord slot_record(uint8_t* rdram, uint32_t i) {
    return module.record(rdram, state::table + i * explosion::bytes);
}

// The instance is started first, then given its parameters, then restarted, and the sound comes
// last. Nothing is returned, so the caller cannot tell a dropped explosion from a started one.
TRELIC_FUNC void expl_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t position = args.word(0);
    // Kept as raw bits so the slot receives the argument's exact word; the same bits are read as a
    // float further down for the effect's scale.
    const uint32_t radius_bits = args.word(1);
    // One past the last index stands for "none free", since real slots are 0 to 19.
    uint32_t free = slot_count;
    for (uint32_t i = 0; i < slot_count; ++i) {
        if (slot_record(rdram, i).s32(explosion::handle) < 0) {
            free = i;
            break;
        }
    }
    if (free == slot_count) {
        return; // all twenty live: this one is dropped
    }
    const kit::GuestRecord e = slot_record(rdram, free);
    const auto handle = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::start, {effect_id}).v0);
    // Stored before it is tested: a failed start returns a negative handle, which is itself the
    // free mark, so the slot stays available without any cleanup.
    e.set_s32(explosion::handle, handle);
    if (handle < 0) {
        return;
    }
    e.set_u32(explosion::radius, radius_bits);
    for (uint32_t c = 0; c < 3; ++c) {
        e.set_u32(explosion::position + 4 * c, kit::guest_word(rdram, position + 4 * c));
    }
    const double radius = std::bit_cast<float>(radius_bits);
    // The argument list is the handle, then keys each followed by exactly the values that key
    // takes, then the end key. Floats go in as doubles because C promotes them in variadic calls.
    // A missing or extra value would make the callee read the following values as keys.
    kit::GuestCall set(rdram, ctx, Prototype::variadic);
    set.signed_word(handle).word(effect_key::position);
    for (uint32_t c = 0; c < 3; ++c) {
        set.double_precision(e.f32(explosion::position + 4 * c));
    }
    set.word(effect_key::scale).double_precision(radius).double_precision(radius).double_precision(radius);
    set.word(effect_key::draw_callback).word(module.address_of(expl_resetColour_offset)).word(0);
    // The player count is compared as signed: 0 or 1 gives 0, and 2 or more gives 1.
    set.word(effect_key::split_screen).word(kit::guest_s32(rdram, players) >= 2 ? 1u : 0u);
    set.word(effect_key::end);
    set.call_export(kit::guest_word(rdram, module_words::particle_effects), upfx_slot::set_params);
    // Comes after the parameters, so the instance is already placed and scaled when it restarts.
    kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::restart,
                          {static_cast<uint32_t>(handle)});
    const float level =
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    // One handle for every explosion: a new one starts the sound on it again.
    kit::GuestCall(rdram, ctx)
        .word(module.address_of(state::sound_handle))
        .word(sound_id)
        .word(sound_level)
        .single(level)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, module_words::sound_manager), sndm_slot::play_handle);
}

// Reached by address rather than by a direct call: the spawn hands it to the effect as its draw
// callback. It sets all four fill colour components to 1.0.
TRELIC_FUNC void expl_resetColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestCall(rdram, ctx)
        .single(1.0f)
        .single(1.0f)
        .single(1.0f)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, module_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

TRELIC_FUNC void expl_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, 4);
    // The answer is written through a guest address, so it needs a word on the guest stack. That
    // one word serves every slot and is therefore cleared before each query.
    const uint32_t active = frame.reserve(4);
    for (uint32_t i = 0; i < slot_count; ++i) {
        const kit::GuestRecord e = slot_record(rdram, i);
        if (e.s32(explosion::handle) < 0) {
            continue;
        }
        kit::guest_word(rdram, active) = 0; // an instance the effects do not answer for has ended
        kit::GuestCall(rdram, ctx, Prototype::variadic)
            .word(e.u32(explosion::handle))
            .word(effect_key::active)
            .word(active)
            .word(effect_key::end)
            .call_export(kit::guest_word(rdram, module_words::particle_effects), upfx_slot::get_params);
        if (kit::guest_word(rdram, active) == 0) {
            e.set_s32(explosion::handle, -1); // its position and radius stay
        }
    }
}

// Returns 1 when at least one explosion is live and 0 otherwise. The distance is 0.0 both when
// none is live and when the point is inside one, so callers need the return value to tell these
// apart.
TRELIC_FUNC void expl_nearestDistance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t point = args.word(0);
    const uint32_t out = args.word(1);
    // The output also holds the running minimum. It must not overlap the point, whose coordinates
    // are read again for each live slot after this write.
    kit::guest_put_f32(rdram, out, 0.0f);
    uint32_t found = 0;
    for (uint32_t i = 0; i < slot_count; ++i) {
        const kit::GuestRecord e = slot_record(rdram, i);
        if (e.s32(explosion::handle) < 0) {
            continue;
        }
        const float dx = kit::guest_f32(rdram, point) - e.f32(explosion::position);
        const float dy = kit::guest_f32(rdram, point + 4) - e.f32(explosion::position + 4);
        const float dz = kit::guest_f32(rdram, point + 8) - e.f32(explosion::position + 8);
        const float d = kit::GuestCall(rdram, ctx)
                            .single((dy * dy + dx * dx) + dz * dz)
                            .call_export(kit::guest_word(rdram, module_words::scalar_math), math_slot::sqrt)
                            .f0;
        const float radius = e.f32(explosion::radius);
        // Distance to the surface, not the centre: radius 50 at distance 80 gives 30, while radius
        // 50 at distance 20 gives 0.
        const float edge = radius > d ? 0.0f : d - radius;
        // The first live slot must replace the initial 0.0 whatever its edge is; otherwise that
        // 0.0 would beat every real distance.
        if (found == 0 || kit::guest_f32(rdram, out) > edge) {
            kit::guest_put_f32(rdram, out, edge);
        }
        found = 1;
    }
    kit::return_unsigned(ctx, found);
}

} // namespace explosions_slots_cpp

// The atmosphere zones' answer: the first sphere (from the list's head) that holds the
// position gives its atmosphere, the far side's for a two-way gate, the near side's
// otherwise, and its id.
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/environment_zones.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace environment_zones_atmosphere_cpp {

using namespace game::world::environment_zones;
namespace kit = game::kit;
namespace fvec_slot = game::engine::vectors::slot;
namespace scen_slot = game::world::scene::slot;

// When spheres overlap, the zone added last wins, because nodes are pushed at the head and the
// walk stops at the first hit. A miss returns 0 and leaves both outputs as they were.
TRELIC_FUNC void envm_findZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t position = args.word(0);
    const uint32_t out = args.word(1);
    const uint32_t id_out = args.word(2);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t d = frame.reserve(12);
    for (uint32_t node = module.cells(rdram).u32(state::zones); node != 0;) {
        const kit::GuestRecord n(rdram, node);
        const uint32_t g = n.u32(zone::gate);
        // `d` is the offset between centre and position. Its direction does not matter for the
        // length, but the sign of the plane test below depends on this operand order.
        kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::sub, {d, g + gate::centre, position});
        const float distance_sq = kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::length_sq, {d}).f0;
        // Squared lengths are compared, so no root is needed: a radius of 10 holds a distance_sq
        // of 100 but not 101.
        const float radius = kit::guest_f32(rdram, g + gate::radius);
        // On the sphere counts as inside.
        if (!(radius * radius < distance_sq)) {
            const float side =
                kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::dot, {g + gate::normal, d}).f0;
            // Both conditions are needed for atmosphere_b. A position exactly on the plane gives
            // side 0 and takes atmosphere_a, as does any position at a one-way gate.
            const bool far_side = side > 0.0f && kit::guest_word(rdram, g + gate::two_way) != 0;
            const uint32_t source = n.u32(far_side ? zone::atmosphere_b : zone::atmosphere_a);
            kit::call_module_slot(rdram, ctx, module_words::scene, scen_slot::copy_atmosphere, {out, source});
            // The id is a single byte, so the caller's other bytes around id_out stay untouched.
            kit::guest_put_u8(rdram, id_out, n.u8(zone::id));
            kit::return_unsigned(ctx, 1);
            return;
        }
        node = n.u32(zone::next);
    }
    kit::return_unsigned(ctx, 0);
}

} // namespace environment_zones_atmosphere_cpp

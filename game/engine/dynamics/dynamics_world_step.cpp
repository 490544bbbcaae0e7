// The frame of one world step: the pre-step pass (relative transforms, display sync,
// kinematic velocities), the simulation proper, the post-step pass (each body's and
// object's end of step), and the bounds refresh the simulation runs first.
#include "game/engine/dynamics/dynamics_calls.h"
#include "qev/translated_function.h"

namespace dynamics_world_step_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;

namespace {

/// The i-th entry of a world list whose count is the s32 at `count_field`, read again at
/// every turn (a callback may change the list).
template <typename Visit>
void each_member(const kit::GuestRecord& w, uint32_t list, uint32_t count_field, Visit visit) {
    for (int32_t i = 0; i < w.s32(count_field); ++i) {
        visit(w.u32(list + 4u * static_cast<uint32_t>(i)));
    }
}

} // namespace

TRELIC_FUNC void udyn_worldStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t w = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, udyn_worldPreStep_offset, {w});
    module.call(rdram, ctx, udyn_worldSimulate_offset, {w});
    module.call(rdram, ctx, udyn_worldPostStep_offset, {w});
}

TRELIC_FUNC void udyn_worldPreStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord w(rdram, kit::Arguments(rdram, ctx).word(0));
    each_member(w, world::bodies, world::body_count, [&](uint32_t b) {
        publish_body_pose(rdram, ctx, b);
    });
    each_member(w, world::objects, world::object_count, [&](uint32_t o) {
        module.call(rdram, ctx, udyn_relativeTransform_offset,
                    {o + kinematic::relative, o + kinematic::pose, o + kinematic::previous_pose});
        module.call(rdram, ctx, udyn_objectUpdateVelocity_offset, {o, bits(time_step(rdram))});
    });
}

TRELIC_FUNC void udyn_worldPostStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord w(rdram, kit::Arguments(rdram, ctx).word(0));
    each_member(w, world::bodies, world::body_count,
                [&](uint32_t b) { module.call(rdram, ctx, udyn_bodyEndStep_offset, {b}); });
    each_member(w, world::objects, world::object_count,
                [&](uint32_t o) { module.call(rdram, ctx, udyn_objectEndStep_offset, {o}); });
}

TRELIC_FUNC void udyn_worldUpdateBounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord w(rdram, kit::Arguments(rdram, ctx).word(0));
    each_member(w, world::bodies, world::body_count, [&](uint32_t address) {
        const kit::GuestRecord b(rdram, address);
        // The margin covers this step's reach and the last one's, whichever is larger.
        const float previous = b.f32(body::previous_reach);
        const float reach = b.f32(body::reach);
        b.set_f32(body::previous_reach, reach);
        const float margin = previous > reach ? previous : reach;
        b.set_f32(body::swept_margin, margin);
        module.call(rdram, ctx, udyn_sphereFromBox_offset,
                    {address + body::sphere, address + body::start_position, address + body::position, bits(margin)});
        if (b.s32(body::mode) != -1) {
            b.set_s32(body::mode, 0);
        }
    });
    each_member(w, world::objects, world::object_count, [&](uint32_t o) {
        module.call(rdram, ctx, udyn_sphereFromBox_offset,
                    {o + kinematic::sphere, o + kinematic::previous_position, o + kinematic::position,
                     kit::GuestRecord(rdram, o).u32(kinematic::radius)});
    });
}

} // namespace dynamics_world_step_cpp

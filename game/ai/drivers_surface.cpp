// What a near AI car drives over: the segment it moved along this frame is tested against
// the display objects (its own left out) and then the terrain, and the surface it met may
// start a knockable object's effect at the car's speed.
#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace drivers_surface_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace scen = game::world::scene;

namespace {

constexpr uint32_t surface_bits = 0x00FFFFFFu;

/// The segment's two ends as six floats, then the three result words.
void add_segment(kit::GuestCall& call, Vec3 from, Vec3 to) {
    call.single(from.x).single(from.y).single(from.z).single(to.x).single(to.y).single(to.z);
}

} // namespace

TRELIC_FUNC void aimd_surfaceEffects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    const Vec3 from = load_vec3(rdram, d + driver::previous_position);
    if (from.x == 0.0f && from.y == 0.0f && from.z == 0.0f) {
        return;
    }
    const Vec3 to = load_vec3(rdram, d + driver::position);
    const uint32_t object = r.u32(driver::display_object);
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t results = frame.reserve(12);

    // The car's own object would be the first thing the segment meets.
    const uint32_t flags = slot_call(rdram, ctx, module_words::display_objects, dobj_slot::get_flags, {object}).v0;
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_flags, {object, 0});
    kit::GuestCall objects(rdram, ctx);
    add_segment(objects, from, to);
    objects.word(results).word(results + 4).word(results + 8);
    const int32_t object_hits =
        static_cast<int32_t>(slot_call(objects, module_words::display_objects, dobj_slot::collide_segment).v0);
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_flags, {object, flags});

    uint32_t effect = 0;
    if (object_hits > 0) {
        const uint32_t surface = kit::guest_word(rdram, kit::guest_word(rdram, results));
        effect = slot_call(rdram, ctx, module_words::knockables, smak_slot::register_display_object, {surface & surface_bits}).v0;
    } else {
        const uint32_t scene =
            game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene), scen::slot::scene_record);
        kit::GuestCall terrain(rdram, ctx);
        terrain.word(static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s8(rdram, scene + scen::scene_record::terrain_id))));
        add_segment(terrain, from, to);
        terrain.word(results).word(results + 4).word(results + 8);
        const int32_t terrain_hits =
            static_cast<int32_t>(slot_call(terrain, module_words::terrain, terr_slot::query_segment_placements).v0);
        if (terrain_hits <= 0) {
            return;
        }
        const uint32_t surface = kit::guest_word(rdram, kit::guest_word(rdram, results));
        effect = slot_call(rdram, ctx, module_words::knockables, smak_slot::register_terrain_object, {surface & surface_bits}).v0;
    }
    if (effect != 0) {
        slot_call(rdram, ctx, module_words::knockables, smak_slot::hit, {effect, d + driver::world_velocity, 0});
    }
}

} // namespace drivers_surface_cpp

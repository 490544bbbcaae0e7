// skid's start and stop: the entry registers the exports, holds texture 440 and lays out
// the ring and the trail pool empty; shutdown gives the texture back.
#include "game/effects/skid_marks.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::skid_marks {

// Binds the routine table, code size and exports into the one object through which both routines
// reach the module's memory. The entry must run before trails or points are used, because starting
// a trail tests its free flag and reusing a point follows its links. Shutdown gives up the texture
// and leaves the cells as they stand.
const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::skid_marks

namespace skid_marks_module_cpp {

using namespace game::effects::skid_marks;
namespace kit = game::kit;

TRELIC_FUNC void skid_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::engine_asset_acquire(rdram, ctx, texture_type, texture_id);
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::write_index, 0);
    // Equal start times make skid_startTrail's <= test pick the last free record, so the first
    // start after load takes the highest-numbered trail.
    for (uint32_t i = 0; i < state::trail_count; ++i) {
        const kit::GuestRecord t = module.record(rdram, state::trails + i * trail::bytes);
        t.set_u8(trail::free, 1);
        t.set_f32(trail::start_time, 0.0f);
        t.set_f32(trail::alpha_scale, 0.0f);
        t.set_u32(trail::newest, 0);
        t.set_u8(trail::direction, 0);
        t.set_f32(trail::radius, 0.0f);
    }
    for (uint32_t i = 0; i < state::point_count; ++i) {
        const kit::GuestRecord p = module.record(rdram, state::points + i * point::bytes);
        // Zero means no neighbour, so the first use of a slot detaches nothing.
        p.set_u32(point::next, 0);
        p.set_u32(point::previous, 0);
        p.set_u16(point::style, 0);
    }
}

TRELIC_FUNC void skid_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, texture_type, texture_id);
}

} // namespace skid_marks_module_cpp

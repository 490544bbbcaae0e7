// spar's start and stop: the entry registers the exports, takes the block of four
// sparks, holds model 71 and makes each spark's display object, hidden; shutdown gives
// the model, the block and the display objects back.
#include "game/effects/sparks.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::sparks {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::sparks

namespace sparks_module_cpp {

using namespace game::effects::sparks;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;

kit::CallResult dobj(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, module_words::display_objects, slot, words);
}

TRELIC_FUNC void spar_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const uint32_t block = kit::engine_heap_allocate(rdram, ctx, spark_count * spark::bytes);
    module.cells(rdram).set_u32(state::records, block);
    kit::engine_asset_acquire(rdram, ctx, model_type, model_id);
    // Every record starts free and without an object: those past a display object the
    // module could not make stay so, and spawns pass them by.
    for (uint32_t i = 0; block != 0 && i < spark_count; ++i) {
        const kit::GuestRecord s(rdram, block + i * spark::bytes);
        s.set_u32(spark::object, no_object);
        s.set_s32(spark::life, -1);
    }
    for (uint32_t i = 0; block != 0 && i < spark_count; ++i) {
        const kit::GuestRecord s(rdram, block + i * spark::bytes);
        const uint32_t object = dobj(rdram, ctx, dobj_slot::alloc).v0 & 0xFFFFu;
        s.set_u32(spark::object, object);
        s.set_s32(spark::life, -1);
        if (object == no_object) {
            break;
        }
        dobj(rdram, ctx, dobj_slot::set_model, {object, model_id});
        dobj(rdram, ctx, dobj_slot::clear_flags, {object, shown_flag});
        dobj(rdram, ctx, dobj_slot::clear_flags, {object, load_cleared_flag});
    }
}

TRELIC_FUNC void spar_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, model_type, model_id);
    const kit::GuestRecord c = module.cells(rdram);
    const uint32_t block = c.u32(state::records);
    if (block == 0) {
        return;
    }
    // The display objects go back too: the display module's pool is shared by the whole race.
    for (uint32_t i = 0; i < spark_count; ++i) {
        const uint32_t object = kit::GuestRecord(rdram, block + i * spark::bytes).u32(spark::object);
        if (object != no_object) {
            dobj(rdram, ctx, dobj_slot::free, {object});
        }
    }
    kit::engine_heap_free(rdram, ctx, block);
    c.set_u32(state::records, 0);
}

} // namespace sparks_module_cpp

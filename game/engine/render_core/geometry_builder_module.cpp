// The geometry builder's start and stop: its module, its neighbour and its command pool.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::geometry_builder {

// Readies the command pool that primitives fall back on when the caller brings no list, and gives
// it back at shutdown. The pool comes either from the engine's parameter block or from the heap,
// and a flag bit remembers which, so that only a heap pool is freed.
const kit::GuestModule module(kit::four_cc("GEOM"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("GMGR"), graphics_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::engine::geometry_builder

namespace geometry_builder_module_cpp {

using namespace game::engine;
using namespace game::engine::geometry_builder;
using game::kit::GuestRecord;
using game::kit::engine_heap_allocate_aligned;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;

TRELIC_FUNC void qzGeomInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord data = module.cells(rdram);
    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::geometry_pool);
    // The block's first word is the pool's size in commands and its second the pool's address.
    // Without a block both read as 0, which leads to 1000 commands and a heap pool of 8000 bytes.
    uint32_t size = parameters != 0 ? game::kit::guest_word(rdram, parameters) : 0;
    size = size != 0 ? size : default_pool_commands;
    uint32_t start = parameters != 0 ? game::kit::guest_word(rdram, parameters + 4) : 0;
    data.set_u32(pool_size, size);
    if (start == 0) {
        start = engine_heap_allocate_aligned(rdram, ctx, size * 8, 16);
        data.set_u16(flags, static_cast<uint16_t>(data.u16(flags) | own_pool_flag));
    }
    // Stays 0 if the allocation failed; pool_limit and qzGeomEnd take that as having no pool.
    data.set_u32(pool_start, start);
    data.set_u32(pool_current, start);
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzGeomShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord data = module.cells(rdram);
    neighbours.release_all(rdram, ctx);
    // A pool named by the parameter block is left alone. The free uses pool_start because
    // pool_current moves on with each list.
    if ((data.u16(flags) & own_pool_flag) != 0) {
        engine_heap_free(rdram, ctx, data.u32(pool_start));
    }
}

} // namespace geometry_builder_module_cpp

// SPRT's start and stop: the pool is sized by an engine parameter and made at the
// entry, every record free, white and without a picture.
#include "game/engine/textures/sprites.h"
#include "game/engine/textures/sprites_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::sprites {

const kit::GuestModule module(kit::four_cc("SPRT"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_manager},
    {kit::four_cc("STAT"), state::render_state},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::sprites

namespace sprites_module_cpp {

using namespace game::engine::sprites;
using game::kit::GuestRecord;

TRELIC_FUNC void qzSpriteInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);

    const uint32_t parameter = game::kit::engine_parameter_block(rdram, ctx, pool_size_parameter);
    int32_t count = parameter != 0 ? game::kit::guest_s32(rdram, parameter) : 0;
    if (count == 0) {
        count = default_pool_size;
    }
    cells.set_s32(state::count, count);
    neighbours.acquire_all(rdram, ctx);

    // An exhausted heap is not looked for: the game sizes the pool to fit.
    const uint32_t bytes = static_cast<uint32_t>(count) * sprite::record_bytes;
    const uint32_t pool = game::kit::engine_heap_allocate(rdram, ctx, bytes);
    cells.set_u32(state::pool, pool);
    game::kit::engine_fill_memory(rdram, ctx, pool, 0, bytes);
    for (int32_t index = 0; index < count; ++index) {
        const GuestRecord record = pool_record(rdram, index);
        record.set_u8(sprite::enabled, 0);
        record.set_u8(sprite::allocated, 0);
        record.set_u8(sprite::visible, 0);
        for (const uint32_t colour : {sprite_draw::red, sprite_draw::green, sprite_draw::blue, sprite_draw::alpha}) {
            record.set_u8(sprite::draw + colour, 0xFF);
        }
        record.set_u16(sprite::image_id, no_image);
        record.set_u32(sprite::texture_tile, 0);
    }
}

// Gives back all the entry took, so that a reload starts afresh: both neighbours, the
// texture tiles the records made, and the pool.
TRELIC_FUNC void qzSpriteShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    neighbours.release_all(rdram, ctx);
    const int32_t count = cells.s32(state::count);
    for (int32_t index = 0; index < count; ++index) {
        game::kit::engine_heap_free(rdram, ctx, pool_record(rdram, index).u32(sprite::texture_tile));
    }
    game::kit::engine_heap_free(rdram, ctx, cells.u32(state::pool));
    cells.set_u32(state::pool, 0);
    cells.set_s32(state::count, 0);
}

} // namespace sprites_module_cpp

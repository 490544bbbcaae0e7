// The sprite pool: handing records out and back, their size, and drawing the pool's
// pictures into the frame's display list in one 2D pass.
#include "game/engine/textures/sprites.h"
#include "game/engine/textures/sprites_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::sprites {

uint16_t screen_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<uint16_t>(neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_screen_height).v0);
}

} // namespace game::engine::sprites

namespace sprites_pool_cpp {

using namespace game::engine::sprites;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

/// A pass over the records that `draws` says to draw, into the frame's list: begin, each
/// record inlined, end; the list goes on over the end-of-list command.
template <typename Draws>
void draw_pass(uint8_t* rdram, trelic_context* ctx, Draws draws) {
    const GuestRecord cells = module.cells(rdram);
    const uint32_t pointer = neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_list_cursor).v0;
    module.call(rdram, ctx, qzSpriteBegin_offset, {pointer});
    draws([&](const GuestRecord& record) {
        module.call(rdram, ctx, qzSpriteDrawPooled_offset, {pointer, record.address()});
    });
    module.call(rdram, ctx, qzSpriteEnd_offset, {pointer});
    game::kit::guest_word(rdram, pointer) -= 8;
    if (cells.u32(state::render_state) != 0) {
        neighbours.call(rdram, ctx, state::render_state, stat_slot::reset_combiner);
    }
}

} // namespace

TRELIC_FUNC void qzSpriteAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = module.cells(rdram).s32(state::count);
    for (int32_t index = 0; index < count; ++index) {
        const GuestRecord record = pool_record(rdram, index);
        // The record keeps what its earlier use left in it.
        if (record.u8(sprite::allocated) == 0) {
            record.set_u8(sprite::allocated, 1);
            game::kit::return_signed(ctx, index);
            return;
        }
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void qzSpriteFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord record = pool_record(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    record.set_u8(sprite::enabled, 0);
    record.set_u8(sprite::allocated, 0);
}

TRELIC_FUNC void qzSpriteGetWidth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    game::kit::return_signed(ctx, in_pool(rdram, index) ? pool_record(rdram, index).s16(sprite::draw + sprite_draw::width)
                                                         : 0);
}

TRELIC_FUNC void qzSpriteGetHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    game::kit::return_signed(
        ctx, in_pool(rdram, index) ? pool_record(rdram, index).s16(sprite::draw + sprite_draw::height) : 0);
}

// (pointer word, pool record): one record inlined into a running list; pool sprites are
// never drawn in copy mode.
TRELIC_FUNC void qzSpriteDrawPooled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pointer = args.word(0);
    const GuestRecord draw(rdram, args.word(1) + sprite::draw);
    draw.set_u32(sprite_draw::list_next, 0);
    draw.set_u16(sprite_draw::attributes, draw.u16(sprite_draw::attributes) & ~attribute::copy);
    draw.set_u32(sprite_draw::list_start, game::kit::guest_word(rdram, pointer));
    const uint32_t start = module.call(rdram, ctx, qzSpriteDraw_offset, {draw.address()}).v0;
    if (start != 0) {
        // The next commands overwrite the record's end-of-list command.
        game::kit::guest_word(rdram, pointer) = draw.u32(sprite_draw::list_next) - 8;
    }
}

TRELIC_FUNC void qzSpriteDrawAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    draw_pass(rdram, ctx, [rdram](auto draw) {
        const int32_t count = module.cells(rdram).s32(state::count);
        for (int32_t index = 0; index < count; ++index) {
            const GuestRecord record = pool_record(rdram, index);
            if (record.u8(sprite::enabled) != 0 && record.u8(sprite::visible) != 0 &&
                record.u16(sprite::image_id) != no_image) {
                draw(record);
            }
        }
    });
}

// Draws the record whatever its enabled and visible bytes say.
TRELIC_FUNC void qzSpriteDrawOne(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (!in_pool(rdram, index) || pool_record(rdram, index).u16(sprite::image_id) == no_image) {
        return;
    }
    draw_pass(rdram, ctx, [rdram, index](auto draw) { draw(pool_record(rdram, index)); });
}

} // namespace sprites_pool_cpp

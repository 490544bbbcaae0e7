#pragma once
// What the pages drawn over one full-screen picture share: the background sprite's image set
// to a 'QZBT' picture, the sprite centred on the 320 x 240 screen by its own size, and the
// sprite drawn under the page's texts.
#include <cstdint>

#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/selection_calls.h"

namespace game::front_end::selection::page_picture {

constexpr uint32_t bitmap_type = kit::four_cc("QZBT");
constexpr int32_t screen_centre_x = 160;
constexpr int32_t screen_centre_y = 120;
constexpr int16_t no_sprite = -1;

/// The sprite word's value as the sprite module takes it (an s16 widened).
inline uint32_t sprite_handle(uint8_t* rdram, uint32_t cell = state::page_sprite) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(cell)));
}

/// The sprite module's attribute list on `sprite`: key and value words, ending in key::end.
inline void set_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t sprite, std::initializer_list<uint32_t> pairs) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(sprite);
    for (const uint32_t word : pairs) {
        call.word(word);
    }
    slot_call(call, rdram, slot_words::sprites, engine::sprites::slot::set);
}

/// The sprite shows picture `bitmap`.
inline void show_bitmap(uint8_t* rdram, trelic_context* ctx, uint32_t sprite, uint32_t bitmap) {
    set_sprite(rdram, ctx, sprite, {engine::sprites::key::bitmap, bitmap, engine::sprites::key::end});
}

/// The sprite's centre on the screen's, the halvings truncating toward zero; attribute 3 on.
inline void centre_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t sprite) {
    namespace sprt_slot = engine::sprites::slot;
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {sprite}).v0);
    const auto height =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {sprite}).v0);
    set_sprite(rdram, ctx, sprite,
               {engine::sprites::key::position, static_cast<uint32_t>(screen_centre_x - width / 2),
                static_cast<uint32_t>(screen_centre_y - height / 2), engine::sprites::key::enabled, 1,
                engine::sprites::key::end});
}

/// The render-state bits the background sprite is drawn with, the state restored after; the
/// sprite is the page sprite unless another s16 cell holds it.
constexpr uint32_t background_set_bits = 0x04800000;
constexpr uint32_t background_clear_bits = 0x00600000;
inline void draw_background(uint8_t* rdram, trelic_context* ctx, uint32_t sprite_cell = state::page_sprite) {
    namespace stat_slot = engine::render_state::slot;
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {background_set_bits});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {background_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, engine::sprites::slot::draw_one, {sprite_handle(rdram, sprite_cell)});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

static_assert(engine::render_state::slot::push == 20 && engine::render_state::slot::pop == 21 &&
              engine::render_state::slot::set_flags == 3 && engine::render_state::slot::clear_flags == 4 &&
              engine::sprites::slot::draw_one == 4);
static_assert(engine::sprites::slot::get_width == 5 && engine::sprites::slot::get_height == 6 &&
              engine::sprites::slot::set == 7);

} // namespace game::front_end::selection::page_picture

#pragma once
// The records page's three pictures of a track: the full-screen background in the page
// sprite and two pictures side by side at the bottom. Its enter, its update on a track change
// and its leave hold and give back the same three, so they share these steps.
#include <cstdint>

#include "game/engine/textures/sprites.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"

namespace game::front_end::selection::record_pictures {

namespace sprt_slot = engine::sprites::slot;
namespace sprt_key = engine::sprites::key;

constexpr uint32_t first_sprite = state::record_sprites;      // s16
constexpr uint32_t second_sprite = state::record_sprites + 2; // s16
/// The bottom pictures stand on y 208 by their full height, centred on x 160.
constexpr int32_t bottom_y = 208;

/// The 'QZBT' id in `table` (record_pictures, record_first_pictures, record_second_pictures)
/// for `track`.
inline uint32_t bitmap(uint8_t* rdram, uint32_t table, int32_t track) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(module.cells(rdram).s16(table + 2 * static_cast<uint32_t>(track))));
}

inline uint32_t sprite(uint8_t* rdram, uint32_t cell) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(cell)));
}

/// The first picture, the second, then the background, as the game takes them.
inline void acquire(uint8_t* rdram, trelic_context* ctx, int32_t track) {
    for (const uint32_t table : {state::record_first_pictures, state::record_second_pictures, state::record_pictures}) {
        kit::engine_asset_acquire(rdram, ctx, page_picture::bitmap_type, bitmap(rdram, table, track));
    }
}
/// In the same order.
inline void release(uint8_t* rdram, trelic_context* ctx, int32_t track) {
    for (const uint32_t table : {state::record_first_pictures, state::record_second_pictures, state::record_pictures}) {
        kit::engine_asset_release(rdram, ctx, page_picture::bitmap_type, bitmap(rdram, table, track));
    }
}

/// A new sprite's index into its s16 cell.
inline void create(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    module.cells(rdram).set_u16(cell,
                                static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
}

/// A bottom picture: centred on x 160 by its half width, its full height below y 208, with
/// attributes 11 on, 12 and 3 off.
inline void place_bottom(uint8_t* rdram, trelic_context* ctx, uint32_t handle) {
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {handle}).v0);
    const auto height =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {handle}).v0);
    page_picture::set_sprite(rdram, ctx, handle,
                             {sprt_key::position, static_cast<uint32_t>(page_picture::screen_centre_x - width / 2),
                              static_cast<uint32_t>(bottom_y - height), sprt_key::transparent, 1, sprt_key::cut_out, 0,
                              sprt_key::enabled, 0, sprt_key::end});
}

/// The three sprites show `track`'s pictures: the images first, then the positions, each in
/// the order first picture, second picture, background.
inline void show(uint8_t* rdram, trelic_context* ctx, int32_t track) {
    const uint32_t first = sprite(rdram, first_sprite);
    const uint32_t second = sprite(rdram, second_sprite);
    const uint32_t background = page_picture::sprite_handle(rdram);
    page_picture::show_bitmap(rdram, ctx, first, bitmap(rdram, state::record_first_pictures, track));
    page_picture::show_bitmap(rdram, ctx, second, bitmap(rdram, state::record_second_pictures, track));
    page_picture::show_bitmap(rdram, ctx, background, bitmap(rdram, state::record_pictures, track));
    place_bottom(rdram, ctx, first);
    place_bottom(rdram, ctx, second);
    page_picture::centre_sprite(rdram, ctx, background);
}

/// Frees the second picture's sprite, the first's and the background's; the background's word
/// reads -1 after, the other two keep their old indices (the next enter makes new ones).
inline void free_sprites(uint8_t* rdram, trelic_context* ctx) {
    for (const uint32_t cell : {second_sprite, first_sprite, state::page_sprite}) {
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {sprite(rdram, cell)});
    }
    module.cells(rdram).set_u16(state::page_sprite, static_cast<uint16_t>(page_picture::no_sprite));
}

static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2 && sprt_slot::get_width == 5 && sprt_slot::get_height == 6);

} // namespace game::front_end::selection::record_pictures

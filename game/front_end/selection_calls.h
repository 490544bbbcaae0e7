#pragma once
// What the selection module's routines share: the calls of the modules found through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), the calls of the menu and car modules it acquired, the
// handler table, and the page, entry and item records of its data.
#include <cstdint>
#include <initializer_list>

#include "game/engine/textures/texture_binding.h"
#include "game/front_end/selection.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_neighbours.h"

namespace game::front_end::selection {

extern const kit::ModuleNeighbours neighbours;

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
/// The same with the arguments placed already, for floats and doubles.
inline kit::CallResult slot_call(kit::GuestCall& arguments, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(rdram, slot_word), slot);
}
/// Export `slot` of the menu module, which the entry acquired.
inline kit::CallResult menu_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return neighbours.call(rdram, ctx, state::menu_module, slot, words);
}
/// Export `slot` of the car module, which slct_init acquired.
inline kit::CallResult car_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                std::initializer_list<uint32_t> words = {}) {
    return neighbours.call(rdram, ctx, state::car_module, slot, words);
}

/// The code address in entry `index` of the handler table. The game checks no index: one
/// outside the table reads the word there, and the runtime's lookup refuses what is no routine.
inline uint32_t handler_address(uint8_t* rdram, int32_t index) {
    return kit::guest_word(rdram, module.address_of(state::page_handlers) + 4 * static_cast<uint32_t>(index));
}
/// Runs handler `index` of the handler table with `words` as its arguments.
inline kit::CallResult run_handler(uint8_t* rdram, trelic_context* ctx, int32_t index,
                                   std::initializer_list<uint32_t> words = {}) {
    return kit::GuestCall::call_with_words(rdram, ctx, handler_address(rdram, index), words);
}
/// Runs the routine at code address `address` (a pending action, a select action).
inline kit::CallResult run_code(uint8_t* rdram, trelic_context* ctx, uint32_t address,
                                std::initializer_list<uint32_t> words = {}) {
    return kit::GuestCall::call_with_words(rdram, ctx, address, words);
}

/// The page record at image offset `page_offset`, where the module stands now.
inline uint32_t image_page(uint32_t page_offset) {
    return module.address_of(page_offset);
}
inline uint32_t current_page(uint8_t* rdram) {
    return module.cells(rdram).u32(state::current_page);
}
inline int16_t page_s16(uint8_t* rdram, uint32_t page_address, uint32_t field) {
    return kit::guest_s16(rdram, page_address + field);
}
/// Runs the page's handler whose index is in `field` (page::update_handler ... leave_handler).
inline void run_page_handler(uint8_t* rdram, trelic_context* ctx, uint32_t page_address, uint32_t field) {
    run_handler(rdram, ctx, page_s16(rdram, page_address, field));
}
/// Menu entry `player` of the page (one per player the page serves).
inline uint32_t page_entry(uint8_t* rdram, uint32_t page_address, uint32_t player = 0) {
    return kit::guest_word(rdram, page_address + page::entries) + player * entry::bytes;
}
inline int16_t current_item_of(uint8_t* rdram, uint32_t entry_address) {
    return kit::guest_s16(rdram, entry_address + entry::current_item);
}
inline void set_current_item(uint8_t* rdram, uint32_t entry_address, int32_t index) {
    kit::guest_put_u16(rdram, entry_address + entry::current_item, static_cast<uint16_t>(index));
}
/// Item `index` of the entry's item array.
inline uint32_t entry_item(uint8_t* rdram, uint32_t entry_address, int32_t index) {
    return kit::guest_word(rdram, entry_address + entry::items) + static_cast<uint32_t>(index) * item::bytes;
}
inline void set_item_state(uint8_t* rdram, uint32_t entry_address, int32_t index, int16_t value) {
    kit::guest_put_u16(rdram, entry_item(rdram, entry_address, index) + item::state, static_cast<uint16_t>(value));
}

/// A texture's width and height in pixels, as the texture module answers them; 0 x 0 when it
/// knows no such texture (the game's stack words would hold whatever was there).
struct TextureSize {
    uint32_t width;
    uint32_t height;
};
inline TextureSize texture_size(uint8_t* rdram, trelic_context* ctx, uint32_t texture) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t w = frame.reserve(4), h = frame.reserve(4);
    kit::guest_word(rdram, w) = 0;
    kit::guest_word(rdram, h) = 0;
    slot_call(rdram, ctx, slot_words::textures, engine::texture_binding::slot::get_info,
              {texture, static_cast<uint32_t>(engine::texture_binding::info_size_key), w, h, 0});
    return {kit::guest_word(rdram, w), kit::guest_word(rdram, h)};
}

/// The highest sound level; the sound manager has a volume for each of 0..8.
constexpr int32_t highest_sound_level = 8;
/// The sound level in the main-data word at `address` as the sound manager may take it.
inline uint32_t sound_level(uint8_t* rdram, uint32_t address) {
    // MENDED: the game handed a level over unchecked, and the sound manager looks its volume
    // up in a table of nine; a level from a damaged save note read a word past it as the volume.
    const int32_t level = kit::guest_s32(rdram, address);
    return static_cast<uint32_t>(level < 0 ? 0 : level > highest_sound_level ? highest_sound_level : level);
}

/// A player's layout choices: the three presets, then its own layout.
constexpr int32_t layout_choice_count = 4;
constexpr int32_t own_layout_choice = 3;
/// `player`'s layout choice (layout_choices) as it may index the presets and the choice texts.
inline int32_t layout_choice_of(uint8_t* rdram, int32_t player) {
    // MENDED: the game indexed with the word as it stood, and a Controller Pak note's byte
    // above 3 read past the four choice texts; such a choice is the player's own layout, which
    // changes no button map.
    const int32_t choice = kit::guest_s32(rdram, globals::layout_choices + 4 * static_cast<uint32_t>(player));
    return choice < 0 || choice >= layout_choice_count ? own_layout_choice : choice;
}

/// Byte `which` (latch::select ...) of `player`'s latch record.
inline uint32_t latch_address(uint32_t player, uint32_t which) {
    return module.address_of(state::input_latches + player * latch::record_bytes + which);
}

/// The usual page change's two halves, through the routines where they stand now.
inline void leave_page(uint8_t* rdram, trelic_context* ctx) {
    module.call(rdram, ctx, slct_leavePage_offset);
}
inline void enter_page(uint8_t* rdram, trelic_context* ctx, uint32_t page_offset) {
    module.call(rdram, ctx, slct_enterPage_offset, {image_page(page_offset)});
}
/// A signed word of main data.
inline void set_word(uint8_t* rdram, uint32_t address, int32_t value) {
    kit::guest_word(rdram, address) = static_cast<uint32_t>(value);
}

/// Asks for a page change at the next update: runs `action` then, and hands `roll_direction`
/// (1 forward, 0 back) to the game module's film-roll transition.
inline void request_action(uint8_t* rdram, uint32_t action, int32_t roll_direction) {
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::pending_action, action);
    s.set_s32(state::action_request, 1);
    s.set_s32(state::roll_direction, roll_direction);
}

} // namespace game::front_end::selection

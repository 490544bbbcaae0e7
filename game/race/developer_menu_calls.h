#pragma once
// What the developer menu's routines share: the calls of the modules found through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), the developer switch, and the toolkit's loading.
#include <cstdint>
#include <initializer_list>

#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"

namespace game::race::developer_menu {

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// A pool index as the toolkit's getters take it: its low half, sign-extended.
inline uint32_t narrowed(uint32_t index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

/// The menu does anything only while the game globals' developer switch is on.
inline bool developer_tools_on(uint8_t* rdram) {
    return kit::guest_s32(rdram, globals::dev_tools_enabled) != 0;
}

/// Loads the toolkit into its slot, with the display-list editor and the menu's font.
void load_toolkit(uint8_t* rdram, trelic_context* ctx);
/// Loads the toolkit when it is not loaded and the heap has room for it; false when there
/// was no room.
bool load_toolkit_if_room(uint8_t* rdram, trelic_context* ctx);
/// True while the toolkit is in its slot.
inline bool toolkit_loaded(uint8_t* rdram) {
    return kit::guest_word(rdram, slot_words::gui_toolkit) != 0;
}

/// A new sub-menu of the toolkit titled `title`, attached to `parent`.
uint32_t add_sub_menu(uint8_t* rdram, trelic_context* ctx, uint32_t parent, uint32_t title);

/// A numeric row and its value record.
struct FieldRow {
    uint32_t item;
    uint32_t value;
};
/// A numeric row of `menu` bound to `variable` (the utility module's builder).
FieldRow add_field_row(uint8_t* rdram, trelic_context* ctx, uint32_t menu, uint32_t label, uint32_t kind, float min,
                       float max, uint32_t variable);
/// An action row of `menu` that runs `handler` (a guest address) when chosen.
uint32_t add_action_row(uint8_t* rdram, trelic_context* ctx, uint32_t menu, uint32_t label, uint32_t handler);

} // namespace game::race::developer_menu

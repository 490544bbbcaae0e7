// The update of a menu page whose looping sounds follow the highlighted item: after the shared
// menu step, the sound manager's flags of sounds 171 and 219 are set or cleared by the handler
// of the item under player 1's cursor, on every frame, so that each loop plays only beside
// the items it belongs to.
#include "game/engine/audio/sound_manager.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_menu_loop_sounds_cpp {

using namespace game::front_end::selection;
namespace sndm_slot = game::engine::sound_manager::slot;

/// The loops and the item handlers they follow.
constexpr uint32_t first_loop = 171;
constexpr uint32_t second_loop = 219;
constexpr int16_t quiet_handler = 9;
constexpr int16_t second_loop_handler = 11;

void set_flag(uint8_t* rdram, trelic_context* ctx, uint32_t sound, bool flagged) {
    slot_call(rdram, ctx, slot_words::sound_manager, flagged ? sndm_slot::suppress_cue : sndm_slot::allow_cue, {sound});
}

TRELIC_FUNC void slct_updateMenuLoopSounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_runMenuPage_offset);
    // QUIRK: no check for no cursor (-1), as the game has none: the menu step keeps a
    // selectable item current on the pages that use this update.
    const uint32_t entry = page_entry(rdram, current_page(rdram));
    const int16_t handler =
        game::kit::guest_s16(rdram, entry_item(rdram, entry, current_item_of(rdram, entry)) + item::handler);
    set_flag(rdram, ctx, first_loop, handler != quiet_handler && handler != second_loop_handler);
    set_flag(rdram, ctx, second_loop, handler == second_loop_handler);
}

static_assert(sndm_slot::suppress_cue == 56 && sndm_slot::allow_cue == 54);

} // namespace selection_menu_loop_sounds_cpp

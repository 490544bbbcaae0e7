// Choice actions and the player records: item handlers that set a race option in main data
// (a three-way option stepped from input, the mode word chosen before the page that follows),
// and the current player's records: the flag byte of the car record and the button map a
// preset fills.
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_choice_actions_cpp {

using namespace game::front_end::selection;

uint32_t current_player(uint8_t* rdram) {
    return static_cast<uint32_t>(module.cells(rdram).s16(state::current_player));
}

TRELIC_FUNC void slct_stepThreeWayOption(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_stepValueFromInput_offset, {globals::race_variant, 0, 2});
}

/// The mode word's choice: its cue, the word (before the next page's enter handler reads it),
/// then the page that follows.
void choose_mode_and_continue(uint8_t* rdram, trelic_context* ctx, uint32_t cue_index, int32_t mode) {
    module.call(rdram, ctx, slct_playCue8_offset, {cue_index});
    game::kit::guest_word(rdram, globals::game_mode) = static_cast<uint32_t>(mode);
    module.call(rdram, ctx, slct_openPage1FD74_offset);
}

TRELIC_FUNC void slct_chooseSevenAndContinue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_mode_and_continue(rdram, ctx, 0, 7);
}

TRELIC_FUNC void slct_chooseOneAndContinue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_mode_and_continue(rdram, ctx, 1, 1);
}

TRELIC_FUNC void slct_clearPlayerFlag(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = globals::player_entries + globals::player_entry_bytes * current_player(rdram);
    game::kit::guest_put_u8(rdram, record + globals::player_flag, 0);
}

TRELIC_FUNC void slct_applyPlayerPreset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t preset = game::kit::Arguments(rdram, ctx).word(0);
    // MENDED: the game copied for every choice but 3, so a choice past 3 from a Controller Pak
    // save read past the module's three presets; every choice past 2 keeps the map as it is.
    if (preset >= preset_count) {
        return;
    }
    const uint32_t from = module.address_of(state::presets + preset_bytes * preset);
    const uint32_t to = globals::button_maps + preset_bytes * current_player(rdram);
    for (uint32_t offset = 0; offset < preset_bytes; offset += 4) {
        game::kit::guest_word(rdram, to + offset) = game::kit::guest_word(rdram, from + offset);
    }
}

} // namespace selection_choice_actions_cpp

// The mode and variant choices before the setup page: a mode page's update handler that steps
// the mode with left and right and goes on with select, item actions that write the mode or
// the race variant and go on to the setup page (whose opener remembers where back leads), and
// the current player's toggle byte in the car records.
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_mode_choices_cpp {

using namespace game::front_end::selection;
namespace menu_slot = game::front_end::menu::slot;

constexpr int32_t lowest_mode = 0;
constexpr int32_t highest_mode = 7;

void open_setup_page(uint8_t* rdram, trelic_context* ctx) {
    module.call(rdram, ctx, slct_openSetupPage_offset);
}

TRELIC_FUNC void slct_chooseModeByStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t player = 0;
    module.call(rdram, ctx, slct_stepValueFromInput_offset,
                {globals::game_mode, static_cast<uint32_t>(lowest_mode), static_cast<uint32_t>(highest_mode)});
    const uint32_t entries = game::kit::guest_word(rdram, current_page(rdram) + page::entries);
    if (menu_call(rdram, ctx, menu_slot::confirm_or_back, {player, entries}).v0 != action::select) {
        return;
    }
    // QUIRK: the select latch is set but not tested, so a select still held when the page
    // becomes current goes on at once.
    game::kit::guest_put_u8(rdram, latch_address(player, latch::select), 1);
    open_setup_page(rdram, ctx);
}

TRELIC_FUNC void slct_chooseMode0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t cue_index = 2;
    constexpr int32_t play = 5;
    module.call(rdram, ctx, slct_playCue8_offset, {cue_index});
    set_word(rdram, globals::game_mode, lowest_mode);
    set_word(rdram, globals::play_mode, play);
    open_setup_page(rdram, ctx);
}

/// A variant page's choice: the race variant, then the setup page.
void choose_variant_and_set_up(uint8_t* rdram, trelic_context* ctx, int32_t variant) {
    set_word(rdram, globals::race_variant, variant);
    open_setup_page(rdram, ctx);
}

TRELIC_FUNC void slct_chooseVariantSetup0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant_and_set_up(rdram, ctx, 0);
}

TRELIC_FUNC void slct_chooseVariantSetup1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant_and_set_up(rdram, ctx, 1);
}

TRELIC_FUNC void slct_chooseVariantSetup2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant_and_set_up(rdram, ctx, 2);
}

TRELIC_FUNC void slct_chooseVariantSetup3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant_and_set_up(rdram, ctx, 3);
}

TRELIC_FUNC void slct_setPlayerToggle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t player = module.cells(rdram).s16(state::current_player);
    const uint32_t record = globals::player_entries + globals::player_entry_bytes * static_cast<uint32_t>(player);
    game::kit::guest_put_u8(rdram, record + globals::player_flag, 1);
}

static_assert(menu_slot::confirm_or_back == 2);

} // namespace selection_mode_choices_cpp

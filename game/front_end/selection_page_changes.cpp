// The page-change actions: menu items (and a few routines) that change page, some after a
// confirmation cue or a choice written into main data. Each leaves the current page, so its
// leave handler runs, then enters the next; the roll direction some of them set is what
// slct_update hands the game module's film roll after the action. The race start leaves the
// front end instead: it enters no page and asks the main loop for the race state.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_page_changes_cpp {

using namespace game::front_end::selection;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace cont_slot = game::engine::controller::slot;
namespace strg_slot = game::engine::strings::slot;

void set_roll_direction(uint8_t* rdram, int32_t direction) {
    module.cells(rdram).set_s32(state::roll_direction, direction);
}
void play_cue_1(uint8_t* rdram, trelic_context* ctx, uint32_t index) {
    module.call(rdram, ctx, func_selection_00415CA0_offset, {index});
}
void set_parent(uint8_t* rdram, uint32_t page_offset, uint32_t parent_address) {
    game::kit::guest_word(rdram, image_page(page_offset) + page::parent) = parent_address;
}
/// Item `index` of the first menu entry of the image's page at `page_offset` made selectable.
void enable_first_entry_item(uint8_t* rdram, uint32_t page_offset, int32_t index) {
    set_item_state(rdram, page_entry(rdram, image_page(page_offset)), index, item::selectable);
}

constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;

TRELIC_FUNC void slct_startRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint8_t one_player_value = 1;
    constexpr uint8_t two_player_value = 2;
    if (guest_s32(rdram, globals::players) == 2 && guest_u8(rdram, globals::option_17b) == one_player_value) {
        game::kit::guest_put_u8(rdram, globals::option_17b, two_player_value);
    }
    set_word(rdram, globals::requested_game_state, game_state::race);
    leave_page(rdram, ctx);
}

TRELIC_FUNC void slct_chooseOnePlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue_1(rdram, ctx, 0);
    leave_page(rdram, ctx);
    set_roll_direction(rdram, roll_forward);
    set_word(rdram, globals::players, 1);
    enable_first_entry_item(rdram, state::page_1fcf0, 1);
    set_parent(rdram, state::page_1fcf0, image_page(state::page_1fbb4));
    enable_first_entry_item(rdram, state::page_1fbb4, 0);
    enter_page(rdram, ctx, state::page_1fbb4);
}

TRELIC_FUNC void slct_chooseTwoPlayers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t second_port = 1;
    constexpr int32_t two_player_play = 3;
    if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_present, {second_port}).v0 == 0) {
        module.call(rdram, ctx, slct_disableMultiPadItems_offset);
        return;
    }
    play_cue_1(rdram, ctx, 1);
    leave_page(rdram, ctx);
    set_roll_direction(rdram, roll_forward);
    set_word(rdram, globals::game_mode, 0);
    set_word(rdram, globals::players, 2);
    set_word(rdram, globals::play_mode, two_player_play);
    set_parent(rdram, state::page_1fcf0, image_page(state::main_page));
    // QUIRK: the setup page's opener leaves the current page again, so its leave handler runs twice.
    module.call(rdram, ctx, slct_openSetupPage_offset);
}

TRELIC_FUNC void slct_openMultiplayerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    if (guest_s32(rdram, globals::players) < 2) {
        set_word(rdram, globals::players, 2);
    }
    enter_page(rdram, ctx, state::multiplayer_page);
}

TRELIC_FUNC void slct_openPage1F904(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue_1(rdram, ctx, 3);
    set_roll_direction(rdram, roll_back);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1f904);
}

TRELIC_FUNC void slct_openPage1FED0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_roll_direction(rdram, roll_forward);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1fed0);
}

TRELIC_FUNC void slct_openLayoutChoicePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_roll_direction(rdram, roll_back);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::layout_choice_page);
}

TRELIC_FUNC void slct_openCheatPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_roll_direction(rdram, roll_back);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::cheat_page);
}

/// The race variant choice: its cue, the variant and its word, then the next page.
void choose_variant(uint8_t* rdram, trelic_context* ctx, int32_t variant) {
    constexpr int32_t variant_word_base = 3;
    module.call(rdram, ctx, slct_playCue5_offset, {static_cast<uint32_t>(variant)});
    set_word(rdram, globals::race_variant, variant);
    set_word(rdram, globals::race_variant_word, variant_word_base + variant);
    module.call(rdram, ctx, slct_openVariantNext_offset);
}

TRELIC_FUNC void slct_chooseVariant0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant(rdram, ctx, 0);
}

TRELIC_FUNC void slct_chooseVariant1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant(rdram, ctx, 1);
}

TRELIC_FUNC void slct_chooseVariant2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant(rdram, ctx, 2);
}

TRELIC_FUNC void slct_chooseVariant3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_variant(rdram, ctx, 3);
}

TRELIC_FUNC void slct_openVariantNext(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1fc80);
}

TRELIC_FUNC void slct_openPage1FF2C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1ff2c);
}

TRELIC_FUNC void slct_openPage1FCF0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t one_player_play = 1;
    leave_page(rdram, ctx);
    set_word(rdram, globals::play_mode, one_player_play);
    module.call(rdram, ctx, slct_playCue6_offset, {0});
    // The mode page's title, composed in the text variant the player reads.
    const uint32_t variant = game::kit::guest_word(rdram, globals::text_variant);
    const uint32_t title = module.cells(rdram).u32(state::title_texts + 4 * variant);
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
              {globals::title_text, module.address_of(state::title_text_format), title});
    enter_page(rdram, ctx, state::page_1fcf0);
}

TRELIC_FUNC void slct_openSetupPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Back on the setup page leads to whichever of these three opened it.
    const uint32_t opener = current_page(rdram);
    bool known_opener = opener == image_page(state::page_1fcf0) || opener == image_page(state::main_page);
    if (opener == image_page(state::page_1fd74)) {
        module.call(rdram, ctx, slct_playCue10_offset);
        known_opener = true;
    }
    if (known_opener) {
        set_parent(rdram, state::setup_page, opener);
    }
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::setup_page);
}

TRELIC_FUNC void slct_openPage1FD74(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1fd74);
}

TRELIC_FUNC void slct_openPage1FE04(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue_1(rdram, ctx, 4);
    set_roll_direction(rdram, roll_back);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1fe04);
}

static_assert(cont_slot::is_present == 2 && strg_slot::print == 4);

} // namespace selection_page_changes_cpp

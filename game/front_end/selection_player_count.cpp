// The player-count choices and the way into the car selection: item actions that change page
// (the count of two or four players written first, so the old page's leave handler and the
// next page's enter handler both see it), the car selection's opener, which remembers the page
// back leads to when it came from one of the three pages that lead there, and four handlers
// for page slots that need no step.
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_player_count_cpp {

using namespace game::front_end::selection;

/// The players' choice: the count, its cue, then the page that follows every count above one.
void choose_players(uint8_t* rdram, trelic_context* ctx, int32_t players, uint32_t cue_index) {
    game::kit::guest_word(rdram, globals::players) = static_cast<uint32_t>(players);
    module.call(rdram, ctx, slct_playCue9_offset, {cue_index});
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::multiplayer_page);
}

TRELIC_FUNC void slct_openCarSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Back from the car selection returns to the last of these three that opened it; from
    // any other page the way back stays as it was.
    const uint32_t opener = current_page(rdram);
    for (const uint32_t known : {state::page_1fc80, state::setup_page, state::multiplayer_page}) {
        if (opener == image_page(known)) {
            game::kit::guest_word(rdram, image_page(state::page_1fe60) + page::parent) = opener;
            break;
        }
    }
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1fe60);
}

TRELIC_FUNC void slct_openPage20104(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_20104);
}

TRELIC_FUNC void slct_choosePlayers2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_players(rdram, ctx, 2, 0);
}

TRELIC_FUNC void slct_choosePlayers4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    choose_players(rdram, ctx, 4, 2);
}

// Handlers for page slots that need none: they only return.
TRELIC_FUNC void slct_emptyHandler4B24(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler4C1C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler6114(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler6F78(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace selection_player_count_cpp

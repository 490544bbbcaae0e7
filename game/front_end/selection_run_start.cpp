// Small actions of the selection pages: starting the attract or title run through a fade to
// black, going on without the Controller Pak, opening the page at 0x20074 (with or without
// a black background), choosing the intro's game state, and the handlers that do nothing
// where a page or item needs none.
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/race/results.h"
#include "qev/translated_function.h"

namespace selection_run_start_cpp {

using namespace game::front_end::selection;
namespace g = game::main_segment::game_globals;

/// The track an attract run (mode 1) shows, and the select action every run start takes.
constexpr int32_t attract_run_mode = 1;
constexpr int32_t attract_run_track = 27;
constexpr int16_t run_start_select_action = 8;
/// s32 of the game globals an attract run clears.
constexpr uint32_t demo_index = g::record + g::demo_index;
/// s16: non-zero while the game saves to the Controller Pak.
constexpr uint32_t pak_save_enabled = game::race::results::globals::save_file_chosen;
/// The game states the intro hands over to: with the intro sequence, and without it.
constexpr int32_t intro_sequence_state = 2;
constexpr int32_t no_intro_sequence_state = 3;
/// The clear mode that paints the views black behind the page at 0x20074.
constexpr uint16_t black_clear = 1;

void start_fade_to_black(const game::kit::GuestRecord& s) {
    s.set_u8(state::fade_state, 2);
    s.set_u16(state::fade_alpha, 0);
}

TRELIC_FUNC void slct_continueWithoutPak(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The pending action stays as it is: with none, the fade only darkens the screen and
    // brightens it again over the new page.
    start_fade_to_black(module.cells(rdram));
    game::kit::guest_put_u16(rdram, pak_save_enabled, 0);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::title_sequence_page);
}

TRELIC_FUNC void slct_openPage20074(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_20074);
}

TRELIC_FUNC void slct_emptyHandler13FA4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler13FAC(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler13FB4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler13FBC(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_emptyHandler14CEC(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_openPage20074Cleared(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    module.cells(rdram).set_u16(state::clear_mode, black_clear);
    enter_page(rdram, ctx, state::page_20074);
}

// (mode): 1 the attract run, 2 the run the title page starts when nobody touches a button.
TRELIC_FUNC void slct_startRunMode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t mode = game::kit::Arguments(rdram, ctx).signed_word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    if (mode == attract_run_mode) {
        game::kit::guest_word(rdram, globals::current_track) = static_cast<uint32_t>(attract_run_track);
        game::kit::guest_word(rdram, demo_index) = 0;
    }
    s.set_u16(state::select_action, static_cast<uint16_t>(run_start_select_action));
    game::kit::guest_word(rdram, globals::run_mode) = static_cast<uint32_t>(mode);
    // The select action runs at full black, when the fade hands the screen over.
    const auto action = static_cast<uint32_t>(s.s16(state::select_action));
    s.set_u32(state::pending_action, s.u32(state::select_actions + 4 * action));
    start_fade_to_black(s);
}

TRELIC_FUNC void slct_setIntroState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool sequence = game::kit::guest_u8(rdram, globals::intro_sequence) != 0;
    game::kit::guest_word(rdram, globals::requested_game_state) =
        static_cast<uint32_t>(sequence ? intro_sequence_state : no_intro_sequence_state);
}

} // namespace selection_run_start_cpp

// Opening a menu, its frame and its drawing: the open function makes a menu set's first
// page current with its cursors chosen and every latch held; the update runs the current
// page's update handler and takes item 0 of the pause pages out of the menu while a
// player's controller is missing; the standard page input acts once per press on confirm
// and back; going back returns to the page that opened the current one.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_menus_cpp {

using namespace game::race::pause;
using game::kit::guest_put_u16;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cont_slot = game::engine::controller::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace font_slot = game::engine::font::slot;

// Takes a menu from opening, through its frames, to going back. paus_openMenu chooses the current
// page and prepares the items, sounds and latches; after that paus_update and paus_draw look up
// that page's handlers by number and run them. paus_updatePage turns the controller's input into
// handler calls, and paus_goBack follows the page's parent link. They share the current-page cell,
// which a handler may change in the middle of a frame, and the latch bytes, which make a held
// button act once.
uint32_t latch_address(uint32_t which) {
    return module.address_of(state::latches + which);
}
// A latch is one byte at offset `which` from the first; any nonzero value counts as held, while
// set_latch writes 1 or 0.
bool latch_held(uint8_t* rdram, uint32_t which) {
    return guest_u8(rdram, latch_address(which)) != 0;
}
void set_latch(uint8_t* rdram, uint32_t which, bool held) {
    guest_put_u8(rdram, latch_address(which), held ? 1 : 0);
}

// Takes an offset in the module's image, unlike first_list, which needs an address that is already
// resolved.
uint32_t first_list_of_image_page(uint8_t* rdram, uint32_t page_offset) {
    return first_list(rdram, module.address_of(page_offset));
}
// The index is not checked against the list's length, so it must name an existing item, counted
// from 0.
void set_item_state(uint8_t* rdram, uint32_t list_address, int32_t index, int16_t value) {
    guest_put_u16(rdram, list_item(rdram, list_address, index) + item::state, static_cast<uint16_t>(value));
}

TRELIC_FUNC void paus_openMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t number = game::kit::Arguments(rdram, ctx).word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::open_menu, number);
    // The table holds one word per menu set, so menu 1, which paus_init opens for a battle, is
    // read 4 bytes in.
    const uint32_t set = s.u32(state::menu_sets + 4 * number);
    s.set_u32(state::current_page, game::kit::guest_word(rdram, set + menu_set_first_page));
    // Runs for every menu number, though it only edits the items of the race pause page.
    module.call(rdram, ctx, paus_setupCursors_offset);
    module.call(rdram, ctx, paus_prepareMenu_offset);
    // A button still held from the frame that opened the menu does not act.
    for (uint32_t which = 0; which < latch_count; ++which) {
        set_latch(rdram, which, true);
    }
}

TRELIC_FUNC void paus_prepareMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, paus_applyVolumes_offset);
    // Clearing must come first, since it drops all marks and would take the menu's own mark with
    // it.
    clear_sound_marks(rdram, ctx);
    mark_sound(rdram, ctx, sound::menu_mark);
    const game::kit::GuestRecord s = module.cells(rdram);
    // A close request left from an earlier opening would otherwise still stand when this menu
    // appears.
    s.set_s32(state::close_requested, 0);
    s.set_f32(state::close_delay, opening_close_delay);
}

// Passes on the three level words as they are now, so calling it again after a level changes
// brings the sound manager up to date. Voice goes to category 1 and effects to category 0.
TRELIC_FUNC void paus_applyVolumes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto level = [&](uint32_t address) { return game::kit::guest_word(rdram, address); };
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_category1_level, {level(globals::voice_level)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_category0_level, {level(globals::effects_level)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level, {level(globals::music_level)});
}

TRELIC_FUNC void paus_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_handler(rdram, ctx, guest_s16(rdram, current_page(rdram) + page::draw_handler));
    // The current page is read again here because the draw handler has run in between. The font
    // flush follows once both have drawn.
    menu_call(rdram, ctx, menu_slot::draw_page, {current_page(rdram), 1});
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}

// Fits items 1 and 2 of the race pause page to the kind of race. In a series, item 1 leads to the
// next race instead of a restart, and item 2 is disabled.
TRELIC_FUNC void paus_setupCursors(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t series_kind = 2;
    constexpr int16_t next_race_handler = 7;
    constexpr int16_t restart_handler = 6;
    const uint32_t menu = first_list_of_image_page(rdram, state::race_pause_page);
    const uint32_t second = list_item(rdram, menu, 1);
    if (guest_s32(rdram, globals::race_kind) == series_kind) {
        set_item_state(rdram, menu, 2, item_state::disabled);
        guest_put_u16(rdram, second + item::handler, next_race_handler);
        // With a bonus counter of 0 the next-race item is hidden; from 1 upwards it can be chosen.
        set_item_state(rdram, menu, 1,
                       guest_s32(rdram, globals::bonus_counter) > 0 ? item_state::selectable : item_state::hidden);
    } else {
        // Writes back each value the series branch changes, because the items live in the module's
        // memory and would keep the settings of an earlier opening.
        set_item_state(rdram, menu, 2, item_state::selectable);
        set_item_state(rdram, menu, 1, item_state::selectable);
        guest_put_u16(rdram, second + item::handler, restart_handler);
    }
}

TRELIC_FUNC void paus_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_handler(rdram, ctx, guest_s16(rdram, current_page(rdram) + page::update_handler));
    // The item states are renewed only after the page's handler has run. During its input the
    // handler therefore still finds item 0 hidden if a controller was missing on the last frame;
    // renewing them first would let that item be chosen.
    const uint32_t race_menu = first_list_of_image_page(rdram, state::race_pause_page);
    const uint32_t battle_menu = first_list_of_image_page(rdram, state::battle_pause_page);
    // A reconnected controller makes the first item selectable again on the next frame.
    set_item_state(rdram, race_menu, 0, item_state::selectable);
    set_item_state(rdram, battle_menu, 0, item_state::selectable);
    for (int32_t player = 0; player < guest_s32(rdram, globals::players); ++player) {
        if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_present, {static_cast<uint32_t>(player)}).v0 !=
            0) {
            continue;
        }
        // One missing controller is enough, so the race and battle cases both end the loop. In any
        // other state no item is hidden.
        const int32_t game_state = guest_s32(rdram, globals::current_game_state);
        if (game_state == game_state::race) {
            set_item_state(rdram, race_menu, 0, item_state::hidden);
            // A cursor resting on the hidden item has to move. The race menu asks the menu module
            // for a target, since its item 1 may be hidden too in a series; the battle menu simply
            // takes item 1.
            if (cursor_of(rdram, race_menu) == 0) {
                set_cursor(rdram, race_menu,
                           static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {race_menu}).v0));
            }
            break;
        }
        if (game_state == game_state::battle) {
            set_item_state(rdram, battle_menu, 0, item_state::hidden);
            if (cursor_of(rdram, battle_menu) == 0) {
                set_cursor(rdram, battle_menu, 1);
            }
            break;
        }
    }
}

TRELIC_FUNC void paus_updatePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (current_page(rdram) == module.address_of(state::options_page)) {
        mark_sound(rdram, ctx, sound::options_mark);
    }
    menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0), 0, first_list(rdram, current_page(rdram))});
    {
        // Read after the navigation, so the cursor is the one this frame's input produced. A
        // cursor of -1 means that nothing is selected.
        const uint32_t menu = first_list(rdram, current_page(rdram));
        const int16_t cursor = cursor_of(rdram, menu);
        if (cursor != -1) {
            const uint32_t selected = list_item(rdram, menu, cursor);
            // A live item runs its handler on every frame it is selected, without a confirm, and
            // is given the addresses of the item and its list. The confirm path below passes no
            // arguments.
            if (guest_s16(rdram, selected + item::live) != 0) {
                run_handler(rdram, ctx, guest_s16(rdram, selected + item::handler), {selected, menu});
            }
        }
    }
    // The page is looked up anew because a live item's handler may have opened another one.
    const uint32_t code =
        menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, first_list(rdram, current_page(rdram))}).v0;
    if (code == input_code::back) {
        if (!latch_held(rdram, latch::back)) {
            // Set before the handler runs, and released only by a frame whose code is not back, so
            // holding the button goes back one page and not through all of them.
            set_latch(rdram, latch::back, true);
            run_handler(rdram, ctx, back_handler);
        }
        set_latch(rdram, latch::confirm, false);
        return;
    }
    set_latch(rdram, latch::back, false);
    if (code != input_code::confirm) {
        set_latch(rdram, latch::confirm, false);
        return;
    }
    // With confirm held for frames 1 to 3, the handler runs on frame 1 only. A frame without
    // confirm releases the latch, and the next press acts again.
    if (latch_held(rdram, latch::confirm)) {
        return;
    }
    // Taken before the cursor is examined, so a press with no selection is used up as well.
    set_latch(rdram, latch::confirm, true);
    const uint32_t menu = first_list(rdram, current_page(rdram));
    const int16_t cursor = cursor_of(rdram, menu);
    // MENDED: the game trusted the menu module never to confirm without a selection and
    // read the item before the list's first; a confirm with no selection does nothing.
    if (cursor < 0) {
        return;
    }
    run_handler(rdram, ctx, guest_s16(rdram, list_item(rdram, menu, cursor) + item::handler));
}

TRELIC_FUNC void paus_goBack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t leaving = current_page(rdram);
    const uint32_t parent = game::kit::guest_word(rdram, leaving + page::parent);
    // A page without a parent is the bottom of the stack: back does nothing there, and its leave
    // handler does not run.
    if (parent == 0) {
        return;
    }
    // The order matters to the handlers: the leave handler still sees the old page as current, and
    // the enter handler already sees the parent.
    run_handler(rdram, ctx, guest_s16(rdram, leaving + page::leave_handler));
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    module.cells(rdram).set_u32(state::current_page, parent);
    run_handler(rdram, ctx, guest_s16(rdram, parent + page::enter_handler));
    // Takes whichever page is current after the enter handler. The cursor goes to the first normal
    // item, not to where it stood before the sub-page was opened.
    const uint32_t menu = first_list(rdram, current_page(rdram));
    set_cursor(rdram, menu, static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {menu}).v0));
}

// These checks pin the export numbers, including some not called above, so a renumbered slot stops
// the build instead of calling another routine.
static_assert(gmgr_slot::sync == 29);
static_assert(menu_slot::first_normal_item == 6 && menu_slot::draw_text == 16 && menu_slot::fill_rect == 9);
static_assert(cont_slot::is_present == 2 && cont_slot::get_pak_flags == 11 && cont_slot::write_file == 22);
static_assert(sndm_slot::suppress_cue == 56 && sndm_slot::allow_cue == 54 && sndm_slot::set_mono == 61);

} // namespace pause_menus_cpp

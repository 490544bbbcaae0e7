// The per-frame menu work of a page: player 0's cursor moves, an adjustable item's handler
// runs every frame it is current, and back and select act once per press (their latches are
// let go in the first frame without the event), turning a choice into a pending action with
// a film-roll request. The title page does the same without a back button, re-polls the
// controllers now and then, starts the attract run after a while without input and keeps
// its preview cars and camera going.
#include "game/car/car.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace selection_menu_update_cpp {

using namespace game::front_end::selection;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_u8;
using game::kit::guest_word;
namespace menu_slot = game::front_end::menu::slot;
namespace cara_slot = game::car::car::slot;

constexpr float idle_limit = 30.0f;       // seconds without menu input before the attract run
constexpr int32_t poll_interval = 31;     // frames between the title page's controller polls
constexpr uint32_t attract_run = 2;       // slct_startRunMode's run started from the title
constexpr uint32_t cursor_cue = 1;        // the cue armed when the title page's cursor moves
constexpr float title_pivot_x = 1.5f;     // the title page's camera
constexpr float title_pivot_z = 0.0f;
constexpr float title_pitch = -17.5f;

bool latch_held(uint8_t* rdram, uint32_t which) {
    return guest_u8(rdram, latch_address(0, which)) != 0;
}
void set_latch(uint8_t* rdram, uint32_t which, bool held) {
    guest_put_u8(rdram, latch_address(0, which), held ? 1 : 0);
}

/// The item under player 0's cursor.
struct CursorItem {
    bool present;     // false: the player has no cursor on the page
    uint32_t address; // its SlctMenuItem
    int16_t kind;     // 0 a plain action
    int16_t handler;
};
CursorItem cursor_item(uint8_t* rdram, uint32_t entry_address) {
    const int16_t index = current_item_of(rdram, entry_address);
    if (index == entry::no_item) {
        // MENDED: with no cursor the game read the kind of the 20 bytes before the item list.
        return {false, 0, 0, 0};
    }
    const uint32_t at = entry_item(rdram, entry_address, index);
    return {true, at, guest_s16(rdram, at + item::kind), guest_s16(rdram, at + item::handler)};
}

/// The select action the page chose on entry, or 0 when its slot holds the empty handler.
uint32_t chosen_select_action(uint8_t* rdram) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::select_action)));
    const uint32_t action = s.u32(state::select_actions + 4 * index);
    return action == module.address_of(empty_select_action) ? 0 : action;
}

uint32_t parent_of(uint8_t* rdram, uint32_t page_address) {
    return guest_word(rdram, page_address + page::parent);
}

/// Back: acts once per press; with a parent it asks to go back there. True when it asked.
bool take_back(uint8_t* rdram, uint32_t action, uint32_t page_address) {
    if (action != action::back) {
        set_latch(rdram, latch::back, false);
        return false;
    }
    if (latch_held(rdram, latch::back)) {
        return false;
    }
    set_latch(rdram, latch::back, true);
    if (parent_of(rdram, page_address) == 0) {
        return false;
    }
    request_action(rdram, handler_address(rdram, go_back_handler), 0);
    return true;
}

/// Select: true in the first frame of a press (the latch is set then), clears it otherwise.
bool take_select(uint8_t* rdram, uint32_t action) {
    if (action != action::select) {
        set_latch(rdram, latch::select, false);
        return false;
    }
    if (latch_held(rdram, latch::select)) {
        return false;
    }
    set_latch(rdram, latch::select, true);
    return true;
}

TRELIC_FUNC void slct_updateMenuForPlayer0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t page_address = current_page(rdram);
    const uint32_t entries = page_entry(rdram, page_address);
    const uint32_t latches = latch_address(0, latch::select);
    s.set_u16(state::current_player, 0);
    s.set_u8(state::fade_state, 0);
    s.set_u32(state::previous_page, parent_of(rdram, page_address));
    if (current_item_of(rdram, entries) != entry::no_item) {
        menu_call(rdram, ctx, menu_slot::navigate_vertical, {latches, 0, entries});
    }
    const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entries}).v0;
    const CursorItem item = cursor_item(rdram, entries);

    if (item.kind != 0) {
        run_handler(rdram, ctx, item.handler, {page_address, item.address, entries, latches});
        // Going back ends the frame's menu work: select is not looked at, its latch stays.
        if (take_back(rdram, action, page_address)) {
            return;
        }
        if (take_select(rdram, action)) {
            const uint32_t select = chosen_select_action(rdram);
            if (select != 0) {
                request_action(rdram, select, 1);
            }
        }
        return;
    }
    take_back(rdram, action, page_address);
    if (take_select(rdram, action) && item.present) {
        request_action(rdram, handler_address(rdram, item.handler), 1);
    }
}

TRELIC_FUNC void slct_updateTitlePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t page_address = current_page(rdram);
    const uint32_t entries = page_entry(rdram, page_address);
    const int16_t cursor_before = current_item_of(rdram, entries);

    // A controller plugged in or pulled out shows in the player-count items.
    s.set_s32(state::poll_counter, s.s32(state::poll_counter) + 1);
    if (s.s32(state::poll_counter) >= poll_interval) {
        module.call(rdram, ctx, slct_pollControllers_offset);
        module.call(rdram, ctx,
                    s.s32(state::controller_count) == 1 ? slct_disableMultiPadItems_offset
                                                        : slct_enableMultiPadItems_offset);
        s.set_s32(state::poll_counter, 0);
    }

    if (s.u8(state::sliding) == 0) {
        s.set_f32(state::idle_timer, s.f32(state::idle_timer) + game::kit::guest_f32(rdram, globals::frame_time));
        if (s.f32(state::idle_timer) > idle_limit) {
            s.set_f32(state::idle_timer, 0.0f);
            module.call(rdram, ctx, slct_startRunMode_offset, {attract_run});
        }
        if (current_item_of(rdram, entries) != entry::no_item) {
            const uint32_t latches = latch_address(0, latch::select);
            if (menu_call(rdram, ctx, menu_slot::navigate_vertical, {latches, 0, entries}).v0 != 0) {
                s.set_f32(state::idle_timer, 0.0f);
            }
        }
        if (current_item_of(rdram, entries) != cursor_before) {
            s.set_s32(state::cue_words + 4 * cursor_cue, 1);
        }
        const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entries}).v0;
        if (action != action::none) {
            s.set_f32(state::idle_timer, 0.0f);
        }
        // The title page has no back action: B neither acts nor touches its latch.
        const CursorItem item = cursor_item(rdram, entries);
        if (item.kind != 0) {
            run_handler(rdram, ctx, item.handler, {page_address, item.address, entries, action});
            if (take_select(rdram, action)) {
                const uint32_t select = chosen_select_action(rdram);
                if (select != 0) {
                    // No request: the fade to black the item's handler started runs it at full
                    // black. The cars and camera wait for the next frame.
                    s.set_u32(state::pending_action, select);
                    return;
                }
            }
        } else if (take_select(rdram, action) && item.present) {
            // The roll direction stays as it was.
            s.set_u32(state::pending_action, handler_address(rdram, item.handler));
            s.set_s32(state::action_request, 1);
        }
    }

    const int32_t players = game::kit::guest_s32(rdram, globals::players);
    for (int32_t i = 0; i < players; ++i) {
        car_call(rdram, ctx, cara_slot::update, {s.u32(state::preview_cars + 4 * static_cast<uint32_t>(i))});
    }
    module.call(game::kit::GuestCall(rdram, ctx).single(title_pivot_x).single(title_pivot_z).single(title_pitch),
                slct_aimCamera_offset);
}

static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2);
static_assert(cara_slot::update == 2);

} // namespace selection_menu_update_cpp

// The page input handlers: the update of a page with one menu, of a page with one menu per
// human player (each confirms in turn; the page is done when all have), of a page whose only
// inputs are back and confirm, and the wait for a confirm button or a time-out. Back and
// confirm act once per press through the players' latch records; what they start runs at the
// next update, through the film roll or, on the confirm-only page, at the end of a fade to black.
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_page_input_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace cont_slot = game::engine::controller::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace button = game::front_end::menu::button;

constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;
/// The players' page camera's pitch, several players and one.
constexpr float players_pitch_more = -18.5f;
constexpr float players_pitch_one = -17.5f;
/// The players' marks at state::player_entries.
constexpr int16_t mark_confirmed = -1;
constexpr int16_t mark_withdrawn = 2;

void set_latch(uint8_t* rdram, uint32_t player, uint32_t which, uint8_t value) {
    kit::guest_put_u8(rdram, latch_address(player, which), value);
}
/// Whether `code` is `wanted` for the first frame: it holds the latch then; any other answer
/// lets the latch go.
bool first_frame_of(uint8_t* rdram, uint32_t player, uint32_t which, uint32_t code, uint32_t wanted) {
    if (code != wanted) {
        set_latch(rdram, player, which, 0);
        return false;
    }
    if (kit::guest_u8(rdram, latch_address(player, which)) != 0) {
        return false;
    }
    set_latch(rdram, player, which, 1);
    return true;
}
bool back_pressed(uint8_t* rdram, uint32_t player, uint32_t code) {
    return first_frame_of(rdram, player, latch::back, code, action::back);
}
bool select_pressed(uint8_t* rdram, uint32_t player, uint32_t code) {
    return first_frame_of(rdram, player, latch::select, code, action::select);
}

uint32_t parent_of_current(uint8_t* rdram) {
    return kit::guest_word(rdram, current_page(rdram) + page::parent);
}
uint32_t entries_of_current(uint8_t* rdram) {
    return kit::guest_word(rdram, current_page(rdram) + page::entries);
}
/// The page's select action (a code address), chosen by select_action.
uint32_t select_action_address(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t index = s.s16(state::select_action);
    return s.u32(state::select_actions + 4 * static_cast<uint32_t>(index));
}
bool is_empty_action(uint32_t address) {
    return address == module.address_of(empty_select_action);
}
/// The menu module's answer for `player`: 7 back, 8 confirm, else nothing.
uint32_t confirm_or_back(uint8_t* rdram, trelic_context* ctx, uint32_t player) {
    return menu_call(rdram, ctx, menu_slot::confirm_or_back, {player, entries_of_current(rdram)}).v0;
}
void request_go_back(uint8_t* rdram, int32_t roll_direction) {
    request_action(rdram, handler_address(rdram, go_back_handler), roll_direction);
}
void set_confirmed(uint8_t* rdram, uint32_t player, uint8_t value) {
    module.cells(rdram).set_u8(state::player_confirmed + player, value);
}
void set_player_mark(uint8_t* rdram, uint32_t player, int16_t mark) {
    kit::guest_put_u16(rdram, module.address_of(state::player_entries) + player * entry::bytes + entry::item_count,
                       static_cast<uint16_t>(mark));
}

TRELIC_FUNC void slct_waitConfirmOrTimeout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const double minimum = args.double_precision();
    const double maximum = args.double_precision();
    const bool a = slot_call(rdram, ctx, slot_words::controller, cont_slot::is_held, {0, button::a}).v0 != 0;
    const bool start = slot_call(rdram, ctx, slot_words::controller, cont_slot::is_held, {0, button::start}).v0 != 0;
    if (maximum < 0.0) {
        kit::return_unsigned(ctx, a || start ? 1 : 0);
        return;
    }
    const uint32_t clock = module.address_of(state::wait_clock);
    const double counted =
        kit::guest_f64(rdram, clock) + static_cast<double>(kit::guest_f32(rdram, globals::frame_time));
    kit::guest_put_f64(rdram, clock, counted);
    if (!(counted > minimum)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    if (counted > maximum || a || start) {
        kit::guest_put_f64(rdram, clock, 0.0);
        kit::return_unsigned(ctx, 1);
        return;
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void slct_runConfirmOnlyPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u16(state::current_player, 0);
    s.set_u8(state::fade_state, 0);
    const uint32_t code = confirm_or_back(rdram, ctx, 0);
    if (back_pressed(rdram, 0, code) && parent_of_current(rdram) != 0) {
        request_go_back(rdram, roll_back);
    }
    if (select_pressed(rdram, 0, code)) {
        // Even the empty action fades: confirming here always darkens the screen once.
        s.set_u32(state::pending_action, select_action_address(rdram));
        s.set_u8(state::fade_state, 2);
        s.set_u16(state::fade_alpha, 0);
    }
}

TRELIC_FUNC void slct_runMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u16(state::current_player, 0);
    s.set_u32(state::previous_page, parent_of_current(rdram));
    const uint32_t menu = page_entry(rdram, current_page(rdram));
    if (current_item_of(rdram, menu) != entry::no_item) {
        menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, 0), 0, menu});
    }
    const uint32_t code = confirm_or_back(rdram, ctx, 0);
    const int16_t current = current_item_of(rdram, menu);
    if (current == entry::no_item) {
        // No item to consult: back alone can act (the menu module confirms nothing without a cursor).
        if (back_pressed(rdram, 0, code) && parent_of_current(rdram) != 0) {
            request_go_back(rdram, roll_forward);
        }
        select_pressed(rdram, 0, code);
        return;
    }
    const uint32_t selected = entry_item(rdram, menu, current);
    if (kit::guest_s16(rdram, selected + item::kind) != 0) {
        // An adjustable item: its handler runs every frame it is current, and confirming runs the
        // page's select action.
        run_handler(rdram, ctx, kit::guest_s16(rdram, selected + item::handler));
        if (back_pressed(rdram, 0, code) && parent_of_current(rdram) != 0) {
            request_go_back(rdram, roll_forward);
            return; // the confirm latch keeps its value this frame
        }
        if (select_pressed(rdram, 0, code)) {
            const uint32_t action = select_action_address(rdram);
            if (!is_empty_action(action)) {
                request_action(rdram, action, roll_forward);
            }
        }
        return;
    }
    if (back_pressed(rdram, 0, code) && parent_of_current(rdram) != 0) {
        request_go_back(rdram, roll_forward);
    }
    if (select_pressed(rdram, 0, code)) {
        request_action(rdram, handler_address(rdram, kit::guest_s16(rdram, selected + item::handler)), roll_forward);
    }
}

TRELIC_FUNC void slct_runPlayersMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    int32_t players = kit::guest_s32(rdram, globals::players);
    // MENDED: more than four players ran the loop past the four latch records, confirm flags
    // and player entries; the page serves four players at most.
    if (players > static_cast<int32_t>(player_slots)) {
        players = static_cast<int32_t>(player_slots);
    }
    const uint32_t confirmed = module.address_of(state::player_confirmed);
    for (int32_t p = 0; p < players; ++p) {
        const uint32_t player = static_cast<uint32_t>(p);
        s.set_u16(state::current_player, static_cast<uint16_t>(p));
        const uint32_t menu = page_entry(rdram, current_page(rdram), player);
        if (current_item_of(rdram, menu) != entry::no_item && s.u8(state::player_confirmed + player) == 0) {
            menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, 0), player, menu});
        }
        const uint32_t code = confirm_or_back(rdram, ctx, player);
        const int16_t current = current_item_of(rdram, menu);
        if (current != entry::no_item) {
            // Whatever the item's kind, and also for a player who has confirmed.
            run_handler(rdram, ctx, kit::guest_s16(rdram, entry_item(rdram, menu, current) + item::handler));
        }
        if (back_pressed(rdram, player, code)) {
            const bool none_confirmed =
                menu_call(rdram, ctx, menu_slot::all_bytes_clear, {confirmed, static_cast<uint32_t>(players)}).v0 != 0;
            if (none_confirmed && p == 0) {
                if (parent_of_current(rdram) != 0) {
                    request_go_back(rdram, roll_back);
                }
                return;
            }
            // Withdrawing is for two players only; with three or four a confirmation stands.
            if (players == 2 && s.u8(state::player_confirmed + player) == 1) {
                slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::enable_player_cues, {player});
                set_confirmed(rdram, player, 0);
                set_player_mark(rdram, player, mark_withdrawn);
            }
        }
        if (select_pressed(rdram, player, code)) {
            set_confirmed(rdram, player, 1);
            if (players == 2) {
                set_player_mark(rdram, player, mark_confirmed);
            }
            if (players < 2 ||
                menu_call(rdram, ctx, menu_slot::all_bytes_set, {confirmed, static_cast<uint32_t>(players)}).v0 != 0) {
                const uint32_t action = select_action_address(rdram);
                if (!is_empty_action(action)) {
                    request_action(rdram, action, roll_forward);
                }
                return;
            }
        }
    }
    const bool several = players > 1;
    const float pivot_x =
        s.f32(several ? state::players_camera_x_more : state::players_camera_x_one) + s.f32(state::camera_pivot_x);
    kit::GuestCall aim(rdram, ctx);
    module.call(aim.single(pivot_x)
                    .single(s.f32(state::camera_pivot_z))
                    .single(several ? players_pitch_more : players_pitch_one),
                slct_aimCamera_offset);
    for (int32_t p = 0; p < players; ++p) {
        const uint32_t car = s.u32(state::preview_cars + 4 * static_cast<uint32_t>(p));
        const uint32_t choice = globals::player_entries + globals::player_entry_bytes * static_cast<uint32_t>(p);
        car_call(rdram, ctx, cara_slot::set,
                 {car, static_cast<uint32_t>(cara_tag::type),
                  static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, choice + globals::car_choice))),
                  static_cast<uint32_t>(cara_tag::colour),
                  static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, choice + globals::car_variant))),
                  0});
        car_call(rdram, ctx, cara_slot::update, {car});
    }
}

static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2 && menu_slot::all_bytes_set == 7 &&
              menu_slot::all_bytes_clear == 8);
static_assert(cont_slot::is_held == 4 && sndm_slot::enable_player_cues == 8);
static_assert(cara_slot::set == 5 && cara_slot::update == 2 && cara_tag::type == 9 && cara_tag::colour == 8);

} // namespace selection_page_input_cpp

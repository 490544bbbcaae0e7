// The car selection page's update: every human player steps their car at the same time, on
// their own controller, and confirms it with A; B takes a confirmation back where the page has
// more than one menu, and B by player 0 with nobody confirmed leaves the page. When the last
// player confirms, the page's select action runs through a film-roll request; otherwise the
// camera is aimed at the cars and each preview car shows its player's choice.
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_car_select_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;

constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;
/// The camera's pitch with several players and with one.
constexpr float pitch_more = -18.5f;
constexpr float pitch_one = -17.5f;
/// The marks of a player's car menu (its item count word).
constexpr int16_t mark_confirmed = -1;
constexpr int16_t mark_choosing = 1;
/// Two cars always show in one colour, whatever variant was stored.
constexpr int16_t fixed_colour_car_a = 10;
constexpr int16_t fixed_colour_a = 1;
constexpr int16_t fixed_colour_car_b = 11;
constexpr int16_t fixed_colour_b = 6;
/// The page's own car menus, one per player, stand right before the page record.
constexpr uint32_t car_menus = (state::page_1fe60 - state::car_choice_entries) / entry::bytes;
static_assert(car_menus == 2);

bool latched(uint8_t* rdram, uint32_t player, uint32_t which) {
    return kit::guest_u8(rdram, latch_address(player, which)) != 0;
}
void set_latch(uint8_t* rdram, uint32_t player, uint32_t which, bool held) {
    kit::guest_put_u8(rdram, latch_address(player, which), held ? 1 : 0);
}
uint8_t confirmed(uint8_t* rdram, uint32_t player) {
    return module.cells(rdram).u8(state::player_confirmed + player);
}
void set_confirmed(uint8_t* rdram, uint32_t player, uint8_t value) {
    module.cells(rdram).set_u8(state::player_confirmed + player, value);
}
uint32_t car_menu(uint32_t player) {
    return module.address_of(state::car_choice_entries) + player * entry::bytes;
}

/// Whether `player` has a car menu on the page: one of the page's menus and of the records
/// before it.
bool has_car_menu(uint8_t* rdram, uint32_t page_address, uint32_t player) {
    const int32_t page_menus = page_s16(rdram, page_address, page::entry_count);
    return player < car_menus && static_cast<int32_t>(player) < page_menus;
}
void mark_car_menu(uint8_t* rdram, uint32_t player, int16_t mark) {
    // MENDED: the game wrote a third or fourth player's mark into the page record after the
    // two car menus (its menu count, then its position records' address).
    if (player < car_menus) {
        kit::guest_put_u16(rdram, car_menu(player) + entry::item_count, static_cast<uint16_t>(mark));
    }
}

/// Every player confirmed: the page's select action, unless its slot holds the empty handler.
void start_select_action(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const auto index = static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::select_action)));
    const uint32_t action = s.u32(state::select_actions + 4 * index);
    if (action != module.address_of(empty_select_action)) {
        request_action(rdram, action, roll_forward);
    }
}

void show_cars(uint8_t* rdram, trelic_context* ctx, int32_t players) {
    const kit::GuestRecord s = module.cells(rdram);
    for (int32_t p = 0; p < players; ++p) {
        const uint32_t player = static_cast<uint32_t>(p);
        const uint32_t choice = globals::player_entries + globals::player_entry_bytes * player;
        const int16_t car = kit::guest_s16(rdram, choice + globals::car_choice);
        if (car == fixed_colour_car_a) {
            kit::guest_put_u16(rdram, choice + globals::car_variant, fixed_colour_a);
        } else if (car == fixed_colour_car_b) {
            kit::guest_put_u16(rdram, choice + globals::car_variant, fixed_colour_b);
        }
        const int16_t variant = kit::guest_s16(rdram, choice + globals::car_variant);
        const uint32_t preview = s.u32(state::preview_cars + 4 * player);
        car_call(rdram, ctx, cara_slot::set,
                 {preview, static_cast<uint32_t>(cara_tag::type), static_cast<uint32_t>(static_cast<int32_t>(car)),
                  static_cast<uint32_t>(cara_tag::colour), static_cast<uint32_t>(static_cast<int32_t>(variant)), 0});
        car_call(rdram, ctx, cara_slot::update, {preview});
    }
}

TRELIC_FUNC void slct_updateCarSelectPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t page_address = current_page(rdram);
    const uint32_t menus = kit::guest_word(rdram, page_address + page::entries);
    const int32_t players = kit::guest_s32(rdram, globals::players);
    const uint32_t confirmed_bytes = module.address_of(state::player_confirmed);
    const auto count = static_cast<uint32_t>(players);

    for (int32_t p = 0; p < players; ++p) {
        const uint32_t player = static_cast<uint32_t>(p);
        s.set_u16(state::current_player, static_cast<uint16_t>(p));
        // QUIRK: the menu module indexes the array by the player again, so it consults menu 2p
        // (player 1 reads the page record after the two menus); it reads no more than a cursor.
        const uint32_t action =
            menu_call(rdram, ctx, menu_slot::confirm_or_back, {player, menus + player * entry::bytes}).v0;

        if (confirmed(rdram, player) != 0) {
            if (action != action::back) {
                set_latch(rdram, player, latch::back, false);
                continue;
            }
        } else {
            // MENDED: a third or fourth player's menu and car stepper were read from the page
            // record after the two car menus, running a handler by whatever index stood there.
            if (has_car_menu(rdram, page_address, player)) {
                const uint32_t own_menu = menus + player * entry::bytes;
                const int16_t item_state =
                    kit::guest_s16(rdram, entry_item(rdram, own_menu, static_cast<int32_t>(player)) + item::state);
                if (item_state != item::hidden && item_state != item::skipped) {
                    run_handler(rdram, ctx,
                                kit::guest_s16(rdram, entry_item(rdram, car_menu(player), 0) + item::handler));
                }
            }
            if (action == action::select) {
                if (latched(rdram, player, latch::select)) {
                    set_latch(rdram, player, latch::back, false);
                    continue;
                }
                set_latch(rdram, player, latch::select, true);
                if (players == 2) {
                    mark_car_menu(rdram, s.u16(state::current_player), mark_confirmed);
                }
                set_confirmed(rdram, player, 1);
                if (players == 1) {
                    module.call(rdram, ctx, slct_playCue2_offset);
                }
                if (players < 2 || menu_call(rdram, ctx, menu_slot::all_bytes_set, {confirmed_bytes, count}).v0 == 1) {
                    // The cars and the camera wait for the next page.
                    start_select_action(rdram);
                    return;
                }
            } else {
                set_latch(rdram, player, latch::select, false);
            }
            if (action != action::back) {
                set_latch(rdram, player, latch::back, false);
                continue;
            }
        }

        // Back, once per press.
        if (latched(rdram, player, latch::back)) {
            continue;
        }
        set_latch(rdram, player, latch::back, true);
        if (menu_call(rdram, ctx, menu_slot::all_bytes_clear, {confirmed_bytes, count}).v0 == 1 && p == 0) {
            // Player 0 with nobody confirmed leaves; the frame's work ends here either way.
            if (kit::guest_word(rdram, page_address + page::parent) != 0) {
                request_action(rdram, handler_address(rdram, go_back_handler), roll_back);
            }
            return;
        }
        if (page_s16(rdram, page_address, page::entry_count) > 1 && confirmed(rdram, player) == 1) {
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::enable_player_cues, {player});
            set_confirmed(rdram, player, 0);
            mark_car_menu(rdram, player, mark_choosing);
        }
    }

    const bool several = players >= 2;
    const float pivot_x = s.f32(state::camera_pivot_x) +
                          s.f32(several ? state::car_select_camera_x_more : state::car_select_camera_x_one);
    scenes::aim_camera(rdram, ctx, pivot_x, s.f32(state::camera_pivot_z), several ? pitch_more : pitch_one);
    show_cars(rdram, ctx, players);
}

static_assert(menu_slot::confirm_or_back == 2 && menu_slot::all_bytes_set == 7 && menu_slot::all_bytes_clear == 8);
static_assert(sndm_slot::enable_player_cues == 8);
static_assert(cara_slot::set == 5 && cara_slot::update == 2 && cara_tag::type == 9 && cara_tag::colour == 8);

} // namespace selection_car_select_cpp

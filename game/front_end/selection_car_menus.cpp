// The update handlers of the menu pages drawn over a scene of preview cars: each runs the
// page's menu for player 1, arms its interface cue when the cursor moved to another item,
// holds the camera at the page's pitch about a pivot and refreshes the players' cars; the
// showroom menu instead shows as many of the eight cars as its item names. Two empty handlers
// fill page slots that need no step.
#include "game/car/car.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_car_menus_cpp {

using namespace game::front_end::selection;
namespace cara_slot = game::car::car::slot;

/// The current item of player 1's entry on the current page.
int16_t player1_item(uint8_t* rdram) {
    return current_item_of(rdram, page_entry(rdram, current_page(rdram)));
}

void arm_cue(uint8_t* rdram, uint32_t cue) {
    module.cells(rdram).set_s32(state::cue_words + 4 * cue, 1);
}

/// Player 1's menu step; the cue is armed only when the cursor ends on another item.
void run_menu_with_cue(uint8_t* rdram, trelic_context* ctx, uint32_t cue) {
    const int16_t before = player1_item(rdram);
    module.call(rdram, ctx, slct_updateMenuForPlayer0_offset);
    if (player1_item(rdram) != before) {
        arm_cue(rdram, cue);
    }
}

/// The players' preview cars advance a frame; the count is read again after every car.
void update_player_cars(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord s = module.cells(rdram);
    for (int32_t car = 0; car < game::kit::guest_s32(rdram, globals::players); ++car) {
        car_call(rdram, ctx, cara_slot::update, {s.u32(state::preview_cars + 4 * static_cast<uint32_t>(car))});
    }
}

/// A cue-arming car menu: its cue, then the camera's pivot and pitch.
void update_car_menu(uint8_t* rdram, trelic_context* ctx, uint32_t cue, float pivot_x, float pivot_z, float pitch) {
    run_menu_with_cue(rdram, ctx, cue);
    scenes::aim_camera(rdram, ctx, pivot_x, pivot_z, pitch);
    update_player_cars(rdram, ctx);
}

TRELIC_FUNC void slct_updateCarMenuCue6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    update_car_menu(rdram, ctx, 6, 0.0f, 0.0f, -20.0f);
}

TRELIC_FUNC void slct_emptyHandlerB13C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_updateCarMenuCue5(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    run_menu_with_cue(rdram, ctx, 5);
    scenes::aim_camera(rdram, ctx, s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z), -10.0f);
    update_player_cars(rdram, ctx);
}

TRELIC_FUNC void slct_emptyHandlerB52C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void slct_updateCarMenuCue10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    update_car_menu(rdram, ctx, 10, 0.0f, 0.0f, -10.0f);
}

TRELIC_FUNC void slct_updateShowroomMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_menu_with_cue(rdram, ctx, 8);
    // Item 0 shows all eight cars, item 1 the first two, item 2 the first one. Every frame
    // sets them again; on any other item they keep what the last frame left.
    uint32_t shown = 0;
    switch (player1_item(rdram)) {
    case 0:
        shown = preview_car_count;
        break;
    case 1:
        shown = 2;
        break;
    case 2:
        shown = 1;
        break;
    default:
        return;
    }
    for (uint32_t car = 0; car < preview_car_count; ++car) {
        scenes::set_car_visible(rdram, ctx, car, car < shown);
    }
}

TRELIC_FUNC void slct_holdCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::aim_camera(rdram, ctx, 0.0f, 0.0f, -10.0f);
}

static_assert(cara_slot::update == 2);

} // namespace selection_car_menus_cpp

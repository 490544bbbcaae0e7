// Placeholder: being written. The battle's HUD icons and player markers: each routine stands at its
// offset and returns 0 until it is translated.
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace battle_hud_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_drawWeaponIcons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawLetterColumns(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_placePlayerMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

} // namespace battle_hud_cpp
